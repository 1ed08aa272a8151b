#pragma once
// CH323Controller: registers the H.323 station with the call server over
// the RAS client and keeps it registered. It runs the registration sequence
// (local address towards the server, then the RAS client's discovery and
// registration), moves through the gatekeeper list after failures and
// retries on its ReRegistration timer while auto retry is on, unregisters
// at logoff, and reports every step to the signal manager as a status code:
//   0 address determination, 1 attempt starts, 2 request about to be sent,
//   3 registered, 4 failure (with a result code), 5 cancelled,
//   6 unregistered, 7 dropped by the server (re-registering), 8
//   unregistration failed, 10 retry scheduled, 11 the signalling channel
//   lost (with whether a call was up), 24 the signalling channel set up.
// After the registration it opens the call-signalling channel to the
// server and follows its life (ControllerChannel.cpp); the DLTX processor
// sends its uplink through it.
//
// Threads: its listener "tH323Control" (the RAS client's failure events and
// its timers) runs under the station's common lock (the host's signal
// lock), as do the RAS client's callbacks and the signal manager's calls.
#include "manager/h323/FeatureNegotiator.h"
#include "manager/h323/QoSInfo.h"
#include "manager/h323/calls/CallEvents.h"
#include "manager/h323/callsignal/IH225Q931Observer.h"
#include "manager/h323/gatekeeper/GKAgent.h"
#include "manager/h323/ras/IRASObserver.h"
#include "manager/h323/signal/IRegistrationControl.h"
#include "manager/h323/station/DLTXMsgProcessor.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"

#include <functional>
#include <memory>
#include <vector>

namespace Config {
class CConfigurationManager;
}
namespace H323 {
class CH225Q931CallControl;
class CH323Config;
class IRASHost;
} // namespace H323

namespace H323Control {

class CH323Controller : public H323::IRASObserver,
                        public IH225Q931Observer,
                        public IRegistrationControl,
                        public IMessageListenerObserver,
                        public IDLTXTransport,
                        public ICallChannelState {
public:
    CH323Controller(H323::IRASHost& host, const H323::IGKAgentHost& servers, H323::CH323Config& config);
    ~CH323Controller() override;
    CH323Controller(const CH323Controller&) = delete;
    CH323Controller& operator=(const CH323Controller&) = delete;

    bool Initialize();

    // IRegistrationControl
    void SetObserver(IH323ControllerObserver* observer) override { m_observer = observer; }
    int StartUserRegistration(const Utils::CStringW& extension, const Utils::CStringW& password, bool autoRetry,
                              bool forceLogin) override;
    int CancelRegistration(bool sendUnregistration) override;
    int SendUnregistration(bool forceLogout) override;
    void EndCall() override;
    H323::CGKAgent* CurrentServers() override { return m_currentServers.get(); }
    void Terminate() override;

    // The expiry of the ReRegistration timer.
    int StartRegistration();
    // The RAS client's failure events (ControllerFailover.cpp).
    void RASDiscoveryFailed(int code);
    void RegistrationFailed(int code);
    // Schedules the next attempt; false when nothing was scheduled.
    bool NextRegistration(int reason, bool stayWithSameAddress, bool moveToPrimary, int delaySeconds);
    void NotifyRegistrationFailure(int reason, bool final);
    // The station result code of a RAS failure reason.
    static int RegistrationFailureResult(int reason);

    int ReRegistrationMs() const { return m_reRegistrationMs; }
    int RegistrationStatus() const { return m_registrationStatus; }

    // H323::IRASObserver
    void RASDiscoveryDone() override;
    void RegistrationCancelled() override;
    void UnregistrationReceived(int code, bool reRegister) override;
    void SetTTSInUse(bool inUse) override;
    // The station's feature negotiation with the server: both families
    // until a login configures them by the video settings; what the server
    // accepted is forgotten when the call-signalling channel closes.
    H323::FeatureNegotiatorController* FeatureNegotiator() override { return &m_featureNegotiator; }
    // The station data download finished: the station is registered.
    bool RegistrationDone(bool withSetup) override;

    // The call server's lists (ControllerGatekeeperList.cpp): with a call,
    // a discovery confirm of another gatekeeper is refused; the
    // load-balanced address becomes the current one; the alternates of a
    // confirm (`AlternateGK`s) or of the signalling channel's login
    // information update replace the current servers, keeping the current
    // address, and are saved as the configured alternates.
    bool ReceivedGatekeeperID(const H323::CGKID& identifier) override;
    void ReceivedLoadBalancedServerAddress(const H323::CGKAddress& address, const H323::CGKID& identifier) override;
    void ReceivedGatekeeperList(const asn1per::Value& alternates) override;
    void ReceivedChannelGatekeeperList(const asn1per::Value& alternates);

    // Server-opened signalling (ControllerServerSignalling.cpp): the
    // download finished and the server is to connect; the channel's setup
    // and its failure in TTS mode (report 21 when the server closed it or
    // sent Release Complete, else 23).
    void RegistrationDoneWaitForConnection() override;
    void CSChannelFailedTTS(int type, int code);
    bool TTSMode() const { return m_ttsMode; }
    bool TTSRecoveryPending() const { return m_ttsRecoveryPending; }

    // The call server's QoS values (ControllerQoS.cpp): one parameter
    // record into the configuration, the media manager's port ranges, the
    // H.245 controller's records and the signalling sockets.
    void ReceivedQoSInfo(int count, const H323::SQoSParameter* parameters) override;
    static void ReceivedRSVPParameters(const H323::SRSVPParameters& rsvp, H323::QoSInfo& qos);
    static void ReceivedRTCPParameters(const H323::SRTCPParameters& rtcp, H323::QoSInfo& qos);
    // Media kinds: bit 0 audio, bit 1 video.
    void ApplyPortRange(int low, int high, int mediaKinds);
    // The configuration the media port ranges are read back from.
    void SetMediaConfiguration(Config::CConfigurationManager* config) { m_mediaConfig = config; }
    const H323::QoSInfo& ControlQoS() const { return m_controlQoS; }

    // Keep-alive results, admission probes and the server's recovery
    // steering (ControllerKeepAlive.cpp, ControllerAdmission.cpp). The
    // phase: 0 idle, 1 waiting for the call to end, 2 registered over RAS,
    // 3 admitted, 5 keep-alive failed, 6 signalling channel requested, 7
    // signalling channel up.
    bool RASKeepaliveFailed(int code, bool moduleMatch) override;
    void RASKeepAliveDone(bool match, bool tcpRecovery, bool primarySearch, const H323::CGKAddress& address) override;
    void AdmissionDone(bool startPrimarySearch) override;
    bool AdmissionFailed(bool noMatch, int code) override;
    void RestartPrimaryServerSearch() override { StartPrimaryServerSearchTimer(true); }
    void NextAdmission() override { SendAdmissionRequest(true); }
    void ReceivedSignalingRecoveryAlgorithm(int version) override;
    void ReceivedSignalingRecoveryParameter(const H323::SSignalingRecoveryParameters* parameters) override;
    bool ReceivedCallStateInfo(bool serverHasCall) override;
    // False while the Send ARQ timer runs; otherwise the RAS client's ARQ to
    // the admission window (moved on with `nextAddresses`).
    bool SendAdmissionRequest(bool nextAddresses);
    bool ContinueAdmission(bool retry);
    bool PSTPMTExpired();
    void StartPrimaryServerSearchTimer(bool restart);
    void StopPrimaryServerSearchTimer();
    bool IsPrimaryServerSearchTimerStarted();
    bool IsPrimaryServerSearchTimerExpired();
    // Whether the search timer ran out since it was last started, without
    // the side effects of the question above.
    bool PrimaryServerSearchRanOut() const { return m_primarySearchExpired; }
    void GetCallState();
    bool IsUserOnCall();
    void NeedToReRegister(bool userHasCall);
    int Phase() const { return m_phase; }
    // Tests start a case in a phase.
    void SetPhase(int phase) { m_phase = phase; }
    bool LinkRecoveryOn() const { return m_linkRecoveryOn; }
    bool SendARQTimerRunning() const { return m_sendARQTimer.IsActive(); }

    IDLTXTransport& Uplink() override { return *this; }
    ICallChannelState* ChannelState() override { return this; }

    // IMessageListenerObserver: the RAS client's events.
    void OnMessageReceived(Msg::CBaseMessage* message) override;

    // The call-signalling channel (ControllerChannel.cpp), not owned; the
    // registration opens it.
    void SetSignallingChannel(H323::CH225Q931CallControl* channel) { m_channel = channel; }
    // IH225Q931Observer: the channel's life, on its threads with the
    // station's lock held (a close may come without it).
    void CSChannelFailed(int category, int code) override;
    void CSChannelSetupComplete() override;
    void CSChannelClosed() override;
    void CSChannelClosedByServer(int code) override;
    void CSChannelStatus(int status, int argument) override;
    void CSChannelEndpointLogoff() override;
    void CSChannelReleaseComplete() override;
    // IDLTXTransport: a stream of TPKT packets, each sent in an INFO message.
    void sendDLTXMessages(const uint8_t* bytes, int length) override;
    // ICallChannelState: the call controller's view of the channel.
    bool HasTTSSocket() const override { return false; }
    bool IsTTSMode() const override { return m_ttsMode; }
    int GetCallSignallingState() const override;
    void SetLastCallWasConference() override { m_lastCallWasConference = true; }
    void InitiateARQRequest() override;
    // The call controller's call indexes, passed on to the H.245 side.
    void ActiveCall(int callIndex) override;
    void CallRemoved(int callIndex) override;
    void SetConferenceCall(int conferenceIndex, const Utils::CArray<int>& calls) override;
    void SetConfToRegularCall(int conferenceIndex, int callIndex) override;
    bool IsWaitForURQTimerActive() const { return m_waitForURQTimer.IsActive(); }

private:
    int RASRegistration();
    void RegistrationConfirmed();
    void UnregistrationFinished(int code);
    void Report(int code, int parameter);
    // Opens the protocol log "H323ASN1.txt" in the log directory.
    void StartProtocolLog();
    void StartReRegistrationTimer(int milliseconds);
    // Under the station's lock.
    void StopTimers();
    void WaitForURQTimerExpired();
    // EndCall while a TTS channel failure is not yet set up again.
    void EndCallInTTSRecovery();
    // The gatekeeper list moves (ControllerFailover.cpp): a move that fails
    // or throws resets the controller to idle.
    bool ListMove(const std::function<bool()>& move, bool noteWrap);
    bool MoveToNextAddress(bool stayWithCurrentServer, bool ignoreReachStatus, bool moveToPrimary);
    bool MoveToNextServer(bool primaryOnly);
    bool MoveToPrimaryServer();
    void ResetIdle();
    void NoteWrap();
    void GiveUp(int code);
    // Keep-alive and admission helpers (ControllerKeepAlive.cpp).
    void InitRecoveryTimers(int listener);
    void ConnectAtCurrentAddress();
    void RecoveryRetry();
    // The RAS client back to idle after a failed admission (`shortKeepAlive`
    // also ends its short keep-alive).
    void AdmissionStop(bool shortKeepAlive);
    void startRegistrationWithFirstGkAddress();
    struct SAlternateServer {
        H323::CGKAddress address;
        bool hasIdentifier;
        H323::CGKID identifier;
    };
    // `count` is the number of entries received, `entries` the usable ones.
    void ReplaceGatekeeperList(size_t count, const std::vector<SAlternateServer>& entries, bool fromChannel);

    H323::IRASHost& m_host;
    const H323::IGKAgentHost& m_serverHost;
    H323::CH323Config& m_config;
    IH323ControllerObserver* m_observer = nullptr;
    CMessageListener m_listener;
    Msg::CTimerMessage m_reRegistrationTimer;
    Msg::CTimerMessage m_waitForURQTimer;
    H323::CH225Q931CallControl* m_channel = nullptr;
    std::unique_ptr<H323::CGKAgent> m_userServers;
    std::unique_ptr<H323::CGKAgent> m_currentServers;
    Utils::CStringW m_extension;
    Utils::CStringW m_password; // scrambled; never logged
    bool m_initialized = false;
    bool m_autoRetry = false;
    bool m_cancelled = false;
    bool m_linkRecoveryOn = false;
    bool m_listNotWrapped = true;
    bool m_userInitiatedLogin = false;
    int m_registrationStatus = 0;
    int m_reRegistrationMs = 0;
    // Server-opened signalling: the server opens the signalling connection
    // (the RAS client's SetTTSInUse); a failed TTS channel not yet set up
    // again.
    bool m_ttsMode = true;
    bool m_ttsRecoveryPending = false;
    H323::QoSInfo m_controlQoS{H323::QoSInfo::kControl};
    Config::CConfigurationManager* m_mediaConfig = nullptr;
    Msg::CTimerMessage m_primarySearchTimer;
    Msg::CTimerMessage m_sendARQTimer;
    int m_phase = 0;
    int m_activeCall = -1;
    bool m_userHasCall = false;
    int m_recoveryAlgorithm = 1;
    bool m_serverHasCallRecord = false;
    int m_primarySearchSeconds = 0; // 0 until the server sends it
    bool m_primarySearchExpired = false;
    int m_arqWaitSeconds = 15;
    bool m_arqExpired = false;
    bool m_lastCallWasConference = false;
    // The H.245 controller takes the video feature's data.
    H323::FeatureNegotiatorController m_featureNegotiator;
};

} // namespace H323Control
