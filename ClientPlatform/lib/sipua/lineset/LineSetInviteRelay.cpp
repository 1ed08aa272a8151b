// CLineSet: the responses to an INVITE the line relays for its linked line.
// Each goes on to the other leg; a final refusal, or a 2xx whose route the
// relay does not stay on, ends the relay. The first To tag of a relayed
// dialog joins both legs.
#include "sipua/lineset/LineSet.h"

#include "core/base/LogCategories.h"
#include "sipua/lineset/LineSetLog.h"
#include "sipua/lineset/SessionCtxt.h"

#include "sipua/msg/CSipMessage.h"
#include "sipua/support/Text.h"

namespace ZHSIP {

void CLineSet::InviteResponseRelay(CSipMessage* response, SessionCtxt* line, int32_t code)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseRelay\n");
    // The top Via is ours.
    response->RemoveViaHeader(0);
    SessionCtxt* linked = FindLine(line->mLinkedLineID);
    if (linked == nullptr) {
        LineLog()->LogError(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseRelay -> no linked line!\n");
        ResetLine(line);
        return;
    }
    if (line->mPendingRequest != nullptr) {
        SendResponse(linked, response, line->mPendingRequest, 1);
        return;
    }

    CSipMessage* invite = line->mDialogRequest;
    CStr toTag;
    TakeRelayToTag(response, line, linked, toTag);

    bool ends = false;
    if (code >= 300) {
        GenerateACK(line, invite, false, toTag.GetText());
        ends = true;
    } else if (code >= 200) {
        ends = !IsRecordRouteEnabled(response, line) || ComputeRelayRouteSet(response, line) == 0;
    }
    SendResponse(linked, response, linked->mDialogRequest, 1);
    if (ends) {
        LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::InviteResponseRelay -> Session %d ended\n", line->mLineID);
        ResetLine(line);
    }
}

void CLineSet::TakeRelayToTag(CSipMessage* response, SessionCtxt* line, SessionCtxt* linked, CStr& toTag)
{
    response->GetToTag(toTag);
    CSipMessage* request = line->mDialogRequest;
    if (request == nullptr)
        return;
    CStr requestToTag;
    request->GetToTag(requestToTag);
    if (!requestToTag.IsEmpty())
        return;
    line->mRemoteTag.Assign(toTag.GetText());
    if (IsBlank(toTag.GetText()))
        return;
    request->SetToTag(toTag.GetText());
    linked->mLocalTag.Assign(toTag.GetText());
    if (linked->mDialogRequest != nullptr)
        linked->mDialogRequest->SetFromTag(toTag.GetText());
}

} // namespace ZHSIP
