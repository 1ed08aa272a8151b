/*
 * Keeps the state of one client connection and tracks its call creation as a cycle: StartPending
 * arms the signal, CompletePending or FailPending sets it, and ResetPending clears everything for
 * the next request.
 */
#include "external/extapp/ExtAppContext.h"

namespace ExtAppAPI {

CExtAppContext::CExtAppContext(std::shared_ptr<Utils::CIPCSocket> connection) : m_connection(std::move(connection))
{
}

CExtAppContext::~CExtAppContext()
{
    // A reader not handed over ends here, waited for.
    Close().reset();
}

void CExtAppContext::SetRegistration(const std::shared_ptr<CExternalAppRegisterRequest>& registration)
{
    m_registration = registration;
    m_version = registration ? registration->GetVersion() : 0;
}

void CExtAppContext::StartPending(int requestId)
{
    m_createdConnectionId = -1;
    m_pendingRequestId = requestId;
    m_creation.Reset();
}

void CExtAppContext::CompletePending(int connectionId)
{
    m_createdConnectionId = connectionId;
    m_pendingRequestId = -1;
    m_creation.Set();
}

// Wakes the waiter just as success does; the connection id of -1 tells it that no call was
// created.
void CExtAppContext::FailPending()
{
    m_createdConnectionId = -1;
    m_pendingRequestId = -1;
    m_creation.Set();
}

void CExtAppContext::ResetPending()
{
    m_createdConnectionId = -1;
    m_pendingRequestId = -1;
    m_creation.Reset();
}

std::unique_ptr<Utils::CIPCReceiver> CExtAppContext::Close()
{
    m_closed = true;
    if (m_connection)
        m_connection->Close();
    // Without its socket the context no longer matches a lookup by connection. A second Close
    // returns an empty pointer.
    m_connection.reset();
    return std::move(m_receiver);
}

} // namespace ExtAppAPI
