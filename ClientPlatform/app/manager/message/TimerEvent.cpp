/*
 * Builds the record of one armed timer: the countdown starts at the full time-out, the period
 * keeps that value for reloads, and a new serial identifies the record.
 */
#include "manager/message/TimerEvent.h"

#include "manager/message/MessageCategory.h"
#include "manager/message/TimerSerial.h"

namespace Msg {

CTimerEvent::CTimerEvent(CTimerMessage* message, int timeout, int listener, bool isPeriodic,
                         const Utils::CStringW& timerName)
    : name(timerName), timerMessage(message), period(timeout), remaining(timeout),
      listenerId(listener), periodic(isPeriodic), serial(NextTimerSerial())
{
    typeId = TYPE_ID;
    category = MSG_CATEGORY_TIMER;
    SetElementName(L"TimerEvent");
}

} // namespace Msg
