// Stub definitions so that the library links until the call session's
// signal-event handling, ending and failure are written here.
#include "manager/session/CallSession.h"

namespace Control {

void CCallSession::OnSignalingEvent(const Msg::CSignalBaseEvent&) {}
int32_t CCallSession::OnSignalingEvent(const Msg::CSignalSessionEvent&) { return 0; }
int32_t CCallSession::ProcessRemoteAlertEvent(const Msg::CSignalRemoteAlertEvent&) { return 0; }
int32_t CCallSession::ProcessRemoteConnectionEvent(const Msg::CSignalRemoteConnectEvent&) { return 0; }
int32_t CCallSession::ProcessRemoteDisconnectionEvent(const Msg::CSignalRemoteDisconnectEvent&) { return 0; }
int32_t CCallSession::ProcessLocalDisconnectionEvent(const Msg::CSignalLocalDisconnectEvent&) { return 0; }
int32_t CCallSession::ProcessErrorEvent(const Msg::CSignalRemoteErrorEvent&) { return 0; }
bool CCallSession::End() { return End(true); }
bool CCallSession::End(bool) { return true; }

} // namespace Control
