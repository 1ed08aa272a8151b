// CLineSet: the 180 "Ringing" of an incoming call, reliable when both sides
// want it, with or without early media.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

// The SDP of a 180 with early media: our answer to the INVITE's offer, or
// our offer when it had none. False when the answer does not fit the offer.
bool AddEarlyMedia(CLineSet& lineSet, SessionCtxt& line, CSipMessage& response, const sLMMediaConnection* media,
                   int32_t mediaCount)
{
    // This comes before the branch because both paths stamp line.mSdpVersion into the description
    // they write.
    line.NextSdpVersion();
    CSipMessage& invite = *line.mDialogRequest;
    if (invite.IncludesSDP() != 0) {
        line.mOfferFromRemote = 1;
        invite.ExtractSDP(&line.mOfferSdp, kSdpModeOffer);
        // The answer is filled in without touching the response, so it can be compared with the
        // offer first; AddSdpBody attaches it only once it fits.
        lineSet.FillSdp(line, line.mAnswerSdp, media, mediaCount, line.mSdpVersion);
        // An offer of audio and video met with a single audio entry gives counts of 1 and 2, so
        // the result is false and the 180 is left without a body for the caller to discard.
        if (!CLineSet::IsAnswerCompatible(line.mAnswerSdp, line.mOfferSdp))
            return false;
        CLineSet::AddSdpBody(response, line.mAnswerSdp, kSdpModeAnswer);
    } else {
        line.mOfferFromRemote = 0;
        // Here mOfferSdp holds our own offer, while in the other branch it holds the peer's;
        // mOfferFromRemote tells the two cases apart. There is nothing to compare yet, so this
        // path cannot fail.
        lineSet.WriteSdp(line, response, line.mOfferSdp, media, mediaCount, line.mSdpVersion, kSdpModeOffer);
    }
    return true;
}

} // namespace

// Null media makes SendRinging skip the SDP step, so this 180 carries no early media.
uint32_t CLineSet::Alerting(int32_t lineId, const char* toDisplayName, const char* language)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Alerting\n");
    return SendRinging(lineId, toDisplayName, nullptr, 0, language,
                       "CLineSet::Alerting Internal Error: - Cannot create response\n");
}

uint32_t CLineSet::Alerting(int32_t lineId, const char* toDisplayName, const sLMMediaConnection* media,
                            int32_t mediaCount, const char* language)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Alerting(line ID= %d)\n", lineId);
    return SendRinging(lineId, toDisplayName, media, mediaCount, language,
                       "CLineSet::Alerting(line ID= %d): Alerting Internal Error: - Cannot create response\n");
}

// Both Alerting overloads end here. The line is checked, the 180 is built from the stored INVITE,
// SDP and reliability headers are added, and the message is sent. The checks and a failed
// CreateResponse leave the line state as it was; an SDP mismatch denies the call, and a failed
// send resets the line.
uint32_t CLineSet::SendRinging(int32_t lineId, const char* toDisplayName, const sLMMediaConnection* media,
                               int32_t mediaCount, const char* language, const char* cannotCreateLog)
{
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    // A reliable 180 moves the line on to LINESTATE_WAITINGFORPRACKREQUEST, so another Alerting in
    // that state is refused here.
    if (line->mLineState != LINESTATE_INBOUNDNEGOTIATION)
        return LineSetFailure(kLineStateMismatch);
    // The tag is written into the stored INVITE, so it has to be there before CreateResponse
    // builds the 180 from that request.
    EnsureLocalToTag(*line);
    CSipMessage* ringing = CSipMessage::NewSipMessage();
    if (ringing == nullptr || line->mDialogRequest == nullptr ||
        ringing->CreateResponse(180, "Ringing", line->mDialogRequest) != 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, cannotCreateLog, lineId);
        CSipMessage::DeleteSipMessage(ringing);
        return LineSetFailure(kCannotCreateResponse);
    }
    SetOwnContact(*ringing, line->mTransport);
    ringing->SetAllowedHeaders(AllowedMethods());
    if (!IsBlank(toDisplayName))
        ringing->AddDisplayNameToToHeader(toDisplayName);
    if (!IsBlank(language))
        ringing->AddLanguageHeader(language);
    // Only a null pointer skips the SDP. A non-null media with a count of 0 still goes through
    // AddEarlyMedia and fails there if the offer lists any media.
    if (media != nullptr && !AddEarlyMedia(*this, *line, *ringing, media, mediaCount)) {
        CSipMessage::DeleteSipMessage(ringing);
        // The caller gets kInvalidMediaParameters whatever Deny returns.
        Deny(lineId, 500, "Internal Error (SDP Offer Answer Mismatch)");
        return LineSetFailure(kInvalidMediaParameters);
    }
    // Without both conditions the 180 goes out as an ordinary provisional response, with no RSeq,
    // and the line stays in LINESTATE_INBOUNDNEGOTIATION.
    if (mPrackEnabled == 1 && line->mDialogRequest->IsRequireValue("100rel") == 1) {
        // The number is raised before it is written, so a line at 4 sends RSeq 5 and keeps 5 as
        // the last one used.
        ++line->mRSeq;
        ringing->SetRSeqHdr(line->mRSeq);
        ringing->SetRequireHeader("100rel");
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Alerting\n");
        // Answer accepts this state too, and uses it to note that a PRACK may still be
        // outstanding.
        line->mLineState = LINESTATE_WAITINGFORPRACKREQUEST;
    }
    const int32_t sent = SendResponse(line, ringing, line->mDialogRequest, 1);
    // The 180 is released whether or not it was sent; unlike the 200 in Answer, it is not kept on
    // the line.
    CSipMessage::DeleteSipMessage(ringing);
    if (sent != 0) {
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    return kSuccessCode;
}

} // namespace ZHSIP
