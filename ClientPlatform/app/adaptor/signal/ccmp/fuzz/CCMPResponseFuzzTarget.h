#pragma once
// The CCMP response reader's fuzz rules, shared by the libFuzzer target
// (CCMPResponseFuzz.cpp) and the tests' short replay. The input is an
// answer as received, one character per byte. Its type text is looked for
// and, when it names a kind, the answer is read as that kind; it is also
// read as each kind that reads more than its header, whatever its type
// says. Nothing may crash, hang or leak; a kind that is only loaded always
// reads.
#include "adaptor/signal/ccmp/CCMPResponse.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace CCMPResponseFuzz {

inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "ccmp_response_fuzz: %s\n", what);
        std::abort();
    }
}

inline bool IsOnlyLoaded(int32_t kind)
{
    return kind == CCMP::RESPONSE_USERS || kind >= CCMP::RESPONSE_SIDEBARS_BY_VAL;
}

inline int RunInput(const uint8_t* data, size_t size)
{
    const std::wstring wide(data, data + size);
    const Utils::CStringW text(wide.c_str());
    Utils::CStringW type;
    if (CCMP::GetResponseType(text, type)) {
        const int32_t kind = CCMP::ResponseKindFromType(type);
        if (auto response = CCMP::CreateResponse(kind)) {
            const bool read = response->Deserialize(text);
            Check(!IsOnlyLoaded(kind) || read, "a kind that is only loaded did not read");
        }
    }
    for (int32_t kind : {CCMP::RESPONSE_BLUEPRINTS, CCMP::RESPONSE_BLUEPRINT, CCMP::RESPONSE_CONFS,
                         CCMP::RESPONSE_CONF, CCMP::RESPONSE_USER})
        CCMP::CreateResponse(kind)->Deserialize(text);
    return 0;
}

} // namespace CCMPResponseFuzz
