#pragma once
// One input of the SIP message parser: read as a datagram and as a stream
// segment; when it parses, it must build, the built text must parse, and it
// must build again to the same text. A broken rule aborts, so that the
// fuzzer and the test that replays inputs both stop on it.
#include "sip/tests/SipParseAdapter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace SipMessageFuzz {

// The largest datagram; the stream framing reads no more at once either.
constexpr size_t kMaxMessageBytes = 65535;

inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "SIP message fuzz: %s\n", what);
        std::abort();
    }
}

inline int RunInput(const uint8_t* data, size_t size)
{
    using namespace com::qelto::sip;
    if (size > kMaxMessageBytes)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    ParseSipMessage(text, size, true);
    if (!ParseSipMessage(text, size, false))
        return 0;
    const std::string built = BuildSipMessage(text, size, false);
    Check(!built.empty(), "a message that parses does not build");
    const std::string again = BuildSipMessage(built.data(), built.size(), false);
    Check(!again.empty(), "a built message does not parse");
    Check(again == built, "a built message builds to another text");
    return 0;
}

} // namespace SipMessageFuzz
