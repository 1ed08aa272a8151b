#pragma once
// The calling thread's number, as the line manager's log lines show it.
#include <unistd.h>

#include <cstdint>

namespace ZHSIP {

// Asked once per thread: the line manager's calls pass it to their log lines
// whether or not the line is written, several times on each call's set-up.
inline int32_t CallerThreadId()
{
    thread_local const int32_t id = static_cast<int32_t>(gettid());
    return id;
}

} // namespace ZHSIP
