#pragma once
// Serial numbers of timer records and callback owners: unique in the process,
// never 0, never given twice.
#include <atomic>
#include <cstdint>

namespace Msg {

inline uint64_t NextTimerSerial()
{
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

} // namespace Msg
