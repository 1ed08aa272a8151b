// libFuzzer target for the profile-manager body readers: the input is the
// UTF-8 text of an operation element as a reply or a cache file holds it
// (the seeds are the answer tests' replies). The element's name chooses the
// reader; a body that has a writer is written, read back and written again
// to the same text. Any input must read without a crash or hang.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/QprReplyReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.find('\0') != std::string::npos)
        return 0; // the reader takes NUL-terminated text
    if (const char* failure = QprReplyReaders::CheckReply(bytes)) {
        std::fprintf(stderr, "qpr_reply_fuzz: %s\n", failure);
        std::abort();
    }
    return 0;
}
