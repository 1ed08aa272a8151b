// libFuzzer target over the desk phone's documents (see DocumentFuzzTarget.h).
#include "message/fuzz/DocumentFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return DocumentFuzz::RunInput(data, size);
}
