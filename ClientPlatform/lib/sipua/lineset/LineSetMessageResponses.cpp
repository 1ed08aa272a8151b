// CLineSet: the responses to a line's MESSAGE. A page-mode MESSAGE (no
// Contact) ends its line with the final response; a session-mode one keeps
// the line as an established dialog after a 2xx. A relay line passes the
// response back to the leg the MESSAGE came from.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/events/LMEvents.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

// A MESSAGE with a Contact opens a session; one without is a page.
bool IsSessionMessage(CSipMessage* message)
{
    return message != nullptr && message->GetHeaderCount(URL_CONTACT) > 0;
}

} // namespace

void CLineSet::MessageResponse(CSipMessage* response, int32_t lineId, int32_t code, const char* reason)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::MessageResponse: responseCode = %d reason = |%s|\n", code,
                       reason != nullptr ? reason : "");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr || response == nullptr) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::MessageResponse: WARNING - no session context found for lineID <%d>\n", lineId);
        return;
    }
    if (line->mLineState == LINESTATE_RELAYIM) {
        if (code != 100)
            MessageResponseRelay(response, line, code);
        return;
    }
    if (line->mLineState != LINESTATE_OUTBOUNDIM && line->mLineState != LINESTATE_TERMINATED) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::MessageResponse: ERROR -  invalid state for lineID <%d>\n",
                            lineId);
        return;
    }
    if (response->GetCSeqNum() != line->mLocalCSeq) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::MessageResponse: Seq number error\n");
        return;
    }

    CSipMessage* message = line->mDialogRequest;
    if (message != nullptr) {
        CStr messageToTag;
        message->GetToTag(messageToTag);
        if (messageToTag.IsEmpty()) {
            CStr toTag;
            response->GetToTag(toTag);
            line->mRemoteTag.Assign(toTag.GetText());
            if (!IsBlank(toTag.GetText()))
                message->SetToTag(toTag.GetText());
        }
    }
    if (code < 200)
        return;

    const bool hangupPending = line->mLineState == LINESTATE_TERMINATED;
    CStr payload;
    AppendLineIdentity(payload, lineId);
    if (!hangupPending) {
        CIMResponseEvent::WriteResponseCode(payload, code);
        if (!IsBlank(reason))
            CIMResponseEvent::WriteReason(payload, reason);
        RaiseEvent(CIMResponseEvent::kEventName, payload);
    }

    if (!IsSessionMessage(message)) {
        ResetLine(line);
        return;
    }
    if (code >= 300) {
        if (line->mPendingRequest != nullptr) {
            line->SetPendingRequest(nullptr);
            line->mLineState = LINESTATE_CONNECTED;
        } else {
            ResetLine(line);
        }
        return;
    }

    if (line->mPendingRequest != nullptr) {
        line->SetPendingRequest(nullptr);
    } else {
        const int32_t target = ExtractRemoteTargetAndRoute(response, line, false);
        if (target == 0) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::MessageResponse->No contact/route info\n");
            RaiseEvent(CRemoteDisconnectEvent::kEventName, payload);
            line->mLineState = LINESTATE_CONNECTED;
            Hangup(lineId, 0);
            return;
        }
        if (target == 2 && !OpenLineConnection(*line)) {
            LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::MessageResponse->Can't connect to target\n");
            RaiseEvent(CRemoteDisconnectEvent::kEventName, payload);
            ResetLine(line);
            return;
        }
        SetDialogRouteFromResponse(message, response);
    }
    line->mLineState = LINESTATE_CONNECTED;
    if (hangupPending)
        Hangup(lineId, 0);
}

void CLineSet::MessageResponseRelay(CSipMessage* response, SessionCtxt* line, int32_t code)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::MessageResponseRelay\n");
    // The top Via is ours.
    response->RemoveViaHeader(0);
    SessionCtxt* linked = FindLine(line->mLinkedLineID);
    if (linked == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::MessageResponseRelay -> no linked line!\n");
        ResetLine(line);
        return;
    }
    if (line->mPendingRequest != nullptr) {
        SendResponse(linked, response, line->mPendingRequest, 1);
        return;
    }

    bool ends = true;
    if (IsSessionMessage(line->mDialogRequest)) {
        CStr toTag;
        TakeRelayToTag(response, line, linked, toTag);
        if (code < 300)
            ends = code >= 200 && (!IsRecordRouteEnabled(response, line) || ComputeRelayRouteSet(response, line) == 0);
    }
    SendResponse(linked, response, linked->mDialogRequest, 1);
    if (ends) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::MessageResponseRelay -> Session %d ended\n", line->mLineID);
        ResetLine(line);
    }
}

} // namespace ZHSIP
