#include "manager/h323/H323Timer.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace H323 {

namespace {
constexpr int kTimerCategory = Utils::LOG_CAT_SIGNAL;
}

CH323Timer& CH323Timer::Instance()
{
    static CH323Timer pool;
    return pool;
}

void CH323Timer::SetDestinationListenerId(int listenerId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (listenerId == m_destinationListenerId)
        return;
    m_destinationListenerId = listenerId;
    // A slot's timer message names its listener: each is set up again for
    // the new one when next started.
    for (SH323TimerSlot& slot : m_slots)
        slot.prepared = false;
}

int CH323Timer::startTimer(int userTimerId, SH323TimerSlot** handle, void* userObject, int seconds,
                           H323TimerCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_destinationListenerId < 0) {
        Utils::Log()->LogError(kTimerCategory,
                               L"CH323Timer::startTimer: QueueId not available. Failed to set timer.\n");
        return kFailure;
    }
    for (int i = 0; i < kSlotCount; ++i) {
        SH323TimerSlot& slot = m_slots[i];
        if (slot.seconds > 0)
            continue;
        slot.userTimerId = userTimerId;
        slot.userObject = userObject;
        slot.seconds = seconds;
        slot.callback = callback;
        if (!slot.prepared) {
            const int busTimerId = kFirstBusTimerId + i;
            Utils::CStringW name;
            name.Format(L"H323Timer%d", busTimerId);
            slot.timer.Init(busTimerId, m_destinationListenerId, 0, name, -1);
            slot.timer.SetPeriodic(false);
            slot.prepared = true;
        }
        slot.timer.SetTimeout(static_cast<unsigned>(seconds > 0 ? seconds : 0) * 1000u);
        slot.timer.Start();
        if (handle != nullptr)
            *handle = &slot;
        return kSuccess;
    }
    return kFailure;
}

void CH323Timer::extendTimer(uint32_t milliseconds, H323TimerCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Utils::Log()->LogDebug(kTimerCategory, L"CH323Timer::extendTimer entered\n");
    for (SH323TimerSlot& slot : m_slots) {
        if (slot.userTimerId == 0 || slot.callback != callback)
            continue;
        if (slot.timer.IsStarted() && !slot.timer.Stop())
            Utils::Log()->LogError(kTimerCategory, L"CH323Timer::extendTimer cancel previous timer failed\n");
        // The whole 32-bit time: a time-out cut to 16 bits would fire early.
        slot.timer.SetTimeout(milliseconds);
        // A running timer keeps its slot taken even below one second.
        if (slot.timer.Start())
            slot.seconds = milliseconds >= 1000 ? static_cast<int>(milliseconds / 1000) : 1;
        return;
    }
    Utils::Log()->LogDebug(kTimerCategory, L"No active timer to extend\n");
}

void CH323Timer::Free(SH323TimerSlot& slot)
{
    if (slot.timer.IsStarted())
        slot.timer.Stop();
    slot.userTimerId = 0;
    slot.userObject = nullptr;
    slot.seconds = 0;
    slot.callback = nullptr;
}

int CH323Timer::cancelTimer(SH323TimerSlot* handle)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (handle == nullptr) {
        Utils::Log()->LogError(kTimerCategory, L"\n timerHandle is NULL\n");
        return kFailure;
    }
    if (handle->seconds > 0)
        Free(*handle);
    else
        Utils::Log()->LogDebug(kTimerCategory, L"\n timer %d not found or has already been stopped\n",
                               handle->userTimerId);
    return kSuccess;
}

void CH323Timer::cancelTimersOf(H323TimerCallback callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (SH323TimerSlot& slot : m_slots)
        if (slot.seconds > 0 && slot.callback == callback)
            Free(slot);
}

void CH323Timer::OnTimeout(int busTimerId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int index = busTimerId - kFirstBusTimerId;
    if (index < 0 || index >= kSlotCount) {
        Utils::Log()->LogError(kTimerCategory, L"CH323Timer::OnTimeout: timerId: %d not found\n", busTimerId);
        return;
    }
    SH323TimerSlot& slot = m_slots[index];
    if (slot.seconds <= 0 || !slot.timer.IsStarted())
        return;
    if (slot.callback != nullptr)
        slot.callback(&slot);
    Free(slot);
}

} // namespace H323
