// CLineSet: refusing what a line waits to answer, and redirecting an
// incoming call.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

int32_t CLineSet::SendResponseWithContact(SessionCtxt* line, CSipMessage* request, int32_t code, const char* reason,
                                          const char* contactUri)
{
    CSipMessage* response = CSipMessage::NewSipMessage();
    if (response == nullptr || request == nullptr || response->CreateResponse(code, reason, request) != 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet: cannot create the %d response.\n", code);
        CSipMessage::DeleteSipMessage(response);
        return -1;
    }
    response->SetContactInfo(0, contactUri, 0, 0, nullptr, 0);
    const int32_t sent = SendResponse(line, response, request, 1);
    CSipMessage::DeleteSipMessage(response);
    return sent;
}

uint32_t CLineSet::Deny(int32_t lineId, int32_t code, const char* reason, const char* contact)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Deny\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (IsBlank(reason))
        reason = "Temporarily Unavailable";
    auto answer = [&](CSipMessage* request) {
        if (IsBlank(contact))
            GenerateResponse(nullptr, line, request, code, reason, nullptr, nullptr, -1, false);
        else
            SendResponseWithContact(line, request, code, reason, contact);
    };

    const int32_t state = line->mLineState;
    const bool pending = line->mPendingRequest != nullptr;
    if ((state == LINESTATE_INBOUNDIM && pending) || state == LINESTATE_MEDIACHANGE || state == LINESTATE_MEDIAQUERY) {
        answer(line->mPendingRequest);
        line->SetPendingRequest(nullptr);
        line->mLineState = LINESTATE_CONNECTED;
    } else if (state == LINESTATE_INBOUNDSUBSCRIBE && pending) {
        answer(line->mPendingRequest);
        ResetLine(line);
    } else if (state == LINESTATE_INBOUNDREGISTER) {
        answer(line->mDialogRequest);
        ResetLine(line);
    } else if (state == LINESTATE_MEDIAOFFER) {
        if (pending) {
            GenerateACK(line, line->mPendingRequest, true, line->mRemoteTag.GetText());
            line->SetPendingRequest(nullptr);
            line->mLineState = LINESTATE_CONNECTED;
        } else {
            GenerateACK(line, line->mDialogRequest, true, line->mRemoteTag.GetText());
            line->mLineState = LINESTATE_CONNECTED;
            Hangup(lineId, 0);
        }
    } else if (state == LINESTATE_INBOUNDNEGOTIATION || state == LINESTATE_WAITINGFORPRACKREQUEST ||
               state == LINESTATE_INBOUNDIM || state == LINESTATE_INBOUNDSUBSCRIBE) {
        EnsureLocalToTag(*line);
        answer(line->mDialogRequest);
        ResetLine(line);
    } else {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::Deny: Line <%d>. Incorrect State. Current state= %s.\n",
                            lineId, GetLineStateName(state));
        return LineSetFailure(kLineStateMismatch);
    }
    return kSuccessCode;
}

uint32_t CLineSet::Redirect(int32_t lineId, const char* contactUri)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Redirect\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (line->mLineState != LINESTATE_INBOUNDNEGOTIATION)
        return LineSetFailure(kLineStateMismatch);
    EnsureLocalToTag(*line);
    const int32_t sent = SendResponseWithContact(line, line->mDialogRequest, 302, "Temporarily Moved", contactUri);
    ResetLine(line);
    if (sent != 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::Redirect: Could not send Responserelay\n");
        return LineSetFailure(kLineManagerError);
    }
    return kSuccessCode;
}

} // namespace ZHSIP
