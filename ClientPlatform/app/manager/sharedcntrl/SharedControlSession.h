#pragma once
// One shared-control dialog: outbound (this client controls the desk phone)
// or inbound (a controller drives this client). Its queue holds the XML texts
// to send; exactly one INFO is outstanding at a time.
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "manager/sharedcntrl/SharedControlQueue.h"

#include <cstdint>
#include <vector>

namespace Msg {
class CBaseMessage;
class CSignalBaseEvent;
class CRegisterApplicationRequest;
class CRegisterApplicationResponse;
} // namespace Msg

namespace Control {

class CSharedControlManager;

class CSharedControlSession {
public:
    enum Direction { OUTBOUND = 1, INBOUND = 2 };
    enum State {
        STATE_NEW = 0,
        STATE_UNREGISTERED = 1,
        STATE_CONNECTING = 4,
        STATE_CONNECTED = 5,
        STATE_ACTIVE = 6,
        STATE_FAILED = 7,
        STATE_TERMINATED = 8,
        STATE_DISCONNECTED = 9,
    };
    static constexpr int MAX_START_ATTEMPTS = 3;

    CSharedControlSession(CSharedControlManager& manager, int direction, int32_t lineId, int32_t clientId);
    ~CSharedControlSession();
    CSharedControlSession(const CSharedControlSession&) = delete;
    CSharedControlSession& operator=(const CSharedControlSession&) = delete;

    // With `paused`, the caller already made the pause before the INVITE
    // (outside the manager's lock).
    int StartSession(bool paused = false);
    // Whether StartSession would send an INVITE (not already running).
    bool WouldStart() const { return m_state < 2 || m_state > STATE_ACTIVE; }
    int StartInboundSession();
    void Terminate();
    void Suspend();
    int Restart();
    int SendRequest(const Utils::CStringW& text, bool atFront);
    bool AddToQueue(const Utils::CStringW& text, bool atFront);
    void SendNextRequest();
    void CleanSessionQueue();
    int ReflectMessage(int category, const Utils::CStringW& text);
    void SendHeartbeat();
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event);

    int32_t GetLineId() const { return m_lineId; }
    int32_t GetClientId() const { return m_clientId; }
    int GetState() const { return m_state; }
    int GetDirection() const { return m_direction; }
    bool IsAwaitingResponse() const { return m_awaitingResponse; }
    int GetStartAttempts() const { return m_startAttempts; }
    const Utils::CStringW& GetRemoteUri() const { return m_remoteUri; }
    const std::vector<int>& GetCategories() const { return m_categories; }
    size_t GetQueueSize() const { return m_queue.GetCount(); }
    void SetAddresses(const Utils::CStringW& localContact, const Utils::CStringW& remote);

private:
    void ProcessRemoteConnectionEvent();
    void ProcessRemoteErrorEvent(int32_t responseCode);
    void ProcessInfoResponseEvent(int32_t responseCode, const Utils::CStringW& reason);
    void ProcessRemoteInfoEvent(const Utils::CStringW& body);
    void ProcessRegisterApplicationRequest(const Msg::CRegisterApplicationRequest& request);
    void ProcessRegisterApplicationResponse(const Msg::CRegisterApplicationResponse& response);
    // Disconnects, cleans the queue and starts a new dialog (a 481 INFO
    // response and a restart).
    int Redial();

    com::qelto::sip::ZHSyncLock m_lock;
    CSharedControlManager& m_manager;
    CSharedControlQueue m_queue;
    int32_t m_lineId;
    int32_t m_clientId;
    Utils::CStringW m_localContactUri;
    Utils::CStringW m_remoteUri;
    std::vector<int> m_categories;
    int m_state = STATE_NEW;
    int m_direction;
    bool m_awaitingResponse = false;
    int m_startAttempts = 0;
};

} // namespace Control
