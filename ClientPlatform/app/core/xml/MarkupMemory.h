#pragma once
// Memory of large documents: their text and index are backed by huge pages
// where the kernel has them, so that filling them costs one page fault per
// 2 MB instead of one per 4 KB.
#include <cstddef>

namespace XML {

// Asks the kernel to back the whole 2 MB pages inside a block with huge
// pages. Advice only: the block and its content are unchanged whatever the
// kernel does with it.
void AdviseHugePages(const void* block, size_t bytes);

// Reserves room for `count` items in a string or vector about to be filled.
template <typename Container>
void ReserveLarge(Container& items, size_t count)
{
    items.reserve(count);
    AdviseHugePages(items.data(), items.capacity() * sizeof(*items.data()));
}

} // namespace XML
