// CLineSet: OPTIONS probes of the registrar or proxy, a keep-alive and a
// capability check. The first probe of a line starts its own Call-ID with
// CSeq 1; every later probe on that line is the next request of it.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineRequests.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"

namespace ZHSIP {

namespace {

const char* LoggedText(const char* text)
{
    return text != nullptr ? text : "";
}

} // namespace

uint32_t CLineSet::SendOptions(int32_t lineId, const char* userName, const char* serverAddress, int32_t protocol,
                               const sLMRegAttributes* attributes, const char* const* contactParams,
                               int32_t contactParamCount)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::SendOptions(), sessionId=%d, userName=%s, serverAddress=%s, protocol=%d\n", lineId,
                       LoggedText(userName), LoggedText(serverAddress), protocol);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "CLineSet(%p)::SendOptions: Unable to locate session context (id= %d).\n",
                            static_cast<const void*>(this), lineId);
        return LineSetFailure(kInvalidLineNumber);
    }
    if (!IsStateAllowed(*line, {LINESTATE_RESERVED, LINESTATE_OPTIONS_IN_PROGRESS},
                        "CLineSet::SendOptions: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);
    // The Contact is the registration's binding: without it there is
    // nothing to probe with.
    if (attributes == nullptr)
        return LineSetFailure(kLineManagerError);

    CSipMessage* options = nullptr;
    if (line->mLineState == LINESTATE_OPTIONS_IN_PROGRESS) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SendOptions(): Using existing request\n");
        StopTimer(line);
        options = NewInDialogRequest(*line, "OPTIONS");
    } else {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::SendOptions(): Create new request\n");
        GenerateCallID(*line, "_O");
        line->mRequestUri = line->mLocalUri;
        CompleteCallUri(line->mRequestUri, 0, true);
        CompleteCallUri(line->mLocalUri, 0, true);
        line->mLocalCSeq = 1;
        options = NewLineRequest(*line, "OPTIONS", line->mRequestUri.GetText(), line->mLocalUri.GetText(),
                                 line->mLocalUri.GetText(), 1, nullptr);
        if (options != nullptr) {
            if (!line->mDisplayName.IsEmpty())
                options->AddDisplayNameToFromHeader(line->mDisplayName.GetText());
            SetNewFromTag(*line, *options);
        }
    }
    if (options == nullptr) {
        ResetLine(line);
        return LineSetFailure(kCannotCreateRequest);
    }
    SetNewBranch(*line, *options, "_O");
    options->SetContactInfo(0, attributes->contactUri, attributes->contactPort, line->mTransport, attributes->expires,
                            attributes->q, mIndex + 1, contactParams, contactParamCount);
    options->SetAllowedHeaders(AllowedMethods());
    // Stored first, the OPTIONS goes with the line when it cannot be sent.
    line->SetDialogRequest(options);

    if (!OpenLineConnection(*line)) {
        ResetLine(line);
        return LineSetFailure(kCannotSendMessage);
    }
    if (SendRequest(line, options, 0) != 0) {
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    line->mDialogType = DIALOGTYPE_OPTIONS;
    line->mLineState = LINESTATE_OPTIONS_IN_PROGRESS;
    return kSuccessCode;
}

} // namespace ZHSIP
