#include "core/base/AlternateSignalStack.h"

#include <cerrno>
#include <sys/mman.h>
#include <unistd.h>

namespace Utils {

namespace {

size_t PageSize()
{
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Whether the calling thread has an enabled alternate stack of the least
// size; `current` receives what it has.
bool HasUsableStack(stack_t& current)
{
    return sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
           current.ss_size >= kMinAlternateSignalStackSize;
}

// Maps a stack with an inaccessible page below it, so that a handler that
// overruns it faults instead of writing over other memory, and makes it the
// thread's alternate stack. The mapping (guard page included), or null with
// errno set.
void* InstallNewStack()
{
    const size_t guard = PageSize();
    void* mapping = mmap(nullptr, guard + kAlternateSignalStackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return nullptr;
    stack_t stack {};
    stack.ss_sp = static_cast<char*>(mapping) + guard;
    stack.ss_size = kAlternateSignalStackSize;
    if (mprotect(mapping, guard, PROT_NONE) != 0 || sigaltstack(&stack, nullptr) != 0) {
        const int error = errno;
        munmap(mapping, guard + kAlternateSignalStackSize);
        errno = error;
        return nullptr;
    }
    return mapping;
}

} // namespace

CAlternateSignalStack::CAlternateSignalStack()
{
    if (HasUsableStack(m_previous)) {
        m_usable = true;
        return;
    }
    m_mapping = InstallNewStack();
    m_usable = m_mapping != nullptr;
}

CAlternateSignalStack::~CAlternateSignalStack()
{
    if (!m_mapping)
        return;
    // The stack the thread had before (or none) takes over again before
    // this one is freed, so no signal is ever delivered onto freed memory.
    if (sigaltstack(&m_previous, nullptr) != 0) {
        stack_t disabled {};
        disabled.ss_flags = SS_DISABLE;
        if (sigaltstack(&disabled, nullptr) != 0)
            return;  // still in use: leaving it mapped is the safe choice
    }
    munmap(m_mapping, PageSize() + kAlternateSignalStackSize);
}

bool EnsureAlternateSignalStack()
{
    stack_t current {};
    return HasUsableStack(current) || InstallNewStack() != nullptr;
}

} // namespace Utils
