// libFuzzer target over the UA event handler's payload readers (see
// UAEventPayloadFuzzTarget.h).
#include "adaptor/signal/zhsip/fuzz/UAEventPayloadFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return UAEventPayloadFuzz::RunInput(data, size);
}
