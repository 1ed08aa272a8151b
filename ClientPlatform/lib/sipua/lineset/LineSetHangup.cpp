// CLineSet: the user's hang-up of a line: BYE for an established or
// answered call, CANCEL for a call still ringing at the far end, or just the
// line's end where nothing needs to be said.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

#include <cstring>

namespace ZHSIP {

namespace {

// The CANCEL of the line's INVITE: its branch, its CSeq, no To tag.
CSipMessage* NewCancel(CLineSet& lineSet, SessionCtxt& line)
{
    CSipMessage* invite = line.mDialogRequest;
    CSipMessage* cancel = CSipMessage::NewSipMessage();
    if (cancel == nullptr || invite == nullptr ||
        cancel->CreateRequest(invite, "CANCEL", lineSet.mLocalAddress.GetText(), lineSet.mLocalPort, line.mTransport,
                              line.mLocalCSeq, nullptr) != 1) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::Hangup: cannot create the CANCEL for line <%d>\n",
                            line.mLineID);
        CSipMessage::DeleteSipMessage(cancel);
        return nullptr;
    }
    CStr branch;
    invite->GetViaParam(0, "branch", branch);
    cancel->SetViaParam(0, "branch", branch.GetText());
    cancel->ClearToTag();
    line.mLineState = LINESTATE_CANCELPENDING;
    return cancel;
}

CSipMessage* NewBye(CLineSet& lineSet, SessionCtxt& line, const CStr& branch)
{
    CSipMessage* bye = lineSet.NewInDialogRequest(line, "BYE");
    if (bye == nullptr)
        return nullptr;
    bye->SetViaParam(0, "branch", branch.GetText());
    line.mLineState = LINESTATE_BYEPENDING;
    return bye;
}

} // namespace

uint32_t CLineSet::Hangup(int32_t lineId, uint8_t localOnly)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Hangup<line ID %d>\n", lineId);
    SessionCtxt* line = FindLine(lineId);
    if (line == nullptr)
        return LineSetFailure(kInvalidLineNumber);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::Hangup: Line <%d>. Current line state= %s.\n", lineId,
                       GetLineStateName(line->mLineState));
    if (line->mLineState == LINESTATE_RESERVED || line->mLineState == LINESTATE_TERMINATED || mLinkDown != 0) {
        ResetLine(line);
        return kSuccessCode;
    }
    StopTimer(line);
    CSipMessage::DeleteSipMessage(line->mLastResponse);
    CStr branch;
    GenerateBranch(branch, lineId, "_B");

    if (line->mLineState == LINESTATE_MEDIAQUERY)
        line->mLineState = LINESTATE_CONNECTED;
    CSipMessage* bye = nullptr;
    CSipMessage* cancel = nullptr;
    const bool pending = line->mPendingRequest != nullptr;
    switch (line->mLineState) {
    case LINESTATE_CONNECTED:
    case LINESTATE_WAITINGFORACK:
    case LINESTATE_OUTBOUNDTRANSFER:
    case LINESTATE_INBOUNDTRANSFER:
        bye = NewBye(*this, *line, branch);
        break;
    case LINESTATE_OUTBOUNDNEGOTIATION:
        if (pending) {
            bye = NewBye(*this, *line, branch);
            break;
        }
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                           "CLineSet::Hangup: Line <%d>. Current state= %s   Cannot send cancel out because no "
                           "provisional response received. Marking the session for deletion.\n",
                           lineId, GetLineStateName(line->mLineState));
        line->mCancelOnProvisional = 1;
        return kSuccessCode;
    case LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD:
        if (pending)
            bye = NewBye(*this, *line, branch);
        else
            cancel = NewCancel(*this, *line);
        break;
    case LINESTATE_WAITINGFORPRACKRESPONSE:
        line->SetLastPrack(nullptr);
        cancel = NewCancel(*this, *line);
        break;
    case LINESTATE_MEDIAOFFER:
        Deny(lineId, 400, "Terminated");
        return kSuccessCode;
    case LINESTATE_OUTBOUNDIM:
        if (!IsBlank(line->mRequestUri.GetText()))
            line->mLineState = LINESTATE_TERMINATED;
        return kSuccessCode;
    case LINESTATE_OUTBOUNDINFO:
    case LINESTATE_SUBSCRIBEPENDING:
    case LINESTATE_OUTBOUNDREFER:
        line->mLineState = LINESTATE_TERMINATED;
        return kSuccessCode;
    case LINESTATE_OPTIONS_IN_PROGRESS:
        line->mLineState = LINESTATE_TERMINATED;
        ResetLine(line);
        return kSuccessCode;
    default:
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::Hangup: Line <%d>. Incorrect State. Current state= %s.\n",
                            lineId, GetLineStateName(line->mLineState));
        return LineSetFailure(kLineStateMismatch);
    }
    if (bye == nullptr && cancel == nullptr)
        return LineSetFailure(kCannotCreateRequest);
    return localOnly != 0 ? CompleteLocally(lineId, bye != nullptr ? bye : cancel) : SendEnding(line, bye, cancel);
}

uint32_t CLineSet::CompleteLocally(int32_t lineId, CSipMessage* request)
{
    // The far end is not told: the request's handler sees the 200 it would
    // have answered.
    const bool isBye = std::strcmp(request->GetMethodName(), "BYE") == 0;
    CSipMessage ok;
    if (ok.CreateResponse(200, "OK", request) == 1) {
        if (isBye)
            ByeResponse(&ok, lineId, 200, "OK");
        else
            CancelResponse(&ok, lineId, 200, "OK");
    }
    CSipMessage::DeleteSipMessage(request);
    return kSuccessCode;
}

uint32_t CLineSet::SendEnding(SessionCtxt* line, CSipMessage* bye, CSipMessage* cancel)
{
    int32_t sent = 0;
    if (cancel != nullptr) {
        // The CANCEL belongs to the INVITE's transaction; SendRequest frees it.
        cancel->SetTransaction(line->mDialogRequest->GetTransaction());
        sent = SendRequest(line, cancel, 1);
    } else {
        sent = SendRequest(line, bye, 0);
        if (sent != 0)
            CSipMessage::DeleteSipMessage(bye);
    }
    if (sent != 0) {
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    return kSuccessCode;
}

} // namespace ZHSIP
