// libFuzzer target for the external-application messages (see
// ExtAppMessageFuzzTarget.h).
#include "external/extapp/fuzz/ExtAppMessageFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return ExtAppMessageFuzz::RunInput(data, size);
}
