/*
 * Holds the steps that wait for the call server and wakes each one by a trigger or by its timer.
 * Add gives a task a timer slot and a group and puts it in the list; lamp, hook and link events
 * become trigger bits that HandleTrigger clears from the matching tasks. A task with no bits left,
 * or one that meets the failure trigger, is processed and erased; one whose timer fires first goes
 * through OnTimerExpired on the listener's thread. The list, the slots and the cursor are guarded
 * by m_lock, which is taken after the station's state lock. Initialize must succeed before Add
 * accepts anything.
 */
#include "manager/h323/calls/PendingTaskMgr.h"

#include "core/base/Format.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/calls/H323CallMgr.h"
#include "manager/h323/calls/PendingTaskSteps.h"
#include "manager/h323/calls/StationCalls.h"
#include "message/MessageTypeIds.h"

namespace H323Control {
namespace {

constexpr int kTaskMgrLog = Utils::LOG_CAT_SESSION;
constexpr int kTaskListenerPriority = 120;
constexpr int kTimerCategory = 18;

enum : int { kLampRed = 0, kLampGreen = 1 };
enum : int { kLampOff = 0, kLampWink = 2, kLampFlutter = 10, kLampBrokenFlutter = 13, kLampOn = 15 };
enum : int { kHookTrigger = 1 };

// The lamp type matters only for on and off: state 15 on a green lamp gives TRIGGER_GREEN_ON
// (0x10), on any other TRIGGER_RED_ON (0x2). Wink and both flutters give the same bit for either
// lamp, and an unknown state gives 0, which wakes nothing.
int LampTriggerBits(int lampType, int lampState)
{
    switch (lampState) {
    case kLampOff:
        return lampType == kLampGreen ? TRIGGER_GREEN_OFF : TRIGGER_RED_OFF;
    case kLampOn:
        return lampType == kLampGreen ? TRIGGER_GREEN_ON : TRIGGER_RED_ON;
    case kLampWink:
        return TRIGGER_WINK;
    case kLampFlutter:
        return TRIGGER_FLUTTER;
    case kLampBrokenFlutter:
        return TRIGGER_BROKEN_FLUTTER;
    default:
        return 0;
    }
}

void LogPendingTask(const CPendingTask& task)
{
    Utils::Log()->LogDebug(kTaskMgrLog, L"%s", DumpPendingTask(task).GetString());
}

} // namespace

CPendingTaskMgr::CPendingTaskMgr() = default;

CPendingTaskMgr::~CPendingTaskMgr()
{
    Stop();
}

// `calls` must stay alive until Stop has run, because erasing the remaining tasks still resets the
// group of their calls there.
void CPendingTaskMgr::SetLinks(CH323CallMgr* calls, IPendingTaskSteps* controller,
                               com::qelto::sip::ZHSyncLock* stateLock)
{
    m_calls = calls;
    m_controller = controller;
    m_stateLock = stateLock;
}

bool CPendingTaskMgr::Initialize(Utils::IThreadObserver* threadObserver)
{
    Utils::CArray<int> categories;
    categories.Add(kTimerCategory);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(kTaskListenerPriority);
    m_listener.SetName(L"PendingTasks");
    if (threadObserver && !m_listener.SetObserver(threadObserver))
        Utils::Log()->LogError(kTaskMgrLog, L"CPendingTaskMgr::Initialize(): Unable to Set Thread Observer for Event "
                                            L"Listener to Media Manager.");
    m_listener.AddObserver(this);
    if (m_listener.Start() != 0)
        return false;
    // Done after the listener has started, as each timer is given its id. Slot 7 gets the timer id
    // kFirstTimerId + 7, which OnMessageReceived recognises and OnTimerExpired turns back into 7.
    // The timers fire once, so one Add leads to one expiry at most.
    for (int slot = 0; slot < kTimerCount; ++slot) {
        m_timers[slot].Init(kFirstTimerId + slot, m_listener.GetListenerId(), 0,
                            Utils::FormatW(L"PendingTaskTimer%d", slot), -1);
        m_timers[slot].SetPeriodic(false);
    }
    m_initialized = true;
    return true;
}

void CPendingTaskMgr::Stop()
{
    // Outside the list lock: a time-out on the listener's thread takes it.
    m_listener.Stop();
    m_listener.RemoveObserver(this);
    CancelAllTasks();
    m_initialized = false;
}

// Searches round the ring from the slot after the last one used: with the cursor at -1 slot 0 is
// tried first, with it at 4 slot 5 is first and 4 last. A slot must be both untaken and inactive,
// because a timer that has fired is inactive while its task still waits to be processed.
int CPendingTaskMgr::NextFreeTimer() const
{
    for (int step = 1; step <= kTimerCount; ++step) {
        const int slot = (m_timerCursor + step) % kTimerCount;
        if (!m_timerTaken[slot] && !m_timers[slot].IsActive())
            return slot;
    }
    return -1;
}

// Also frees a slot whose timer has already fired. A task that never got a timer has slot -1 and
// is ignored.
void CPendingTaskMgr::StopTimer(int slot)
{
    if (slot < 0 || slot >= kTimerCount)
        return;
    if (m_timers[slot].IsActive())
        m_timers[slot].Stop();
    m_timerTaken[slot] = false;
}

// The task is taken by value, so on a refusal it is destroyed together with its request; a caller
// that must still answer needs what it takes to do so beforehand.
bool CPendingTaskMgr::Add(CPendingTask task, unsigned timeoutMs)
{
    ZH_LOCK_SCOPE(m_lock);
    const int slot = NextFreeTimer();
    if (slot < 0) {
        // Every timer guards a waiting request: none is taken from them.
        Utils::Log()->LogError(kTaskMgrLog, L"PendingTaks: All timer IDs are busy. The task is not added.");
        return false;
    }
    m_timerCursor = slot;
    // The timer starts before the task is in the list. Even a very short time-out finds it there,
    // since OnTimerExpired has to wait for m_lock, held until Add returns. The slot is marked
    // taken only after a successful start, so a failed one does not use it up.
    m_timers[slot].SetTimeout(timeoutMs);
    if (!m_initialized || !m_timers[slot].Start()) {
        Utils::Log()->LogError(kTaskMgrLog, L"PendingTaks: SetPendingTimer failed to set timer");
        return false;
    }
    m_timerTaken[slot] = true;
    Utils::Log()->LogDebug(kTaskMgrLog, L"SetPendingTimer: nTimerID: %d(%d) timeoutValue=%d", kFirstTimerId + slot,
                           slot, static_cast<int>(timeoutMs));
    task.timer = slot;
    // A task given no group starts its own: task 37 leads group 37, and later tasks join it by
    // carrying relatedTaskId 37.
    if (task.relatedTaskId == -1)
        task.relatedTaskId = task.taskId;
    Utils::Log()->LogDebug(kTaskMgrLog, L"AddPendingTask: ");
    CPendingTask& added = m_tasks.Add(std::move(task));
    if (added.m_nCallIndex != -1 && m_calls)
        m_calls->SetRelatedTaskID(added.m_nCallIndex, added.relatedTaskId);
    LogPendingTask(added);
    return true;
}

void CPendingTaskMgr::ProcessTrigger(int button, int lampType, int lampState)
{
    const int bits = LampTriggerBits(lampType, lampState);
    if (bits != 0)
        HandleTrigger(bits, button);
}

// The hook counts only when `flag` is false and the service link only when it is true; for the
// removed ringback the flag is ignored. These events belong to no button, so -1 offers them to
// every task. True means that the trigger was handled, not that a task was waiting for it.
bool CPendingTaskMgr::ProcessTrigger(bool flag, int type)
{
    int bits = 0;
    if (type == kHookTrigger && !flag)
        bits = TRIGGER_OFFHOOK;
    else if (type == TRIGGER_SERVICE_LINK_UP && flag)
        bits = TRIGGER_SERVICE_LINK_UP;
    else if (type == TRIGGER_RINGBACK_REMOVED)
        bits = TRIGGER_RINGBACK_REMOVED;
    return bits != 0 && HandleTrigger(bits, -1);
}

bool CPendingTaskMgr::HandleTrigger(int bits, int button)
{
    IStationCalls* station = m_calls ? m_calls->GetStation() : nullptr;
    if (!m_calls || !station || !m_controller) {
        Utils::Log()->LogError(kTaskMgrLog, L"PendingTaskMgr: HandleTrigger no call mgr/station info");
        return false;
    }
    ZH_LOCK_SCOPE(m_lock);
    // Tasks added while this trigger is handled wait for the next one.
    const CPendingTask* cursor = m_tasks.Tail();
    m_tasks.Walk(
        [&](CPendingTask& task) {
            // A task whose bits are all cleared may be in the middle of its step; passing it over
            // keeps a trigger raised by that step from processing it again.
            if (task.m_nTriggerState == 0) {
                Utils::Log()->LogDebug(kTaskMgrLog, L"m_nTriggerState == 0");
                return true;
            }
            const bool matches =
                button == -1 || task.button == button || (task.button == -1 && station->IsCallAppearance(button));
            if (!matches)
                return true;
            // A task awaiting 0x12 (red on, green on) keeps 0x10 after the red lamp lights and
            // goes on waiting; the green lamp then leaves 0 and it is processed with `remaining`
            // false. A broken flutter does not wait for the other bits: it processes the task at
            // once, with `remaining` true if any are left.
            task.m_nTriggerState &= ~bits;
            Utils::Log()->LogDebug(kTaskMgrLog, L"after clearing trigger: m_nTriggerState = 0x%x",
                                   static_cast<unsigned>(task.m_nTriggerState));
            const bool remaining = task.m_nTriggerState != 0;
            if (remaining && bits != TRIGGER_BROKEN_FLUTTER)
                return true;
            ProcessPendingTask(task, remaining);
            // The walk under way keeps the node in place, so `task` can still be compared with
            // `cursor` below.
            EraseTask(task);
            Utils::Log()->LogDebug(kTaskMgrLog, L"8737: HandleTrigger: after procssed a task. count = %d",
                                   m_tasks.GetCount());
            if (&task == cursor)
                Utils::Log()->LogDebug(kTaskMgrLog, L"HandleTrigger: DONE processing pending list. count=%d",
                                       m_tasks.GetCount());
            return true;
        },
        cursor);
    Utils::Log()->LogDebug(kTaskMgrLog, L"HandleTrigger returned");
    return true;
}

void CPendingTaskMgr::EraseTask(CPendingTask& task)
{
    if (task.m_nCallIndex != -1 && m_calls)
        m_calls->SetRelatedTaskID(task.m_nCallIndex, -1);
    StopTimer(task.timer);
    m_tasks.Erase(task);
}

// Drops the group without answering its requests. `keep` is a task id, not a group; since ids
// start at 1, a value such as -1 spares no task.
void CPendingTaskMgr::RemoveRelatedTasks(int group, int keep)
{
    ZH_LOCK_SCOPE(m_lock);
    m_tasks.Walk([&](CPendingTask& task) {
        if (task.relatedTaskId == group && task.taskId != keep) {
            LogPendingTask(task);
            EraseTask(task);
        }
        return true;
    });
}

void CPendingTaskMgr::RemoveRelatedTasksRespond(int group)
{
    ZH_LOCK_SCOPE(m_lock);
    m_tasks.Walk([&](CPendingTask& task) {
        if (task.relatedTaskId != group)
            return true;
        // The answer has to go out before EraseTask, which may destroy the request with its task.
        // A task without a request, or with one of another type, is removed unanswered.
        if (task.m_pRequest && m_controller) {
            const int type = task.m_pRequest->typeId;
            if (type == Msg::eMSG_CREATE_SESSION_REQUEST)
                m_controller->RespondToCreateSession(*task.m_pRequest, task.m_nCallIndex, 0);
            else if (type == Msg::eMSG_TRANSFER_SESSION_REQUEST || type == Msg::eMSG_MOVE_SESSION_TO_CONFERENCE_REQUEST)
                m_controller->RespondToRequest(*task.m_pRequest, 51);
            else
                Utils::Log()->LogError(kTaskMgrLog, L"RemoveRelatedTasksRespond: Unhandled message id %d", type);
        }
        EraseTask(task);
        return true;
    });
}

// Stops all slots, not just those of listed tasks, and resets the cursor so that the next Add
// tries slot 0 first. The waiting requests get no answer.
void CPendingTaskMgr::CancelAllTasks()
{
    ZH_LOCK_SCOPE(m_lock);
    for (int slot = 0; slot < kTimerCount; ++slot)
        StopTimer(slot);
    m_timerCursor = -1;
    m_tasks.Walk([&](CPendingTask& task) {
        EraseTask(task);
        return true;
    });
}

void CPendingTaskMgr::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (message && message->category == kTimerCategory && message->typeId >= kFirstTimerId &&
        message->typeId < kFirstTimerId + kTimerCount)
        OnTimerExpired(message->typeId);
}

void CPendingTaskMgr::OnTimerExpired(int timerId)
{
    if (timerId < kFirstTimerId || timerId >= kFirstTimerId + kTimerCount) {
        Utils::Log()->LogError(kTaskMgrLog, L"PendingTask: OnTimerExpired:  timerID exceeded limit: %d", timerId);
        return;
    }
    // The station's lock first, as on every thread that works on the
    // station's calls, then the list's.
    com::qelto::sip::ZHSyncLock unused;
    ZH_LOCK_SCOPE(m_stateLock ? *m_stateLock : unused);
    ZH_LOCK_SCOPE(m_lock);
    const int slot = timerId - kFirstTimerId;
    // A timer armed again since it fired belongs to a newer task.
    if (m_timers[slot].IsActive())
        return;
    // The task may have been removed after its timer fired but before this thread got the locks;
    // the late message then has nothing to do.
    if (!m_tasks.FindByTimer(slot)) {
        Utils::Log()->LogDebug(kTaskMgrLog, L"OnTimerExpired: Unable to find the task");
        m_timerTaken[slot] = false;
        return;
    }
    // Processed inside a walk, so that the task stays in place should its
    // step drop its group.
    m_tasks.Walk([&](CPendingTask& task) {
        if (task.timer != slot)
            return true;
        LogPendingTask(task);
        // For a task with TRIGGER_TIMER the expiry is the event it waited for, such as the end of
        // a pause. For the others it means that the awaited triggers did not come in time.
        if ((task.m_nTriggerState & TRIGGER_TIMER) != 0) {
            ProcessTimerTask(task);
        } else if (!m_controller || !m_calls) {
            Utils::Log()->LogError(kTaskMgrLog, L"OnTimerExpired: no call controller");
            return false;
        } else {
            ProcessTimeout(task);
        }
        EraseTask(task);
        return false;
    });
}

int CPendingTaskMgr::GetCount()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_tasks.GetCount();
}

// Ids repeat after 150, so the match nearest the head, the one added first, is returned. The lock
// is released on return, and the pointer holds only until the task leaves the list.
const CPendingTask* CPendingTaskMgr::FindTask(int taskId)
{
    ZH_LOCK_SCOPE(m_lock);
    const CPendingTask* found = nullptr;
    m_tasks.Walk([&](CPendingTask& task) {
        if (task.taskId == taskId)
            found = &task;
        return found == nullptr;
    });
    return found;
}

} // namespace H323Control
