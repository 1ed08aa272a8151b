// Construction of call sessions, ringing, answering and feature indications.
#include "manager/session/CallSession.h"

#include "manager/message/BaseMessage.h"
#include "message/SignalSessionEvents.h"

namespace Control {

CCallSession::CCallSession(ISessionObserver*, ISessionHelper*, const Utils::CStringW&, const Utils::CStringW&,
                           const Utils::CStringW&, int32_t, const Utils::CStringW&, int32_t, int32_t, bool)
{
}
CCallSession::CCallSession(ISessionObserver*, ISessionHelper*, const Utils::CStringW&, const Utils::CStringW&,
                           int32_t, const Utils::CStringW&, int32_t, bool)
{
}
CCallSession::CCallSession(ISessionObserver*, ISessionHelper*, const Msg::CSignalIncomingCallEvent&, bool, int32_t) {}
CCallSession::~CCallSession() = default;
int32_t CCallSession::Reserve() { return -1; }
int32_t CCallSession::StartRinging(const Utils::CArray<Utils::CStringW>&, int32_t) { return 0; }
int32_t CCallSession::GetRingType(const Utils::CArray<Utils::CStringW>&) { return 0; }
Utils::CStringW CCallSession::GetAlertType(const Utils::CArray<Utils::CStringW>&) { return Utils::CStringW(); }
int32_t CCallSession::GetAlertTypeCode(const Utils::CArray<Utils::CStringW>&) { return -1; }
void CCallSession::GetDisplayInfoFromRing(const Utils::CArray<Utils::CStringW>&) {}
void CCallSession::Ignore() {}
int32_t CCallSession::Answer(int32_t, const Utils::CStringW&) { return 1; }
int32_t CCallSession::Answer(const SReplacesRecord&) { return 1; }
bool CCallSession::Deny(int32_t, const Utils::CStringW&) { return false; }
int32_t CCallSession::Redirect(const Utils::CStringW&) { return 61; }
int32_t CCallSession::StartToRedirectTarget(int32_t) { return -1; }
int32_t CCallSession::StartToScreenTarget(int32_t) { return -1; }
void CCallSession::EndFeatureIndications(int32_t) {}
void CCallSession::ReportFeatureState(const Utils::CStringW&) {}
void CCallSession::GenerateEndedEvent() {}
void CCallSession::GenerateEstablishedEvent() {}
void CCallSession::GenerateUpdatedEvent() {}
void CCallSession::GenerateFailedEvent(int32_t, int32_t) {}
void CCallSession::LogSessionInfo() const {}
int32_t CCallSession::MediaFlagsForType(int32_t) { return 0; }
Utils::CStringW CCallSession::MediaTypeName(int32_t) { return Utils::CStringW(); }
void CCallSession::StampCreationTime() {}

} // namespace Control
