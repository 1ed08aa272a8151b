#pragma once
// The desk-phone shared-control manager: it links this client and a desk
// phone on the same extension through one SIP dialog, over which catalogue
// messages travel as XML in INFO bodies. In desk-phone mode this client
// controls the phone (outbound session, heartbeat supervision); otherwise it
// accepts a controller's session from the user's own device and reflects its
// events to it. Its own listener thread delivers the messages; a recursive
// lock guards the state and the session list.
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"
#include "manager/session/SessionTiming.h"
#include "manager/sharedcntrl/SharedControlPorts.h"
#include "manager/sharedcntrl/SharedControlQueue.h"
#include "manager/signal/MasterPorts.h"

#include <memory>
#include <vector>

class ISignalInterface;

namespace Msg {
class CBaseRequest;
class CSignalBaseEvent;
class CSignalSCIncomingSessionEvent;
} // namespace Msg

namespace Control {

class CSharedControlSession;

struct CSharedControlSetup {
    ISCSignalingSource* signaling = nullptr;
    ISleeper* sleeper = nullptr; // the real one when none is given
    bool deskPhoneMode = false;  // LoginMode 2: this client controls the phone
    // The user's own address of record ("user@host"); an inbound session is
    // accepted only from it.
    Utils::CStringW ownAddressOfRecord;
};

class CSharedControlManager : public IMessageListenerObserver, public ISharedControlManager {
public:
    enum State {
        STATE_NONE = 0,
        STATE_INITIALIZED = 1,
        STATE_ACTIVE = 2,
        STATE_CLEANUP = 3,
        STATE_HELD = 4,
        STATE_ACTIVATING = 5
    };
    enum TimerId {
        HEARTBEAT_TIMER = 52,
        HEARTBEAT_REQUEST_TIMER = 53,
        SC_MESSAGE_TIMER = 54,
        SC_INVITE_MESSAGE_TIMER = 55,
        REG_EVENT_RESET_TIMER = 58
    };
    // InfoResponseReceived's answer when the dialog is gone.
    static constexpr int INFO_DIALOG_GONE = 21001;

    explicit CSharedControlManager(const CSharedControlSetup& setup);
    ~CSharedControlManager() override;
    CSharedControlManager(const CSharedControlManager&) = delete;
    CSharedControlManager& operator=(const CSharedControlManager&) = delete;

    // --- the master's port (ISharedControlManager) ---
    bool Initialize() override;
    bool IsActive() const override;
    void SetCleanupState() override; // EndAllSessions(true)
    void OnSignalingAvailable(bool available) override;

    void ActivateSCManager();
    void DeActivateSCManager();
    void EndAllSessions(bool changeState);
    bool HasSessions() const;

    void OnMessageReceived(Msg::CBaseMessage* message) override;
    void OnMessageReceived(Msg::MessagePtr message) override;

    // Under the lock: the listener's thread changes the state.
    int GetState() const
    {
        ZH_LOCK_SCOPE(m_lock);
        return m_state;
    }
    int32_t GetNextClientId() const
    {
        ZH_LOCK_SCOPE(m_lock);
        return m_nextClientId;
    }
    int GetLastConnectionState() const
    {
        ZH_LOCK_SCOPE(m_lock);
        return m_lastConnectionState;
    }
    int GetListenerId() const { return m_listener.GetListenerId(); }
    bool IsTimerRunning(int timerId) const;
    bool IsDeskPhoneMode() const { return m_setup.deskPhoneMode; }
    size_t GetLoginQueueSize() const { return m_loginQueue.GetCount(); }
    // The sessions in creation order (for inspection; owned by the manager).
    std::vector<CSharedControlSession*> GetSessions() const;

    // --- used by the sessions ---
    int CreateSharedControlSession();
    // Sends the INVITE; first pauses 1,000 ms unless the caller `paused`.
    int32_t ConnectSCSession(const Utils::CStringW& remoteUri, bool paused);
    // The pause before an INVITE, made on the calling thread.
    void PauseBeforeInvite(const Utils::CStringW& remoteUri);
    int DisconnectSCSession(int32_t lineId);
    int AnswerCallSession(int32_t lineId);
    int SendSCMessage(CSharedControlSession& session, const Utils::CStringW& text);
    int RegisterSession(CSharedControlSession& session);
    int InfoResponseReceived(int32_t code, const Utils::CStringW& reason);
    void BeginEventProcessing();
    void NotifyConnectionState(int value);
    void PostForcedLogOff();
    // Posts a message from the peer on the local bus as this manager's
    // listener, so that it is never reflected back.
    void PostFromPeer(Msg::CBaseMessage& message);
    // Answers the request with its own response class (a base response when
    // it has none), to its sender.
    void AnswerRequest(const Msg::CBaseRequest& request, unsigned statusCode, const Utils::CStringW& reason);
    bool GetActiveSignaling(bool skipMarked, CSCActiveSignaling& active);
    ISignalInterface* GetSignalingInterface();
    ISleeper& Sleeper() { return *m_sleeper; }
    int32_t TakeNextClientId() { return m_nextClientId++; }
    void SetNextClientId(int32_t id) { m_nextClientId = id; }

private:
    // SharedControlManager.cpp
    void SetSCManagerState(int state);
    void OnLoginCategory(const Msg::CBaseMessage& message);
    void OnSharedControlEvent(const Msg::CBaseMessage& message);
    void OnIncomingSession(const Msg::CSignalSCIncomingSessionEvent& event);
    bool IsOwnDevice(const Msg::CSignalSCIncomingSessionEvent& event) const;
    bool OnSignalingEvent(const Msg::CSignalBaseEvent& event);
    void Reactivate();
    void ReleaseSessions(bool changeState);
    void RemoveSession(CSharedControlSession* session);
    CSharedControlSession* FindByRemoteUri(const Utils::CStringW& remoteUri) const;

    // SharedControlReflection.cpp
    void ReflectOrQueue(const Msg::CBaseMessage& message);
    bool PassesReflectionFilter(const Msg::CBaseMessage& message) const;
    void QueueLoginMessage(const Msg::CBaseMessage& message);
    void ReleaseQueuedRequests();
    void ReflectMessage(int category, const Utils::CStringW& text);
    void AnswerNotRegistered(const Msg::CBaseMessage& message);

    // SharedControlTimers.cpp
    void InitTimers();
    Msg::CTimerMessage* Timer(int timerId) const;
    void StartTimer(int timerId);
    void StopTimer(int timerId);
    bool OnTimer(const Msg::CBaseMessage& message);
    void ProcessHeartbeatTimer();
    void ProcessHeartbeatRequestTimer();
    void ProcessSCMessageTimer();
    void ProcessSCInviteMessageTimer();
    void CheckIfDeviceIPChanged();
    // The link is in doubt: fail the queued requests, report it lost and
    // supervise it with the heartbeat timer.
    void OnLinkInDoubt();

    CSharedControlSetup m_setup;
    ISleeper* m_sleeper;
    mutable com::qelto::sip::ZHSyncLock m_lock;
    CMessageListener m_listener;
    std::vector<std::unique_ptr<CSharedControlSession>> m_sessions;
    CSharedControlQueue m_loginQueue;
    int32_t m_nextClientId = 1;
    int m_state = STATE_NONE;
    bool m_heartbeatEnabled = false;
    bool m_remoteError = false;
    int m_lastConnectionState = -1;
    int32_t m_lastInfoResponseCode = 0;
    std::vector<std::unique_ptr<Msg::CTimerMessage>> m_timers;
};

} // namespace Control
