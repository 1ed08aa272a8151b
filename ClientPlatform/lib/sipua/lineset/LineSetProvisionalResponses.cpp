// CLineSet: the provisional responses to the INVITE a line sent. Reliable
// ones are taken in RSeq order and acknowledged with a PRACK; the early
// dialog's tag and SDP are kept; a hang-up that came before any response
// sends its CANCEL now; 180 to 199 tell the layer above "REMOTE_ALERT".
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/events/LMEvents.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/PayloadItems.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

// A far end that answers off-hook numbers its reliable responses on its own.
constexpr char kOffHookContact[] = "qelto-zq-fnu=off-hook";

void AppendProvisionalNumber(CStr& payload, const char* key, int32_t value)
{
    CStr number;
    number.AssignInt(value);
    AppendPair(payload, key, number.GetText());
}

// The line already took an early offer or answer.
bool HasEarlySdp(const SessionCtxt& line)
{
    return line.mEarlyAnswer != 0 || line.mOfferFromRemote != 0;
}

void LogProvisionalEnd(int32_t lineId, int32_t code, int32_t cancelFlag)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::InviteResponseInformational  Line <%d>.reason = |%d|, "
                       "bsendCancelAfterProvRespRcvd= %d\n",
                       lineId, code, cancelFlag);
}

} // namespace

void CLineSet::InviteResponseInformational(CSipMessage* response, SessionCtxt* line, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseInformational  reason = |%s|\n",
                       reason != nullptr ? reason : "");
    const int32_t lineId = line->mLineID;
    CSipMessage* invite = line->mDialogRequest;
    CStr payload;
    AppendLineIdentity(payload, lineId);
    const int32_t rseq = response->GetRSeq();
    CStr toTag;
    response->GetToTag(toTag);
    const bool tagged = !IsBlank(toTag.GetText());

    // Reliable responses of one To tag come in RSeq order.
    bool reliableTaken = false;
    if (code > 100 && rseq != -1 && tagged && line->mRemoteContact.Find(kOffHookContact, 0) < 0) {
        if (line->mLastRSeq != 0 && line->mReliableToTag.IsEqual(toTag.GetText()) && rseq != line->mLastRSeq + 1) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::InviteResponseInformational: RSeq <%d> out of order after <%d>, dropped\n",
                               rseq, line->mLastRSeq);
            return;
        }
        line->mLastProvisionalCode = code;
        line->mLastRSeq = rseq;
        if (!line->mReliableToTag.IsEqual(toTag.GetText()))
            line->mReliableToTag.Assign(toTag.GetText());
        reliableTaken = true;
    }

    // The early dialog: a repeated early offer or answer is dropped.
    bool takeTag = true;
    if (line->mRemoteTag.IsEmpty() || response->IncludesSDP() == 0) {
        line->mLastProvisionalCode = code;
    } else if (!tagged) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::InviteResponseInformational: SDP without a To tag, dropped\n");
        return;
    } else if (rseq == -1) {
        if (line->mRemoteTag.IsEqual(toTag.GetText()) && HasEarlySdp(*line)) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::InviteResponseInformational: repeated early SDP, dropped\n");
            return;
        }
        line->mLastProvisionalCode = code;
    } else if (!reliableTaken) {
        takeTag = false;
    }
    if (takeTag && tagged) {
        line->mRemoteTag.Assign(toTag.GetText());
        if (invite != nullptr)
            invite->SetToTag(toTag.GetText());
    }

    AppendFullToAndFrom(response, payload);
    NotifyTransferor(*line, *response, code, "CLineSet::InviteResponseInformational");
    line->mLineState = LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD;

    if (line->mCancelOnProvisional != 0) {
        // The user hung up before any response: the CANCEL can go now. The
        // hang-up of a line in this state sends it (state 19) or, when it
        // cannot, ends the line.
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "GenerateCancel: Line ID= %d.\n", lineId);
        line->mCancelOnProvisional = 0;
        Hangup(lineId, 0);
        LogProvisionalEnd(lineId, code, 0);
        return;
    }

    if (code == 100)
        ArmWaitForInviteResponseTimer(line, mWaitForInviteResponseTime);
    const bool alert = code >= 180 && code <= 199;
    if (alert) {
        AppendProvisionalNumber(payload, "responseCode", code);
        response->GetURLData(URL_CONTACT, payload);
        response->GetURLData(URL_P_ASSERTED_IDENTITY, payload);
        CStr attachments;
        if (AppendAttachments(response, line, attachments) != 0 && !attachments.IsEmpty())
            AppendCountedPair(payload, LineSetEvent::kAttachments, attachments.GetText());
        const bool inviteHasSdp = invite != nullptr && invite->IncludesSDP() != 0;
        CSipMessage* reInvite = line->mPendingRequest;
        if (reInvite == nullptr && inviteHasSdp && response->ExtractSDP(&line->mAnswerSdp, kSdpModeAnswer) == 1) {
            AppendProvisionalNumber(payload, "mediaRetrieval", kMediaRetrievalAnswer);
            AppendMedia(line->mAnswerSdp, payload);
            line->mEarlyAnswer = 1;
            line->mMediaVersion = line->mAnswerSdp.m_version;
        } else if (reInvite == nullptr && !inviteHasSdp && response->ExtractSDP(&line->mOfferSdp, kSdpModeOffer) == 1) {
            AppendProvisionalNumber(payload, "mediaRetrieval", 1);
            AppendMedia(line->mOfferSdp, payload);
            line->mOfferFromRemote = 1;
            line->mMediaVersion = line->mOfferSdp.m_version;
        } else if (reInvite != nullptr && reInvite->IncludesSDP() != 0 &&
                   response->ExtractSDP(&line->mAnswerSdp, kSdpModeAnswer) == 1) {
            AppendProvisionalNumber(payload, "mediaRetrieval", kMediaRetrievalAnswer);
            AppendMedia(line->mAnswerSdp, payload);
            line->mMediaVersion = line->mAnswerSdp.m_version;
        }
    }

    if (code > 100 && response->IsRequireValue("100rel") != 0) {
        if (mPrackEnabled != 0 && rseq != -1 && invite != nullptr) {
            // The PRACK follows the dialog's route; the INVITE keeps its own
            // request-URI for a later CANCEL.
            CStr requestUri;
            invite->GetRequestUriText(requestUri);
            SetDialogRouteFromResponse(invite, response);
            GeneratePrack(line, invite, rseq, true, 1);
            invite->RemoveRouteHeaders();
            invite->SetRequestUri(requestUri.GetText());
            line->mLineState = LINESTATE_WAITINGFORPRACKRESPONSE;
            line->mPrackAnswered = 0;
        } else {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                               "CLineSet::InviteResponseInformational: reliable response <%d> while reliable "
                               "provisional responses are off\n",
                               code);
        }
    }

    if (alert) {
        if (!line->mCallID.IsEmpty())
            AppendPair(payload, "callID", line->mCallID.GetText());
        else
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::InviteResponseInformational: Call-ID of lineID <%d> is not valid\n", lineId);
        if (!line->mLocalTag.IsEmpty())
            AppendPair(payload, "fromTag", line->mLocalTag.GetText());
        else
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::InviteResponseInformational: From tag of lineID <%d> is not valid\n",
                                lineId);
        AppendPrivacy(response, payload);
        RaiseEvent(CRemoteAlertEvent::kEventName, payload);
    }
    LogProvisionalEnd(lineId, code, 0);
}

} // namespace ZHSIP
