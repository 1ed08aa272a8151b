// CLineSet: the far end's ACK, BYE and CANCEL of a call: the ACK completes
// an answer, a BYE ends the call, a CANCEL withdraws an INVITE or re-INVITE
// not answered yet.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/events/LMEvents.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"

#include <cstring>

namespace ZHSIP {

namespace {

constexpr char kByeNoLine[] = "Call Leg/Transaction does not exist";
constexpr char kCancelNoLine[] = "Call Leg-Transaction does not exist";

// Transfer progress values that leave no NOTIFY to wait for.

// A BYE is taken in the states of a call that has not ended.
constexpr CAllowedStates kByeStates = {LINESTATE_OUTBOUNDNEGOTIATION,
                                       LINESTATE_INBOUNDNEGOTIATION,
                                       LINESTATE_WAITINGFORACK,
                                       LINESTATE_CONNECTED,
                                       LINESTATE_OUTBOUNDIM,
                                       LINESTATE_INBOUNDIM,
                                       LINESTATE_MEDIACHANGE,
                                       LINESTATE_OUTBOUNDTRANSFER,
                                       LINESTATE_INBOUNDTRANSFER,
                                       LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD,
                                       LINESTATE_WAITINGFORPRACKRESPONSE,
                                       LINESTATE_WAITINGFORPRACKREQUEST};

constexpr CAllowedStates kCancelStates = {LINESTATE_INBOUNDNEGOTIATION, LINESTATE_MEDIACHANGE, LINESTATE_MEDIAQUERY,
                                          LINESTATE_CONNECTED, LINESTATE_WAITINGFORPRACKREQUEST};

// Resets the line but keeps what identifies its dialog and transfer.
void EndLineKeepingDialog(SessionCtxt& line)
{
    const int32_t lineId = line.mLineID;
    const int32_t linkedLineId = line.mLinkedLineID;
    const uint8_t dialogType = line.mDialogType;
    const int32_t remoteCSeq = line.mRemoteCSeq;
    const int32_t transferProgress = line.mReferState;
    CStr callId(line.mCallID.GetText());
    CStr localTag(line.mLocalTag.GetText());
    CStr remoteTag(line.mRemoteTag.GetText());
    line.Reset();
    line.mLineID = lineId;
    line.mLinkedLineID = linkedLineId;
    line.mDialogType = dialogType;
    line.mRemoteCSeq = remoteCSeq;
    line.mReferState = transferProgress;
    line.mCallID.Assign(callId.GetText());
    line.mLocalTag.Assign(localTag.GetText());
    line.mRemoteTag.Assign(remoteTag.GetText());
}

// The INVITE of the line that the CANCEL withdraws: the one that created
// the line (a call we were offered), or the far end's re-INVITE the line
// still has to answer; null when it names neither.
CSipMessage* CancelledInvite(const SessionCtxt& line, CSipMessage& cancel)
{
    const int32_t cseq = cancel.GetCSeqNum();
    CSipMessage* pending = line.mPendingRequest;
    if ((line.mLineState == LINESTATE_MEDIACHANGE || line.mLineState == LINESTATE_MEDIAQUERY) && pending != nullptr &&
        std::strcmp(pending->GetMethodName(), "INVITE") == 0 && pending->GetCSeqNum() == cseq)
        return pending;
    if ((line.mDialogType & kDialogKindMask) == DIALOGTYPE_INVITE_INBOUND && line.mDialogRequest != nullptr &&
        line.mDialogRequest->GetCSeqNum() == cseq)
        return line.mDialogRequest;
    return nullptr;
}

} // namespace

void CLineSet::RequestAck(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestAck\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || request == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestAck: ERROR - no session context found for lineID <%d>\n", lineId);
        return;
    }
    if (line->mLineState == LINESTATE_RELAYINVITE) {
        RequestRelay(request, line, false);
        return;
    }
    const int32_t cseq = request->GetCSeqNum();
    if (line->mPendingRequest != nullptr) {
        const int32_t pending = line->mPendingRequest->GetCSeqNum();
        if (cseq > pending) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestAck: CSeq number greater than current reINVITE "
                                                     "- may belong to 491 rejection.\n");
            return;
        }
        if (cseq < pending) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::RequestAck: CSeq number less than current reINVITE - stray request.\n");
            return;
        }
    } else if (cseq != line->mRemoteCSeq &&
               (line->mDialogRequest == nullptr || cseq != line->mDialogRequest->GetCSeqNum())) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestAck: Seq number error\n");
        return;
    }

    if (line->mLineState == LINESTATE_TERMINATED) {
        // The user hung up before the ACK came: the call ends now.
        line->mLineState = LINESTATE_CONNECTED;
        Hangup(lineId, 0);
        return;
    }
    if (line->mLineState != LINESTATE_WAITINGFORACK)
        return;

    line->mLineState = LINESTATE_CONNECTED;
    // The 2xx's re-send timer goes with its record even when its event has
    // fired already: a record left on the line would refuse the line's next
    // timer (a re-INVITE's 2xx would never be re-sent).
    StopTimer(line);
    CSipMessage::DeleteSipMessage(line->mLastResponse);
    line->mLastResponse = nullptr;
    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendFullToAndFrom(request, payload);
    if (request->IncludesSDP() != 0) {
        line->mAnswerSdp.Clear();
        request->ExtractSDP(&line->mAnswerSdp, kSdpModeAnswer);
        if (line->mAnswerSdp.IsIPv6()) {
            RejectIPv6Offer(line, request);
            return;
        }
        line->mMediaVersion = line->mAnswerSdp.m_version;
        AppendMedia(line->mAnswerSdp, payload);
        AppendPair(payload, "mediaRetrieval", "2");
    }
    line->SetPendingRequest(nullptr);
    RaiseEvent(CRemoteConnectAckEvent::kEventName, payload);
}

void CLineSet::RequestBye(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestBye for lineID <%d>\n", lineId);
    if (request == nullptr)
        return;
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogWarning(Utils::LOG_CAT_ZHSIP,
                              "CLineSet::RequestBye: WARNING - no session context found for lineID <%d>. Line is "
                              "considered complete\n",
                              lineId);
        GenerateResponse(nullptr, nullptr, request, 481, kByeNoLine, nullptr, nullptr, -1, false);
        return;
    }
    if (line->mLineState == LINESTATE_RELAYINVITE || line->mLineState == LINESTATE_RELAYIM) {
        RequestRelay(request, line, true);
        return;
    }
    const int32_t cseq = request->GetCSeqNum();
    if (cseq <= line->mRemoteCSeq) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestBye: Seq number error\n");
        return;
    }
    line->mRemoteCSeq = cseq;
    if (!kByeStates.Contains(line->mLineState)) {
        GenerateResponse(nullptr, line, request, 481, kByeNoLine, nullptr, nullptr, -1, false);
        return;
    }

    GenerateResponse(nullptr, line, request, 200, "OK", nullptr, nullptr, -1, false);
    Utils::Log()->LogEvent(Utils::LOG_CAT_SIPEVENTS, 1, L"%hs %hs Call terminated to  %hs", ".TEL", "CALL-602",
                           line->mAnswerSdp.m_connectionAddress.GetText());
    CStr payload;
    AppendLineIdentity(payload, lineId);
    request->GetURLData(URL_FROM, payload);
    request->GetURLData(URL_TO, payload);
    if (line->mReferState != kReferNone && line->mReferState != kReferCompleted) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RequestBye - Transfer is in progress - waiting for NOTIFY - terminated\n");
        // The line stays listed, ended, so that the transfer's last NOTIFY
        // still finds its dialog: only what it holds is let go.
        EndLineKeepingDialog(*line);
        line->mLineState = LINESTATE_TERMINATED;
    } else {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestBye - Cleaning up context...\n");
        ResetLine(line);
    }
    RaiseEvent(CRemoteDisconnectEvent::kEventName, payload);
}

void CLineSet::RequestCancel(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Cancel\n");
    if (request == nullptr)
        return;
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestCancel: ERROR - no session context found for lineID <%d>\n", lineId);
        GenerateResponse(nullptr, nullptr, request, 481, kCancelNoLine, nullptr, nullptr, -1, false);
        return;
    }
    if (line->mLineState == LINESTATE_RELAYINVITE) {
        RelayCancel(request, line);
        return;
    }
    CSipMessage* invite = CancelledInvite(*line, *request);
    if (invite == nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestCancel: Seq number error\n");
        GenerateResponse(nullptr, line, request, 481, kCancelNoLine, nullptr, nullptr, -1, false);
        return;
    }
    if (!kCancelStates.Contains(line->mLineState)) {
        GenerateResponse(nullptr, line, request, 481, "Call Leg-Transaction Does Not Exist", nullptr, nullptr, -1,
                         false);
        return;
    }

    const char* toTag = line->mLocalTag.GetText();
    GenerateResponse(nullptr, line, request, 200, "OK", toTag, nullptr, -1, false);
    CStr payload;
    AppendLineIdentity(payload, lineId);
    switch (line->mLineState) {
    case LINESTATE_INBOUNDNEGOTIATION:
    case LINESTATE_WAITINGFORPRACKREQUEST:
        GenerateResponse(nullptr, line, invite, 487, "Request Terminated", toTag, nullptr, -1, false);
        RaiseEvent(CRemoteDisconnectEvent::kEventName, payload);
        ResetLine(line);
        break;
    case LINESTATE_MEDIACHANGE:
    case LINESTATE_MEDIAQUERY:
        GenerateResponse(nullptr, line, invite, 487, "Request Terminated", toTag, nullptr, -1, false);
        RaiseEvent(CRemoteCancelEvent::kEventName, payload);
        line->mLineState = LINESTATE_WAITINGFORACK;
        break;
    default:
        break;
    }
}

} // namespace ZHSIP
