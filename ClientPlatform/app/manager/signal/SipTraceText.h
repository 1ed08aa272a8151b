#pragma once
// Reading the raw SIP trace's received text: where messages start, cutting
// a text into messages, and whether a message is complete.
#include "core/base/StringA.h"

#include <vector>

namespace SipTrace {

// The first position after 0 where a start line begins ("SIP/2.0 ",
// "INVITE ", "REGISTER ", ... "PRACK ", each with its blank, case
// matters; the "ACK " of a "PRACK " does not count); 0 when none does.
int NextMessageStart(const Utils::CStringA& text);

// The text cut before every start line after its first byte. An empty text
// gives no pieces.
std::vector<Utils::CStringA> SplitMessages(const Utils::CStringA& text);

// True when the piece begins with a start line, has a "Content-Length:"
// header with a value, a blank line ending the headers, and at least as
// many body bytes as the header declares. The compact form "l:" is not
// read.
bool IsCompleteMessage(const Utils::CStringA& piece);

} // namespace SipTrace
