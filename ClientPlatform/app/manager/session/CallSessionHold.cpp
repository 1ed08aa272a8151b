// Stub definitions so that the library links until hold, transfer,
// pending requests, identity reading and INFO are written here.
#include "manager/session/CallSession.h"

#include "manager/message/BaseMessage.h"

namespace Control {

int32_t CCallSession::Hold(bool, int32_t, int32_t, const Utils::CStringW&, const Utils::CStringW&, bool) { return 0; }
int32_t CCallSession::Unhold(bool, const Utils::CStringW&, const Utils::CStringW&, bool) { return 0; }
int32_t CCallSession::AttendedTransfer(CCallSession*, bool, bool) { return 0; }
int32_t CCallSession::UnattendedTransfer(const Utils::CStringW&) { return 0; }
void CCallSession::OnTransferPartnerNotice(int32_t, const Utils::CStringW&) {}
int32_t CCallSession::StartToTransferTarget(int32_t, int32_t, const Utils::CStringW&, const Utils::CStringW&)
{
    return -1;
}
int32_t CCallSession::StartToTransferTarget(const SAttendedTransferRecord&) { return -1; }
int32_t CCallSession::StartToOODTransferTarget(int32_t, const Utils::CStringW&) { return -1; }
void CCallSession::SetTransferRequest(std::unique_ptr<Msg::CBaseMessage> request)
{
    m_transferRequest = std::move(request);
}
Msg::CBaseMessage* CCallSession::QueuePendingRequest(const Msg::CBaseMessage&) { return nullptr; }
std::unique_ptr<Msg::CBaseMessage> CCallSession::DequeuePendingRequest() { return std::move(m_cachedRequest); }
Utils::CStringW CCallSession::ReadContactURL(const Utils::CArray<Msg::CURLData>&,
                                             const Utils::CArray<Msg::CURLData>&, const Utils::CStringW& fallback,
                                             bool&)
{
    return fallback;
}
void CCallSession::ReadRemoteDisplayName(const Utils::CArray<Msg::CURLData>&, const Utils::CArray<Msg::CURLData>&,
                                         const Utils::CStringW&, int32_t, const Utils::CStringW&)
{
}
bool CCallSession::UpdateRemoteContact(const Utils::CStringW&) { return false; }
bool CCallSession::UpdateCallData(const Utils::CStringW&, const Utils::CStringW&, const Utils::CStringW&,
                                  const CUserToUserInformation&)
{
    return false;
}
int32_t CCallSession::ProcessRemoteUpdateContactInfoEvent(const Msg::CSignalRemoteUpdateContactInfoEvent&)
{
    return 0;
}
int32_t CCallSession::ProcessRemoteInfoEvent(const Msg::CSignalRemoteInfoEvent&) { return 0; }
int32_t CCallSession::ProcessReferNotificationEvent(const Msg::CSignalReferNotificationEvent&) { return 0; }
int32_t CCallSession::ProcessReferResponseEvent(const Msg::CSignalReferResponseEvent&) { return 0; }
Utils::CStringW CCallSession::GetDialogId() const { return Utils::CStringW(); }
Utils::CStringW CCallSession::GetStoredDialogId() const { return Utils::CStringW(); }
bool CCallSession::IsFocusOrBridge() const { return false; }
bool CCallSession::SendData(const Utils::CStringW&, int32_t) { return false; }
void CCallSession::SetHeldSessionReferenceA(int32_t) {}
void CCallSession::SetHeldSessionReferenceB(int32_t) {}
void CCallSession::ClearHeldSessionReferences() {}

} // namespace Control
