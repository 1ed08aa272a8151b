#include "core/base/Clock.h"

#include <cerrno>
#include <ctime>

namespace Utils {

void SleepMs(uint32_t milliseconds)
{
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

uint64_t GetTickCountMs64()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u +
           static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

uint32_t GetTickCountMs()
{
    return static_cast<uint32_t>(GetTickCountMs64());
}

int64_t GetCurrentTimeSeconds()
{
    return static_cast<int64_t>(time(nullptr));
}

} // namespace Utils
