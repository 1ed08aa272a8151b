/*
 * Supplies the real sleeper and random source, one shared instance of each, built on the first
 * call and handed out by reference, so callers must not delete them.
 */
#include "manager/session/SessionTiming.h"

#include "core/base/Random.h"

#include <chrono>
#include <thread>

namespace Control {
namespace {

class CThreadSleeper : public ISleeper {
public:
    void Sleep(int32_t milliseconds) override
    {
        // A zero or negative wait returns at once.
        if (milliseconds > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

class CCoreRandomSource : public IRandomSource {
public:
    int32_t Draw(int32_t low, int32_t high) override { return Utils::GetRandomInRange(low, high); }
};

} // namespace

ISleeper& DefaultSleeper()
{
    static CThreadSleeper sleeper;
    return sleeper;
}

IRandomSource& DefaultRandomSource()
{
    static CCoreRandomSource source;
    return source;
}

} // namespace Control
