// CLineSet: instant messages. A page-mode MESSAGE stands alone and carries
// no Contact; a session-mode MESSAGE carries ours, and its 200 makes a
// dialog in which the later messages go. Accepting a received MESSAGE
// answers it with 200 "OK".
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

bool HasNoMessageBody(const sLMContent* bodies, int32_t count)
{
    return bodies == nullptr || count < 1;
}

// The MESSAGE that starts on a reserved line: a new number, Call-ID and From
// tag, the destination as request-URI (with the proxy's port) and as To.
// Null when it cannot be built.
CSipMessage* NewMessageOfLine(CLineSet& lineSet, SessionCtxt& line, const char* destination)
{
    const int32_t number = lineSet.NextRequestNumber();
    lineSet.GenerateCallID(line, "_M");
    line.mRequestUri.Assign(destination);
    lineSet.CompleteCallUri(line.mRequestUri, lineSet.mProxyPort, false);
    CStr toUri(destination);
    lineSet.CompleteCallUri(toUri, 0, false);
    line.mLocalCSeq = number;
    CSipMessage* message = lineSet.NewLineRequest(line, "MESSAGE", line.mRequestUri.GetText(), line.mLocalUri.GetText(),
                                                  toUri.GetText(), number, nullptr);
    if (message == nullptr)
        return nullptr;
    if (!line.mDisplayName.IsEmpty())
        message->AddDisplayNameToFromHeader(line.mDisplayName.GetText());
    lineSet.SetNewFromTag(line, *message);
    return message;
}

} // namespace

uint32_t CLineSet::SendPageMessage(int32_t lineId, const char* destination, const sLMContent* bodies, int32_t count)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SendPageMessage\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*line, {LINESTATE_RESERVED},
                        "SendPageMessage: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    if (IsBlank(destination)) {
        ResetLine(line);
        return LineSetFailure(kInvalidCallParameters);
    }
    if (HasNoMessageBody(bodies, count)) {
        ResetLine(line);
        return LineSetFailure(kInvalidBody);
    }

    CSipMessage* message = NewMessageOfLine(*this, *line, destination);
    if (message == nullptr) {
        ResetLine(line);
        return LineSetFailure(kCannotCreateRequest);
    }
    SetNewBranch(*line, *message, "_M");
    if (!AddBodies(*message, bodies, count, nullptr)) {
        CSipMessage::DeleteSipMessage(message);
        ResetLine(line);
        return LineSetFailure(kCannotCreateRequest);
    }
    if (!OpenLineConnection(*line)) {
        CSipMessage::DeleteSipMessage(message);
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }
    if (SendRequest(line, message, 0) != 0) {
        CSipMessage::DeleteSipMessage(message);
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    line->mLineState = LINESTATE_OUTBOUNDIM;
    line->SetDialogRequest(message);
    return kSuccessCode;
}

uint32_t CLineSet::SendSessionMessage(int32_t lineId, const char* destination, const sLMContent* bodies, int32_t count)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SendSessionMessage\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*line, {LINESTATE_RESERVED, LINESTATE_CONNECTED},
                        "SendSessionMessage: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    const bool opensSession = line->mLineState == LINESTATE_RESERVED;
    if (opensSession && IsBlank(destination)) {
        ResetLine(line);
        return LineSetFailure(kInvalidCallParameters);
    }
    if (HasNoMessageBody(bodies, count)) {
        if (opensSession)
            ResetLine(line);
        return LineSetFailure(kInvalidBody);
    }

    // The MESSAGE goes into the line's slot for it first: from then on the
    // line frees it when the send fails.
    CSipMessage* message = nullptr;
    if (opensSession) {
        if (!OpenLineConnection(*line)) {
            ResetLine(line);
            return LineSetFailure(kCannotSendMessage);
        }
        message = NewMessageOfLine(*this, *line, destination);
        if (message == nullptr) {
            ResetLine(line);
            return LineSetFailure(kCannotCreateRequest);
        }
        line->SetDialogRequest(message);
        line->mDialogType = DIALOGTYPE_IM_OUTBOUND;
    } else {
        message = NewInDialogRequest(*line, "MESSAGE");
        if (message == nullptr)
            return LineSetFailure(kCannotCreateRequest);
        line->SetPendingRequest(message);
    }
    auto abandon = [&](uint32_t reason) {
        if (opensSession)
            ResetLine(line);
        else
            line->SetPendingRequest(nullptr);
        return LineSetFailure(reason);
    };

    SetNewBranch(*line, *message, "_M");
    SetOwnContact(*message, line->mTransport);
    if (!AddBodies(*message, bodies, count, nullptr))
        return abandon(kCannotCreateRequest);
    if (SendRequest(line, message, 0) != 0)
        return abandon(kNoSignalingConnection);
    line->mLineState = LINESTATE_OUTBOUNDIM;
    return kSuccessCode;
}

uint32_t CLineSet::IMAccept(int32_t lineId)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::IMAccept - start for lineID %d\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (line->mLineState != LINESTATE_INBOUNDIM)
        return LineSetFailure(kLineStateMismatch);

    // A MESSAGE inside a session waits as the pending request; the one that
    // opened the line is its dialog request. A blank request-URI marks a
    // page-mode MESSAGE, which makes no session.
    const bool inSession = line->mPendingRequest != nullptr;
    const bool pageMode = IsBlank(line->mRequestUri.GetText());
    CSipMessage* request = inSession ? line->mPendingRequest : line->mDialogRequest;
    if (!inSession) {
        if (!pageMode && !OpenLineConnection(*line)) {
            Deny(lineId, 403, "Forbidden");
            return LineSetFailure(kNoSignalingConnection);
        }
        EnsureLocalToTag(*line);
    }
    CSipMessage* ok = CSipMessage::NewSipMessage();
    if (ok == nullptr || request == nullptr || ok->CreateResponse(200, "OK", request) != 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::IMAccept: cannot create the response.\n");
        CSipMessage::DeleteSipMessage(ok);
        return LineSetFailure(kCannotCreateResponse);
    }
    ok->SetSupportedHeader(SupportedTags());
    if (!pageMode)
        SetOwnContact(*ok, line->mTransport);
    const int32_t sent = SendResponse(line, ok, request, 1);
    CSipMessage::DeleteSipMessage(ok);
    if (sent != 0) {
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }

    if (pageMode) {
        ResetLine(line);
        return kSuccessCode;
    }
    line->mLineState = LINESTATE_CONNECTED;
    if (inSession)
        line->SetPendingRequest(nullptr);
    else
        MakeDialogTemplate(*line);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::IMAccept - complete for lineID %d\n", lineId);
    return kSuccessCode;
}

} // namespace ZHSIP
