#pragma once
// The calling thread's number, as the line manager's log lines show it.
#include <unistd.h>

#include <cstdint>

namespace ZHSIP {

inline int32_t CallerThreadId()
{
    return static_cast<int32_t>(gettid());
}

} // namespace ZHSIP
