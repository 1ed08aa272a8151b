// CLineSet: arming and stopping a line's one timer, a timed event of the
// event manager that carries the id of the timer's record.
#include "sipua/lineset/LineSet.h"

#include "sipua/events/ManagerFunctions.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/lineset/LineTimerEvents.h"
#include "sipua/lineset/SessionCtxt.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <algorithm>
#include <memory>

namespace ZHSIP {

uint32_t CLineSet::SetTimeoutEvent(SessionCtxt* line, int32_t lineId, int32_t seconds, const char* eventName)
{
    if (line == nullptr)
        return LineSetFailure(kLineManagerError);
    if (line->mTimer != nullptr) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_ZHSIP,
                                                "CLineSet::SetTimeoutEvent: Timer already running!\n");
        return LineSetFailure(kTimerExists);
    }
    auto record = std::make_unique<SLineTimer>(this, lineId, seconds);
    const uint32_t datum = record->id;
    int32_t eventId = 0;
    const uint32_t result = EventMgr_PutTimedEvent(mIndex, eventName, kLineTimerEventType, &datum,
                                                   static_cast<int32_t>(sizeof datum), seconds, &eventId);
    if (IsFailure(result))
        return result;
    record->eventId = eventId;
    line->mTimer = record.release();
    Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_ZHSIP,
                                           "UA: Line <%d> scheduled with an interval of <%d> under eventID <%ld>\n",
                                           lineId, seconds, eventId);
    return result;
}

uint32_t CLineSet::ArmInviteResponseReTxTimer(SessionCtxt* line, int32_t seconds)
{
    if (line == nullptr)
        return LineSetFailure(kLineManagerError);
    if (seconds <= 0)
        return kSuccessCode;
    return SetTimeoutEvent(line, line->mLineID, seconds, kInviteResponseReTxTimeout);
}

uint32_t CLineSet::AwaitAck(SessionCtxt* line)
{
    if (line == nullptr)
        return LineSetFailure(kLineManagerError);
    line->mAckWaitSeconds = 0;
    return ArmInviteResponseReTxTimer(line, 1);
}

uint32_t CLineSet::ArmWaitForInviteResponseTimer(SessionCtxt* line, int32_t seconds)
{
    if (line == nullptr)
        return LineSetFailure(kLineManagerError);
    if (seconds <= 0)
        return kSuccessCode;
    return SetTimeoutEvent(line, line->mLineID, seconds, kWaitForInviteResponseTimeout);
}

uint32_t CLineSet::ArmSubscribeTimer(SessionCtxt* line, int32_t lineId, int32_t seconds)
{
    return SetTimeoutEvent(line, lineId, seconds, kSubscribeTimeout);
}

void CLineSet::StopTimer(SessionCtxt* line)
{
    if (line == nullptr || line->mTimer == nullptr)
        return;
    CancelSessionTimeout(line);
    // Not cancelled: the event is on its way and finds no record by its id.
    delete line->mTimer;
    line->mTimer = nullptr;
}

int32_t CLineSet::NextReTxInterval(int32_t seconds, int32_t t2)
{
    const int32_t doubled = seconds > INT32_MAX / 2 ? INT32_MAX : seconds * 2;
    if (t2 < 0)
        return doubled;
    return std::min(doubled, t2 <= 1000 ? 1 : t2 / 1000);
}

} // namespace ZHSIP
