// CLineSet: the far end's PRACK of our reliable ringing and its INFO in a
// call's dialog.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/events/LMEvents.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"

namespace ZHSIP {

namespace {

constexpr CAllowedStates kInfoStates = {LINESTATE_CONNECTED, LINESTATE_OUTBOUNDIM, LINESTATE_OUTBOUNDINFO};

} // namespace

// A PRACK that acknowledges no reliable provisional response still waiting
// for it (a repeat, another RSeq, another INVITE, no line) is answered 481,
// which also ends its server transaction.
void CLineSet::RequestPrack(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestPrack\n");
    if (request == nullptr)
        return;
    const auto refuse = [this, request](SessionCtxt* line) {
        GenerateResponse(nullptr, line, request, 481, "Call Leg-Transaction does not exist", nullptr, nullptr, -1,
                         false);
    };
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestPrack: ERROR - no session context found for lineID <%d>\n", lineId);
        return refuse(nullptr);
    }
    if (line->mLineState == LINESTATE_RELAYINVITE) {
        RequestRelay(request, line, false);
        return;
    }
    // The RAck names the reliable response we sent last and its INVITE.
    if (request->GetRAckResponseNum() != line->mRSeq) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestPrack: RSeq number error\n");
        return refuse(line);
    }
    const int32_t inviteCSeq = request->GetRAckCSeqNum();
    if (inviteCSeq != line->mRemoteCSeq &&
        (line->mDialogRequest == nullptr || inviteCSeq != line->mDialogRequest->GetCSeqNum())) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestPrack: Seq number error\n");
        return refuse(line);
    }
    if (line->mLineState == LINESTATE_WAITINGFORPRACKREQUEST) {
        line->mLineState = LINESTATE_INBOUNDNEGOTIATION;
        GenerateResponse(nullptr, line, request, 200, "OK", nullptr, nullptr, -1, false);
        return;
    }
    if ((line->mLineState == LINESTATE_WAITINGFORACK || line->mLineState == LINESTATE_CONNECTED) &&
        line->mPrackAfterAnswer != 0) {
        line->mPrackAfterAnswer = 0;
        GenerateResponse(nullptr, line, request, 200, "OK", nullptr, nullptr, -1, false);
        return;
    }
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestPrack: no PRACK awaited on line <%d> in state %s\n",
                       lineId, GetLineStateName(line->mLineState));
    refuse(line);
}

void CLineSet::RequestInfo(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Info\n");
    if (request == nullptr)
        return;
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestInfo: ERROR - no session context found for lineID <%d>\n", lineId);
        GenerateResponse(nullptr, nullptr, request, 481, "Call Leg/Transaction does not exist", nullptr, nullptr, -1,
                         false);
        return;
    }
    if (line->mLineState == LINESTATE_RELAYINVITE) {
        RequestRelay(request, line, true);
        return;
    }
    const int32_t cseq = request->GetCSeqNum();
    if (cseq <= line->mRemoteCSeq) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestInfo: Possible retransmission\n");
        return;
    }
    if (!kInfoStates.Contains(line->mLineState)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::Info: Invalid state\n");
        GenerateResponse(nullptr, line, request, 400, "Bad Request (State Mismatch)", nullptr, nullptr, -1, false);
        return;
    }
    if (GenerateResponse(nullptr, line, request, 200, "OK", nullptr, nullptr, -1, false) != 0)
        return;
    line->mRemoteCSeq = cseq;
    CStr payload;
    AppendLineIdentity(payload, lineId);
    CStr attachments;
    if (AppendAttachments(request, line, attachments) != 0 && !attachments.IsEmpty())
        AppendCountedPair(payload, LineSetEvent::kAttachments, attachments.GetText());
    AppendCountedPair(payload, "from", HeaderUriText(*request, URL_FROM, kUriFullForm).GetText());
    CStr fromName;
    request->GetDisplayNameFromFromHeader(fromName);
    if (!fromName.IsEmpty())
        AppendCountedPair(payload, "fromName", fromName.GetText());
    AppendCountedPair(payload, "to", HeaderUriText(*request, URL_TO, kUriFullForm).GetText());
    RaiseEvent(CRemoteInfoEvent::kEventName, payload);
}

} // namespace ZHSIP
