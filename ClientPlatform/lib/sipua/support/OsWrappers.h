#pragma once
// The user agent's thin wrappers over thread start, sleep and the clock.
#include <cstdint>

namespace ZHSIP {

typedef void (*ThreadEntry)(void* argument);

// Starts a detached thread with the default stack size that runs
// entry(argument). The operating system shows the first 15 bytes of the name
// (none for null). 0 when the thread runs, -1 when it could not be started.
int32_t StartThread(ThreadEntry entry, void* argument, const char* name);

// Suspends the calling thread.
void do_Sleep(uint32_t milliseconds);

// Seconds since 1970-01-01 00:00:00 UTC.
int64_t GetTime();

} // namespace ZHSIP
