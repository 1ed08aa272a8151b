// The call and conference operations of the station. Each call request is
// refused with a WRN line until the controller places calls itself; the
// pending operations, the initial and last numbers are the sessions'.
#include "agent/control/ExtensionController.h"
#include "agent/control/SessionsManager.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

void Refused(const char* operation)
{
    WEQ_TRACE().SetLevel(4) << operation << " is not available on this station";
}

} // namespace

void CExtensionController::AnswerCall(int /*callId*/)
{
    Refused("AnswerCall");
}
void CExtensionController::HoldCall(int /*callId*/)
{
    Refused("HoldCall");
}
void CExtensionController::HoldConference(int /*conferenceId*/)
{
    Refused("HoldConference");
}
void CExtensionController::ResumeCall(int /*callId*/)
{
    Refused("ResumeCall");
}
void CExtensionController::ResumeConference(int /*conferenceId*/)
{
    Refused("ResumeConference");
}
void CExtensionController::JoinCall(int /*callId*/)
{
    Refused("JoinCall");
}
void CExtensionController::DropCall(int /*callId*/)
{
    Refused("DropCall");
}
void CExtensionController::DropParty(int /*participantId*/)
{
    Refused("DropParty");
}
void CExtensionController::MakeCall(int /*lineId*/, const QString& /*number*/)
{
    Refused("MakeCall");
}
void CExtensionController::TransferCall(int /*callId*/, int /*lineId*/, const QString& /*number*/, bool /*noHold*/)
{
    Refused("TransferCall");
}
void CExtensionController::Conference(int /*callId*/, int /*lineId*/, const QString& /*number*/, bool /*noHold*/)
{
    Refused("Conference");
}
void CExtensionController::CompleteTransfer(int /*firstId*/, int /*secondId*/)
{
    Refused("CompleteTransfer");
}
void CExtensionController::CompleteConference(int /*firstId*/, int /*secondId*/)
{
    Refused("CompleteConference");
}
void CExtensionController::SetMute(bool /*mute*/, bool /*remote*/)
{
    Refused("SetMute");
}
void CExtensionController::SetVolume(int /*volume*/)
{
    Refused("SetVolume");
}
void CExtensionController::PressButton(int /*button*/)
{
    Refused("PressButton");
}

std::shared_ptr<OperationDetails::BaseOperationDetails> CExtensionController::GetPendingOperation(int callId)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    return m_pSessionsManager->getPendingSessionOperation(callId);
}

void CExtensionController::ClearPendingOperation(int callId, bool /*notify*/)
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    m_pSessionsManager->clearPendingOperation(callId);
}

QString CExtensionController::getLastDialedNumber()
{
    com::qelto::sip::ZHSyncLockGuard guard(m_lock);
    return m_lastDialedNumber;
}
