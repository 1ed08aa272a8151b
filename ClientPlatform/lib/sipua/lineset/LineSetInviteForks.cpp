// CLineSet: a forked INVITE answered by more than one branch. The line keeps
// the dialog of the first 2xx; a 2xx from another branch opens a dialog of
// its own, which is acknowledged and ended at once so that the far end of
// that branch does not stay connected.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

bool CLineSet::HoldsAnsweredInvite(const SessionCtxt& line)
{
    if ((line.mDialogType & kDialogKindMask) != DIALOGTYPE_INVITE_OUTBOUND || line.mRemoteTag.IsEmpty())
        return false;
    // While the INVITE (or a re-INVITE) is negotiated, a 2xx is the one that
    // answers it; a relaying line hands every response on.
    const int32_t state = line.mLineState;
    return state != LINESTATE_OUTBOUNDNEGOTIATION && state != LINESTATE_CANCELPENDING &&
           state != LINESTATE_OUTBOUNDNEGOTIATION_PRRESP_RECVD && state != LINESTATE_WAITINGFORPRACKRESPONSE &&
           state != LINESTATE_RELAYINVITE;
}

bool CLineSet::IsOtherForkAnswer(const SessionCtxt& line, CSipMessage& response, int32_t code)
{
    if (code < 200 || code >= 300 || line.mDialogRequest == nullptr || !HoldsAnsweredInvite(line))
        return false;
    if (response.GetCSeqNum() != line.mDialogRequest->GetCSeqNum())
        return false;
    CStr toTag;
    response.GetToTag(toTag);
    return !IsBlank(toTag.GetText()) && !line.mRemoteTag.IsEqual(toTag.GetText());
}

void CLineSet::EndOtherForkDialog(CSipMessage* response, SessionCtxt& line)
{
    CStr toTag;
    response->GetToTag(toTag);
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP,
                       "CLineSet::EndOtherForkDialog: line <%d> keeps its dialog; the 2xx of tag <%s> is ended\n",
                       line.mLineID, toTag.GetText());
    // A record of that branch's dialog for the ACK and the BYE alone: it is
    // in no list, so its answers and time-outs find no line.
    SessionCtxt fork(this);
    fork.mLineState = LINESTATE_CONNECTED;
    fork.mCallID = line.mCallID;
    fork.mLocalTag = line.mLocalTag;
    fork.mRemoteTag.Assign(toTag.GetText());
    fork.mTransport = line.mTransport;
    fork.mLocalCSeq = response->GetCSeqNum();
    CSipMessage* request = CSipMessage::NewSipMessage();
    request->CloneCSipMessage(*line.mDialogRequest);
    request->SetToTag(toTag.GetText());
    SetDialogRouteFromResponse(request, response);
    fork.SetDialogRequest(request);
    if (ExtractRemoteTargetAndRoute(response, &fork, false) == 0) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::EndOtherForkDialog: no target for the 2xx of tag <%s>\n",
                            toTag.GetText());
        return;
    }
    GenerateACK(&fork, request, true, toTag.GetText());
    CSipMessage* bye = NewInDialogRequest(fork, "BYE");
    if (bye == nullptr)
        return;
    SetNewBranch(fork, *bye, "_B");
    if (SendRequest(&fork, bye, 0) != 0)
        CSipMessage::DeleteSipMessage(bye);
}

} // namespace ZHSIP
