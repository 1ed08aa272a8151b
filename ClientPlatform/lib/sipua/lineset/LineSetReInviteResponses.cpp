// CLineSet: the final responses to a re-INVITE the line sent in its
// established dialog. A 200 with the answer ends the media change (ACK,
// "REMOTE_CONNECT", or "REMOTE_ERROR" when the answer does not fit the
// offer); a 200 with an offer waits for the application's answer, which the
// ACK carries; a refusal keeps the call.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/events/LMEvents.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/sdp/Sdp.h"
#include "sipua/support/PayloadItems.h"

namespace ZHSIP {

bool CLineSet::ReInviteResponseOK(CSipMessage* response, SessionCtxt* line, bool raiseEvents)
{
    CStr payload;
    AppendLineIdentity(payload, line->mLineID);
    response->GetURLData(URL_FROM, payload);
    response->GetURLData(URL_TO, payload);
    response->GetURLData(URL_CONTACT, payload);
    response->GetURLData(URL_P_ASSERTED_IDENTITY, payload);
    AppendToDisplayText(response, payload);
    AppendPrivacy(response, payload);
    CStr attachments;
    if (AppendAttachments(response, line, attachments) != 0 && !attachments.IsEmpty())
        AppendCountedPair(payload, LineSetEvent::kAttachments, attachments.GetText());

    CSipMessage* reInvite = line->mPendingRequest;
    const bool weOffered = reInvite != nullptr && reInvite->IncludesSDP() != 0;
    if (!weOffered && response->ExtractSDP(&line->mOfferSdp, kSdpModeOffer) == 1) {
        // The far end offers: the ACK goes with the application's answer.
        AppendMedia(line->mOfferSdp, payload);
        line->mMediaVersion = line->mOfferSdp.m_version;
        line->mOfferFromRemote = 1;
        if (raiseEvents)
            RaiseEvent(CRemoteMediaOfferEvent::kEventName, payload);
        line->mLineState = LINESTATE_MEDIAOFFER;
        return true;
    }

    GenerateACK(line, line->mDialogRequest, true, nullptr);
    line->mLineState = LINESTATE_CONNECTED;
    line->mMediaPending = 0;
    line->SetPendingRequest(nullptr);
    if (response->ExtractSDP(&line->mAnswerSdp, kSdpModeAnswer) == 1)
        line->mMediaVersion = line->mAnswerSdp.m_version;
    if (MediaTypesMatch(line->mOfferSdp, line->mAnswerSdp, true)) {
        CStr retrieval;
        retrieval.AssignInt(kMediaRetrievalAnswer);
        AppendPair(payload, "mediaRetrieval", retrieval.GetText());
        AppendMedia(line->mAnswerSdp, payload);
        if (raiseEvents)
            RaiseEvent(CRemoteConnectEvent::kEventName, payload);
    } else {
        // The call stays as it was before the media change.
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::ReInviteResponseOK -> SDP mismatch\n");
        RaiseEvent(CRemoteErrorEvent::kEventName, payload);
    }
    return true;
}

void CLineSet::ReInviteResponseNotOk(CSipMessage* response, SessionCtxt* line, int32_t code)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::ReInviteResponseNotOk -> For lineID <%d> - response code <%d>\n", line->mLineID,
                       code);
    CStr payload;
    AppendLineIdentity(payload, line->mLineID);
    GenerateACK(line, InviteOfLine(*line), false, nullptr);
    CStr number;
    number.AssignInt(code);
    AppendPair(payload, "responseCode", number.GetText());
    response->GetURLData(URL_FROM, payload);
    response->GetURLData(URL_TO, payload);
    RaiseEvent(CRemoteErrorEvent::kEventName, payload);
    if (line->mPendingRequest != nullptr) {
        line->mLineState = LINESTATE_CONNECTED;
        line->SetPendingRequest(nullptr);
    }
    if (mPrackEnabled != 0)
        line->SetLastPrack(nullptr);
}

} // namespace ZHSIP
