#pragma once
// CH323Timer: the one-shot timers of the H.323 protocol layers, a fixed pool
// of 20 slots over the bus's timer messages. Slot i uses bus timer id i + 4;
// its message goes to the RAS client's listener, whose handler passes the
// fired timer id to OnTimeout, which runs the slot's callback on that thread.
//
// Every operation takes the pool lock (re-entrant, so a callback may start a
// new timer), OnTimeout included: a timer stopped or freed under the lock
// never has its callback run afterwards.
#include "manager/message/TimerMessage.h"

#include <cstdint>
#include <mutex>

namespace H323 {

struct SH323TimerSlot;
using H323TimerCallback = void (*)(SH323TimerSlot* slot);

struct SH323TimerSlot {
    int userTimerId = 0; // 0 while free
    void* userObject = nullptr;
    int seconds = 0;       // 0 or less marks the slot free
    bool prepared = false; // the timer message is set up
    Msg::CTimerMessage timer;
    H323TimerCallback callback = nullptr;
};

class CH323Timer {
public:
    static constexpr int kSlotCount = 20;
    static constexpr int kFirstBusTimerId = 4;
    static constexpr int kSuccess = 0;
    static constexpr int kFailure = 5;

    // The process-wide pool, whose messages go to the RAS client's listener.
    static CH323Timer& Instance();

    // The RAS client's listener id, stored at its initialisation; negative
    // until then. A new RAS client's listener takes the timers started
    // after it is set.
    void SetDestinationListenerId(int listenerId);

    // 0 with the slot in *handle, or 5 without a destination or a free slot.
    // A time-out of 0 seconds or less leaves the slot free.
    int startTimer(int userTimerId, SH323TimerSlot** handle, void* userObject, int seconds, H323TimerCallback callback);
    // Restarts the first running timer with that callback to the given time.
    void extendTimer(uint32_t milliseconds, H323TimerCallback callback);
    // 0, or 5 without a handle.
    int cancelTimer(SH323TimerSlot* handle);
    void cancelTimersOf(H323TimerCallback callback);
    // A fired bus timer id (4 to 23).
    void OnTimeout(int busTimerId);

private:
    void Free(SH323TimerSlot& slot);

    std::recursive_mutex m_lock;
    int m_destinationListenerId = -1;
    SH323TimerSlot m_slots[kSlotCount];
};

} // namespace H323
