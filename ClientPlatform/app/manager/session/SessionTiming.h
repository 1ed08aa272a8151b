#pragma once
// The fixed waits and the random draws of the session layer, behind small
// interfaces so that tests replace them. Both run on "tMSM".
#include <cstdint>

namespace Control {

class ISleeper {
public:
    virtual ~ISleeper() = default;
    // Blocks the calling thread.
    virtual void Sleep(int32_t milliseconds) = 0;
};

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    // A value with low <= value < high; low when high <= low.
    virtual int32_t Draw(int32_t low, int32_t high) = 0;
};

// The process's real sleeper and random source.
ISleeper& DefaultSleeper();
IRandomSource& DefaultRandomSource();

} // namespace Control
