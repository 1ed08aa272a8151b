// libFuzzer target for the CCMP response reader (see
// CCMPResponseFuzzTarget.h).
#include "adaptor/signal/ccmp/fuzz/CCMPResponseFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return CCMPResponseFuzz::RunInput(data, size);
}
