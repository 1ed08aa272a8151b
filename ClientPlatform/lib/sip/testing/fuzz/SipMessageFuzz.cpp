// libFuzzer target over the SIP message parser (see SipMessageFuzzTarget.h).
#include "sip/testing/fuzz/SipMessageFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return SipMessageFuzz::RunInput(data, size);
}
