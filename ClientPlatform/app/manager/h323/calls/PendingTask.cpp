/*
 * Numbers the pending tasks and turns them into text for the log. The numbers come from one
 * counter shared by the whole process, which each new task advances without a lock. The dump lists
 * a task's fields and uses the trigger table to put names to the bits still awaited.
 */
#include "manager/h323/calls/PendingTask.h"

#include "core/base/Format.h"

#include <atomic>
#include <cstdint>

namespace H323Control {
namespace {

constexpr int kLastPendingTaskId = 150;

std::atomic<int> g_lastPendingTaskId{0};

int NextPendingTaskId()
{
    int last = g_lastPendingTaskId.load();
    int next = 0;
    // When another thread changes the counter first, the exchange fails and reloads `last`, so
    // `next` has to be worked out again inside the loop. From 149 the next id is 150, and from 150
    // it is 1; 0 is never given out.
    do {
        next = last >= kLastPendingTaskId ? 1 : last + 1;
    } while (!g_lastPendingTaskId.compare_exchange_weak(last, next));
    return next;
}

struct SPendingTriggerName {
    int bit;
    const wchar_t* name;
};

// In bit order; the failure trigger has no name.
constexpr SPendingTriggerName kPendingTriggerNames[] = {
    {TRIGGER_OFFHOOK, L"OFFHOOK; "},
    {TRIGGER_RED_ON, L"RED ON; "},
    {TRIGGER_RED_OFF, L"RED OFF; "},
    {TRIGGER_GREEN_OFF, L"GREEN OFF; "},
    {TRIGGER_GREEN_ON, L"GREEN ON; "},
    {TRIGGER_WINK, L"GREEN WINK; "},
    {TRIGGER_FLUTTER, L"GREEN FLUTTER; "},
    {TRIGGER_TIMER, L"TIMER; "},
    {TRIGGER_SERVICE_LINK_UP, L"SERVICE LINK UP; "},
    {TRIGGER_RINGBACK_REMOVED, L"RINGBACK REMOVED; "},
};

} // namespace

CPendingTask::CPendingTask() : taskId(NextPendingTaskId()) {}

// For example, 0x12 gives "RED ON; GREEN ON; ", while 0x80 alone gives an empty text.
Utils::CStringW PendingTriggerNames(int triggers)
{
    Utils::CStringW names;
    for (const SPendingTriggerName& entry : kPendingTriggerNames)
        if ((triggers & entry.bit) != 0)
            names += entry.name;
    return names;
}

Utils::CStringW DumpPendingTask(const CPendingTask& task)
{
    Utils::CStringW text = L"Pending Task: \n";
    text += Utils::FormatW(L"       TaskID: %d\n", task.taskId);
    text += Utils::FormatW(L"    CallIndex: %d\n", task.m_nCallIndex);
    // Only the low 32 bits of the address are logged, enough to match log lines but not to find
    // the object; a task without a request shows 0.
    text += Utils::FormatW(L"      request: %x\n",
                           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(task.m_pRequest.get())));
    text += Utils::FormatW(L"       button: %d\n", task.button);
    text += Utils::FormatW(L"        state: %x (%s)\n", static_cast<unsigned>(task.m_nTriggerState),
                           PendingTriggerNames(task.m_nTriggerState).GetString());
    text += Utils::FormatW(L"      timerID: %d\n", task.timer);
    text += Utils::FormatW(L"RelatedTaskID: %d", task.relatedTaskId);
    return text;
}

} // namespace H323Control
