#pragma once
// The timed events of the line timers: the event type (queue) the event
// manager hands them back on and the names they are put under.
#include <cstdint>

namespace ZHSIP {

constexpr int32_t kLineTimerEventType = 400;

// Re-sends the 2xx to an INVITE until its ACK arrives.
constexpr const char* kInviteResponseReTxTimeout = "InviteResponseReTxTimeout";
// Ends an INVITE that got a 100 but no final response in time.
constexpr const char* kWaitForInviteResponseTimeout = "WaitForInviteResponseTimeout";
// Ends or refreshes a subscription.
constexpr const char* kSubscribeTimeout = "SubscribeTimeout";

} // namespace ZHSIP
