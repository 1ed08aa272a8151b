#pragma once
// The one place where the tests, the parse benchmark and the fuzz target
// reach the SIP message class: parse a text, and parse it then build it
// again.
#include <cstddef>
#include <string>

namespace com { namespace qelto { namespace sip {

// Parses one message from exactly `length` bytes (no terminating NUL is
// read). `stream`: framed as on a stream transport, where Content-Length
// decides where the message ends; otherwise the bytes are one datagram.
bool ParseSipMessage(const char* data, size_t length, bool stream);

// Parses the bytes as ParseSipMessage does and answers the message built
// again; empty when it does not parse.
std::string BuildSipMessage(const char* data, size_t length, bool stream);

}}} // namespace com::qelto::sip
