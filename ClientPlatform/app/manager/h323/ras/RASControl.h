#pragma once
// CRASControl: the H.225.0 RAS client of the H.323 station, one per
// process. It discovers the gatekeeper (GRQ), registers the extension (RRQ
// with the login request and the H.235 protection of the configured mode)
// and unregisters (URQ) either way, over a UDP socket of the signalling
// band. Outcomes go to the station control's IRASObserver and, for
// failures, as Msg::CH323RASEvent on the bus.
//
// Threads: "tRASControl" (its listener: the transaction timers of the
// station's timer pool), "RASControlSocket" (datagrams), the station
// control's thread (the operations), "tCloseRASControlSocket" (closing).
// The host's signal lock is held around every timer expiry and datagram,
// and the processing lock (which serialises received messages with RRQ
// sending) inside it, before the timer pool's; the state has a lock of its
// own.
#include "asn1per/Value.h"
#include "core/base/Event.h"
#include "core/base/Thread.h"
#include "core/base/ZHSyncLock.h"
#include "core/net/SocketListener.h"
#include "core/net/SocketReceiver.h"
#include "core/net/TCPSocket.h"
#include "core/net/UDPSocket.h"
#include "manager/h323/gatekeeper/GKAddress.h"
#include "manager/h323/ras/RASState.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "signal/dorvanix/QxH225RAS.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace H323 {

class CH323Config;
class DHLocalKey;
class ICryptoSession;
class IRASHost;
class IRASObserver;
class QoSInfo;
struct SSignalingRecoveryParameters;
struct SH323TimerSlot;

namespace ras {
class RASIncomingMsg;
class RASMsg;
} // namespace ras

class CRASControl : public Utils::ISocketReceiverObserver,
                    public Utils::ISocketListenerObserver,
                    public IMessageListenerObserver {
public:
    // Kind of the GCF authentication timer on the station's timer pool.
    static constexpr int kGCFAuthenticationTimer = 12;
    static constexpr int kGCFAuthenticationSeconds = 5;
    // Encodings tried per message when its ICV placeholder keeps occurring
    // twice.
    static constexpr int kMaxRebuilds = 8;

    // Keep-alive: the KeepAlive Timer (id 0) and the attempts of one time
    // to live.
    static constexpr int kKeepAliveTimer = 0;
    static constexpr int kKeepAliveAttempts = 3;
    // The Short KeepAlive Timer (id 1) of server-opened signalling.
    static constexpr int kShortKeepAliveTimer = 1;
    // The station data download: each switch-information request is sent
    // at most three times, 3 s apart (the NSD Retry Timer, id 3).
    static constexpr int kNsdRetryTimer = 3;
    static constexpr int kNsdRetrySeconds = 3;
    static constexpr int kNsdRetryLimit = 3;
    // Feature types whose access codes the FAC list on the bus carries.
    static bool IsBroadcastFeatureType(int featureType);

    // Creates the object on first call (state uninitialized) and clears the
    // process-wide values.
    static CRASControl* GetInstance();
    // The object, or null; never creates one.
    static CRASControl* Existing();

    bool Initialize(IRASObserver* observer, IRASHost* host, const CH323Config* config);
    // Ends and deletes the object (a URQ when registered, no answer awaited).
    void terminate();

    int getState();
    void setState(int state);
    const char* getStateName();
    bool isRegistered();

    // Discovery and registration; the password is the scrambled text.
    void startRegistration(const Utils::CStringW& extension, const Utils::CStringW& password,
                           const CGKAddress& gatekeeper);
    int initializeForRegistration();
    int forcedRegistration();
    bool cancelRegistration(bool sendURQ);
    // 2 when the URQ went out, 1 otherwise.
    int sendURQ(bool forceLogout, bool skipStateCheck = false);
    // A URQ to another server than the current gatekeeper (one whose ACF
    // names another module), resent to that server only; as sendURQ.
    int sendURQTo(const CGKAddress& server);
    void registrationExpired(bool sendURQ);
    bool cancelActiveOperations();
    bool cancelRASRequest();
    bool deleteRASSession();
    // Arms the KeepAlive Timer for the next keep-alive RRQ of the time to
    // live (nothing while it is 0).
    void startKeepAliveTimer();
    // False once three attempts were made; otherwise arms the next one.
    bool restartKeepAliveTimer();
    void stopKeepAliveTimer();
    // Admission: the ARQ to each of the three addresses that is not 0 (one
    // transaction, the first answer completes it); only while the ARQ
    // condition holds.
    bool sendARQ(uint32_t address1, uint32_t address2, uint32_t address3);
    bool ResendARQ(asn1per::Value& arq);
    void setARQCondition(bool condition) { m_arqCondition = condition; }
    bool ARQCondition() const { return m_arqCondition; }
    // The login acceptance's 16 bytes of recovery parameters: the presence
    // flags, a byte unused, the TCP keep-alive option, time, third value and
    // interval and the primary search time (16 bits each, most significant
    // byte first), 4 bytes unused. False for another length.
    static bool ReadRecoveryParameters(const std::vector<uint8_t>& bytes, SSignalingRecoveryParameters& parameters);
    // The module ID of the TTS element of a genericData list; false without one.
    static bool ParseTTSGenericData(const asn1per::Value& genericData, uint32_t& moduleId);
    uint32_t KeepAliveTTL() const { return m_keepAliveTTL; }
    int KeepAliveAttempts() const { return m_keepAliveAttempts; }
    // The download step in progress (0 to 4) and the FACs received so far.
    int SwitchInfoStep() const { return m_switchInfoStep; }
    uint32_t FACsReceived() const { return m_facsReceived; }
    void setProductInfo(const Utils::CStringW& productId, const Utils::CStringW& productVersion);
    CGKAddress getGKAddress();

    bool initializeRASSocket();
    void closeRASSocket();
    uint16_t LocalRASPort() const { return m_localRasPort; }
    // Marks the RAS socket with the priority and DSCP; false without one.
    bool applyQoSSettings(const QoSInfo& qos);

    // A transaction timer of the station's timer pool fired (on "tRASControl").
    void timerExpired(SH323TimerSlot* slot);
    void SetTransactionTimer(SH323TimerSlot* slot) { m_transactionTimer = slot; }
    void ForgetTransactionTimer(SH323TimerSlot* slot);

    // Under the signal lock: the received datagram; true when dispatched.
    bool processIncomingMsg(const uint8_t* data, int length, const CGKAddress& source);

    ICryptoSession* CryptoSession() { return m_session.get(); }
    int AuthenticationMode() const { return m_authenticationMode; }
    const CGKID& GatekeeperIdentifier() const { return m_gatekeeperId; }
    uint32_t ModuleId() const { return m_moduleId; }
    // The IP telephone's address an RRJ's login denial named (code 64).
    const Utils::CStringW& IPTelephoneAddress() const { return m_ipTelephoneAddress; }

    // Utils::ISocketReceiverObserver
    void OnSocketDataReceived(const std::shared_ptr<Utils::CBaseSocket>& socket, char* data, int length,
                              const char* sourceAddress, uint16_t sourcePort) override;
    void OnSocketClosed(const std::shared_ptr<Utils::CBaseSocket>& socket) override;
    // IMessageListenerObserver: the timers of category 18.
    void OnMessageReceived(Msg::CBaseMessage* message) override;

    // Server-opened signalling (RASTTSListener.cpp, RASServerConnection.cpp):
    // the server opens the call-signalling connection to the TTS listening
    // socket that a GCF offering it makes. Utils::ISocketListenerObserver: a
    // connection on "tRASTTSListener".
    void OnConnectionReceived(const std::shared_ptr<Utils::CBaseSocket>& socket) override;
    // The pending second connection becomes the current one: with the
    // station control setting the call up, or without (its Setup was sent).
    bool accept2ndConnect();
    bool accept2ndConnectWithoutSetup();
    // The station control saw the signalling link fail.
    void callSignalingLinkFailed();
    // A keep-alive RRQ of the short period, after which the server is to
    // connect again; false when it could not be sent.
    bool startkeepaliveForConnect();
    void startShortKeepAliveTimer();
    void stopShortKeepAliveTimer();
    bool TTSInUse() const { return m_ttsInUse; }
    uint16_t TTSPort() const { return m_ttsPort; }
    uint16_t ShortKeepAlivePeriod() const { return m_shortKeepAlivePeriod; }
    uint32_t TTSModuleId() const { return m_ttsModuleId; }
    bool ShortKeepAliveActive() const { return m_shortKeepAliveActive; }
    void setShortKeepAliveActive(bool active) { m_shortKeepAliveActive = active; }
    bool HasSignalingConnection() const { return m_signalingConnection != nullptr; }
    bool HasPendingConnection() const { return m_newConnection != nullptr; }
    // The station control: the address to use as the gatekeeper's, and the
    // end of a link recovery (the link-recovery flag and m_kaRrqSent).
    void setGKAddress(const CGKAddress& address) { m_currentGatekeeper = address; }
    void clearRecoveryFlags()
    {
        m_linkRecovery = false;
        m_kaRrqSent = false;
    }

private:
    CRASControl();
    ~CRASControl() override;

    // Sending: 0 or 2 sent, 1 rebuild and send again, 3 no session or
    // socket, other: the encoder's error.
    int sendRASMsg(asn1per::Value& message);
    // sendRASMsg with rebuilds; the final result.
    int sendWithRebuilds(ras::RASMsg& message);
    // A transaction's resend: to the server the request went to.
    int resendRASMsg(asn1per::Value& message);
    // Keeps an outstanding request until the stack releases it.
    void keepRequest(std::unique_ptr<ras::RASMsg> message);
    void releaseRequest(const asn1per::Value* message);

    bool sendGRQ();
    // What the login request says about the station, from the
    // configuration record as the login prepared it (RASRegistration.cpp).
    void prepareLoginValues();
    bool sendRRQ(bool keepAlive);
    void sendUCF(uint16_t urqSequenceNumber);

    void processGCF(const ras::RASIncomingMsg& message);
    // The GCF's steps, each false when the discovery ends there: its
    // gatekeeper identifier for the observer, the discovery response in its
    // non-standard data (the address the server observed), the
    // authentication mode with its tokens, the gatekeeper's RAS address.
    bool acceptGCFGatekeeperID(const asn1per::Value& gcf, CGKID& identifier);
    bool processGCFDiscoveryResponse(const asn1per::Value& gcf, uint32_t& observed);
    bool authenticateGCF(const ras::RASIncomingMsg& message);
    bool takeGCFRasAddress(const asn1per::Value& gcf, uint32_t observed, const CGKID& identifier);
    bool ValidateGCF(const ras::RASIncomingMsg& message);
    void processGRJ(const ras::RASIncomingMsg& message);
    void processRCF(const ras::RASIncomingMsg& message, const CGKAddress& source);
    // Whether the station's negotiator accepts the RCF's feature set (true
    // without a set or a negotiator).
    bool RCFFeaturesSupported(const asn1per::Value& rcf);
    void processRRJ(const ras::RASIncomingMsg& message);
    void processURQ(const ras::RASIncomingMsg& message);
    bool processUCF(const ras::RASIncomingMsg& message);
    void processURJ(const ras::RASIncomingMsg& message);
    void processRIP(const ras::RASIncomingMsg& message);
    void processACF(const ras::RASIncomingMsg& message, const CGKAddress& source);
    void handleACF(const asn1per::Value& acf, const CGKAddress& source);
    void processARJ(const ras::RASIncomingMsg& message, const CGKAddress& source);
    // `send` once with each admission address that is not 0 as the current
    // gatekeeper (restored after); false at the first result other than
    // sent (0, 2) or -1 (the next address is tried).
    bool sendToAdmissionAddresses(const std::function<int()>& send);
    void processKeepAliveRCF(const asn1per::Value& rcf, const CGKAddress& source);
    void expiredKeepAliveTimer();
    // Stops one of the two keep-alive timers; `kind` names it in the log
    // ("" or "Short ").
    static void stopKeepAliveSlot(SH323TimerSlot*& slot, const char* kind);
    // The keep-alive RCF's time to live, when it has one, rearms the
    // KeepAlive Timer.
    void renewTimeToLive(const asn1per::Value& rcf);
    // Server-opened signalling's keep-alive (RASKeepAlive.cpp): a keep-alive
    // RRQ's resend and its exhausted retries, the keep-alive RRJ.
    bool keepAliveRRQResend();
    void keepAliveRRQExhausted();
    void processKeepAliveRRJ(int code, bool moduleMatch);
    // Every keep-alive RRQ still outstanding, so that none of an abandoned
    // registration runs out later as the next registration's.
    void cancelKeepAliveRequests();
    // The answer's gatekeeper identifier is the registered server's.
    bool namesRegisteredServer(const asn1per::Value& answer) const;
    // A current or pending signalling connection of the server's.
    bool hasServerConnection() const;
    // The login data of the initial RCF: -1 unusable, 0 an outcome was
    // reported, 1 the download follows.
    int processLoginAccepted(const asn1per::Value& rcf);
    // The login acceptance's recovery data to the observer (RASLoginRecovery.cpp);
    // false when the observer stops the login.
    bool reportLoginRecoveryData(const asn1per::Value& login);

    // The station data download (RASStationData.cpp).
    void startStationDataDownload();
    bool sendSwitchInfoRequest();
    void stopNsdRetryTimer();
    void expiredNsdRetryTimer();
    bool processNSM(const ras::RASIncomingMsg& message);
    bool processSwitchInfoResponse(const asn1per::Value& response);
    bool processSwitchRelease(const std::string& release);
    bool processStationInfo(const asn1per::Value& info);
    bool processFAC(const asn1per::Value& features);
    bool processButtonInfo(const asn1per::Value& buttons);
    void postFACDownloaded();

    void registrationFailed(int code, bool sendURQ);
    void discoveryFailed(int code);
    void startGCFAuthenticationTimer();
    void stopGCFAuthenticationTimer();
    void newPasswordSession();
    void replaceSession(std::unique_ptr<ICryptoSession> session);
    void stopTransactionTimer();
    void startCloseThread();
    static int CloseRASControlSocket(void* argument);

    // Server-opened signalling (RASTTSListener.cpp, RASServerConnection.cpp).
    // False when no port of the TTS range could be bound.
    bool initializeTTSListeningSocket();
    void startTTSListener();
    void closeTTSListeningSocket();
    static int CloseTTSListeningSocket(void* argument);
    // The GCF's server-opened signalling feature: TTS in use and the
    // listening socket; false when the discovery failed.
    bool processGCFFeatures(const asn1per::Value& gcf);
    void forgetSignalingConnections();
    void dropSignalingConnection();
    void closeNewConnection();
    // Waits (up to 10 s) for a state in which a connection is taken.
    bool waitForConnectionState();
    bool takeFirstConnection(const std::shared_ptr<Utils::CTCPSocket>& connection, const CGKAddress& remote);
    void holdSecondConnection(const std::shared_ptr<Utils::CTCPSocket>& connection);
    // The keep-alive RCF and the exhausted keep-alive RRQ in ARE_UTHERE.
    void processAreYouThereRCF(const asn1per::Value& rcf);
    void areYouThereExhausted();
    void restartKeepAliveOfTTL();
    void expiredShortKeepAliveTimer();

    static std::atomic<CRASControl*> s_instance;

    IRASObserver* m_observer = nullptr;
    IRASHost* m_host = nullptr;
    const CH323Config* m_config = nullptr;
    CMessageListener m_listener;

    com::qelto::sip::ZHSyncLock m_stateLock;
    int m_state = eRASCS_NULL;
    com::qelto::sip::ZHSyncLock m_processingLock;

    uint16_t m_requestSequenceNumber = 2;
    uint16_t m_lastReceivedSequenceNumber = 0;
    uint16_t m_previousReceivedSequenceNumber = 0;

    CGKAddress m_currentGatekeeper;
    Utils::CStringW m_extension;
    Utils::CStringW m_password; // scrambled; never logged
    bool m_cancelledByUser = false;
    bool m_forcedRegistration = false;
    bool m_linkRecovery = false;
    bool m_ttsInUse = false;

    std::unique_ptr<DHLocalKey> m_localKey;
    std::unique_ptr<ICryptoSession> m_session;
    // A session deleted during a timer's expiry stays alive here, and the
    // host still uses it, until the expiry is over and the timer pool's
    // lock released: the host's channel takes its send lock to let go of a
    // session, and its sends start timers under that lock.
    bool m_inTimerExpiry = false;
    std::unique_ptr<ICryptoSession> m_retiredSession;
    int m_authenticationMode = 0;
    int m_failedGCFValidations = 0;
    SH323TimerSlot* m_gcfAuthenticationTimer = nullptr;
    SH323TimerSlot* m_transactionTimer = nullptr;
    CGKID m_gatekeeperId;
    asn1per::Value m_gcfGatekeeperId; // the GCF's identifier, for the RRQ
    bool m_haveGcfGatekeeperId = false;
    uint32_t m_moduleId = 0;
    bool m_ttsAllowed = true;

    uint32_t m_keepAliveTTL = 0; // seconds; 0: no keep-alive
    int m_keepAliveAttempts = 0; // 0 to 2 within one time to live
    SH323TimerSlot* m_keepAliveTimer = nullptr;

    bool m_arqCondition = false;
    // A keep-alive RRQ or an ARQ is outstanding; read by "tRASTTSListener".
    std::atomic<bool> m_kaRrqSent{false};
    uint32_t m_admissionAddresses[3] = {};
    const asn1per::Value* m_storedARQ = nullptr;
    uint16_t m_storedARQSequenceNumber = 0;

    int m_switchInfoStep = 0;
    uint32_t m_facsReceived = 0;
    int m_nsdRetryCount = 0;
    SH323TimerSlot* m_nsdRetryTimer = nullptr;
    std::unique_ptr<ras::RASMsg> m_storedSwitchInfoRequest;
    Utils::CStringW m_ipTelephoneAddress;

    QxH225RASContext m_rasContext{};
    std::unique_ptr<QxASN1Context> m_coding;
    std::map<const asn1per::Value*, std::unique_ptr<ras::RASMsg>> m_requests;
    // The outstanding requests sent to another server than the current
    // gatekeeper, with that server.
    std::map<const asn1per::Value*, CGKAddress> m_requestServers;
    const asn1per::Value* m_storedURQ = nullptr;

    std::shared_ptr<Utils::CUDPSocket> m_socket;
    // The socket handed to "tCloseRASControlSocket"; set before it starts.
    std::shared_ptr<Utils::CUDPSocket> m_closingSocket;
    std::unique_ptr<Utils::CSocketReceiver> m_receiver;
    Utils::CThread m_closeThread;
    Utils::CEvent m_closeDone;
    uint16_t m_localRasPort = 0;

    // Server-opened signalling: the listening socket, its listener and
    // closer, the server's current and pending connections (touched under
    // the host's signal lock), the GCF's TTS parameters.
    std::shared_ptr<Utils::CTCPSocket> m_ttsSocket;
    std::unique_ptr<Utils::CSocketListener> m_ttsListener;
    // Set while the listening socket closes: a connection waiting for the
    // state gives up, so that the listener ends in time.
    std::atomic<bool> m_ttsClosing{false};
    Utils::CThread m_ttsCloseThread;
    Utils::CEvent m_ttsCloseDone;
    uint16_t m_ttsPort = 0;
    std::shared_ptr<Utils::CTCPSocket> m_signalingConnection;
    std::shared_ptr<Utils::CTCPSocket> m_newConnection;
    uint16_t m_shortKeepAlivePeriod = 0;
    uint32_t m_ttsModuleId = 0;
    bool m_keepAliveRunning = false;
    bool m_shortKeepAliveActive = false;
    SH323TimerSlot* m_shortKeepAliveTimer = nullptr;
};

} // namespace H323
