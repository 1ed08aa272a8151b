// The extension controller's accessors over the sessions manager; the
// locked ones hold the controller's lock around the call.
#include "agent/control/ExtensionController.h"
#include "agent/control/SessionsManager.h"

using Guard = com::qelto::sip::ZHSyncLockGuard;

ISessionsManager& CExtensionController::sessions()
{
    return *m_pSessionsManager;
}

int CExtensionController::getActiveCallId()
{
    Guard guard(m_lock);
    return m_pSessionsManager->getActiveCallId();
}

int CExtensionController::getFreeCallAppearanceId()
{
    Guard guard(m_lock);
    return m_pSessionsManager->getFreeCallAppearanceId();
}

int CExtensionController::getHeldCallId()
{
    return m_pSessionsManager->getHeldCallId();
}

int CExtensionController::getOutgoingCallId()
{
    return m_pSessionsManager->getOutgoingCallId();
}

int CExtensionController::getRingingCallId()
{
    return m_pSessionsManager->getRingingCallId();
}

SessionDetails CExtensionController::getSessionDetails(int callId)
{
    Guard guard(m_lock);
    return m_pSessionsManager->getSessionDetails(callId);
}

QList<SessionDetails> CExtensionController::getSessionDetailsList()
{
    Guard guard(m_lock);
    return m_pSessionsManager->getSessionDetailsList();
}

bool CExtensionController::hasRingingSession()
{
    Guard guard(m_lock);
    return m_pSessionsManager->hasRingingSession();
}

bool CExtensionController::isAllSessionsIdle()
{
    Guard guard(m_lock);
    return m_pSessionsManager->isAllSessionsIdle();
}

bool CExtensionController::isActiveCallKXZ()
{
    Guard guard(m_lock);
    return m_pSessionsManager->isActiveCallKXZ();
}

bool CExtensionController::hasCallNotOnHold()
{
    Guard guard(m_lock);
    return anySessionNotHeld();
}

bool CExtensionController::isMoreThanOneHeldCall()
{
    return m_pSessionsManager->isMoreThanOneHeldCall();
}

int CExtensionController::getConsultOperationForActiveCall()
{
    return m_pSessionsManager->getConsultOperationForActiveCall();
}

int CExtensionController::getConferenceOfSession(int connectionId)
{
    return m_pSessionsManager->getConferenceIdBySession(connectionId);
}

std::shared_ptr<OperationDetails::BaseOperationDetails>
CExtensionController::getPendingSessionOperation(int connectionId)
{
    return m_pSessionsManager->getPendingSessionOperation(connectionId);
}

bool CExtensionController::isSessionHeld(int connectionId)
{
    return m_pSessionsManager->isSessionHeld(connectionId);
}

void CExtensionController::setPendingSessionOperation(int connectionId,
                                                      std::shared_ptr<OperationDetails::BaseOperationDetails> operation)
{
    m_pSessionsManager->setPendingSessionOperation(connectionId, std::move(operation));
}

void CExtensionController::setSessionOperation(int connectionId, int operation)
{
    m_pSessionsManager->setSessionOperation(connectionId, operation);
}

void CExtensionController::AddWorkCodeToSession(int callId, const QString& code)
{
    Guard guard(m_lock);
    m_pSessionsManager->addWorkCodeToSession(callId, code);
}

void CExtensionController::setSessionToWaitConsult(int connectionId)
{
    m_pSessionsManager->setActiveSessionToWaitConsult(connectionId);
}
