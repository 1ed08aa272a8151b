#pragma once
// One input of the SIP message parser: read as a datagram and as a stream
// segment; when it parses, it must build, the built text must parse, and it
// must build again to the same text. BrokenRule() names the first rule the
// input breaks; the fuzzer aborts on it, the test that replays inputs
// reports it.
#include "sip/testing/SipParseAdapter.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace SipMessageFuzz {

// The largest datagram; the stream framing reads no more at once either.
constexpr size_t kMaxMessageBytes = 65535;

// Null when the input keeps every rule.
inline const char* BrokenRule(const uint8_t* data, size_t size)
{
    using namespace com::qelto::sip;
    if (size > kMaxMessageBytes)
        return nullptr;
    const char* text = reinterpret_cast<const char*>(data);
    ParseSipMessage(text, size, true);
    if (!ParseSipMessage(text, size, false))
        return nullptr;
    const std::string built = BuildSipMessage(text, size, false);
    if (built.empty())
        return "a message that parses does not build";
    const std::string again = BuildSipMessage(built.data(), built.size(), false);
    if (again.empty())
        return "a built message does not parse";
    if (again != built)
        return "a built message builds to another text";
    return nullptr;
}

inline int RunInput(const uint8_t* data, size_t size)
{
    if (const char* broken = BrokenRule(data, size)) {
        std::fprintf(stderr, "SIP message fuzz: %s\n", broken);
        std::abort();
    }
    return 0;
}

} // namespace SipMessageFuzz
