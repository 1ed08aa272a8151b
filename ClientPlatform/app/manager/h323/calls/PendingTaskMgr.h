#pragma once
// CPendingTaskMgr: the call controller's steps that wait for the call
// server. A task waits for trigger bits (lamps, hook, service link,
// ringback) on a button or on any call appearance, and for its timer (one of
// 100 bus timers, ids 500 to 599, fired on the manager's listener
// "PendingTasks"). A task whose bits have all come, or that meets the
// failure trigger, is processed; one whose timer fires first times out.
//
// Locks: the list lock (re-entrant: processing a task may add tasks). A
// time-out arrives on the manager's own thread and first takes the
// station's state lock, as every other thread that works on the station
// does, then the list lock; triggers and new tasks come from threads that
// already hold the state lock.
#include "core/base/ZHSyncLock.h"
#include "manager/h323/calls/PendingTaskList.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

namespace Utils {
class IThreadObserver;
}

namespace H323Control {

class CH323CallMgr;
class IPendingTaskSteps;

class CPendingTaskMgr : public IMessageListenerObserver {
public:
    static constexpr int kTimerCount = 100;
    static constexpr int kFirstTimerId = 500;

    CPendingTaskMgr();
    ~CPendingTaskMgr() override;
    CPendingTaskMgr(const CPendingTaskMgr&) = delete;
    CPendingTaskMgr& operator=(const CPendingTaskMgr&) = delete;

    // The call table, the controller and the station's state lock.
    void SetLinks(CH323CallMgr* calls, IPendingTaskSteps* controller, com::qelto::sip::ZHSyncLock* stateLock);
    // Starts the listener "PendingTasks" and prepares the timers. False when
    // the listener does not start.
    bool Initialize(Utils::IThreadObserver* threadObserver);
    // Stops the listener and every timer; the tasks are deleted.
    void Stop();

    // Starts the task's timer and adds it; false, with the task dropped,
    // when no timer is free or it does not start.
    bool Add(CPendingTask task, unsigned timeoutMs);
    // A lamp (type 0 red, 1 green) of a button changed.
    void ProcessTrigger(int button, int lampType, int lampState);
    // Hook (type 1, flag: on hook), service link (0x200, flag: up) and
    // ringback (0x400) changes, for every task.
    bool ProcessTrigger(bool flag, int type);
    bool HandleTrigger(int bits, int button);
    // Drops the group's tasks, but for `keep` (a task id, or -1).
    void RemoveRelatedTasks(int group, int keep);
    // Drops the group's tasks and answers their requests.
    void RemoveRelatedTasksRespond(int group);
    void CancelAllTasks();
    void OnTimerExpired(int timerId);

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

    int GetCount();
    int GetListenerId() const { return m_listener.GetListenerId(); }
    // The task with that id (tests); null when none.
    const CPendingTask* FindTask(int taskId);

private:
    int NextFreeTimer() const;
    void ProcessPendingTask(CPendingTask& task, bool failure);
    void ProcessTimerTask(CPendingTask& task);
    void ProcessTimeout(CPendingTask& task);
    void ProcessEndSessionTask(CPendingTask& task, bool failure);
    void ProcessConferenceCallTask(CPendingTask& task, bool failure);
    void ProcessConferenceNumberTask(CPendingTask& task, bool failure);
    void ProcessConferenceError(CPendingTask& task);
    void ProcessTransferCallTask(CPendingTask& task, bool failure);
    void ProcessTransferTimeout(CPendingTask& task);
    // Takes the task out: its button forgets it, its timer stops and frees.
    void EraseTask(CPendingTask& task);
    void StopTimer(int slot);

    CH323CallMgr* m_calls = nullptr;
    IPendingTaskSteps* m_controller = nullptr;
    com::qelto::sip::ZHSyncLock* m_stateLock = nullptr;
    com::qelto::sip::ZHSyncLock m_lock;
    CPendingTaskLinkedList m_tasks;
    CMessageListener m_listener;
    Msg::CTimerMessage m_timers[kTimerCount];
    bool m_timerTaken[kTimerCount] = {};
    int m_timerCursor = -1;
    bool m_initialized = false;
};

} // namespace H323Control
