#pragma once
// CH323SignalMgr: the core's entry to the H.323 station. It listens on the
// bus ("tH323SignalMgr"), serialises the login and logoff requests (at most
// two queued, the front one in progress), checks the login data, starts and
// ends the registration through the registration controller, answers each
// request once and turns the controller's status reports into login,
// link-recovery and custom events. It is also the RAS client's host.
//
// Locks: every bus message runs under the message lock and then the state
// lock (both re-entrant); the state lock is the station's common lock, held
// by the registration controller and the RAS client around their work, so
// status reports arrive with it held.
#include "core/base/ZHSyncLock.h"
#include "manager/h323/H323Config.h"
#include "manager/h323/calls/CallControllerObserver.h"
#include "manager/h323/gatekeeper/GKAgent.h"
#include "manager/h323/ras/IRASHost.h"
#include "manager/h323/signal/IRegistrationControl.h"
#include "manager/h323/signal/IStationDialingRules.h"
#include "manager/h323/signal/StationParts.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/signal/ManagerPorts.h"

#include <atomic>
#include <deque>
#include <memory>

namespace Config {
class CConfigurationManager;
}
namespace H245 {
class IUserVideo;
}
namespace Media {
class IMediaManager;
}
namespace Msg {
class CBaseRequest;
class CLoginRequest;
class CLogoffRequest;
class CMuteStateEvent;
class CRequestSendVideoKeyFrameRequest;
class CSessionMediaActionRequest;
class CSetSettingsRequest;
class CThrowCustomEventRequest;
} // namespace Msg

namespace H323Control {

class CH323Controller;

class CH323SignalMgr : public IMessageListenerObserver,
                       public IH323ControllerObserver,
                       public ICallControllerObserver,
                       public H323::IRASHost,
                       public H323::IGKAgentHost {
public:
    static constexpr int kMaxPendingRequests = 2;

    // The process's signal manager over the core's configuration, made on
    // the first call (from the endpoint's start-up thread); the endpoint
    // initialises it in H.323 mode and destroys it at shutdown.
    static CH323SignalMgr* GetInstance();
    static void DestroyInstance();

    // Without a controller, the registration controller over the RAS client
    // is made at Initialize.
    explicit CH323SignalMgr(Config::CConfigurationManager& config,
                            std::unique_ptr<IRegistrationControl> controller = nullptr);
    ~CH323SignalMgr() override;
    CH323SignalMgr(const CH323SignalMgr&) = delete;
    CH323SignalMgr& operator=(const CH323SignalMgr&) = delete;

    // 0 on success, 1 on failure. Starts the listener, loads the
    // configuration and initialises the controller with the call-signalling
    // channel and the H.245 side over the media manager (needed with the
    // controller made here), the DLTX processor and the call control.
    int Initialize(Media::IMediaManager* mediaManager = nullptr);
    // The builder of the sessions mirroring the station's named conferences
    // (from the conference layer), for the call control Initialize makes.
    void SetConferenceSessions(Control::IWJPConferenceSessionFactory* factory)
    {
        m_parts.SetConferenceSessions(factory);
    }
    // The presence manager the presence messages go to (with EnablePresence
    // set at Initialize) and the presence timer (always); owned.
    void SetPresenceManager(std::unique_ptr<Control::IPresenceManager> presence)
    {
        m_presenceManager = std::move(presence);
    }
    // The core's dialing rules, for the call control Initialize makes, the
    // dial plan of the settings requests and the telecommute number.
    void SetDialingRules(IStationDialingRules* rules)
    {
        m_dialingRules = rules;
        m_parts.SetDialingRules(rules);
    }
    // The core's contact look-up by extension (0: found), for the call
    // control Initialize makes.
    void SetContactLookup(std::function<int(CContact&)> lookup) { m_parts.SetContactLookup(std::move(lookup)); }
    // The H.245 side the video requests go to.
    // Test seam: the process's H.245 controller unless set; h323_signal_tests
    // give their own.
    void SetUserVideo(H245::IUserVideo* video) { m_userVideo = video; }
    // Stops the listener and ends the controller's work.
    void End();

    // IMessageListenerObserver
    void OnMessageReceived(Msg::CBaseMessage* message) override;

    // IH323ControllerObserver
    void NotifyStatus(int code, int parameter) override;
    void NotifySCEndpointLogoff() override;
    void DropPendingLogin() override;

    // ICallControllerObserver (H323SignalMgrCalls.cpp)
    void NotifyActiveCall(int callIndex) override;
    void NotifyCallStateChange(int callIndex, int state) override;
    void NotifyCallRemoved(int callIndex) override;
    void NotifyCreatedConferenceCall(int conferenceIndex, const Utils::CArray<int>& calls) override;
    void NotifyConfToRegularCall(int oldConferenceIndex, int newCallIndex) override;

    // H323::IRASHost
    com::qelto::sip::ZHSyncLock& SignalLock() override { return m_stateLock; }
    H323::CGKAgent* GatekeeperAgent() override;
    Utils::CStringW LocalAddressTowards(const Utils::CStringW& address, int port) override;
    bool RasPortRange(uint16_t& first, uint16_t& last) override;
    bool TtsPortRange(uint16_t& first, uint16_t& last) override;
    void SignallingQoS(int& priority, int& dscp) override;
    bool SignalChannelEncryptionEnabled() override;
    int StartupRegistrationMode() override { return -1; }
    bool IsUserOnCall() override;
    Utils::CStringW ApplyDialingRules(const Utils::CStringW& number) override;
    uint16_t CallSignallingPort() override;
    void SetServerAddress(const char* address, uint16_t port) override;
    void CloseSignalingChannel(int category, int code) override;
    // Server-opened signalling: the server's connection, taken by the
    // channel when the registration sets it up.
    void SetSignalingSocket(std::shared_ptr<Utils::CTCPSocket> socket) override;
    void CloseSignalingSocket() override;
    void SetSecuritySession(H323::ICryptoSession* session) override;
    void ResetSequenceNumber() override;
    // The H.245 side's video (the test's own when given) and negotiation.
    void StopVideo() override;
    void ResetMediaSignalling() override;
    void RecordSignallingFlowQoS(uint32_t localAddress, uint16_t localPort, uint32_t serverAddress, uint16_t serverPort,
                                 uint32_t protocol, const H323::QoSInfo& info) override;

    // H323::IGKAgentHost: the gatekeeper lists over the configuration.
    std::vector<Utils::CStringW> ConfiguredGatekeepers() const override { return m_h323Config.gatekeepers; }
    uint16_t ConfiguredPort() const override { return uint16_t(m_h323Config.GetRasPort()); }
    Utils::CStringW ConfiguredLocalAddress() const override { return Utils::CStringW(); }
    uint32_t CurrentLocalAddress() const override { return 0; }

    bool IsInitialized() const { return m_bInitialized; }
    // The call state of the station's call-signalling channel (3: active,
    // when the station's presses and digits go out to the call server).
    int CallSignallingState() { return m_parts.Channel().getCallState(); }
    bool IsLoggedIn() const { return m_bLoggedIn; }
    bool IsLinkRecoveryInProgress() const { return m_bLinkRecoveryInProgress; }
    H323::CH323Config& H323Config() { return m_h323Config; }
    // The station's call control; null before Initialize.
    CCallController* CallController() { return m_parts.CallController(); }

private:
    // The login and logoff flows (H323SignalMgrLogin.cpp).
    void OnRequestLogin(const Msg::CLoginRequest& request);
    void OnRequestLogoff(const Msg::CLogoffRequest& request);
    void ProcessLoginRequest(const Msg::CLoginRequest& request);
    void ProcessLogoffRequest(const Msg::CLogoffRequest& request);
    void ProcessNextPendingRequest();
    int ValidateLoginData(const Msg::CLoginRequest& request);
    int ValidateTelecommuterNumber(const Msg::CLoginRequest& request);
    void CompleteLoginRequest(int result, bool unregistered, bool fatal);
    void CompleteLogoffRequest(int result);
    int CancelLogin(bool userRequested);
    int Logoff(bool force, const Utils::CStringW& requestor);
    void Relogin(bool force);
    void GenerateLogoffResponse(const Msg::CBaseRequest& request, int result);
    std::unique_ptr<Msg::CBaseRequest> TakePendingRequest(int typeId);

    // The call-signalling channel and the H.245 side of the controller.
    bool InitializeChannel(CH323Controller& controller, Media::IMediaManager* mediaManager);
    // Settings and custom events (H323SignalMgrRequests.cpp).
    void OnSetSettingsRequest(const Msg::CSetSettingsRequest& request);
    void SetUserSessionMaxBitRate(const Utils::CStringW& text);
    // The telecommute number after the dialing rules (the number itself
    // without them), logged with the context's text.
    Utils::CStringW ApplyTelecommuterDialingRules(const Utils::CStringW& number, const wchar_t* logFormat);
    void OnThrowCustomEventRequest(const Msg::CThrowCustomEventRequest& request);
    // The user's video on the active call (H323SignalMgrMedia.cpp).
    void OnRequestSessionMediaAction(const Msg::CSessionMediaActionRequest& request);
    void OnSendVideoFastUpdateRequest(const Msg::CRequestSendVideoKeyFrameRequest& request);
    void OnMuteStateEvent(const Msg::CMuteStateEvent& event);
    H245::IUserVideo& UserVideo();

    // Events and answers (H323SignalMgr.cpp).
    void OnShutdown(const Msg::CBaseRequest& request);
    void OnEndDuringRecovery(const Msg::CBaseRequest& request);
    void SendLoginStatusMessage(bool registered, int statusCode);
    void SendLinkRecoveryProgressEvent(int code, bool alert);
    void SendCustomEvent(const wchar_t* name);
    void ClearMessageWaiting();
    static void Answer(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, int result);

    Config::CConfigurationManager& m_config;
    H323::CH323Config m_h323Config;
    std::unique_ptr<IRegistrationControl> m_pH323Controller;
    std::unique_ptr<Control::IPresenceManager> m_presenceManager;
    H245::IUserVideo* m_userVideo = nullptr;
    IStationDialingRules* m_dialingRules = nullptr;
    CMessageListener m_listener;
    com::qelto::sip::ZHSyncLock m_stateLock;
    com::qelto::sip::ZHSyncLock m_messageLock;
    CStationParts m_parts;
    std::deque<std::unique_ptr<Msg::CBaseRequest>> m_pendingRequests;
    std::atomic<bool> m_bInitialized{false}; // also read by the endpoint's tests
    bool m_bLinkRecoveryInProgress = false;
    bool m_bLoginInProgress = false;
    bool m_bLoggedIn = false;
    bool m_bLoginModeSet = false;
    bool m_bPresenceEnabled = false;
    static CH323SignalMgr* s_instance;
};

} // namespace H323Control
