#pragma once
// ExtAppAPI::CExtAppContext: one connected client: its connection and reader
// thread, its accepted registration and version, and the call creation it
// waits for. Guarded by the manager's lock; always held by shared pointer.
#include "core/base/Event.h"
#include "core/net/IPCReceiver.h"
#include "external/extapp/ExtAppRequests.h"

#include <memory>

namespace ExtAppAPI {

class CExtAppContext {
public:
    explicit CExtAppContext(std::shared_ptr<Utils::CIPCSocket> connection);
    ~CExtAppContext();
    CExtAppContext(const CExtAppContext&) = delete;
    CExtAppContext& operator=(const CExtAppContext&) = delete;

    void SetReceiver(std::unique_ptr<Utils::CIPCReceiver> receiver) { m_receiver = std::move(receiver); }

    bool IsRegistered() const { return m_registration != nullptr; }
    const std::shared_ptr<CExternalAppRegisterRequest>& GetRegistration() const { return m_registration; }
    void SetRegistration(const std::shared_ptr<CExternalAppRegisterRequest>& registration);
    int GetVersion() const { return m_version; }
    int GetClientId() const { return m_clientId; }

    bool IsClosed() const { return m_closed; }
    void MarkClosed() { m_closed = true; }
    // Empty once closed.
    std::shared_ptr<Utils::CIPCSocket> GetConnection() const { return m_connection; }

    // The call creation: the request id waited for, the connection id the
    // core gave, and the signal that it answered.
    void StartPending(int requestId);
    bool IsPendingRequest(int requestId) const { return m_pendingRequestId != -1 && m_pendingRequestId == requestId; }
    void CompletePending(int connectionId);
    void FailPending();
    void ResetPending();
    int GetCreatedConnectionId() const { return m_createdConnectionId; }
    // Waits for the signal; true when it came within the milliseconds.
    bool WaitPending(uint32_t milliseconds) { return m_creation.Wait(milliseconds) == Utils::CEvent::WAIT_SIGNALLED; }

    // Closes the connection, which ends the reader's loop after the message
    // in hand, and hands the reader over: its owner destroys it once its
    // thread has ended (never from that thread, and never while a lock the
    // reader waits for is held).
    std::unique_ptr<Utils::CIPCReceiver> Close();

private:
    std::unique_ptr<Utils::CIPCReceiver> m_receiver;
    std::shared_ptr<CExternalAppRegisterRequest> m_registration;
    int m_clientId = -1;
    bool m_closed = false;
    int m_createdConnectionId = -1;
    int m_pendingRequestId = -1;
    Utils::CEvent m_creation;
    int m_version = 0;
    std::shared_ptr<Utils::CIPCSocket> m_connection;
};

using ContextPtr = std::shared_ptr<CExtAppContext>;

} // namespace ExtAppAPI
