/*
 * Counts armed timers down on a grid of 100 ms passes and puts a copy of each expired one to its
 * listener. Run sleeps until NextExpiry, then RunPasses takes off the elapsed passes; AddTimer and
 * the removals call CatchUp first, so the remaining times are current when the list changes.
 * timersLock covers the list and the clock fields, and the timer message's own lock may be taken
 * inside it, not the other way round. Callback owners have a separate lock and play no part in the
 * countdown.
 */
#include "manager/message/TimerManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/IMessageManager.h"
#include "manager/message/TimerEvent.h"
#include "manager/message/TimerMessage.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

struct CTimerManager::CThreadArgs {
    std::shared_ptr<CState> state;
    Utils::CStringW name;
};

CTimerManager::CTimerManager() : m_state(std::make_shared<CState>()) {}

CTimerManager::~CTimerManager()
{
    Stop();
}

bool CTimerManager::AddTimer(Msg::CTimerEvent* record)
{
    if (!record || !record->timerMessage)
        return false;
    CState& state = *m_state;
    ZH_LOCK_SCOPE(state.timersLock);
    // Elapsed passes come off the older timers before the new record joins, or it would lose time
    // from before it was armed.
    CatchUp(state);
    state.timers.InsertAtFront(record);
    // A sleeping thread is woken only when the new timer is due sooner: with a wake-up planned 900
    // ms ahead, a 300 ms timer sets the event and a 2,000 ms one does not.
    if (state.counting && NextExpiry(state) < state.wakeAt)
        state.wake.Set();
    return true;
}

// Needs timersLock held by the caller. A non-null record is matched by address alone; with null
// the serial decides.
int CTimerManager::FindTimer(const Msg::CTimerEvent* record, uint64_t serial) const
{
    for (unsigned i = 0; i < m_state->timers.GetCount(); ++i) {
        const Msg::CTimerEvent* entry = *m_state->timers.GetAt(static_cast<int>(i));
        if (entry && (record ? entry == record : entry->serial == serial))
            return static_cast<int>(i);
    }
    return -1;
}

bool CTimerManager::RemoveTimer(Msg::CTimerEvent* record)
{
    if (!record || !record->timerMessage)
        return false;
    ZH_LOCK_SCOPE(m_state->timersLock);
    // Brings the record's remaining time up to date, since CTimerMessage reads it after the
    // removal.
    CatchUp(*m_state);
    return m_state->timers.RemoveAt(FindTimer(record, 0));
}

bool CTimerManager::IsTimerActive(Msg::CTimerEvent* record)
{
    if (!record || !record->timerMessage)
        return false;
    ZH_LOCK_SCOPE(m_state->timersLock);
    return FindTimer(record, 0) >= 0;
}

bool CTimerManager::RemoveTimerSerial(uint64_t serial, int* remaining)
{
    ZH_LOCK_SCOPE(m_state->timersLock);
    CatchUp(*m_state);
    const int index = FindTimer(nullptr, serial);
    if (index < 0)
        return false;
    if (remaining)
        *remaining = (*m_state->timers.GetAt(index))->remaining;
    return m_state->timers.RemoveAt(index);
}

bool CTimerManager::IsTimerSerialActive(uint64_t serial)
{
    ZH_LOCK_SCOPE(m_state->timersLock);
    return FindTimer(nullptr, serial) >= 0;
}

int CTimerManager::StartThread()
{
    if (!m_state->messageManager)
        return -1;
    m_state->stop = false;
    m_state->wake.Reset();
    auto* args = new CThreadArgs{m_state, m_strName};
    // ThreadRoutine takes ownership of the arguments, so they are freed here only when the start
    // fails.
    const int result = Start(m_strName, ThreadRoutine, args, THREAD_PRIORITY, THREAD_STACK);
    if (result != 0)
        delete args;
    return result;
}

void CTimerManager::Stop()
{
    m_state->stop = true;
    m_state->wake.Set();
    End(STOP_WAIT_MS);
}

int CTimerManager::ThreadRoutine(void* argument)
{
    if (!argument)
        return -1;
    const std::unique_ptr<CThreadArgs> args(static_cast<CThreadArgs*>(argument));
    return Run(*args->state, args->name);
}

int CTimerManager::Run(CState& state, const Utils::CStringW& name)
{
    Utils::CLogger* logger = Utils::CLogger::GetInstance();
    if (!state.messageManager) {
        logger->LogError(Utils::LOG_CAT_MSGMGR, L"%ls: There is no message manager set.\n",
                         name.GetBuffer());
        return -1;
    }
    {
        ZH_LOCK_SCOPE(state.timersLock);
        state.counting = true;
        state.counted = Clock::now();
    }
    // The first pass at once, as when the thread ticked.
    RunPasses(state, PASS_MS);
    while (!state.stop) {
        Clock::time_point wakeAt;
        {
            ZH_LOCK_SCOPE(state.timersLock);
            // A wake-up set after this reset is seen by the wait below; a
            // stop set before it is seen here.
            state.wake.Reset();
            if (state.stop)
                break;
            wakeAt = NextExpiry(state);
            state.wakeAt = wakeAt;
        }
        const Clock::time_point now = Clock::now();
        if (wakeAt > now) {
            // Rounded up, since waking before the pass would count nothing: with 1.2 ms left it
            // waits 2 ms.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
            // 0 waits without limit.
            state.wake.Wait(wakeAt == Clock::time_point::max() ? 0 : static_cast<uint32_t>(std::max<int64_t>(wait, 1)));
        }
        RunPasses(state, kElapsedPasses);
    }
    {
        ZH_LOCK_SCOPE(state.timersLock);
        state.counting = false;
        state.wakeAt = Clock::time_point::max();
    }
    logger->LogDebug(Utils::LOG_CAT_MSGMGR, L"%ls: Exiting the thread.\n", name.GetBuffer());
    return 0;
}

void CTimerManager::RunPass()
{
    RunPasses(*m_state, PASS_MS);
}

int CTimerManager::TakeElapsedPasses(CState& state)
{
    if (!state.counting)
        return 0;
    // Whole passes only: 250 ms after the last one gives 2, moves the counted moment on by 200 and
    // leaves 50 ms for the next call.
    const auto passes = (Clock::now() - state.counted) / std::chrono::milliseconds(PASS_MS);
    state.counted += passes * std::chrono::milliseconds(PASS_MS);
    // The cap of 21,474,836 passes keeps the milliseconds within an int.
    return static_cast<int>(std::min<int64_t>(passes, INT32_MAX / PASS_MS)) * PASS_MS;
}

void CTimerManager::CatchUp(CState& state)
{
    const int elapsed = TakeElapsedPasses(state);
    if (elapsed == 0)
        return;
    // The floor keeps the subtraction from passing INT32_MIN. Timers at or below zero stay in the
    // list for RunPasses to fire.
    for (unsigned i = 0; i < state.timers.GetCount(); ++i)
        if (Msg::CTimerEvent* record = *state.timers.GetAt(static_cast<int>(i)))
            record->remaining = std::max(record->remaining, INT32_MIN + elapsed) - elapsed;
}

CTimerManager::Clock::time_point CTimerManager::NextExpiry(const CState& state)
{
    // -1 stands for an empty list. Otherwise the passes round up: 250 ms left needs (250 + 99) /
    // 100 = 3, so the moment is 300 ms after the last counted pass. A null entry needs 0, which
    // brings the thread at once to drop it.
    int passes = -1;
    for (unsigned i = 0; i < state.timers.GetCount(); ++i) {
        const Msg::CTimerEvent* record = *state.timers.GetAt(static_cast<int>(i));
        // A timer that expired while the thread was late goes at once.
        const int needed = !record ? 0 : std::max(0, (record->remaining + PASS_MS - 1) / PASS_MS);
        if (passes < 0 || needed < passes)
            passes = needed;
    }
    if (passes < 0)
        return Clock::time_point::max();
    return state.counted + passes * std::chrono::milliseconds(PASS_MS);
}

void CTimerManager::RunPasses(CState& state, int milliseconds)
{
    if (!state.messageManager)
        return;
    std::vector<std::pair<Msg::MessagePtr, int>> fired;
    {
        ZH_LOCK_SCOPE(state.timersLock);
        // Taken under the same lock as the countdown, so that a timer armed
        // meanwhile counts none of these passes.
        if (milliseconds == kElapsedPasses)
            milliseconds = TakeElapsedPasses(state);
        unsigned i = 0;
        while (i < state.timers.GetCount()) {
            Msg::CTimerEvent* record = *state.timers.GetAt(static_cast<int>(i));
            if (!record) {
                Utils::CLogger::GetInstance()->LogWarning(Utils::LOG_CAT_MSGMGR,
                    L"Timer events queue length is %d messages. But message %d is NULL so it's been ignored.\n",
                    static_cast<int>(state.timers.GetCount()), static_cast<int>(i));
                state.timers.RemoveAt(static_cast<int>(i));
                continue;
            }
            record->remaining = std::max(record->remaining, INT32_MIN + milliseconds) - milliseconds;
            if (record->remaining > 0) {
                ++i;
                continue;
            }
            // Copied while the list lock is held: the owner needs that lock to take its record
            // out, so it cannot be gone during the copy.
            if (record->timerMessage) {
                // Not virtual: a derived timer being destroyed is copied as a timer.
                fired.emplace_back(Msg::MessagePtr(record->timerMessage->Msg::CTimerMessage::Clone()),
                                   record->listenerId);
            }
            // Fires once per call however late: 1,300 ms off a 1,000 ms timer puts one copy and
            // reloads the full 1,000.
            if (record->periodic) {
                record->remaining = record->period;
                ++i;
            } else {
                state.timers.RemoveAt(static_cast<int>(i));
            }
        }
    }
    for (auto& timer : fired)
        state.messageManager->PutMessage(timer.first, timer.second);
}

void CTimerManager::AddCallbackOwner(uint64_t owner)
{
    std::lock_guard<std::mutex> lock(m_ownersLock);
    m_callbackOwners.insert(owner);
}

void CTimerManager::RemoveCallbackOwner(uint64_t owner)
{
    {
        // Erased first so that no new run can begin, then waited for without the lock, which other
        // owners' callbacks need to start.
        std::lock_guard<std::mutex> lock(m_ownersLock);
        m_callbackOwners.erase(owner);
    }
    m_callbackCalls.WaitIdle(owner);
}

void CTimerManager::RunCallback(uint64_t owner, const std::function<void()>& callback)
{
    {
        // The check and Begin share one lock: a removal either comes first and the callback is
        // skipped, or finds the call counted and waits for it.
        std::lock_guard<std::mutex> lock(m_ownersLock);
        if (m_callbackOwners.count(owner) == 0)
            return;
        m_callbackCalls.Begin(owner);
    }
    // Runs with m_ownersLock free, since a callback may set up another callback timer, which takes
    // that lock.
    callback();
    m_callbackCalls.End(owner);
}
