#pragma once
// Test helper: whether the core reported its signaling available on the bus.
// The station takes calls only from then on: the registration is reported a
// little earlier, before the subscriptions that follow it were answered.
//
// The core signs in on its own at start-up (anonymously) and reports that
// sign-in available too; a station sign-in started afterwards first takes
// the signaling down. A test that signs the station in therefore waits for
// the start-up report, takes a mark, signs in and waits for the signaling
// to come back after the mark:
//     Until([&] { return TestBus::SignalingAvailable(bus); });
//     const size_t mark = TestBus::SignalingReports(bus);
//     ...sign in...
//     Until([&] { return TestBus::SignalingAvailable(bus, mark); });
#include "message/ApplicationMessages.h"
#include "testing/BusCapture.h"

#include <algorithm>
#include <cstddef>

namespace TestBus {

// The number of signaling status reports so far: a mark for
// SignalingAvailable.
inline size_t SignalingReports(const BusCapture& bus)
{
    return bus.Of<Msg::CSignalingServiceStatusEvent>().size();
}

// Whether the latest signaling status report is "available" and, after the
// first `mark` reports, the signaling was reported otherwise before it: an
// available report left from before the mark does not count.
inline bool SignalingAvailable(const BusCapture& bus, size_t mark = 0)
{
    constexpr int kAvailable = 4;
    const auto statuses = bus.Of<Msg::CSignalingServiceStatusEvent>();
    if (statuses.size() <= mark || statuses.back()->status != kAvailable)
        return false;
    return mark == 0 || std::any_of(statuses.begin() + static_cast<std::ptrdiff_t>(mark), statuses.end() - 1,
                                    [](const auto& event) { return event->status != kAvailable; });
}

} // namespace TestBus
