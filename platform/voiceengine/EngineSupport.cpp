#include "voiceengine/EngineSupport.h"

#include <sys/random.h>

#include <chrono>
#include <cstddef>
#include <random>

namespace qvoe {

uint32_t RandomUint32()
{
    // A channel takes four values as its call is set up: they come from the
    // kernel's generator a batch at a time, one system call for several
    // channels.
    constexpr size_t kBatch = 16;
    thread_local uint32_t batch[kBatch];
    thread_local size_t left = 0;
    if (left == 0 && getrandom(batch, sizeof batch, 0) == static_cast<ssize_t>(sizeof batch))
        left = kBatch;
    if (left > 0)
        return batch[--left];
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
