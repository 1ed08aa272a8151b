#include "voiceengine/EngineSupport.h"

#include <sys/random.h>

#include <chrono>
#include <random>

namespace qvoe {

uint32_t RandomUint32()
{
    uint32_t value = 0;
    if (getrandom(&value, sizeof value, 0) == static_cast<ssize_t>(sizeof value))
        return value;
    // Only a kernel without the call gets here; the identity is then merely
    // unlikely to repeat.
    static std::random_device device;
    return device();
}

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace qvoe
