#pragma once
// Alternate signal stacks. A handler of a fatal signal that is installed
// with SA_ONSTACK runs on the thread's alternate stack, so it still runs
// when the thread has used up its own stack. The kernel gives a new thread
// none: every thread that is to report a stack overflow needs one of its
// own, made on that thread.
#include <csignal>
#include <cstddef>

namespace Utils {

// Room for a crash report and the unwinder; a stack that the thread has
// already and that is smaller than the minimum is replaced.
constexpr size_t kAlternateSignalStackSize = 256 * 1024;
constexpr size_t kMinAlternateSignalStackSize = 64 * 1024;

// The calling thread's alternate signal stack for the lifetime of the
// object, which lives on that thread: made (with a guard page below it)
// unless the thread has a big enough one already; the destructor puts back
// what the thread had before and frees the stack.
class CAlternateSignalStack {
public:
    CAlternateSignalStack();
    ~CAlternateSignalStack();
    CAlternateSignalStack(const CAlternateSignalStack&) = delete;
    CAlternateSignalStack& operator=(const CAlternateSignalStack&) = delete;

    // False (errno set) when the thread has no usable alternate stack.
    bool IsUsable() const { return m_usable; }

private:
    void* m_mapping = nullptr;
    stack_t m_previous {};
    bool m_usable = false;
};

// Gives the calling thread an alternate signal stack for the rest of its
// life unless it has a big enough one already (for threads that no
// CAlternateSignalStack covers, such as the main thread). False (errno
// set) when it has none.
bool EnsureAlternateSignalStack();

} // namespace Utils
