// CLineSet: the far end's re-INVITE and UPDATE in a call's dialog. An offer
// they carry is reported as a media change and answered later by the media
// operations; a re-INVITE without one asks us for an offer.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/events/LMEvents.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/SipAddress.h"

#include <cstdlib>
#include <ctime>

namespace ZHSIP {

namespace {

constexpr char kReInviteNoLine[] = "Call Leg/Transaction does not exist";
constexpr char kReInviteStateMismatch[] = "Bad Request (State Mismatch)";
constexpr char kReInviteSdpMismatch[] = "Bad Request (SDP Mismatch)";
constexpr char kReInviteRequestPending[] = "Request Pending";

bool IsCallDialog(const SessionCtxt& line)
{
    const int32_t kind = line.mDialogType & kDialogKindMask;
    return kind == DIALOGTYPE_INVITE_INBOUND || kind == DIALOGTYPE_INVITE_OUTBOUND;
}

// A request of ours or the far end's still waits for its final answer with
// a CSeq below this one.
bool HasOlderPendingRequest(const SessionCtxt& line, int32_t cseq)
{
    return line.mPendingRequest != nullptr && line.mPendingRequest->GetCSeqNum() < cseq;
}

// The far end's INVITE offered media that we have not answered yet, not
// even in a provisional response: a second offer must wait.
bool IsOfferUnanswered(SessionCtxt& line)
{
    return line.mLineState == LINESTATE_INBOUNDNEGOTIATION && line.mOfferFromRemote != 0 &&
           line.mOfferSdp.GetNegotiationMode() == kSdpModeOffer && line.mAnswerSdp.GetMediaCount(nullptr) == 0;
}

// Takes the request's SDP as the line's new offer. False when it was
// refused (400 for media that do not continue the call's, 488 and the line
// reset for an IPv6 address); then nothing more is done with the request.
bool TakeNewOffer(CLineSet& lineSet, SessionCtxt& line, CSipMessage& request)
{
    line.mOfferSdp.Clear();
    request.ExtractSDP(&line.mOfferSdp, kSdpModeOffer);
    if (!CLineSet::MediaTypesMatch(line.mOfferSdp, line.mAnswerSdp, false)) {
        lineSet.GenerateResponse(nullptr, &line, &request, 400, kReInviteSdpMismatch, nullptr, nullptr, -1, false);
        return false;
    }
    if (line.mOfferSdp.IsIPv6()) {
        lineSet.RejectIPv6Offer(&line, &request);
        return false;
    }
    if (line.mOfferSdp.m_version == line.mMediaVersion) {
        line.mSameMediaVersion = 1;
    } else {
        line.mMediaVersion = line.mOfferSdp.m_version;
        line.mSameMediaVersion = 0;
    }
    return true;
}

// The media change's part of the payload: the other bodies, the offer.
void AppendOffer(CLineSet& lineSet, SessionCtxt& line, CSipMessage& request, CStr& payload)
{
    CStr attachments;
    if (lineSet.AppendAttachments(&request, &line, attachments) != 0 && !attachments.IsEmpty())
        AppendCountedPair(payload, LineSetEvent::kAttachments, attachments.GetText());
    AppendPair(payload, "mediaRetrieval", "1");
    lineSet.AppendMedia(line.mOfferSdp, payload);
}

} // namespace

void CLineSet::RequestReInvite(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestReInvite -> lineID <%d>\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (request == nullptr)
        return;
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestReInvite: ERROR - no session context found for lineID <%d>\n", lineId);
        GenerateResponse(nullptr, nullptr, request, 481, kReInviteNoLine, nullptr, nullptr, -1, false);
        return;
    }
    if (line->mLineState == LINESTATE_RELAYINVITE) {
        RequestRelay(request, line, true);
        return;
    }
    const int32_t cseq = request->GetCSeqNum();
    if (cseq <= line->mRemoteCSeq) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestReInvite: Seq number error\n");
        return;
    }
    if (!IsCallDialog(*line)) {
        GenerateResponse(nullptr, line, request, 400, kReInviteStateMismatch, nullptr, nullptr, -1, false);
        return;
    }
    switch (line->mLineState) {
    case LINESTATE_BYEPENDING:
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::RequestReInvite Re-INVITE is received when BYE has been already sent <%d>\n",
                           lineId);
        GenerateResponse(nullptr, line, request, 481, kReInviteNoLine, nullptr, nullptr, -1, false);
        return;
    case LINESTATE_OUTBOUNDNEGOTIATION:
    case LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD:
    case LINESTATE_WAITINGFORPRACKRESPONSE:
        GenerateResponse(nullptr, line, request, 491, kReInviteRequestPending, nullptr, nullptr, -1, false);
        return;
    case LINESTATE_WAITINGFORACK:
    case LINESTATE_MEDIACHANGE:
    case LINESTATE_MEDIAQUERY:
        if (HasOlderPendingRequest(*line, cseq)) {
            GenerateResponse(nullptr, line, request, 491, kReInviteRequestPending, nullptr, nullptr, -1, false);
            return;
        }
        break;
    default:
        break;
    }

    line->mRemoteCSeq = cseq;
    if (GenerateResponse(nullptr, line, request, 100, "Trying", nullptr, nullptr, -1, false) != 0)
        return;
    RefreshRemoteContact(request, line);
    CStr payload;
    AppendLineIdentity(payload, lineId);
    request->GetURLData(URL_FROM, payload);
    request->GetURLData(URL_CONTACT, payload);
    request->GetURLData(URL_P_ASSERTED_IDENTITY, payload);
    CStr alertInfo;
    if (request->GetAlertInfoParameterData(alertInfo) == 1)
        AppendCountedPair(payload, "alertInfoParams", alertInfo.GetText());
    AppendConferenceUri(request, payload);
    AppendUserData(request, payload, line);

    if (request->IncludesSDP() != 0) {
        if (!TakeNewOffer(*this, *line, *request))
            return;
        AppendOffer(*this, *line, *request, payload);
        line->mLineState = LINESTATE_MEDIACHANGE;
        line->KeepPendingRequestCopy(*request);
        RaiseEvent(CRemoteMediaChangeEvent::kEventName, payload);
        return;
    }
    line->mSameMediaVersion = 1;
    AppendPair(payload, "mediaRetrieval", "0");
    line->mLineState = LINESTATE_MEDIAQUERY;
    line->KeepPendingRequestCopy(*request);
    RaiseEvent(CRemoteMediaQueryEvent::kEventName, payload);
}

void CLineSet::RequestUpdate(int32_t lineId, CSipMessage* request)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestUpdate\n");
    SessionCtxt* line = FindLine(lineId);
    if (request == nullptr)
        return;
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RequestUpdate: ERROR - no session context found for lineID <%d>\n", lineId);
        GenerateResponse(nullptr, nullptr, request, 481, kReInviteNoLine, nullptr, nullptr, -1, false);
        return;
    }
    if (line->mLineState == LINESTATE_RELAYINVITE) {
        RequestRelay(request, line, true);
        return;
    }
    const int32_t cseq = request->GetCSeqNum();
    if (cseq <= line->mRemoteCSeq) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestUpdate: Possible retransmission\n");
        return;
    }
    if (!IsCallDialog(*line)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestUpdate: Invalid state\n");
        GenerateResponse(nullptr, line, request, 400, kReInviteStateMismatch, nullptr, nullptr, -1, false);
        return;
    }

    RefreshRemoteContact(request, line);
    line->mRemoteCSeq = cseq;
    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendDialogUris(*request, payload);
    CStr fromName;
    request->GetDisplayNameFromFromHeader(fromName);
    if (!fromName.IsEmpty())
        AppendCountedPair(payload, "fromName", fromName.GetText());
    AppendPrivacy(request, payload);
    request->GetURLData(URL_CONTACT, payload);
    request->GetURLData(URL_P_ASSERTED_IDENTITY, payload);
    AppendUserData(request, payload, line);

    if (request->IncludesSDP() == 0) {
        GenerateResponse(nullptr, line, request, 200, "OK", nullptr, nullptr, -1, false);
        RaiseEvent(CRemoteUpdateEvent::kEventName, payload);
        return;
    }

    const int32_t state = line->mLineState;
    const bool earlyAnswered = line->mEarlyAnswer != 0 && line->mPrackAnswered != 0;
    if (state == LINESTATE_OUTBOUNDNEGOTIATION || state == LINESTATE_WAITINGFORPRACKRESPONSE ||
        (state == LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD && !earlyAnswered)) {
        GenerateResponse(nullptr, line, request, 491, kReInviteRequestPending, nullptr, nullptr, -1, false);
        return;
    }
    if (IsOfferUnanswered(*line) || HasOlderPendingRequest(*line, cseq)) {
        // The far end tries again after a random pause, so that two sides
        // that collided do not collide again.
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        GenerateResponse(nullptr, line, request, 500, "Internal Error", nullptr, nullptr, std::rand() % 11, false);
        return;
    }

    if (!TakeNewOffer(*this, *line, *request))
        return;
    // Only an early dialog whose answer came and whose PRACK was answered
    // gets this far in its negotiation.
    if (state == LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD)
        line->mEarlyUpdate = 1;
    AppendOffer(*this, *line, *request, payload);
    line->mSavedState = state;
    line->mRestoreStatePending = 1;
    line->mLineState = LINESTATE_MEDIACHANGE;
    line->KeepPendingRequestCopy(*request);
    RaiseEvent(CRemoteMediaChangeEvent::kEventName, payload);
}

} // namespace ZHSIP
