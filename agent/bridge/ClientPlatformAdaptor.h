#pragma once
// CClientPlatformAdaptor: the one object through which the application
// reaches the core. A process-wide instance (GetInstance; Shutdown ends it)
// that owns the application's listener "tCWEQAgent" on the bus, the message
// map that turns each received message into a handler call, the observers
// of core events, and the trackers of the calls that an agent login or
// logout makes the core place.
//
// Threads: GetInstance, observer registration and Start on the GUI thread
// (Start blocks until the core reports "started", at most the started
// wait); requests from any thread; every handler and observer call on
// "tCWEQAgent" under the dispatch lock, one message at a time; Shutdown on
// a thread of the caller's that may block until the core has ended. Lock
// order: the dispatch lock, then the agent-login lock; the senders take the
// agent-login lock alone.
#include "agent/bridge/AdaptorHooks.h"
#include "agent/bridge/AgentCallTracker.h"
#include "agent/bridge/BridgeLog.h"
#include "agent/bridge/CoreFacade.h"
#include "agent/bridge/IClientPlatformObserver.h"
#include "core/base/Event.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace Msg {
class CBaseRequest;
}
namespace WEQMedia {
class CWRTCAudioAdaptor;
}

class IStartupWait;

class CClientPlatformAdaptor : public IMessageListenerObserver {
public:
    struct Options {
        // The core; GetInstance gives the one through IClientPlatform.
        std::unique_ptr<ICoreFacade> core;
        // How long Start waits for the core's "started", in milliseconds.
        uint32_t startedWaitMs = 60000;
        // How long an agent-login tracker may wait for its call.
        std::chrono::milliseconds trackerBound{30000};
        // The monotonic clock of the trackers; null: the steady clock.
        std::function<AgentCallTracker::Clock::time_point()> clock;
        // The value of the command-line option "logpath" (empty: none).
        Utils::CStringW logPathOption;
    };

    // The instance, made with default options on the first call.
    static CClientPlatformAdaptor* GetInstance();
    // The instance if one exists, without making one.
    static CClientPlatformAdaptor* ExistingInstance() { return s_instance; }
    // Makes the instance with the options (a core is required); null when
    // one exists already.
    static CClientPlatformAdaptor* CreateInstance(Options options);
    // Stops the listener after what it has queued, and destroys the instance.
    static void Shutdown();

    void AddObserver(IClientPlatformObserver* observer);
    void RemoveObserver(IClientPlatformObserver* observer);
    // Handed to the core at start; set it before Start.
    static void SetFeatureConfigController(Config::IFeatureConfiguration* controller);
    // How Start waits for the core's "started" and who is told its steps
    // meanwhile (not owned; null: Start blocks). Set it before Start and
    // clear it after.
    static void SetStartupWait(IStartupWait* wait);
    // The application parts above the adaptor that its handlers call.
    void SetHooks(const CAdaptorHooks& hooks);
    CAdaptorHooks Hooks();
    // Sets only the media-quality release of the hooks (the monitor
    // registers it itself); SetHooks without one keeps it.
    void SetMediaQualityRelease(std::function<void()> release);

    void Start(bool& started);
    bool Init();
    void InitListener();
    void BindMessageMap();
    void SetStartupInfo(CStartupInfo& info, std::shared_ptr<WEQMedia::CWRTCAudioAdaptor>& audioAdaptor);

    // Numbers the request (from 1) and broadcasts a copy; the number.
    int SendRequest(Msg::CBaseRequest* request, bool logContent);
    // Broadcasts a copy of the event; false for a null one.
    bool SendEvent(Msg::CBaseMessage* message);
    void SendAgentLoginRequest(Msg::CBaseRequest* request);
    void SendAgentLogoutRequest(Msg::CBaseRequest* request);

    static void SetAutoAnswerSupport(bool value);
    static void readConfigurationData(const QByteArray& data, const IClientPlatform::ConfigDataCallback& callback);

    using IMessageListenerObserver::OnMessageReceived;
    void OnMessageReceived(Msg::MessagePtr message) override;

    ~CClientPlatformAdaptor() override;
    CClientPlatformAdaptor(const CClientPlatformAdaptor&) = delete;
    CClientPlatformAdaptor& operator=(const CClientPlatformAdaptor&) = delete;

private:
    explicit CClientPlatformAdaptor(Options options);

    using Operation = void (IClientPlatformObserver::*)();
    template <class M>
    using MessageOperation = void (IClientPlatformObserver::*)(M*);

    // The handlers, one per row of the message map.
    void ProcessPhoneDisplayEvent(Msg::CBaseMessage* message);
    void ProcessStartupStatusEvent(Msg::CBaseMessage* message);
    void ProcessLoginStartedEvent(Msg::CBaseMessage* message);
    void ProcessLoginResponse(Msg::CBaseMessage* message);
    void ProcessLoginStatusEvent(Msg::CBaseMessage* message);
    void ProcessCustomEvent(Msg::CBaseMessage* message);
    void ProcessLinkRecoveryProgressEvent(Msg::CBaseMessage* message);
    void ProcessValidationErrorEvent(Msg::CBaseMessage* message);
    void ProcessCertificateErrorEvent(Msg::CBaseMessage* message);
    void ProcessCertsExpirationListEvent(Msg::CBaseMessage* message);
    void ProcessNetworkStatusEvent(Msg::CBaseMessage* message);
    void ProcessCheckTCDeviceResponse(Msg::CBaseMessage* message);
    void ProcessCancelCheckTCDeviceResponse(Msg::CBaseMessage* message);
    void ProcessTCDeviceCheckedEvent(Msg::CBaseMessage* message);
    void ProcessLogoffStartedEvent(Msg::CBaseMessage* message);
    void ProcessLogoffResponseEvent(Msg::CBaseMessage* message);
    void ProcessLogoffRequest(Msg::CBaseMessage* message);
    void ProcessCallStateActiveEvent(Msg::CBaseMessage* message);
    void ProcessCallStateIdleEvent(Msg::CBaseMessage* message);
    void ProcessDeliveredEvent(Msg::CBaseMessage* message);
    void ProcessEstablishedEvent(Msg::CBaseMessage* message);
    void ProcessTransferSessionResponse(Msg::CBaseMessage* message);
    void ProcessSessionCreatedEvent(Msg::CBaseMessage* message);
    void ProcessSessionUpdatedEvent(Msg::CBaseMessage* message);
    void ProcessSignalingServiceStatusEvent(Msg::CBaseMessage* message);
    void ProcessCreateSessionResponse(Msg::CBaseMessage* message);
    void ProcessHoldSessionResponse(Msg::CBaseMessage* message);
    void ProcessIncomingSessionEvent(Msg::CBaseMessage* message);
    void ProcessSessionEndedEvent(Msg::CBaseMessage* message);
    void ProcessHeldEvent(Msg::CBaseMessage* message);
    void ProcessUnheldEvent(Msg::CBaseMessage* message);
    void ProcessSessionEndedResponse(Msg::CBaseMessage* message);
    void ProcessJoinSessionResponse(Msg::CBaseMessage* message);
    void ProcessCallSessionInfoListResponse(Msg::CBaseMessage* message);
    void ProcessAcceptSessionResponse(Msg::CBaseMessage* message);
    void ProcessCallAppearanceInfoEvent(Msg::CBaseMessage* message);
    void ProcessCapabilitiesUpdatedEvent(Msg::CBaseMessage* message);
    void ProcessMuteStateEvent(Msg::CBaseMessage* message);
    void ProcessGetMuteStateResponse(Msg::CBaseMessage* message);
    void ProcessMuteMediaResponse(Msg::CBaseMessage* message);
    void ProcessUnMuteMediaResponse(Msg::CBaseMessage* message);
    void ProcessAlerterUpdateEvent(Msg::CBaseMessage* message);
    void ProcessSetVolumeRequest(Msg::CBaseMessage* message);
    void ProcessSetVolumeResponse(Msg::CBaseMessage* message);
    void ProcessAgentStateEvent(Msg::CBaseMessage* message);
    void ProcessFeatureListEvent(Msg::CBaseMessage* message);
    void ProcessFeatureInvocationResponse(Msg::CBaseMessage* message);
    void ProcessGetFeatureListResponse(Msg::CBaseMessage* message);
    void ProcessFACDownloadedEvent(Msg::CBaseMessage* message);
    void ProcessAgentCCStatsEvent(Msg::CBaseMessage* message);
    void ProcessSOInfoUpdatedEvent(Msg::CBaseMessage* message);
    void ProcessFeatureInvocationRequest(Msg::CBaseMessage* message);
    void ProcessSearchContactsResponse(Msg::CBaseMessage* message);
    void ProcessConferenceCreatedEvent(Msg::CBaseMessage* message);
    void ProcessCreateConferenceResponse(Msg::CBaseMessage* message);
    void ProcessConferenceUpdatedEvent(Msg::CBaseMessage* message);
    void ProcessConferenceEndedEvent(Msg::CBaseMessage* message);
    void ProcessMoveSessionToConferenceResponse(Msg::CBaseMessage* message);
    void ProcessConferenceHeldEvent(Msg::CBaseMessage* message);
    void ProcessConferenceResumedEvent(Msg::CBaseMessage* message);
    void ProcessDropParticipantResponse(Msg::CBaseMessage* message);
    void ProcessNoHoldConferenceEstablishedEvent(Msg::CBaseMessage* message);
    void ProcessConferenceParticipantEnteredEvent(Msg::CBaseMessage* message);
    void ProcessConferenceParticipantExitedEvent(Msg::CBaseMessage* message);
    void ProcessConferenceParticipantUpdatedEvent(Msg::CBaseMessage* message);
    void ProcessMWIEvent(Msg::CBaseMessage* message);
    void ProcessRemoteDataDownloadStartedEvent(Msg::CBaseMessage* message);
    void ProcessRemoteDataDownloadEndedEvent(Msg::CBaseMessage* message);
    void ProcessNetworkPingResponse(Msg::CBaseMessage* message);
    void ProcessNetworkPingEvent(Msg::CBaseMessage* message);
    void ProcessPressButtonRequest(Msg::CBaseMessage* message);
    void ProcessSCConnectionStateEvent(Msg::CBaseMessage* message);
    void ProcessSCDeviceIPChangedEvent(Msg::CBaseMessage* message);
    void ProcessSCH323EndpointLogoutRequestedEvent(Msg::CBaseMessage* message);
    void ProcessLocalUserPresenceEvent(Msg::CBaseMessage* message);
    void ProcessPresenceConnectionStatusEvent(Msg::CBaseMessage* message);
    void ProcessPresenceConnectionStatusUpdateEvent(Msg::CBaseMessage* message);
    void ProcessPresenceEvent(Msg::CBaseMessage* message);
    void ProcessPresenceDataExpiredEvent(Msg::CBaseMessage* message);
    void ProcessPresenceSyncEvent(Msg::CBaseMessage* message);
    void ProcessFailedEvent(Msg::CBaseMessage* message);
    void ProcessSMRedirectRequest(Msg::CBaseMessage* message);
    void ProcessPendingSessionOperationStatusEvent(Msg::CBaseMessage* message);
    void ProcessPlayDTMFStringEvent(Msg::CBaseMessage* message);
    void ProcessSessionDeniedEvent(Msg::CBaseMessage* message);

    // The handler shapes.
    template <class M>
    void Traced(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation);
    template <class M>
    void Quiet(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation);
    template <class M>
    void NullTested(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation);
    template <class M>
    void Converting(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation);
    // A call event's handler: its "Enter - connectionID: " line, then forward.
    template <class M>
    void CallEvent(const char* name, Msg::CBaseMessage* message, MessageOperation<M> operation);
    template <class M>
    void Forward(M* message, MessageOperation<M> operation);
    void ForwardAll(Operation operation);
    // Runs the body, logging an escaping exception under the name and
    // passing it on.
    template <class Body>
    void Guarded(const char* name, Body body);

    // Whether the message's content may be logged.
    // The message's XML text when its content may be logged.
    bool ContentForLog(const Msg::CBaseMessage& message, Utils::CStringW& content);
    bool IsPending(unsigned requestId);
    void DropPending(unsigned requestId);
    CMessageManager* MessageManager();
    Config::IConfigurationManager* Configuration();
    // The agent login is not to be ended: core parameter 104 is false.
    bool LoginMayEnd();
    // Returns requested trackers that waited past the bound to idle.
    void ExpireTrackers();
    // A call that the trackers hide (login, H.323 logout, service observing).
    bool HiddenByTrackers(int connectionId);
    AgentCallTracker::Clock::time_point Now() const;

    static CClientPlatformAdaptor* s_instance;
    static Config::IFeatureConfiguration* s_featureConfigController;
    static std::atomic<IStartupWait*> s_startupWait;

    const std::unique_ptr<ICoreFacade> m_core;
    const uint32_t m_startedWaitMs;
    const std::chrono::milliseconds m_trackerBound;
    const std::function<AgentCallTracker::Clock::time_point()> m_clock;
    const Utils::CStringW m_logPathOption;

    Utils::CEvent startedEvent;
    com::qelto::sip::ZHSyncLock dispatchLock;
    AgentCallTracker agentLoginCall;
    AgentCallTracker h323AgentLogoutCall;
    AgentCallTracker sipAgentLogoutCall;
    std::map<int, std::function<void(Msg::CBaseMessage*)>> messageMap;
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> audioAdaptor;
    com::qelto::sip::ZHSyncLock agentLoginLock;
    CMessageListener listener;
    std::set<IClientPlatformObserver*> observers;
    std::atomic<int> lastRequestId{0};
    // The requests sent without their content logged, until their response
    // is dispatched.
    std::mutex pendingLock;
    std::set<unsigned> pendingList;
    CAdaptorHooks m_hooks;
};

template <class M>
inline void CClientPlatformAdaptor::Forward(M* message, MessageOperation<M> operation)
{
    for (IClientPlatformObserver* observer : observers)
        (observer->*operation)(message);
}

template <class Body>
inline void CClientPlatformAdaptor::Guarded(const char* name, Body body)
{
    try {
        body();
    } catch (...) {
        Bridge::LogException(name, std::current_exception());
        throw;
    }
}
