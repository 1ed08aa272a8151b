// CLineSet: the user's operations on the media of a call that has its
// dialog: settling a media change the far end asked for, asking the far end
// for an offer, and re-offering (hold, resume, transfer and conference
// steps). The network side sets the states these start from and takes in
// the responses and ACKs that complete them.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/Text.h"
#include "sipua/support/UriText.h"

namespace ZHSIP {

namespace {

constexpr CAllowedStates kMediaAcceptStates{LINESTATE_MEDIACHANGE, LINESTATE_MEDIAOFFER, LINESTATE_MEDIAQUERY,
                                            LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD};
// The states of a call that may start a media change of its own.
constexpr CAllowedStates kMediaConnectedStates{LINESTATE_CONNECTED, LINESTATE_OUTBOUNDTRANSFER,
                                               LINESTATE_INBOUNDTRANSFER};

// The packet time of an answer to an offer without audio.
constexpr int32_t kMediaDefaultPacketTime = 20;

constexpr char kSdpMismatch[] = "Internal Error (SDP Offer Answer Mismatch)";
constexpr char kSdpMissing[] = "Internal Error (SDP Missing)";

bool MediaIsInviteDialog(const SessionCtxt& line)
{
    const uint8_t kind = line.mDialogType & kDialogKindMask;
    return kind == DIALOGTYPE_INVITE_INBOUND || kind == DIALOGTYPE_INVITE_OUTBOUND;
}

// An INVITE dialog in one of the states; otherwise the refusal is logged
// with the format (line ID, state name).
bool MediaStateAllowed(CLineSet& lineSet, const SessionCtxt& line, const CAllowedStates& allowed, const char* format)
{
    if (MediaIsInviteDialog(line))
        return lineSet.IsStateAllowed(line, allowed, format);
    LineLog()->LogError(Utils::LOG_CAT_ZHSIP, format, line.mLineID, CLineSet::GetLineStateName(line.mLineState));
    return false;
}

// True when the offer keeps every media line of the answer: the answer's
// media types begin the offer's, in order.
bool KeepsAnsweredMedia(CSdp& answer, CSdp& offer)
{
    const int32_t count = answer.GetMediaCount(nullptr);
    if (offer.GetMediaCount(nullptr) < count)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!answer.GetMedia(i)->m_mediaType.IsEqual(offer.GetMedia(i)->m_mediaType.GetText()))
            return false;
    }
    return true;
}

// What a media operation sets on the description the line set's writer
// filled, before the message carries it.
struct SMediaSdpDetails {
    const char* originUser = nullptr; // null: the line set's own user
    CSdp* offer = nullptr;            // an answer's packet time follows the offer's audio
};

// Writes the records into the message as an offer or answer of the line,
// with the line's local-address rule and the details.
void WriteMediaSdp(CLineSet& lineSet, SessionCtxt& line, CSipMessage& message, CSdp& sdp,
                   const sLMMediaConnection* media, int32_t mediaCount, int32_t version, int32_t kind,
                   const SMediaSdpDetails& details)
{
    lineSet.FillSdp(line, sdp, media, mediaCount, version);
    if (line.mUseLocalMediaAddress == 1) {
        for (int32_t i = 0; i < sdp.GetMediaCount(nullptr); ++i)
            sdp.GetMedia(i)->m_connectionAddress.Assign(lineSet.mLocalAddress.GetText());
    }
    if (details.originUser != nullptr)
        sdp.m_originUser.Assign(details.originUser);
    if (details.offer != nullptr) {
        CSdpMedia* offered = details.offer->GetFirstAudioMedia();
        if (CSdpMedia* answered = sdp.GetFirstAudioMedia())
            answered->m_packetTime = offered != nullptr ? offered->m_packetTime : kMediaDefaultPacketTime;
    }
    CLineSet::AddSdpBody(message, sdp, kind);
}

void MoveLineToHead(CMutexList& lines, SessionCtxt* line)
{
    if (lines.Remove(line) == 0)
        lines.Insert(line, 0);
}

// What MediaAccept is given.
struct SMediaAccept {
    const sLMMediaConnection* media;
    int32_t mediaCount;
    CNameValueList* callAttributes;
    uint8_t keepMediaProcessor;
    const char* conferenceData;
    uint8_t withConferenceData;

    bool WithMedia() const { return media != nullptr && mediaCount > 0; }
};

// The offer came in a 2xx to our INVITE or re-INVITE: our answer goes in
// its ACK, and the call is connected.
uint32_t AcceptInAck(CLineSet& lineSet, SessionCtxt& line, const SMediaAccept& accept)
{
    const int32_t lineId = line.mLineID;
    CSipMessage* request = line.mPendingRequest != nullptr ? line.mPendingRequest : line.mDialogRequest;
    CSipMessage* ack = CSipMessage::NewSipMessage();
    if (ack == nullptr || request == nullptr ||
        ack->CreateRequest(request, "ACK", lineSet.mLocalAddress.GetText(), lineSet.mLocalPort, line.mTransport,
                           line.mLocalCSeq, nullptr) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::MediaAccept: cannot build the ACK for line <%d>\n",
                            lineId);
        CSipMessage::DeleteSipMessage(ack);
        return LineSetFailure(kCannotCreateRequest);
    }
    CStr payload;
    lineSet.AppendLineIdentity(payload, lineId);
    lineSet.AppendDialogUris(*request, payload);
    // The ACK of a 2xx is a transaction of its own: a new branch.
    CStr branch;
    lineSet.GenerateBranch(branch, lineId, CLineSet::BranchSuffix("ACK"));
    ack->SetViaParam(0, "branch", branch.GetText());
    ack->SetTransaction(request->GetTransaction());
    if (accept.WithMedia()) {
        line.mSdpVersion = lineSet.mCSeqCounter % 1000 + 1;
        WriteMediaSdp(lineSet, line, *ack, line.mAnswerSdp, accept.media, accept.mediaCount, line.mSdpVersion,
                      kSdpModeAnswer, {});
        if (!CLineSet::IsAnswerCompatible(line.mAnswerSdp, line.mOfferSdp)) {
            CSipMessage::DeleteSipMessage(ack);
            lineSet.Deny(lineId, 500, kSdpMismatch);
            return LineSetFailure(kInvalidMediaParameters);
        }
        AppendPair(payload, "mediaRetrieval", "2");
        lineSet.AppendMedia(line.mAnswerSdp, payload);
    }
    line.mLineState = LINESTATE_CONNECTED;
    line.SetPendingRequest(nullptr);
    line.mOfferFromRemote = 1;
    const int32_t sent = lineSet.SendRequest(&line, ack, 1);
    CSipMessage::DeleteSipMessage(ack);
    if (sent != 0) {
        lineSet.ResetLine(&line);
        return LineSetFailure(kNoSignalingConnection);
    }
    lineSet.RaiseEvent(CRemoteConnectEvent::kEventName, payload);
    return kSuccessCode;
}

// A 200 to the far end's re-INVITE or UPDATE: our answer to its offer, or
// our offer when it carried none; then the ACK is awaited, or the state the
// change interrupted comes back.
uint32_t AcceptInResponse(CLineSet& lineSet, SessionCtxt& line, const SMediaAccept& accept)
{
    const int32_t lineId = line.mLineID;
    const bool query = line.mLineState == LINESTATE_MEDIAQUERY;
    CSipMessage* request = line.mPendingRequest;
    CSipMessage* response = CSipMessage::NewSipMessage();
    if (response == nullptr || request == nullptr || response->CreateResponse(200, "OK", request) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::MediaAccept: cannot create the response for line <%d>\n",
                            lineId);
        CSipMessage::DeleteSipMessage(response);
        return LineSetFailure(kCannotCreateResponse);
    }
    const bool offered = request->IncludesSDP() != 0;
    if (query) {
        if (accept.WithMedia()) {
            line.mOfferFromRemote = 0;
            CStr user;
            CStr host;
            SplitUri(line.mLocalUri.GetText(), user, host);
            SMediaSdpDetails details;
            details.originUser = user.GetText();
            WriteMediaSdp(lineSet, line, *response, line.mOfferSdp, accept.media, accept.mediaCount,
                          line.NextSdpVersion(), kSdpModeOffer, details);
        }
    } else if (accept.WithMedia()) {
        line.mOfferFromRemote = offered ? 1 : 0;
        if (offered)
            request->ExtractSDP(&line.mOfferSdp, kSdpModeOffer);
        SMediaSdpDetails details;
        details.offer = offered ? &line.mOfferSdp : nullptr;
        CSdp& sdp = offered ? line.mAnswerSdp : line.mOfferSdp;
        WriteMediaSdp(lineSet, line, *response, sdp, accept.media, accept.mediaCount, line.NextSdpVersion(),
                      offered ? kSdpModeAnswer : kSdpModeOffer, details);
        if (offered && !CLineSet::IsAnswerCompatible(line.mAnswerSdp, line.mOfferSdp)) {
            CSipMessage::DeleteSipMessage(response);
            lineSet.Deny(lineId, 500, kSdpMismatch);
            return LineSetFailure(kInvalidMediaParameters);
        }
    } else if (offered) {
        CSipMessage::DeleteSipMessage(response);
        lineSet.Deny(lineId, 500, kSdpMissing);
        return LineSetFailure(kInvalidMediaParameters);
    }

    lineSet.SetOwnContact(*response, line.mTransport);
    if (!query) {
        if (accept.withConferenceData != 0 && response->SetContactConferenceData(accept.conferenceData) != 1)
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::MediaAcceptc - unable to set conference contact header data\n");
        if (accept.keepMediaProcessor != 0)
            response->SetContactRawParam(0, "+qelto-zq-keep-mpro");
    }
    response->SetAllowedHeaders(lineSet.AllowedMethods());
    lineSet.SetCallAttributes(response, accept.callAttributes);
    response->SetSupportedHeader(lineSet.SupportedTags());

    const bool restore = !query && line.mRestoreStatePending != 0;
    line.mLineState = restore ? line.mSavedState : LINESTATE_WAITINGFORACK;
    const int32_t sent = lineSet.SendResponse(&line, response, request, 1);
    if (restore) {
        line.SetPendingRequest(nullptr);
        line.mRestoreStatePending = 0;
    }
    if (sent != 0) {
        lineSet.ResetLine(&line);
        CSipMessage::DeleteSipMessage(response);
        return LineSetFailure(kNoSignalingConnection);
    }
    if (line.mLineState == LINESTATE_WAITINGFORACK) {
        // Re-sent by the line's timer until the ACK comes.
        if (line.mLastResponse != response)
            CSipMessage::DeleteSipMessage(line.mLastResponse);
        line.mLastResponse = response;
        lineSet.AwaitAck(&line);
    } else {
        CSipMessage::DeleteSipMessage(response);
    }
    return kSuccessCode;
}

} // namespace

uint32_t CLineSet::MediaAccept(int32_t lineId, const sLMMediaConnection* media, int32_t mediaCount,
                               CNameValueList* callAttributes, uint8_t keepMediaProcessor, const char* conferenceData,
                               uint8_t withConferenceData)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::MediaAccept\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*line, kMediaAcceptStates, "MediaAccept. Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    const SMediaAccept accept{media,          mediaCount,        callAttributes, keepMediaProcessor,
                              conferenceData, withConferenceData};
    if (line->mLineState == LINESTATE_MEDIAOFFER || line->mLineState == LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD)
        return AcceptInAck(*this, *line, accept);
    return AcceptInResponse(*this, *line, accept);
}

uint32_t CLineSet::MediaQuery(int32_t lineId)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::MediaQuery\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!MediaStateAllowed(*this, *line, kMediaConnectedStates,
                           "CLineSet::MediaQuery: Line <%d>. Incorrect State. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    CSipMessage* reInvite = NewInDialogRequest(*line, "INVITE");
    if (reInvite == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    SetNewBranch(*line, *reInvite, "_ReI");
    reInvite->SetAllowedHeaders(AllowedMethods());
    SetOwnContact(*reInvite, line->mTransport);
    if (SendRequest(line, reInvite, 0) != 0) {
        CSipMessage::DeleteSipMessage(reInvite);
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION;
    line->SetPendingRequest(reInvite);
    return kSuccessCode;
}

uint32_t CLineSet::RenegotiateMedia(int32_t lineId, const sLMMediaConnection* media, int32_t mediaCount,
                                    CNameValueList* callAttributes, uint8_t keepMediaProcessor, uint8_t force,
                                    int32_t callPurpose, const char* extraHeaders, const char* uriParams)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RenegotiateMedia\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    const CAllowedStates allowed = force != 0 ? CAllowedStates{line->mLineState} : kMediaConnectedStates;
    if (!MediaStateAllowed(*this, *line, allowed,
                           "CLineSet::RenegotiateMedia: Line <%d>. Incorrect State. Current state= %s.\n"))
        // A re-offer while the line waits for the ACK of its 2xx cannot be sent yet.
        return LineSetFailure(line->mLineState == LINESTATE_WAITINGFORACK ? kCannotSendMessage : kLineStateMismatch);

    CSipMessage* reInvite = NewInDialogRequest(*line, "INVITE", uriParams);
    if (reInvite == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    SetCallAttributes(reInvite, callAttributes);
    SetNewBranch(*line, *reInvite, "_ReI");
    line->mOfferSdp.Clear();
    if (media == nullptr || mediaCount <= 0) {
        CSipMessage::DeleteSipMessage(reInvite);
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RenegotiateMedia: Line <%d>. No Media Connections.\n",
                            lineId);
        return LineSetFailure(kInvalidMediaParameters);
    }
    line->mSdpVersion += 1;
    WriteMediaSdp(*this, *line, *reInvite, line->mOfferSdp, media, mediaCount, line->mSdpVersion, kSdpModeOffer, {});
    if (!KeepsAnsweredMedia(line->mAnswerSdp, line->mOfferSdp)) {
        CSipMessage::DeleteSipMessage(reInvite);
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RenegotiateMedia: Line <%d>. The offer drops media of the last answer.\n",
                            lineId);
        return LineSetFailure(kInvalidMediaParameters);
    }
    reInvite->SetAllowedHeaders(AllowedMethods());
    SetOwnContact(*reInvite, line->mTransport);
    if (keepMediaProcessor != 0)
        reInvite->SetContactRawParam(0, "+qelto-zq-keep-mpro");

    // Holding or resuming announces why.
    const int32_t direction = media[0].nDirection;
    if (direction == kDirectionSendOnly || direction == kDirectionInactive) {
        line->mCallPurpose = callPurpose;
        reInvite->SetReasonHeader(kCallPurposeProtocol);
        const bool correlated = callPurpose >= kPurposeInitiateTransfer && callPurpose <= kPurposeConsultSupervisor;
        if (correlated && line->mCorrelationID.IsEmpty())
            GenerateCorrelationID(*line);
        if (callPurpose == kPurposeHold || callPurpose == kPurposeAnnounced) {
            AddCallPurposeParams(*reInvite, kPurposeHold);
        } else if (correlated) {
            AddCallPurposeParams(*reInvite, callPurpose);
            reInvite->SetCorrelationIdHeader(line->mCorrelationID.GetText());
        }
        MoveLineToHead(mLines, line);
    } else if ((direction == kDirectionSendRecv || direction == kDirectionSendRecvStated) &&
               callPurpose == kPurposeUnhold) {
        line->mCallPurpose = kPurposeUnhold;
        reInvite->SetReasonHeader(kCallPurposeProtocol);
        AddCallPurposeParams(*reInvite, kPurposeUnhold);
        MoveLineToHead(mLines, line);
    } else {
        line->mCallPurpose = kPurposeNone;
    }

    if (!IsBlank(extraHeaders))
        reInvite->BuildHeadersFromString(extraHeaders);
    line->mForcedRenegotiation = force;
    if (SendRequest(line, reInvite, 0) != 0) {
        CSipMessage::DeleteSipMessage(reInvite);
        return LineSetFailure(kNoSignalingConnection);
    }
    line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION;
    line->mDialogRequest->SetTransaction(reInvite->GetTransaction());
    line->SetPendingRequest(reInvite);
    return kSuccessCode;
}

uint32_t CLineSet::RenegotiateMediaForConference(int32_t lineId, const sLMMediaConnection* media, int32_t mediaCount,
                                                 CNameValueList* callAttributes, const char* conferenceData)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::RenegotiateMediaForConference\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!MediaIsInviteDialog(*line) || line->mLineState != LINESTATE_CONNECTED) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "Line state error: CLineSet::RenegotiateMediaForConference: Line state= %s.\n",
                            GetLineStateName(line->mLineState));
        return LineSetFailure(kLineStateMismatch);
    }

    CSipMessage* reInvite = NewInDialogRequest(*line, "INVITE");
    if (reInvite == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    SetCallAttributes(reInvite, callAttributes);
    SetNewBranch(*line, *reInvite, "_ReI");
    line->mOfferSdp.Clear();
    if (media != nullptr && mediaCount > 0) {
        line->mSdpVersion += 1;
        WriteMediaSdp(*this, *line, *reInvite, line->mOfferSdp, media, mediaCount, line->mSdpVersion, kSdpModeOffer,
                      {});
    }
    if (!KeepsAnsweredMedia(line->mAnswerSdp, line->mOfferSdp)) {
        CSipMessage::DeleteSipMessage(reInvite);
        return LineSetFailure(kInvalidMediaParameters);
    }
    reInvite->SetAllowedHeaders(AllowedMethods());
    SetOwnContact(*reInvite, line->mTransport);
    if (reInvite->SetContactConferenceData(conferenceData) != 1)
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet::RenegotiateMediaForConference - unable to set conference contact header data\n");
    if (SendRequest(line, reInvite, 0) != 0) {
        CSipMessage::DeleteSipMessage(reInvite);
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION;
    line->mDialogRequest->SetTransaction(reInvite->GetTransaction());
    line->SetPendingRequest(reInvite);
    return kSuccessCode;
}

} // namespace ZHSIP
