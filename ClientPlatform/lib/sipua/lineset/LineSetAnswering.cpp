// CLineSet: answering an incoming call with 200 "OK", our answer to its
// offer or our own offer, then waiting for the ACK.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/Text.h"

#include <algorithm>

namespace ZHSIP {

namespace {

// Packetization of an offer without audio, and the most we answer with.
constexpr int32_t kDefaultPacketTime = 20;
constexpr int32_t kMaxPacketTime = 60;

// The answer's audio takes the offer's packetization time, at most 60 ms.
void MatchPacketTime(CSdp& answer, CSdp& offer)
{
    // An answer without audio has no packetization time to set and is left alone.
    CSdpMedia* answerAudio = answer.GetFirstAudioMedia();
    if (answerAudio == nullptr)
        return;
    const CSdpMedia* offerAudio = offer.GetFirstAudioMedia();
    // An offer of 30 ms is answered with 30, one of 90 ms with 60, and an offer that has no audio
    // with 20.
    answerAudio->m_packetTime =
        offerAudio == nullptr ? kDefaultPacketTime : std::min(offerAudio->m_packetTime, kMaxPacketTime);
}

} // namespace

// Builds the 200 completely, SDP included, before anything is sent, so a media problem can still
// be turned into a 500. After a successful send the line owns the response, waits for the ACK, and
// a call marked to end on this answer is hung up.
uint32_t CLineSet::Answer(int32_t lineId, const char* toDisplayName, const sLMMediaConnection* media,
                          int32_t mediaCount, CNameValueList* callAttributes, const char* language, int32_t lineIdParam,
                          uint8_t keepMediaProcessor, const char* responseId)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Answer\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    // The second state lets the user answer while the PRACK for a reliable 180 is still on its
    // way.
    if (!IsStateAllowed(*line, {LINESTATE_INBOUNDNEGOTIATION, LINESTATE_WAITINGFORPRACKREQUEST},
                        "Answer: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    if (!OpenLineConnection(*line)) {
        Deny(lineId, 403, "Forbidden");
        return LineSetFailure(kNoSignalingConnection);
    }

    // If the line has already rung, the stored INVITE has its tag and keeps it, so the 180 and the
    // 200 carry the same To tag and belong to one dialog.
    EnsureLocalToTag(*line);
    CSipMessage* ok = CSipMessage::NewSipMessage();
    if (ok == nullptr || line->mDialogRequest == nullptr || ok->CreateResponse(200, "OK", line->mDialogRequest) != 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::Answer: cannot create the response.\n");
        CSipMessage::DeleteSipMessage(ok);
        return LineSetFailure(kCannotCreateResponse);
    }
    SetOwnContact(*ok, line->mTransport);
    if (keepMediaProcessor != 0)
        ok->SetContactRawParam(0, "+qelto-zq-keep-mpro");
    ok->SetAllowedHeaders(AllowedMethods());
    // -1 stands for no parameter; 0 is written like any other value.
    if (lineIdParam != -1)
        ok->SetZQLineIdParam(0, lineIdParam);
    if (!IsBlank(toDisplayName))
        ok->AddDisplayNameToToHeader(toDisplayName);
    if (!IsBlank(language))
        ok->AddLanguageHeader(language);
    // The header is tried only when the line has a request id, and a failure is just logged: the
    // call is still answered.
    if (!line->mTramelRequestId.IsEmpty() &&
        !ok->SetQeltoTramelResponseIdInfo(line->mTramelRequestId.GetText(), mLoginName.GetText(), responseId))
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::Answer: Unable to Set Qelto Tramel Response Id header.\n");
    SetCallAttributes(ok, callAttributes);
    ok->SetSupportedHeader(SupportedTags());

    // Four cases follow: media with an offer gives an answer, media without one gives our own
    // offer, an offer without media is refused, and neither gives a 200 without SDP.
    const bool remoteOffer = line->mDialogRequest->IncludesSDP() != 0;
    // Doubles as the failure flag: it stays null unless the call must be refused, and otherwise
    // holds the reason phrase for the 500.
    const char* sdpRefusal = nullptr;
    if (media != nullptr && mediaCount > 0) {
        // For a counter that is not negative this yields 1 to 1000: 1999 gives 1000 and 2000 gives
        // 1.
        line->mSdpVersion = mCSeqCounter % 1000 + 1;
        line->mOfferFromRemote = remoteOffer ? 1 : 0;
        if (remoteOffer) {
            line->mDialogRequest->ExtractSDP(&line->mOfferSdp, kSdpModeOffer);
            FillSdp(*line, line->mAnswerSdp, media, mediaCount, line->mSdpVersion);
            if (IsAnswerCompatible(line->mAnswerSdp, line->mOfferSdp)) {
                // The time must be settled before AddSdpBody puts the answer into the message, and
                // the offer is already extracted at this point.
                MatchPacketTime(line->mAnswerSdp, line->mOfferSdp);
                AddSdpBody(*ok, line->mAnswerSdp, kSdpModeAnswer);
            } else {
                sdpRefusal = "Internal Error (SDP Offer Answer Mismatch)";
            }
        } else {
            WriteSdp(*line, *ok, line->mOfferSdp, media, mediaCount, line->mSdpVersion, kSdpModeOffer);
        }
    } else if (remoteOffer) {
        sdpRefusal = "Internal Error (SDP Missing)";
    }
    if (sdpRefusal != nullptr) {
        // The unsent 200 still belongs to this method and is released before Deny replies to the
        // same INVITE.
        CSipMessage::DeleteSipMessage(ok);
        Deny(lineId, 500, sdpRefusal);
        return LineSetFailure(kInvalidMediaParameters);
    }

    if (SendResponse(line, ok, line->mDialogRequest, 1) != 0) {
        CSipMessage::DeleteSipMessage(ok);
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    // The PRACK of our reliable ringing may still come after the 200.
    if (line->mLineState == LINESTATE_WAITINGFORPRACKREQUEST)
        line->mPrackAfterAnswer = 1;
    // Set only after the test above, which needs the previous state to recognise an outstanding
    // PRACK.
    line->mLineState = LINESTATE_WAITINGFORACK;
    CSipMessage::DeleteSipMessage(line->mLastResponse);
    // Ownership of the 200 passes to the line, so from here on this method must not delete it; the
    // response held before was released just above.
    line->mLastResponse = ok;
    AwaitAck(line);
    MakeDialogTemplate(*line);

    // The id is copied and cleared before Hangup runs, so one request ends the other call at most
    // once.
    const int32_t hangupLineId = line->mHangupOnAnswerLineID;
    line->mHangupOnAnswerLineID = -1;
    if (hangupLineId > 0) {
        const SessionCtxt* other = FindLine(hangupLineId);
        // The other line may have gone or been reused since the id was stored. Only an inbound or
        // outbound INVITE dialog is hung up, and the outcome does not change the success of this
        // answer.
        const int32_t kind = other != nullptr ? (other->mDialogType & kDialogKindMask) : DIALOGTYPE_NONE;
        if (kind == DIALOGTYPE_INVITE_INBOUND || kind == DIALOGTYPE_INVITE_OUTBOUND)
            Hangup(hangupLineId, 0);
    }
    return kSuccessCode;
}

} // namespace ZHSIP
