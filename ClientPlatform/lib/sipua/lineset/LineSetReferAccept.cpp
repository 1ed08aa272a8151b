// CLineSet: accepting what a REFER received asks for: the transfer of a
// call (the 202, then the new call on another line), the control request
// of a controlling party and a presence action.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

namespace {

// The implicit subscription a control REFER creates lasts this long.
constexpr int32_t kReferSubscriptionSeconds = 120;

// A line that received a transfer request it may still act on.
bool HoldsTransferRequest(const SessionCtxt& line)
{
    return line.mLineState == LINESTATE_INBOUNDTRANSFER || line.mTransferRole == kTransferRoleTransferee ||
           line.mReferState == kReferReceived;
}

// 202 "Accepted" to the line's stored REFER with our Contact (and the call
// attributes): the send result, -1 when it cannot be built.
int32_t SendReferAccepted(CLineSet& lineSet, SessionCtxt& line, CNameValueList* callAttributes, bool noSubscription)
{
    CSipMessage* request = line.mDialogRequest;
    CSipMessage* response = CSipMessage::NewSipMessage();
    if (request == nullptr || response == nullptr || response->CreateResponse(202, "Accepted", request) != 1) {
        CSipMessage::DeleteSipMessage(response);
        return -1;
    }
    lineSet.SetOwnContact(*response, line.mTransport);
    lineSet.SetCallAttributes(response, callAttributes);
    if (noSubscription)
        response->SetReferSubHeader(false);
    const int32_t sent = lineSet.SendResponse(&line, response, request, 1);
    CSipMessage::DeleteSipMessage(response);
    return sent;
}

// Accepts the transfer request of the line: its 202 unless sent already,
// after which the REFER is the template of the NOTIFYs that report on it.
uint32_t AcceptTransferRequest(CLineSet& lineSet, SessionCtxt& line, CNameValueList* callAttributes, bool acceptSent)
{
    lineSet.EnsureLocalToTag(line);
    // The NOTIFYs count the implicit subscription's time from here on.
    if (acceptSent) {
        if (line.mSubscribedAt < 0)
            line.mSubscribedAt = SubscriptionClockSeconds();
        return kSuccessCode;
    }
    if (SendReferAccepted(lineSet, line, callAttributes, false) < 0) {
        lineSet.ResetLine(&line);
        return LineSetFailure(kNoSignalingConnection);
    }
    line.mReferState = kReferAccepted;
    line.mSubscribedAt = SubscriptionClockSeconds();
    lineSet.MakeDialogTemplate(line);
    return kSuccessCode;
}

} // namespace

uint32_t CLineSet::AcceptAttendedTransfer(int32_t lineId, int32_t newLineId, const char* requestUri,
                                          const char* dialogData, const sLMMediaConnection* media, int32_t mediaCount,
                                          CNameValueList* callAttributes, uint8_t useJoin, uint8_t isFocus,
                                          int32_t lineIdParam, const char* extraHeaders, const char* uriParams,
                                          uint8_t acceptSent)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::AcceptAttendedTransfer, isWithJoin <%d>\n", useJoin);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!HoldsTransferRequest(*line)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "AcceptAttendedTransfer: Line <%d>. Incorrect state. Line state= %s, refer state= %d.\n",
                            lineId, GetLineStateName(line->mLineState), line->mReferState);
        return LineSetFailure(kLineStateMismatch);
    }
    SessionCtxt* newLine = FindLine(newLineId);
    if (newLine == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    const uint32_t accepted = AcceptTransferRequest(*this, *line, callAttributes, acceptSent != 0);
    if (accepted != kSuccessCode)
        return accepted;

    newLine->mReferringLineID = lineId;
    newLine->mTransferRole = kTransferRoleNewCall;
    if (useJoin != 0) {
        newLine->mJoinData.Assign(dialogData);
        newLine->mTransferMode = kTransferModeJoin;
    } else {
        newLine->mReplacesData.Assign(dialogData);
        newLine->mTransferMode = kTransferModeReplaces;
    }
    const uint32_t called =
        NewOutgoingCall(newLineId, requestUri, media, mediaCount, callAttributes, isFocus, nullptr, nullptr, nullptr, 0,
                        0, 0, 0, nullptr, lineIdParam, extraHeaders, uriParams, 0, 0);
    return called == kSuccessCode ? kSuccessCode : LineSetFailure(kInvalidCallParameters);
}

uint32_t CLineSet::AcceptUnattendedTransfer(int32_t lineId, int32_t newLineId, const char* requestUri,
                                            const sLMMediaConnection* media, int32_t mediaCount,
                                            CNameValueList* callAttributes, int32_t lineIdParam,
                                            const char* extraHeaders, const char* uriParams)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::AcceptUnattendedTransfer\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!HoldsTransferRequest(*line)) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "AcceptUnattendedTransfer: <line ID %d>. Incorrect state.\n", lineId);
        return LineSetFailure(kLineStateMismatch);
    }
    SessionCtxt* newLine = FindLine(newLineId);
    if (newLine == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    const uint32_t accepted = AcceptTransferRequest(*this, *line, callAttributes, false);
    if (accepted != kSuccessCode)
        return accepted;

    newLine->mReferringLineID = lineId;
    newLine->mTransferRole = kTransferRoleNewCall;
    newLine->mTransferMode = kTransferModeUnattended;
    return NewOutgoingCall(newLineId, requestUri, media, mediaCount, callAttributes, 0, nullptr, nullptr, nullptr, 0, 0,
                           0, 0, nullptr, lineIdParam, extraHeaders, uriParams, 0, 0);
}

uint32_t CLineSet::AcceptOODAttendedTransfer(int32_t observingLineId, int32_t newLineId, const char* requestUri,
                                             const char* replacesData, const sLMMediaConnection* media,
                                             int32_t mediaCount, CNameValueList* callAttributes)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::AcceptOODAttendedTransfer <%d>\n", observingLineId);
    SessionCtxt* newLine = FindLine(newLineId);
    if (newLine == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    newLine->mTransferRole = kTransferRoleNewCall;
    newLine->mReplacesData.Assign(replacesData);
    newLine->mTransferMode = kTransferModeReplaces;
    newLine->mObservingLineID = observingLineId;
    const uint32_t called = NewOutgoingCall(newLineId, requestUri, media, mediaCount, callAttributes, 0, nullptr,
                                            nullptr, nullptr, 0, 0, 0, 0, nullptr, -1, nullptr, nullptr, 0, 0);
    return called == kSuccessCode ? kSuccessCode : LineSetFailure(kInvalidCallParameters);
}

uint32_t CLineSet::AcceptControlRequest(int32_t lineId, uint8_t final, int32_t code)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::AcceptControlRequest\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (line->mDialogType != DIALOGTYPE_REFER_INBOUND || line->mDialogRequest == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP,
                            "AcceptControlRequest: Line %d is not associated with a control request.\n", lineId);
        return LineSetFailure(kLineSetInternalError);
    }
    EnsureLocalToTag(*line);
    if (SendReferAccepted(*this, *line, nullptr, false) < 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestNewRefer: Unable to send 202 reply.\n");
        return LineSetFailure(kCannotConnect);
    }
    line->mObservingLineID = lineId;
    line->mDialogRequest->SetExpiresInfo(kReferSubscriptionSeconds);
    line->mSubscribedAt = SubscriptionClockSeconds();
    if (final != 0)
        InformObservingLine(line, code, "SIP/2.0 200 OK\r\n\r\n", true);
    else
        InformObservingLine(line, 100, "SIP/2.0 100 Trying\r\n\r\n", true);
    return kSuccessCode;
}

uint32_t CLineSet::AcceptQeltoActionOODRefer(int32_t lineId)
{
    static const char* const kOperation = "CLineSet::AcceptQeltoActionOODRefer";
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::AcceptQeltoActionOODRefer\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "%s: line <%d> could not find session context!\n", kOperation,
                            lineId);
        return LineSetFailure(kInvalidLineNumber);
    }
    if (line->mDialogType != DIALOGTYPE_REFER_INBOUND || line->mDialogRequest == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "%s: line <%d> is not associated with an incoming REFER request.\n",
                            kOperation, lineId);
        return LineSetFailure(kLineSetInternalError);
    }
    EnsureLocalToTag(*line);
    // "Refer-Sub: false": the action creates no subscription, so the line
    // is done once the 202 went.
    const bool sent = SendReferAccepted(*this, *line, nullptr, true) >= 0;
    if (!sent)
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "%s: line <%d> failed to send response, delete session context!\n",
                            kOperation, lineId);
    else
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "%s: line <%d> delete session context.\n", kOperation, lineId);
    ResetLine(line);
    return sent ? kSuccessCode : LineSetFailure(kCannotConnect);
}

} // namespace ZHSIP
