#include "core/xml/MarkupMemory.h"

#include <sys/mman.h>

#include <cstdint>

namespace XML {

void AdviseHugePages(const void* block, size_t bytes)
{
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const uintptr_t start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > first)
        // The advice changes no content, whatever constness the block has.
        madvise(const_cast<char*>(static_cast<const char*>(block)) + (first - start), end - first, MADV_HUGEPAGE);
}

} // namespace XML
