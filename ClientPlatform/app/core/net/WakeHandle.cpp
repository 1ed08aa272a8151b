#include "core/net/WakeHandle.h"

#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Utils {

CWakeHandle::CWakeHandle() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CWakeHandle::~CWakeHandle()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CWakeHandle::Wake()
{
    uint64_t one = 1;
    if (m_fd >= 0 && write(m_fd, &one, sizeof one) < 0) {
        // The counter is already far above zero: the handle stays readable.
    }
}

} // namespace Utils
