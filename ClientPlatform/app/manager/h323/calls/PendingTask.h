#pragma once
// CPendingTask: a step of the call controller that waits for the call
// server's answer: the request it completes, the call and button it waits
// on, the triggers it still awaits and the slot of its time-out timer.
#include "core/base/StringW.h"
#include "manager/message/BaseRequest.h"

#include <memory>

namespace H323Control {

// The triggers a task waits for.
enum ePendingTrigger : int {
    TRIGGER_OFFHOOK = 0x1,
    TRIGGER_RED_ON = 0x2,
    TRIGGER_RED_OFF = 0x4,
    TRIGGER_GREEN_OFF = 0x8,
    TRIGGER_GREEN_ON = 0x10,
    TRIGGER_WINK = 0x20,
    TRIGGER_FLUTTER = 0x40,
    TRIGGER_BROKEN_FLUTTER = 0x80, // the call server refused: the failure trigger
    TRIGGER_TIMER = 0x100,         // the task waits for its timer only
    TRIGGER_SERVICE_LINK_UP = 0x200,
    TRIGGER_RINGBACK_REMOVED = 0x400,
};

struct CPendingTask {
    // A new task takes the next id of the process (1 to 150, then 1 again).
    CPendingTask();

    int taskId;
    int m_nCallIndex = -1;
    std::unique_ptr<Msg::CBaseRequest> m_pRequest;
    int button = -1; // -1: any call-appearance button
    int m_nTriggerState = 0;
    int timer = -1;         // the timer slot, 0 to 99
    int relatedTaskId = -1; // the task's group
};

// The task's lines for the log ("Pending Task: ", its fields, the names of
// the awaited triggers).
Utils::CStringW DumpPendingTask(const CPendingTask& task);
Utils::CStringW PendingTriggerNames(int triggers);

} // namespace H323Control
