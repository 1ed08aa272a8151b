// CLineSet: the final responses to the INVITE a line sent. The dispatch
// checks the response against the line, takes the far end's tag and hands
// the response on by the line's state and the code; the handlers move the
// line on, send the ACK and tell the layer above through a named event.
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
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

namespace {

// The 403 reason phrase that asks the user to pass call screening.
constexpr char kScreeningFailure[] = "screening failure";

} // namespace

void CLineSet::InviteResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponse lineID= %d, reason = |%s|\n", lineId,
                       reason != nullptr ? reason : "");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::InviteResponse: WARNING - no session context found for lineID <%d>\n", lineId);
        return;
    }
    if (line->mLineState == LINESTATE_RELAYINVITE) {
        if (code != 100)
            InviteResponseRelay(response, line, code);
        return;
    }
    // The dialog the line holds stays; another branch's 2xx is ended.
    if (IsOtherForkAnswer(*line, *response, code)) {
        EndOtherForkDialog(response, *line);
        return;
    }
    if (response->GetCSeqNum() != line->mLocalCSeq) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponse: Seq number error\n");
        return;
    }
    CSipMessage* invite = line->mDialogRequest;
    if (code >= 200 && line->mPendingRequest == nullptr) {
        CStr toTag;
        response->GetToTag(toTag);
        line->mRemoteTag.Assign(toTag.GetText());
        if (!IsBlank(toTag.GetText()) && invite != nullptr)
            invite->SetToTag(toTag.GetText());
    }

    switch (line->mLineState) {
    case LINESTATE_OUTBOUNDNEGOTIATION:
    case LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD:
    case LINESTATE_WAITINGFORPRACKRESPONSE: {
        const bool waiting = line->mLineState != LINESTATE_WAITINGFORPRACKRESPONSE;
        if (waiting && code > 100) {
            LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponse: Cancel WaitForInviteResponse Timer\n");
            StopTimer(line);
        }
        if (code < 200) {
            InviteResponseInformational(response, line, code, reason);
        } else if (code == 200) {
            InviteResponseOk(response, line, true);
        } else if (code == 301 || code == 302) {
            InviteResponseRedirect(response, line, code);
        } else if (waiting && code == 403 && mQeltoEnvironment == 0) {
            CStr phrase(reason);
            phrase.Trim();
            if (phrase.IsEqual(kScreeningFailure))
                InviteResponseScreening(response, line, code);
            else
                InviteResponseNotOk(response, line, code, reason);
        } else {
            InviteResponseNotOk(response, line, code, reason);
        }
        break;
    }
    case LINESTATE_CONNECTED:
        // A 2xx sent again or a final response that came late.
        if (code >= 200)
            GenerateACK(line, invite, false, nullptr);
        break;
    case LINESTATE_CANCELPENDING:
        if (code < 200)
            break;
        if (line->mPendingRequest != nullptr) {
            if (code == 200)
                ReInviteResponseOK(response, line, false);
            else
                ReInviteResponseNotOk(response, line, code);
        } else if (code == 200) {
            // Our CANCEL came too late: the call is taken and ended at once.
            if (InviteResponseOk(response, line, false)) {
                line->mLineState = LINESTATE_CONNECTED;
                Hangup(lineId, 0);
            }
        } else if (code >= 300) {
            CStr toTag;
            response->GetToTag(toTag);
            GenerateACK(line, invite, false, toTag.GetText());
            ResetLine(line);
        }
        break;
    default:
        break;
    }
}

bool CLineSet::InviteResponseOk(CSipMessage* response, SessionCtxt* line, bool raiseEvents)
{
    const int32_t lineId = line->mLineID;
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseOk -> For lineID <%d>\n", lineId);
    NotifyTransferor(*line, *response, 200, "CLineSet::InviteResponseOk");
    if (line->mPendingRequest != nullptr) {
        ReInviteResponseOK(response, line, raiseEvents);
        return true;
    }

    CStr payload;
    AppendLineIdentity(payload, lineId);
    AppendFullToAndFrom(response, payload);
    AppendPrivacy(response, payload);

    const int32_t target = ExtractRemoteTargetAndRoute(response, line, false);
    bool reached = target != 0;
    if (target == 0)
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseOK->No contact/route info\n");
    if (target == 2 && !OpenLineConnection(*line)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseOK->Can't connect to target\n");
        reached = false;
    }
    if (!reached) {
        if (raiseEvents)
            RaiseEvent(CRemoteErrorEvent::kEventName, payload);
        ResetLine(line);
        return false;
    }

    if (line->mLineState == LINESTATE_WAITINGFORPRACKRESPONSE)
        line->mOkBeforePrackResponse = 1;
    CSipMessage* invite = line->mDialogRequest;
    SetDialogRouteFromResponse(invite, response);

    AppendConferenceUri(response, payload);
    CStr allow;
    if (response->GetAllowEventsData(allow))
        AppendPair(payload, "allow", "conference");
    CStr attachments;
    if (AppendAttachments(response, line, attachments) != 0 && !attachments.IsEmpty())
        AppendCountedPair(payload, LineSetEvent::kAttachments, attachments.GetText());
    AppendPair(payload, "keepMpro", response->GetKeepMproFromContactHeader() ? "yes" : "no");
    CStr toTag;
    response->GetToTag(toTag);

    const bool inviteHasSdp = invite != nullptr && invite->IncludesSDP() != 0;
    const bool offerInResponse = !inviteHasSdp && response->ExtractSDP(&line->mOfferSdp, kSdpModeOffer) == 1;
    if (!offerInResponse) {
        response->GetURLData(URL_CONTACT, payload);
        response->GetURLData(URL_P_ASSERTED_IDENTITY, payload);
        bool matches = true;
        const bool answerInResponse = response->ExtractSDP(&line->mAnswerSdp, kSdpModeAnswer) == 1;
        if (answerInResponse) {
            if (!MediaTypesMatch(line->mOfferSdp, line->mAnswerSdp, true)) {
                LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseOK->SDP doesn't match offer\n");
                matches = false;
            }
        } else if (response->IncludesSDP() == 0 && line->mEarlyAnswer == 0 && line->mEarlyUpdate == 0 &&
                   !MediaTypesMatch(line->mOfferSdp, line->mAnswerSdp, true)) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                "CLineSet::InviteResponseOK(), SDP offer/answer does not match.\n");
            matches = false;
        }
        if (!matches) {
            // Taken at SIP level and ended at once: the 2xx is acknowledged
            // and the hang-up sends the BYE.
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseOK(), reject the 200 OK response.\n");
            if (raiseEvents)
                RaiseEvent(CRemoteErrorEvent::kEventName, payload);
            line->mLineState = LINESTATE_CONNECTED;
            GenerateACK(line, invite, true, toTag.GetText());
            Hangup(lineId, 0);
            return false;
        }
        if (raiseEvents) {
            if (answerInResponse) {
                AppendMedia(line->mAnswerSdp, payload);
                CRemoteConnectEvent::WriteMediaRetrieval(payload, kMediaRetrievalAnswer);
                line->mMediaVersion = line->mAnswerSdp.m_version;
            }
            AppendToDisplayText(response, payload);
            if (!line->mCallID.IsEmpty())
                AppendPair(payload, "callID", line->mCallID.GetText());
            else
                LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                    "CLineSet::InviteResponseOk: CallID information from session context is not "
                                    "valid.\n");
            if (!line->mLocalTag.IsEmpty())
                AppendPair(payload, "fromTag", line->mLocalTag.GetText());
            else
                LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                                    "CLineSet::InviteResponseOk: From tag information from session context is not "
                                    "valid.\n");
            RaiseEvent(CRemoteConnectEvent::kEventName, payload);
        }
        line->mLineState = LINESTATE_CONNECTED;
        GenerateACK(line, invite, true, toTag.GetText());
        line->mMediaPending = 0;
    } else {
        // The far end offers; the application answers later through the
        // media operations, so the ACK goes without SDP.
        AppendToDisplayText(response, payload);
        response->GetURLData(URL_CONTACT, payload);
        response->GetURLData(URL_P_ASSERTED_IDENTITY, payload);
        AppendMedia(line->mOfferSdp, payload);
        line->mMediaVersion = line->mOfferSdp.m_version;
        line->mOfferFromRemote = 1;
        if (raiseEvents)
            RaiseEvent(CRemoteMediaOfferEvent::kEventName, payload);
        GenerateACK(line, invite, true, toTag.GetText());
        line->mLineState = LINESTATE_CONNECTED;
    }
    TakePrackCSeq(*line);
    return true;
}

void CLineSet::InviteResponseNotOk(CSipMessage* response, SessionCtxt* line, int32_t code, const char* reason)
{
    const int32_t lineId = line->mLineID;
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseNotOk -> For lineID <%d> - response code <%d>\n",
                       lineId, code);
    CStr payload;
    AppendLineIdentity(payload, lineId);
    CStr toTag;
    response->GetToTag(toTag);
    if ((code == 401 || code == 407) && !mLoginName.IsEqual("anonymous"))
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseNotOk -> ACK is sent already\n");
    else
        GenerateACK(line, InviteOfLine(*line), false, toTag.GetText());

    CRemoteErrorEvent::WriteResponseCode(payload, code);
    response->GetURLData(URL_FROM, payload);
    response->GetURLData(URL_TO, payload);
    if (line->mTransferRole == kTransferRoleNewCall) {
        CRemoteErrorEvent::WriteHasInviteXferInvolvement(payload);
        CRemoteErrorEvent::WriteLineReferredFrom(payload, line->mReferringLineID);
    }
    NotifyTransferor(*line, *response, code, "CLineSet::InviteResponseNotOk");
    if (!IsBlank(reason))
        CRemoteErrorEvent::WriteReason(payload, reason);

    if (code == 403 || code == 404) {
        CStr warnings;
        int32_t warningCode = 0;
        CStr agent;
        CStr text;
        const int32_t count = response->GetHeaderCount(URL_WARNING);
        for (int32_t i = 0; i < count; ++i) {
            if (response->GetWarningInfo(i, warningCode, agent, text) == 0)
                continue;
            if (!warnings.IsEmpty())
                warnings.AppendChar(',');
            warnings.AppendInt(warningCode);
            warnings.AppendChar(' ');
            warnings.Append(agent.GetText());
            warnings.AppendChar(' ');
            warnings.Append(text.GetText());
        }
        if (!warnings.IsEmpty())
            CRemoteErrorEvent::WriteWarning(payload, warnings.GetText());
    }
    if (code == 500 || code == 503) {
        int32_t retryAfter = 0;
        if (response->GetRetryAfterFromHeader(retryAfter) == 0)
            retryAfter = 0;
        if (retryAfter > 0)
            CRemoteErrorEvent::WriteRetryAfter(payload, retryAfter);
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseNotOk -> Retry-After <%d>\n", retryAfter);
    }
    RaiseEvent(CRemoteErrorEvent::kEventName, payload);

    if (line->mPendingRequest != nullptr) {
        // A refused re-INVITE keeps the call as it was.
        line->mLineState = LINESTATE_CONNECTED;
        line->SetPendingRequest(nullptr);
        TakePrackCSeq(*line);
    } else {
        ResetLine(line);
    }
}

void CLineSet::InviteResponseRedirect(CSipMessage* response, SessionCtxt* line, int32_t code)
{
    CStr payload;
    AppendLineIdentity(payload, line->mLineID);
    CStr toTag;
    response->GetToTag(toTag);
    const bool acked = GenerateACK(line, line->mDialogRequest, false, toTag.GetText()) == 0;

    auto* contact = new CSipAddress;
    if (acked && response->GetURLFromHeader(URL_CONTACT, 0, *contact) == 1) {
        delete line->mRedirectContact;
        line->mRedirectContact = contact;
        CStr full;
        contact->Format(full, 2);
        line->mRemoteContact.Assign(full.GetText());
        CRemoteRedirectEvent::WriteRedirectURL(payload, full.GetText());
        CRemoteRedirectEvent::WriteResponseCode(payload, code);
        // The line stays for the application to follow or drop the redirect.
        line->mLineState = LINESTATE_TERMINATED;
        RaiseEvent(CRemoteRedirectEvent::kEventName, payload);
        return;
    }
    delete contact;
    RaiseEvent(CRemoteErrorEvent::kEventName, payload);
    ResetLine(line);
}

void CLineSet::InviteResponseScreening(CSipMessage* response, SessionCtxt* line, int32_t code)
{
    CStr payload;
    AppendLineIdentity(payload, line->mLineID);
    CStr toTag;
    response->GetToTag(toTag);
    CStr uri;
    if (GenerateACK(line, line->mDialogRequest, false, toTag.GetText()) == 0 &&
        response->GetUriFromErrorInfoHdr(uri) != 0 && !uri.IsEmpty()) {
        // The line stays while the user deals with the screening page.
        line->mRemoteContact.Assign(uri.GetText());
        CCallManagementScreeningEvent::WriteScreeningURL(payload, uri.GetText());
        CCallManagementScreeningEvent::WriteResponseCode(payload, code);
        RaiseEvent(CCallManagementScreeningEvent::kEventName, payload);
        return;
    }
    RaiseEvent(CRemoteErrorEvent::kEventName, payload);
    ResetLine(line);
}

bool CLineSet::MediaTypesMatch(CSdp& a, CSdp& b, bool exact)
{
    CStr first;
    CStr second;
    a.GetMediaTypeList(first, false);
    b.GetMediaTypeList(second, false);
    if (first.IsEqual(second.GetText()))
        return true;
    if (exact)
        return false;
    if (second.IsEmpty())
        return true;
    return std::strncmp(first.GetText(), second.GetText(), std::strlen(second.GetText())) == 0;
}

void CLineSet::AppendPrivacy(CSipMessage* message, CStr& payload)
{
    if (message->GetPrivacyID())
        AppendPair(payload, "privacy", "id");
}

void CLineSet::TakePrackCSeq(SessionCtxt& line)
{
    if (mPrackEnabled == 0)
        return;
    if (line.mPrackCSeq != -1 && line.mPrackCSeq > line.mLocalCSeq)
        line.mLocalCSeq = line.mPrackCSeq;
    line.SetLastPrack(nullptr);
}

CSipMessage* CLineSet::InviteOfLine(SessionCtxt& line)
{
    return line.mPendingRequest != nullptr ? line.mPendingRequest : line.mDialogRequest;
}

void CLineSet::SetDialogRouteFromResponse(CSipMessage* request, CSipMessage* response)
{
    if (request == nullptr)
        return;
    request->RemoveRouteHeaders();
    if (response->GetHeaderCount(URL_RECORD_ROUTE) > 0)
        request->SetRoutingFromMessage(response, false);
    else
        request->SetRequestUriFromContact(response);
}

} // namespace ZHSIP
