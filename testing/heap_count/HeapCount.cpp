#include "testing/heap_count/HeapCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_held{0};
std::atomic<size_t> g_peak{0};
std::atomic<size_t> g_allocations{0};

// Each block carries its size in front of it.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr)
        throw std::bad_alloc();
    *reinterpret_cast<size_t*>(block) = size;
    ++g_allocations;
    const size_t held = g_held += size;
    for (size_t peak = g_peak; held > peak && !g_peak.compare_exchange_weak(peak, held);) {
    }
    return block + kHeader;
}

void Release(void* pointer)
{
    if (pointer == nullptr)
        return;
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    g_held -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}

} // namespace

namespace TestHeap {

size_t Held()
{
    return g_held;
}

size_t Peak()
{
    return g_peak;
}

void ResetPeak()
{
    g_peak = g_held.load();
}

size_t Allocations()
{
    return g_allocations;
}

} // namespace TestHeap

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QELTO_HEAP_UNDER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define QELTO_HEAP_UNDER_TSAN 1
#endif

// ThreadSanitizer's runtime brings operators of its own, which these would
// clash with: there nothing is counted (every figure stays 0).
#ifndef QELTO_HEAP_UNDER_TSAN

// The nothrow forms of the standard library call these; the aligned ones
// keep their own.
void* operator new(size_t size)
{
    return Allocate(size);
}
void* operator new[](size_t size)
{
    return Allocate(size);
}
void operator delete(void* pointer) noexcept
{
    Release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    Release(pointer);
}
void operator delete(void* pointer, size_t) noexcept
{
    Release(pointer);
}
void operator delete[](void* pointer, size_t) noexcept
{
    Release(pointer);
}

#endif // QELTO_HEAP_UNDER_TSAN
