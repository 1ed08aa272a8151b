#include "voiceengine/EngineSupport.h"

#include "core/base/Random.h"

#include <chrono>
#include <random>

namespace qvoe {

uint32_t RandomUint32()
{
    // The core's small draws come from a per-thread batch of the kernel's
    // bytes: a channel's four values cost no system call of their own.
    uint32_t value = 0;
    if (Utils::GetRandomBytes(reinterpret_cast<unsigned char*>(&value), sizeof value) == 0)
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
