// CLineSet: the requests of a relayed dialog forwarded to the linked line,
// and the responses that come back on that leg sent on to the first one.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/msg/CSipMessage.h"

#include <cstring>

namespace ZHSIP {

namespace {

// The request as it leaves on the linked line: our top Via, the linked
// line's remote target, the first Route (ours) gone. Without a branch the
// Via keeps none.
void AddressToLinkedLine(CLineSet& lineSet, const SessionCtxt& linked, CSipMessage& request, const char* branch)
{
    request.SetViaHdr(0, lineSet.mLocalAddress.GetText(), lineSet.mLocalPort, linked.mTransport);
    if (branch != nullptr)
        request.SetViaParam(0, "branch", branch);
    request.RemoveRouteHeader(0);
    request.SetRequestUri(linked.mRemoteContact.GetText());
}

} // namespace

uint32_t CLineSet::RequestRelay(CSipMessage* request, SessionCtxt* line, bool keepCopy)
{
    if (request == nullptr || line == nullptr)
        return LineSetFailure(kLineManagerError);
    SessionCtxt* linked = FindLine(line->mLinkedLineID);
    if (linked == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::RequestRelay -> no linked line!\n");
        ResetLine(line);
        return LineSetFailure(kLineManagerError);
    }
    CStr branch;
    GenerateBranch(branch, linked->mLineID, "_Pr");
    // The copy that leaves is a new client request, not the received one.
    CSipMessage* forwarded = CSipMessage::NewSipMessage();
    forwarded->CloneCSipMessage(*request);
    forwarded->SetTransaction(nullptr);
    AddressToLinkedLine(*this, *linked, *forwarded, branch.GetText());
    // A sent request becomes the linked line's last one; an ACK, or one
    // not sent, stays here.
    const bool isAck = std::strcmp(forwarded->GetMethodName(), "ACK") == 0;
    if (SendRequest(linked, forwarded, 1) != 0 || isAck)
        CSipMessage::DeleteSipMessage(forwarded);
    // Answered later, when the response comes back on the other leg.
    if (keepCopy)
        linked->KeepPendingRequestCopy(*request);
    return kSuccessCode;
}

uint32_t CLineSet::RelayCancel(CSipMessage* cancel, SessionCtxt* line)
{
    SessionCtxt* linked = FindLine(line->mLinkedLineID);
    if (linked == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::CanceRelay -> no linked line!\n");
        ResetLine(line);
        return LineSetFailure(kLineManagerError);
    }
    // A CANCEL travels in the branch of the INVITE it withdraws.
    CStr branch;
    if (line->mDialogRequest != nullptr)
        line->mDialogRequest->GetViaParam(0, "branch", branch);
    CSipMessage* forwarded = CSipMessage::NewSipMessage();
    forwarded->CloneCSipMessage(*cancel);
    forwarded->SetTransaction(nullptr);
    AddressToLinkedLine(*this, *linked, *forwarded, branch.IsEmpty() ? nullptr : branch.GetText());
    // The send frees the CANCEL.
    SendRequest(linked, forwarded, 1);
    return kSuccessCode;
}

uint32_t CLineSet::ResponseRelay(CSipMessage* response, SessionCtxt* line)
{
    if (response == nullptr || line == nullptr)
        return LineSetFailure(kLineManagerError);
    response->RemoveViaHeader(0);
    CSipMessage* request = line->mPendingRequest != nullptr ? line->mPendingRequest : line->mDialogRequest;
    if (SendResponse(line, response, request, 1) != 0) {
        ResetLine(line);
        return LineSetFailure(kNoSignalingConnection);
    }
    return kSuccessCode;
}

} // namespace ZHSIP
