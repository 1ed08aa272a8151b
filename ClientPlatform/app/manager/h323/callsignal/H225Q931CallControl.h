#pragma once
// CH225Q931CallControl: the H.225.0/Q.931 call-signalling channel of the
// H.323 station. One TCP connection to the call server (opened by the
// station, or in TTS mode by the server and adopted), kept for the whole
// registration: a Setup of a call-independent connection with the audio
// fast-start proposal, then Facility messages (fast start, tunnelled H.245)
// and Information messages carrying the call server's station-control
// (DLTX) messages and non-standard data (remote ping and trace route, login
// information updates), in clear or, in a key-exchange session, encrypted.
//
// Threads: the receiver "H225Q931Socket" processes every received message
// under the signal manager's lock; sends come from the station control, the
// H.245 controller and the pinger's threads and are serialised by the send
// lock; the state lock guards the call state, the close lock closes.
#include "core/base/Event.h"
#include "core/net/SocketReceiver.h"
#include "core/net/TCPSocket.h"
#include "manager/h323/GenericData.h"
#include "manager/h323/callsignal/CallSignalHost.h"
#include "manager/h323/callsignal/IH225Q931Observer.h"
#include "manager/h323/callsignal/RemotePinger.h"
#include "manager/h323/callsignal/TPKTMessage.h"
#include "signal/dorvanix/QxH225CallSignalling.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace H323 {

class ICryptoSession;
class H225Q931IncomingMsg;
class Q931Msg;
struct SH323TimerSlot;

class CH225Q931CallControl : public Utils::ISocketReceiverObserver {
public:
    // Call states of the call-independent connection.
    enum CallState { kU0Null = 0, kU1CallInitiated = 1, kU3OutgoingProceeding = 2, kU10Active = 3 };
    // Results of the send operations.
    enum SendResult { kSendOk = 0, kNoContext = 2, kSendFailed = 5, kNoController = 12 };
    // The codes of closeSignalingChannel.
    enum CloseCode {
        kClosedByApplication = 0,
        kFacDataNotSaved = 50,
        kButtonInfoNotSaved = 52,
        kTpktParseError = 65,
        kMessageParseError = 66,
        kInvalidState = 67,
        kStackError = 69,
        kMediaPortError = 70,
        kSetupSendFailed = 71,
        kMessageTimeout = 72,
        kServerReleaseComplete = 73,
        kServerUnregistered = 74,
        kServerClosedSocket = 75,
    };
    static constexpr int kMaxGenericData = 10;
    // Encodings repeated with a moved ICV template at most this often.
    static constexpr int kMaxIcvRetries = 8;

    static CH225Q931CallControl* GetInstance();

    CH225Q931CallControl(EchoServiceFactory echoFactory = OpenIcmpEchoService);
    ~CH225Q931CallControl() override;
    CH225Q931CallControl(const CH225Q931CallControl&) = delete;
    CH225Q931CallControl& operator=(const CH225Q931CallControl&) = delete;

    bool initialize(ICallSignalHost* controller, IH245Link* h245, H323Control::IDLTXMessageProcessor* dltx,
                    H323Control::IH225Q931Observer* observer);
    uint16_t getCallSigPort();
    void setServerAddress(const Utils::CStringW& address, uint16_t port);
    void setSecuritySession(ICryptoSession* session);
    void setSignalingSocket(std::shared_ptr<Utils::CTCPSocket> socket);
    void resetSequenceNumber();
    int getCallState();
    void setCallState(int state);
    void setNoControlQoS(bool noQoS) { m_noControlQoS = noQoS; }
    // Set by the station control's EFC sub-feature while it reads a received
    // Facility's generic data: the fast-start elements are a proposal.
    void setEFCProposal(bool proposal) { m_efcProposal = proposal; }
    bool applyQoSSettings(const SSignallingQoS& qos);
    bool applyTcpKeepaliveSettings(const STcpKeepalive& keepalive);

    bool establishSignalingChannel();
    void closeSignalingChannel(int category, int code);
    bool closeSignalingSocket();
    void CloseH225Socket();
    void terminate();

    int sendSetupMsg();
    // The end of the connection the station itself closes: a Release
    // Complete with cause 16, normal call clearing.
    int sendReleaseCompleteMsg();
    int sendFacilityMsg(const asn1per::Value* fastStart, const asn1per::Value* h245Control, bool features);
    int ModifyFeatureSet(uint32_t featureMask, const FeatureSetElement& featureSet,
                         const std::vector<GenericData>& extra);
    int sendAudioNullOLC(bool features);
    int sendInfoMsg(const uint8_t* payload, size_t length, bool isDltx);
    bool sendDLTXMessages(const uint8_t* bytes, size_t length);
    int SendQ931Msg(Q931Msg& message);

    // Utils::ISocketReceiverObserver, on the receiver thread.
    void OnSocketDataReceived(const std::shared_ptr<Utils::CBaseSocket>& socket, char* data, int length,
                              const char* sourceAddress, uint16_t sourcePort) override;
    void OnSocketClosed(const std::shared_ptr<Utils::CBaseSocket>& socket) override;

    // The stack's timer service and the expiry of a Q.931 timer.
    static QxStatus usStartTimer(uint32_t timerId, void** handle, void* context, uint32_t reserved, void* host,
                                 uint32_t seconds);
    static QxStatus usStopTimer(void* handle, void* host);
    void timerExpired(SH323TimerSlot* timer);

    // Received Information messages and the pinger's results.
    int processInfoMsg(const H225Q931IncomingMsg& message);
    void processPingResult(const SPingResult& result);
    void processTraceRouteResult(const SHopResult& hop);

    // For tests and the station control's logs.
    int getLastCloseCode() const { return m_lastCloseCode; }
    uint16_t getLocalPort() const { return static_cast<uint16_t>(m_localPort); }
    int getSequenceNumber();
    CRemotePinger* getPinger() { return m_pinger.get(); }

private:
    bool processTPKTMessages(const uint8_t* bytes, size_t length);
    // The signal manager's lock for the receiver; false once a close has
    // begun (the closer may hold it while it waits for the receiver).
    bool lockSignalManager(std::unique_lock<std::recursive_mutex>& lock);
    // The stack's expiry of the running Q.931 timer, under the signal
    // manager's and the context's locks: true when the channel is to close
    // (72).
    bool runTimerExpiry();
    void dispatch(const H225Q931IncomingMsg& message, uint32_t primitive);
    int processConnectMsg(const H225Q931IncomingMsg& message);
    int processFacilityMsg(const H225Q931IncomingMsg& message);
    void processReleaseComplete(const H225Q931IncomingMsg& message);
    bool acceptFeatures(const asn1per::Value& body, const asn1per::Value& pdu, const char* refusal);

    int processDLTXMessage(const uint8_t* bytes, size_t length);
    int processNsdElement(const asn1per::Value& element, bool& handled);
    int dispatchNsd(const asn1per::Value& message, uint16_t kind, bool& handled);
    int ProcessEncryptedMessage(const asn1per::Value& message, uint16_t kind);
    int processLoginInfoUpdate(const asn1per::Value& update);
    int processPingRequest(const asn1per::Value& request);
    int processTracerouteRequest(const asn1per::Value& target);
    int processTracerouteCancelRequest();
    void sendNsdResponse(asn1per::Value&& message, const char* buildError, const char* sendError);

    // Fills the Facility-UUIE's common fields and the features' generic data.
    asn1per::Value& prepareFacility(Q931Msg& message, bool features);
    int sendFacility(const asn1per::Value* fastStart, const asn1per::Value* h245Control, bool features,
                     const FeatureSetElement* featureSet, const std::vector<GenericData>* extra);
    // The stack's user request into the message, under the context lock.
    bool buildMessage(Q931Msg& message, uint32_t userRequest);
    // Builds and sends under the stack's user request, moving the ICV
    // template while the encoding asks for it (bounded).
    int buildAndSend(Q931Msg& message, uint32_t userRequest);
    // 0 when a message can be prepared, else the send result that says why not.
    int sendableResult() const;
    int sendTPKTPacket(const uint8_t* bytes, size_t length);
    void notifyClose(int category, int code);
    bool waitSocketClosed(const char* timeoutText, const char* failureText);
    ICryptoSession* currentSession();

    ICallSignalHost* m_controller = nullptr;
    IH245Link* m_h245 = nullptr;
    std::atomic<int> m_lastCloseCode{0};
    std::atomic<bool> m_efcProposal{false};
    std::atomic<bool> m_expiryPending{false};
    std::shared_ptr<Utils::CTCPSocket> m_socket;
    std::unique_ptr<Utils::CSocketReceiver> m_receiver;
    std::recursive_mutex m_closeLock;
    int m_localPort = 0;
    Utils::CEvent m_socketClosed;
    std::atomic<bool> m_closing{false};
    std::unique_ptr<QxH225Q931Context> m_q931Context;
    std::unique_ptr<CRemotePinger> m_pinger;
    EchoServiceFactory m_echoFactory;
    Utils::CStringW m_serverAddress;
    uint16_t m_serverPort = 0;
    int m_callState = kU0Null;
    ICryptoSession* m_session = nullptr;
    int m_sequenceNumber = 0;
    int m_genericDataCount = 0;
    uint8_t m_conferenceId[16] = {};
    H323Control::IH225Q931Observer* m_observer = nullptr;
    std::recursive_mutex m_sendLock;
    // The stack's call context (and its pointer): its state machine runs one
    // received message, user request or expiry at a time. Taken last, but
    // by a timer's expiry, which only tries it.
    std::recursive_mutex m_contextLock;
    std::mutex m_stateLock;
    std::recursive_mutex m_socketLock; // the socket and receiver pointers
    bool m_noControlQoS = false;
    H323Control::IDLTXMessageProcessor* m_dltx = nullptr;
    TPKTMessage m_receiveTpkt;
    TPKTMessage m_dltxTpkt;
    size_t m_dltxBytesSent = 0;
};

} // namespace H323
