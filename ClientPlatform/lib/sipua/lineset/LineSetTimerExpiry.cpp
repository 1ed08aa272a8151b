// CLineSet: what the expiry of a line's timer, or the time-out of a request
// transaction, does to the line.
#include "sipua/lineset/LineSet.h"

#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/LineTimer.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "sip/txn/TransactionContext.h"
#include "sip/txn/TransactionTimers.h"

#include <cstdint>
#include <memory>

namespace ZHSIP {

namespace {

using Utils::Log;

// The line lets go of its expired timer, whose record is freed. A record
// that is not the line's timer is not the line's to free.
void ReleaseExpiredTimer(SessionCtxt& line, SLineTimer* timer)
{
    if (line.mTimer != timer)
        return;
    line.mTimer = nullptr;
    delete timer;
}

// The timers of the response's server transaction; null when the response
// belongs to none.
const com::qelto::sip::TransactionTimers* ServerTransactionTimers(const CSipMessage* response)
{
    if (response == nullptr)
        return nullptr;
    const auto& transaction = response->GetTransaction();
    if (!transaction || !transaction->isServerTransaction())
        return nullptr;
    return &transaction->getTransactionTimers();
}

// How long, in milliseconds, a 2xx waits for its ACK: timer H (64 T1) of
// its server transaction, or of the stack's default timers.
int32_t AckWaitMs(const CSipMessage* response)
{
    const com::qelto::sip::TransactionTimers* timers = ServerTransactionTimers(response);
    return timers != nullptr ? timers->TimerH : com::qelto::sip::TransactionTimers().TimerH;
}

} // namespace

void CLineSet::InviteResponseReTxTimeoutExpired(SLineTimer* timer)
{
    if (timer == nullptr)
        return;
    const int32_t lineId = timer->lineNumber;
    const int32_t interval = timer->interval;
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseReTxTimeoutExpired: Line %d\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return;
    // The expired timer is done either way, so no dead record stays on the
    // line, also when the ACK came meanwhile.
    ReleaseExpiredTimer(*line, timer);
    if (line->mLineState != LINESTATE_WAITINGFORACK)
        return;
    CSipMessage* request = line->mPendingRequest;
    if (request != nullptr) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::InviteResponseReTxTimeoutExpired: Using re-Invite request for retransmission\n ");
    } else {
        request = line->mDialogRequest;
        Log()->LogInfo(
            Utils::LOG_CAT_ZHSIP,
            "CLineSet::InviteResponseReTxTimeoutExpired: Using current session request for retransmission\n ");
    }
    line->mAckWaitSeconds = interval > INT32_MAX - line->mAckWaitSeconds ? INT32_MAX : line->mAckWaitSeconds + interval;
    // A 2xx that got no ACK within the wait for it gets none: the call ends
    // with a BYE, as when the transaction itself reports the missing ACK,
    // instead of the line waiting in this state for good.
    if (int64_t{line->mAckWaitSeconds} * 1000 >= AckWaitMs(line->mLastResponse)) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::InviteResponseReTxTimeoutExpired: Line %d no ACK after %d s, ending the call\n",
                       lineId, line->mAckWaitSeconds);
        ResponseTimeout(lineId, "INVITE");
        return;
    }
    std::shared_ptr<ILineCallControl> calls = mCallControl;
    // A re-send that fails (over a stream the transaction may be over) does
    // not end the call: its ACK may still be on its way, so the line waits
    // for it until the wait is over.
    if (!calls || calls->SendResponse(line, line->mLastResponse, request) != 0) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP,
                        "CLineSet::InviteResponseReTxTimeoutExpired: Line %d Could not send the 200 Ok\n ", lineId);
    }
    const com::qelto::sip::TransactionTimers* timers = ServerTransactionTimers(line->mLastResponse);
    ArmInviteResponseReTxTimer(line, NextReTxInterval(interval, timers != nullptr ? timers->getT2() : -1));
}

void CLineSet::WaitForInviteResponseTimeoutExpired(SLineTimer* timer)
{
    if (timer == nullptr)
        return;
    const int32_t lineId = timer->lineNumber;
    SessionCtxt* line = FindLine(lineId);
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::WaitForInviteResponseTimeoutExpired: Line %d\n", lineId);
    if (line == nullptr)
        return;
    ReleaseExpiredTimer(*line, timer);
    if (line->mPendingRequest != nullptr) {
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::WaitForInviteResponseTimeoutExpired: Line %d for a Re-Invite\n",
                       lineId);
        line->mLineState = LINESTATE_CONNECTED;
        line->SetPendingRequest(nullptr);
    } else if (std::shared_ptr<ILineCallControl> calls = mCallControl) {
        calls->Hangup(lineId);
    }
    CStr payload;
    AppendLineIdentity(payload, lineId);
    payload.Append(LineSetEvent::kRequestTimeoutPayload);
    RaiseEvent(CRemoteErrorEvent::kEventName, payload);
}

void CLineSet::FastResponseTimeoutExpired(int32_t lineId)
{
    if (lineId == -1)
        return;
    SessionCtxt* line = FindLine(lineId);
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::FastResponseTimeoutExpired: Line %d\n", lineId);
    if (line == nullptr)
        return;
    // Whatever timer the line runs ends with its request.
    StopTimer(line);
    line->mFastResponse = 0;
    if (line->mPendingRequest == nullptr) {
        if (std::shared_ptr<ILineCallControl> calls = mCallControl)
            calls->Hangup(lineId);
        CStr payload;
        AppendLineIdentity(payload, lineId);
        payload.Append(LineSetEvent::kRequestTimeoutPayload);
        RaiseEvent(CLocalDisconnectEvent::kEventName, payload);
        // The request's transaction is over and no dialog was made: the
        // line ends (the hang-up may have ended it already).
        ResetLine(FindLine(lineId));
        line = nullptr;
    }
    if (line != nullptr && line->mLineState == LINESTATE_OUTBOUNDNEGOTIATION) {
        line->mLineState = LINESTATE_CONNECTED;
        line->mMediaPending = 0;
        line->SetPendingRequest(nullptr);
    }
    if (std::shared_ptr<ISignalBus> bus = mSignalBus)
        bus->PostSignalFastResponseEvent(mIndex);
}

void CLineSet::SubscribeExpired(SLineTimer* timer, int32_t maxUsers)
{
    if (timer == nullptr)
        return;
    const int32_t lineId = timer->lineNumber;
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SubscribeExpired: Line %d\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return;
    ReleaseExpiredTimer(*line, timer);
    if (mLinkDown != 0) {
        ReportSubscriptionTerminated(line);
        ResetLine(line);
        return;
    }
    switch (line->mLineState) {
    case LINESTATE_SUBSCRIBECONNECTED: {
        // Our subscription: renewed for as long as it was granted.
        int32_t expires = 0;
        if (line->mDialogRequest == nullptr || line->mDialogRequest->GetExpires(expires) != 1 || expires <= 0) {
            ReportSubscriptionTerminated(line);
            ResetLine(line);
            return;
        }
        if (!IsSuccess(SubscribeRefresh(lineId, expires, maxUsers, 0, nullptr)))
            return;
        const uint8_t kind = line->mDialogType & kDialogKindMask;
        if (kind == DIALOGTYPE_SUBSCRIBE_INBOUND || kind == DIALOGTYPE_SUBSCRIBE_OUTBOUND)
            line->mDialogType = kind | kDialogRefreshedOnExpiry;
        else
            Log()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::SubscribeExpired: ERROR - Line %d invalid dialog type\n",
                            lineId);
        return;
    }
    case LINESTATE_SUBSCRIBEACCEPTED: {
        // The far end's subscription to us ran out without a refresh.
        CStr payload;
        AppendLineIdentity(payload, lineId);
        RaiseEvent(CSubscriberTerminatedEvent::kEventName, payload);
        Notify(lineId, "terminated", "timeout", nullptr, 0);
        return;
    }
    case LINESTATE_SUBSCRIBEPENDING:
        // No answer to our SUBSCRIBE within the time.
        Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "Line State Subscribe Pending. Reset Line\n");
        ResetLine(line);
        return;
    default:
        return;
    }
}

} // namespace ZHSIP
