#pragma once
// The bytes the program's heap holds now, every allocation counted (malloc
// as well as new: Qt's and libcurl's too), as the sanitizer's allocator
// reports them; 0 in a program built without a sanitizer, whose test then
// checks nothing by it.
#include <cstddef>

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace TestHeap {

inline size_t MallocHeld()
{
    return __sanitizer_get_current_allocated_bytes ? __sanitizer_get_current_allocated_bytes() : 0;
}

} // namespace TestHeap
