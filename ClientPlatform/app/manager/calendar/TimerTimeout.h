#pragma once
// The time-out of a bus timer that is to fire at a given time: the whole
// seconds from now to then, in milliseconds, plus a margin. A bus timer
// counts in a signed 32-bit number of milliseconds (about 24.8 days), so a
// later time is cut to that: the timer then fires early and its owner arms
// it again. A time that has come gives the margin alone (0 without one),
// which the timer refuses below its minimum.
#include "core/base/DateTime.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Calendar {

inline unsigned TimeoutUntil(const Utils::CDateTime& at, const Utils::CDateTime& now, int64_t marginMs = 0)
{
    constexpr int64_t kMaximum = std::numeric_limits<int32_t>::max();
    const int64_t seconds = std::max<int64_t>(0, (at - now).GetTotalSeconds());
    const int64_t milliseconds = seconds > kMaximum / 1000 ? kMaximum : seconds * 1000 + marginMs;
    return static_cast<unsigned>(std::clamp<int64_t>(milliseconds, 0, kMaximum));
}

} // namespace Calendar
