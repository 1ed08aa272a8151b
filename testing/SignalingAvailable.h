#pragma once
// Test helper: whether the core reported its signaling available on the bus.
// The station takes calls only from then on: the registration is reported a
// little earlier, before the subscriptions that follow it were answered.
#include "message/ApplicationMessages.h"
#include "testing/BusCapture.h"

#include <algorithm>

namespace TestBus {

inline bool SignalingAvailable(const BusCapture& bus)
{
    constexpr int kAvailable = 4;
    const auto statuses = bus.Of<Msg::CSignalingServiceStatusEvent>();
    return std::any_of(statuses.begin(), statuses.end(),
                       [](const auto& event) { return event->status == kAvailable; });
}

} // namespace TestBus
