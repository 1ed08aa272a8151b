// CLineSet: the REFER requests this agent sends: the in-dialog REFER of an
// attended or unattended transfer, and the out-of-dialog REFER on a
// reserved line, given by the application or passed on from a controlling
// party's REFER.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/SipAddress.h"
#include "sipua/support/Text.h"

#include <cstring>
#include <string>

namespace ZHSIP {

namespace {

// Sends the REFER; a failure frees it and resets the line.
uint32_t SendRefer(CLineSet& lineSet, SessionCtxt& line, CSipMessage* refer)
{
    if (lineSet.SendRequest(&line, refer, 0) != 0) {
        CSipMessage::DeleteSipMessage(refer);
        lineSet.ResetLine(&line);
        return LineSetFailure(kNoSignalingConnection);
    }
    return kSuccessCode;
}

uint32_t FailBuilding(CSipMessage* refer)
{
    CSipMessage::DeleteSipMessage(refer);
    return LineSetFailure(kCannotCreateRequest);
}

// The Refer-To address of the REFER the line's observing line received:
// false when that line or its REFER is missing.
bool ReadObservedReferTo(CLineSet& lineSet, const SessionCtxt& line, CSipAddress& referTo)
{
    SessionCtxt* observing = lineSet.FindLine(line.mObservingLineID);
    return observing != nullptr && observing->mDialogRequest != nullptr &&
           observing->mDialogRequest->GetURLFromHeader(URL_REFER_TO, 0, referTo) == 1;
}

// The Refer-To URI with its URI parameters but "method" (which asked for
// this REFER), as a request URI.
void ReferToRequestUri(CSipAddress& referTo, CStr& uri)
{
    CStr removed;
    referTo.RemoveParameter("method", removed);
    referTo.Format(uri, 2);
}

// The state check of the transfers, whose refusal names the state only.
bool IsTransferStateAllowed(const SessionCtxt& line, const CAllowedStates& allowed, const char* refusalFormat)
{
    if (allowed.Contains(line.mLineState))
        return true;
    LineLog()->LogError(Utils::LOG_CAT_ZHSIP, refusalFormat, CLineSet::GetLineStateName(line.mLineState));
    return false;
}

const CAllowedStates kTransferTargetStates{LINESTATE_OUTBOUNDNEGOTIATION, LINESTATE_CONNECTED,
                                           LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD};

const char* const kLineStateRefusal = "Line state error: CLineSet::AttendedTransfer: Line state= %s.\n";
const char* const kTargetStateRefusal = "Line state error: CLineSet::AttendedTransfer: Transfer line state= %s.\n";

// The REFER of an attended transfer: Refer-To the target's request URI
// naming the target's dialog in Replaces (or Join), Referred-By us.
uint32_t SendAttendedRefer(CLineSet& lineSet, SessionCtxt& line, SessionCtxt& target, bool useJoin)
{
    CSipMessage* refer = lineSet.NewInDialogRequest(line, "REFER");
    if (refer == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    lineSet.SetNewBranch(line, *refer, "_Ref");
    lineSet.SetOwnContact(*refer, line.mTransport);
    CStr dialog;
    CLineSet::EscapedDialogValue(target.mCallID.GetText(), target.mRemoteTag.GetText(), target.mLocalTag.GetText(),
                                 dialog);
    const int32_t referTo = useJoin ? refer->SetReferToJoinInfo(target.mRequestUri.GetText(), dialog.GetText())
                                    : refer->SetReferToReplacesInfo(target.mRequestUri.GetText(), dialog.GetText());
    if (referTo != 1 || refer->SetReferredByInfo(line.mLocalUri.GetText()) != 1)
        return FailBuilding(refer);
    const uint32_t sent = SendRefer(lineSet, line, refer);
    if (sent != kSuccessCode)
        return sent;
    line.mLineState = LINESTATE_OUTBOUNDTRANSFER;
    line.mReferState = kReferSent;
    line.mTransferMode = kTransferModeReplaces;
    return kSuccessCode;
}

// Splits a Referred-By text "uri;...qz-conference-id=X;...qz-conference-media=Y".
void SplitReferredBy(const char* text, CStr& uri, CStr& conferenceId, CStr& conferenceMedia)
{
    const std::string whole(text);
    size_t start = 0;
    bool first = true;
    while (start <= whole.size()) {
        size_t end = whole.find(';', start);
        if (end == std::string::npos)
            end = whole.size();
        const std::string piece = whole.substr(start, end - start);
        size_t at = std::string::npos;
        if (first)
            uri.Assign(piece.c_str());
        else if ((at = piece.find("qz-conference-id=")) != std::string::npos)
            conferenceId.Assign(piece.c_str() + at + std::strlen("qz-conference-id="));
        else if ((at = piece.find("qz-conference-media=")) != std::string::npos)
            conferenceMedia.Assign(piece.c_str() + at + std::strlen("qz-conference-media="));
        first = false;
        start = end + 1;
    }
}

// The out-of-dialog REFER of a reserved line: a new dialog with the
// number, the request URI completed with the proxy port, To the given URI
// completed with no port. Null (the line reset) when the connection or the
// request fails; `reason` tells which.
CSipMessage* NewOutOfDialogRefer(CLineSet& lineSet, SessionCtxt& line, const char* requestUri, const char* toUri,
                                 uint32_t& reason)
{
    if (!lineSet.OpenLineConnection(line)) {
        lineSet.ResetLine(&line);
        reason = LineSetFailure(kCannotSendMessage);
        return nullptr;
    }
    const int32_t number = lineSet.NextRequestNumber();
    lineSet.GenerateCallID(line, "_I");
    line.mRequestUri.Assign(requestUri);
    lineSet.CompleteCallUri(line.mRequestUri, lineSet.mProxyPort, false);
    CStr to(toUri);
    lineSet.CompleteCallUri(to, 0, false);
    line.mLocalCSeq = number;
    CSipMessage* refer = lineSet.NewLineRequest(line, "REFER", line.mRequestUri.GetText(), line.mLocalUri.GetText(),
                                                to.GetText(), number, nullptr);
    if (refer == nullptr) {
        lineSet.ResetLine(&line);
        reason = LineSetFailure(kCannotCreateRequest);
        return nullptr;
    }
    if (!line.mDisplayName.IsEmpty())
        refer->AddDisplayNameToFromHeader(line.mDisplayName.GetText());
    lineSet.SetNewFromTag(line, *refer);
    lineSet.SetNewBranch(line, *refer, "_I");
    lineSet.SetOwnContact(*refer, line.mTransport);
    refer->SetAllowedHeaders(lineSet.AllowedMethods());
    return refer;
}

// The sent out-of-dialog REFER's line waits for its answer.
void MarkOutboundRefer(SessionCtxt& line, CSipMessage* refer)
{
    line.mDialogType = DIALOGTYPE_REFER_OUTBOUND;
    line.mLineState = LINESTATE_OUTBOUNDREFER;
    line.mReferState = kReferSent;
    line.SetDialogRequest(refer);
}

} // namespace

uint32_t CLineSet::AttendedTransfer(int32_t lineId, int32_t targetLineId, uint8_t useJoin)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::AttendedTransfer(line Id= %d, transfer target line Id= %d, bUseJoin= %d\n", lineId,
                       targetLineId, useJoin);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsTransferStateAllowed(*line, {LINESTATE_CONNECTED}, kLineStateRefusal))
        return LineSetFailure(kLineStateMismatch);
    SessionCtxt* target = FindLine(targetLineId);
    if (target == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsTransferStateAllowed(*target, kTransferTargetStates, kTargetStateRefusal))
        return LineSetFailure(kLineStateMismatch);
    return SendAttendedRefer(*this, *line, *target, useJoin != 0);
}

uint32_t CLineSet::AttendedTransfer(SessionCtxt* line, SessionCtxt* target, uint8_t useJoin)
{
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::AttendedTransfer(line Id= %d, transfer target line Id= %d, bUseJoin= %d\n",
                       line->mLineID, target != nullptr ? target->mLineID : -1, useJoin);
    if (!IsTransferStateAllowed(*line, {LINESTATE_CONNECTED}, kLineStateRefusal))
        return LineSetFailure(kLineStateMismatch);
    if (target == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    // A target in another line set that still waits for its ACK is not
    // refused for its state: the transfer may be tried again once it is
    // connected.
    if (target->mLineState == LINESTATE_WAITINGFORACK)
        return LineSetFailure(kCannotSendMessage);
    if (!IsTransferStateAllowed(*target, kTransferTargetStates, kTargetStateRefusal))
        return LineSetFailure(kLineStateMismatch);
    return SendAttendedRefer(*this, *line, *target, useJoin != 0);
}

uint32_t CLineSet::UnattendedTransfer(int32_t lineId, const char* targetUri)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::UnattendedTransfer\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    CSipAddress received;
    const bool followsRefer = targetUri == nullptr && line->mObservingLineID != -1;
    if (followsRefer) {
        if (!ReadObservedReferTo(*this, *line, received))
            return LineSetFailure(kInvalidLineNumber);
        ReferToRequestUri(received, line->mRequestUri);
        CompleteCallUri(line->mRequestUri, mProxyPort, false);
    }
    if (!IsTransferStateAllowed(*line, {LINESTATE_CONNECTED, LINESTATE_OUTBOUNDTRANSFER},
                                "Line state error: CLineSet::UnattendedTransfer: Line state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);

    CSipMessage* refer = NewInDialogRequest(*line, "REFER");
    if (refer == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    // The dialog's REFER goes to the far end's target like every request of
    // the dialog; only a transfer that follows a received REFER names the
    // line's new request URI.
    if (followsRefer)
        refer->SetRequestUri(line->mRequestUri.GetText());
    SetNewBranch(*line, *refer, "_Ref");
    SetOwnContact(*refer, line->mTransport);
    if (refer->SetReferredByInfo(line->mLocalUri.GetText()) != 1)
        return FailBuilding(refer);
    if (followsRefer) {
        refer->BuildHeadersFromAddress(&received);
    } else {
        CStr referTo(targetUri);
        if (!line->mUui.IsEmpty()) {
            referTo.Append("?User-to-User=");
            referTo.Append(line->mUui.GetText());
            referTo.Append("%3Bencoding%3D");
            referTo.Append(line->mUuiEncoding.GetText());
        }
        if (refer->SetReferToInfo(referTo.GetText()) != 1)
            return FailBuilding(refer);
    }
    const uint32_t sent = SendRefer(*this, *line, refer);
    if (sent != kSuccessCode)
        return sent;
    line->mLineState = LINESTATE_OUTBOUNDTRANSFER;
    line->mReferState = kReferSent;
    line->mTransferMode = kTransferModeUnattended;
    return kSuccessCode;
}

uint32_t CLineSet::Refer(int32_t lineId, const char* requestUri, const char* referToUri, const char* targetDialog,
                         const char* referredBy, const char* replacesData)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Refer\n");
    if (IsBlank(requestUri))
        return LineSetFailure(kInvalidCallParameters);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (!IsStateAllowed(*line, {LINESTATE_RESERVED}, "Refer: Line <%d>. Incorrect state. Current state= %s.\n"))
        return LineSetFailure(kLineStateMismatch);

    uint32_t reason = kSuccessCode;
    CSipMessage* refer = NewOutOfDialogRefer(*this, *line, requestUri, requestUri, reason);
    if (refer == nullptr)
        return reason;
    CStr referredByUri(line->mLocalUri);
    CStr conferenceId;
    CStr conferenceMedia;
    if (!IsBlank(referredBy))
        SplitReferredBy(referredBy, referredByUri, conferenceId, conferenceMedia);

    int32_t referTo = 0;
    if (!IsBlank(replacesData)) {
        CStr callId;
        CStr fromTag;
        CStr toTag;
        ParseReplaces(replacesData, callId, fromTag, toTag);
        CStr dialog;
        EscapedDialogValue(callId.GetText(), toTag.GetText(), fromTag.GetText(), dialog);
        referTo = refer->SetReferToReplacesInfo(referToUri, dialog.GetText());
    } else {
        referTo = refer->SetReferToInfo(referToUri);
    }
    if (referTo != 1 || refer->SetReferredByInfo(referredByUri.GetText()) != 1)
        return FailBuilding(refer);
    if (!conferenceId.IsEmpty())
        refer->SetReferredByParam("qz-conference-id", conferenceId.GetText());
    if (!conferenceMedia.IsEmpty())
        refer->SetReferredByParam("qz-conference-media", conferenceMedia.GetText());
    if (!IsBlank(targetDialog))
        refer->SetTargetDialogHeader(targetDialog);
    const uint32_t sent = SendRefer(*this, *line, refer);
    if (sent != kSuccessCode)
        return sent;
    MarkOutboundRefer(*line, refer);
    return kSuccessCode;
}

uint32_t CLineSet::ReferFromRefer(int32_t lineId)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::ReferFromRefer\n");
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    if (line->mObservingLineID == -1)
        return LineSetFailure(kInvalidCallParameters);
    CSipAddress referTo;
    if (!ReadObservedReferTo(*this, *line, referTo))
        return LineSetFailure(kInvalidLineNumber);
    CStr toUri;
    referTo.Format(toUri, 1);
    CStr requestUri;
    ReferToRequestUri(referTo, requestUri);
    // A line that already sent its REFER does not send another.
    if (line->mDialogRequest != nullptr) {
        ResetLine(line);
        return LineSetFailure(kCannotCreateRequest);
    }

    uint32_t reason = kSuccessCode;
    CSipMessage* refer = NewOutOfDialogRefer(*this, *line, requestUri.GetText(), toUri.GetText(), reason);
    if (refer == nullptr)
        return reason;
    // The controlling party's embedded headers carry the Refer-To and any
    // other header it wants in this REFER.
    refer->BuildHeadersFromAddress(&referTo);
    if (refer->SetReferredByInfo(line->mLocalUri.GetText()) != 1)
        return FailBuilding(refer);
    const uint32_t sent = SendRefer(*this, *line, refer);
    if (sent != kSuccessCode)
        return sent;
    MarkOutboundRefer(*line, refer);
    return kSuccessCode;
}

} // namespace ZHSIP
