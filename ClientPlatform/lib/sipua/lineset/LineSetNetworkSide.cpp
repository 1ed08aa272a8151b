// The network-side handlers a line set does not handle yet: each logs the
// message it was given and leaves it to the line manager, which deletes it.
#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/LineSetLog.h"

namespace ZHSIP {

namespace {

void LogNotHandled(const char* handler, int32_t lineId)
{
    LineLog()->LogInfo(Utils::LOG_CAT_ZHSIP, "CLineSet::%s: not handled for lineID <%d>\n", handler, lineId);
}

} // namespace

void CLineSet::RequestRegister(int32_t lineId, const char*, CSipMessage*) { LogNotHandled("RequestRegister", lineId); }
void CLineSet::RequestSubscribe(int32_t lineId, CSipMessage*) { LogNotHandled("RequestSubscribe", lineId); }
void CLineSet::RequestNewSubscribe(const char*, CSipMessage*) { LogNotHandled("RequestNewSubscribe", -1); }
void CLineSet::RequestReInvite(int32_t lineId, CSipMessage*) { LogNotHandled("RequestReInvite", lineId); }
void CLineSet::RequestNewInvite(const char*, CSipMessage*) { LogNotHandled("RequestNewInvite", -1); }
void CLineSet::RequestPublish(int32_t lineId, const char*, CSipMessage*) { LogNotHandled("RequestPublish", lineId); }

void CLineSet::RequestUpdate(int32_t lineId, CSipMessage*) { LogNotHandled("RequestUpdate", lineId); }
void CLineSet::RequestAck(int32_t lineId, CSipMessage*) { LogNotHandled("RequestAck", lineId); }
void CLineSet::RequestNotify(int32_t lineId, CSipMessage*) { LogNotHandled("RequestNotify", lineId); }
void CLineSet::RequestUnSolicitedNotify(CSipMessage*) { LogNotHandled("RequestUnSolicitedNotify", -1); }
void CLineSet::RequestBye(int32_t lineId, CSipMessage*) { LogNotHandled("RequestBye", lineId); }
void CLineSet::RequestCancel(int32_t lineId, CSipMessage*) { LogNotHandled("RequestCancel", lineId); }
void CLineSet::RequestInfo(int32_t lineId, CSipMessage*) { LogNotHandled("RequestInfo", lineId); }
void CLineSet::RequestPrack(int32_t lineId, CSipMessage*) { LogNotHandled("RequestPrack", lineId); }

void CLineSet::MessageResponse(CSipMessage*, int32_t lineId, int32_t, const char*) { LogNotHandled("MessageResponse", lineId); }
void CLineSet::ByeResponse(CSipMessage*, int32_t lineId, int32_t, const char*) { LogNotHandled("ByeResponse", lineId); }
void CLineSet::CancelResponse(CSipMessage*, int32_t lineId, int32_t, const char*) { LogNotHandled("CancelResponse", lineId); }
void CLineSet::InfoResponse(CSipMessage*, int32_t lineId, int32_t, const char*) { LogNotHandled("InfoResponse", lineId); }
void CLineSet::ReferResponse(CSipMessage*, int32_t lineId, int32_t, const char*) { LogNotHandled("ReferResponse", lineId); }
void CLineSet::OptionsResponse(CSipMessage*, int32_t lineId, int32_t, const char*) { LogNotHandled("OptionsResponse", lineId); }
void CLineSet::NotifyResponse(CSipMessage*, int32_t lineId, int32_t, const char*) { LogNotHandled("NotifyResponse", lineId); }

} // namespace ZHSIP
