#pragma once
// The states of a slot of the H.323 call table and the table's size. A
// call's connection id, and a conference's id, is the index of its slot.
#include <cstdint>

namespace H323Control {

enum eCallState : int32_t {
    eCALLSTATE_FREE = -1,
    eCALLSTATE_NEW = 0,
    eCALLSTATE_ALERTING = 1,
    eCALLSTATE_DIALING = 2,
    eCALLSTATE_CONNECTED = 3,
    eCALLSTATE_HELD = 4,
    eCALLSTATE_SOFT_HELD = 5,
    eCALLSTATE_IDLE = 6,
    eCALLSTATE_ALERTING_BRIDGED = 7,
    eCALLSTATE_CONNECTED_INACTIVE = 8,
    eCALLSTATE_DENIED = 9,
};

// A call that a transfer or conference can take: connected, held or soft
// held.
inline bool IsEstablishedCallState(int state)
{
    return state == eCALLSTATE_CONNECTED || state == eCALLSTATE_HELD || state == eCALLSTATE_SOFT_HELD;
}

// Slots 0 to 149; slot 0 is never handed out.
constexpr int kMaxCalls = 150;

} // namespace H323Control
