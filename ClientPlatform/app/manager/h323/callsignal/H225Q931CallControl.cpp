#include "manager/h323/callsignal/H225Q931CallControl.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "manager/h323/ASN1Logger.h"
#include "manager/h323/H323ResultTexts.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/callsignal/SignallingCoding.h"
#include "manager/h323/callsignal/SignallingSecurity.h"
#include "manager/h323/nsd/NsdMessage.h"
#include "manager/h323/security/CryptoSession.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace H323 {

namespace {

constexpr int kChannelCategory = Utils::LOG_CAT_SIGNAL;
constexpr int kChannelEventCategory = Utils::LOG_CAT_H323EVENTS;
constexpr uint32_t kChannelCloseWaitMs = 500;
constexpr int kChannelCloseWaits = 4;
constexpr int kChannelPortTries = 3;
constexpr int kChannelReceiverPriority = 120;
// The Q.931 timers T310, T303, T301, T304 and T302 of the connection, in
// the stack's seconds.
constexpr uint32_t kChannelTimers[5] = {4000, 4000, 4000, 4000, 6000};

void ChannelTimerFired(SH323TimerSlot* slot)
{
    if (slot != nullptr && slot->userObject != nullptr)
        static_cast<CH225Q931CallControl*>(slot->userObject)->timerExpired(slot);
}

const char* ChannelErrorText(int error)
{
    return error != 0 ? std::strerror(error) : "no error";
}

std::string ChannelCloseText(int code)
{
    return Utils::WideToUtf8(CH323ResultTexts::GetInstance()->GetSharedResultText(code)).GetString();
}

} // namespace

CH225Q931CallControl* CH225Q931CallControl::GetInstance()
{
    static CH225Q931CallControl channel;
    return &channel;
}

CH225Q931CallControl::CH225Q931CallControl(EchoServiceFactory echoFactory) : m_echoFactory(std::move(echoFactory))
{
    m_socketClosed.Set();
}

CH225Q931CallControl::~CH225Q931CallControl()
{
    CloseH225Socket();
    if (m_pinger != nullptr)
        m_pinger->StopThreads();
    CH323Timer::Instance().cancelTimersOf(&ChannelTimerFired);
}

bool CH225Q931CallControl::initialize(ICallSignalHost* controller, IH245Link* h245,
                                      H323Control::IDLTXMessageProcessor* dltx,
                                      H323Control::IH225Q931Observer* observer)
{
    if (controller == nullptr || h245 == nullptr) {
        Utils::Log()->LogError(kChannelCategory, "ERROR: Q931: initialize: no controller ptr\n");
        return false;
    }
    m_controller = controller;
    m_h245 = h245;
    if (dltx == nullptr) {
        Utils::Log()->LogError(kChannelCategory, "ERROR: Q931: initialize: no DLTX message processor ptr\n");
        return false;
    }
    m_dltx = dltx;
    if (observer == nullptr) {
        Utils::Log()->LogError(kChannelCategory, "ERROR: Q931: Initialize: Q931/H225.0 observer is not specified.\n");
        return false;
    }
    m_observer = observer;
    m_genericDataCount = 0;
    const QxH225Q931TimerServices services = {&CH225Q931CallControl::usStartTimer, &CH225Q931CallControl::usStopTimer};
    if (QxFailed(QxH225Q931InitLibrary(&services))) {
        Utils::Log()->LogError(kChannelCategory, "ERROR: Q931: initialize: QxH225Q931InitLibrary failed.\n");
        return false;
    }
    if (SignallingSendContext() == nullptr || SignallingReceiveContext() == nullptr ||
        ClearTokenSendContext() == nullptr || ClearTokenReceiveContext() == nullptr) {
        Utils::Log()->LogError(kChannelCategory, "ERROR: Q931: initialize: QxASN1InitContext failed for H225/Q931.\n");
        return false;
    }
    // While the protocol log is open it records the messages both ways.
    CASN1Logger::TraceInto(SignallingSendContext()->world);
    CASN1Logger::TraceInto(SignallingReceiveContext()->world);
    if (CNsdMessage::initialize() != 0)
        return false;
    m_pinger = std::make_unique<CRemotePinger>(m_echoFactory);
    m_pinger->SetPingCallback([this](const SPingResult& result) { processPingResult(result); });
    m_pinger->SetTraceRouteCallback([this](const SHopResult& hop) { processTraceRouteResult(hop); });
    return true;
}

bool CH225Q931CallControl::waitSocketClosed(const char* timeoutText, const char* failureText)
{
    for (int i = 0; i < kChannelCloseWaits; ++i) {
        if (m_socketClosed.Wait(kChannelCloseWaitMs) == Utils::CEvent::WAIT_SIGNALLED)
            return true;
        Utils::Log()->LogInfo(kChannelCategory, timeoutText);
    }
    Utils::Log()->LogError(kChannelCategory, failureText);
    return false;
}

uint16_t CH225Q931CallControl::getCallSigPort()
{
    CloseH225Socket();
    if (!waitSocketClosed("getCallSigPort: socket close timeout. continue to wait\n",
                          "getCallSigPort: failed to clean up previous H225 socket\n"))
        return 0;
    auto socket = std::make_shared<Utils::CTCPSocket>();
    if (m_controller == nullptr) {
        Utils::Log()->LogError(kChannelCategory,
                               "ERROR: GetCalLSigPort: Internal error - h323 signal mgr pointer is null\n");
        return 0;
    }
    int low = 0;
    int high = 0;
    if (!m_controller->GetSignallingPortBand(low, high) || high < low) {
        Utils::Log()->LogError(kChannelCategory,
                               "ERROR: GetCalLSigPort: Internal error - h323 config data pointer is null\n");
        return 0;
    }
    // A uniform draw inside the band from the system's generator.
    std::random_device source;
    std::uniform_int_distribution<int> draw(low, high);
    for (int attempt = 1; attempt <= kChannelPortTries; ++attempt) {
        const int port = draw(source);
        if (socket->Bind(port) >= 0) {
            m_socketClosed.Reset();
            m_closing = false;
            {
                std::lock_guard<std::recursive_mutex> lock(m_socketLock);
                m_socket = socket;
            }
            applyTcpKeepaliveSettings(m_controller->GetTcpKeepalive());
            m_localPort = port;
            Utils::Log()->LogInfo(kChannelCategory, "Q931: Call signaling channel local port number: %u.\n",
                                  static_cast<unsigned>(port));
            return static_cast<uint16_t>(port);
        }
        Utils::Log()->LogError(kChannelCategory, "Q931: getCallSigPort: bind to port %d failed (try %d): %s.\n", port,
                               attempt, ChannelErrorText(socket->GetLastError()));
    }
    Utils::Log()->LogError(kChannelCategory,
                           "ERROR: Q931: getCallSigPort: Create H.225 receive socket failed. return\n");
    return 0;
}

void CH225Q931CallControl::setServerAddress(const Utils::CStringW& address, uint16_t port)
{
    m_serverAddress = address;
    m_serverPort = port;
}

void CH225Q931CallControl::setSecuritySession(ICryptoSession* session)
{
    std::lock_guard<std::recursive_mutex> lock(m_sendLock);
    m_session = session;
    if (m_controller != nullptr)
        CSignallingSecurity::Instance().SetExpectedSequence(m_controller->GetRasSequenceNumber());
    if (m_h245 != nullptr)
        m_h245->setCryptoSession(session);
}

ICryptoSession* CH225Q931CallControl::currentSession()
{
    std::lock_guard<std::recursive_mutex> lock(m_sendLock);
    return m_session;
}

void CH225Q931CallControl::setSignalingSocket(std::shared_ptr<Utils::CTCPSocket> socket)
{
    bool running = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        running = m_socket != nullptr || (m_receiver != nullptr && m_receiver->IsRunning());
    }
    if (running)
        closeSignalingSocket();
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        m_socket = std::move(socket);
    }
    if (m_socket != nullptr) {
        m_serverAddress = Utils::NarrowToWide(m_socket->GetRemoteAddressA());
        m_serverPort = static_cast<uint16_t>(m_socket->GetRemotePort());
        m_socketClosed.Reset();
        if (m_controller != nullptr)
            applyTcpKeepaliveSettings(m_controller->GetTcpKeepalive());
    }
}

void CH225Q931CallControl::resetSequenceNumber()
{
    std::lock_guard<std::recursive_mutex> lock(m_sendLock);
    m_sequenceNumber = 0;
}

int CH225Q931CallControl::getSequenceNumber()
{
    std::lock_guard<std::recursive_mutex> lock(m_sendLock);
    return m_sequenceNumber;
}

int CH225Q931CallControl::getCallState()
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    return m_callState;
}

void CH225Q931CallControl::setCallState(int state)
{
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_callState = state;
}

bool CH225Q931CallControl::applyQoSSettings(const SSignallingQoS& qos)
{
    std::lock_guard<std::recursive_mutex> lock(m_socketLock);
    if (m_socket == nullptr) {
        Utils::Log()->LogError(kChannelCategory, "ERROR: Q931: applyQoSSettings: m_pSocketH225 is NULL.\n");
        return false;
    }
    if (m_socket->GetRemotePort() <= 0) {
        Utils::Log()->LogInfo(kChannelCategory, "Q931: applyQoSSettings(): Remote Adress is not yet initialized \n");
        return false;
    }
    // Marked on the socket itself (IP_TOS, SO_PRIORITY).
    return m_socket->SetQoS(qos.priority, qos.dscp);
}

bool CH225Q931CallControl::applyTcpKeepaliveSettings(const STcpKeepalive& keepalive)
{
    std::lock_guard<std::recursive_mutex> lock(m_socketLock);
    if (m_socket == nullptr) {
        Utils::Log()->LogError(kChannelCategory,
                               "ERROR: Q931: applyTcpKeepaliveSettings: TCP keepalive option cannot be applied. "
                               "Reason: socket has not been created yet.\n");
        return false;
    }
    const bool set =
        m_socket->SetKeepAlive(keepalive.enabled, keepalive.timeSeconds, keepalive.intervalSeconds, keepalive.retries);
    Utils::Log()->LogInfo(kChannelCategory, set ? "Q931: TCP keepalive option is successfully set.\n"
                                                : "Q931: TCP keepalive option cannot be set.\n");
    return set;
}

bool CH225Q931CallControl::establishSignalingChannel()
{
    std::shared_ptr<Utils::CTCPSocket> socket;
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        socket = m_socket;
    }
    if (socket == nullptr || m_controller == nullptr) {
        Utils::Log()->LogError(kChannelCategory, "Q931: EstablishSignalingChannel() no h225 socket\n");
        return false;
    }
    const std::string server = Utils::WideToUtf8(m_serverAddress).GetString();
    Utils::Log()->LogInfo(kChannelCategory, "Q931: EstablishSignalingChannel: server %s port %u\n", server.c_str(),
                          static_cast<unsigned>(m_serverPort));
    if (server.empty() || m_serverPort == 0) {
        Utils::Log()->LogError(kChannelCategory, "Q931: EstablishSignalingChannel: no server addr or port\n");
        return false;
    }
    const bool tts = m_controller->IsTTSMode();
    if (!tts && !socket->Connect(server.c_str(), m_serverPort)) {
        const int error = socket->GetLastError();
        Utils::Log()->LogError(kChannelCategory,
                               "Q931: establishSignalingChannel: H.225 TCP Connect failed (error=%d). Error message= "
                               "%s.\n",
                               error, ChannelErrorText(error));
        closeSignalingChannel(3, error);
        return false;
    }
    if (!m_noControlQoS)
        applyQoSSettings(m_controller->GetControlQoS());
    auto context = std::make_unique<QxH225Q931Context>();
    if (QxFailed(QxH225Q931InitContext(context.get()))) {
        Utils::Log()->LogError(kChannelCategory,
                               "ERROR: Q931: establishSignalingChannel: QxH225Q931InitContext failed.\n");
        closeSignalingChannel(1, kStackError);
        return false;
    }
    context->t310 = kChannelTimers[0];
    context->t303 = kChannelTimers[1];
    context->t301 = kChannelTimers[2];
    context->t304 = kChannelTimers[3];
    context->t302 = kChannelTimers[4];
    {
        // The pinger's threads may be sending on the previous one.
        std::lock_guard<std::recursive_mutex> sending(m_sendLock);
        std::lock_guard<std::recursive_mutex> stack(m_contextLock);
        m_q931Context = std::move(context);
    }
    const uint32_t virtualAddress = m_controller->GetVirtualLocalAddress();
    std::memset(m_conferenceId, 0, sizeof m_conferenceId);
    m_conferenceId[6] = 0x10;
    const uint32_t virtualHost = ntohl(virtualAddress);
    for (int i = 0; i < 4; ++i)
        m_conferenceId[12 + i] = static_cast<uint8_t>(virtualHost >> (24 - 8 * i));
    const uint32_t localAddress = m_controller->GetLocalAddress();
    if (!m_h245->openMediaInResources(localAddress != 0 ? localAddress : virtualAddress, virtualAddress,
                                      inet_addr(server.c_str()))) {
        closeSignalingChannel(1, kMediaPortError);
        return false;
    }
    if (sendSetupMsg() != kSendOk) {
        Utils::Log()->LogError(kChannelCategory,
                               "ERROR: Q931: establishSignalingChannel: Sending SETUP message failed.\n");
        closeSignalingChannel(1, kSetupSendFailed);
        return false;
    }
    if (tts)
        m_closing = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        if (m_receiver == nullptr) {
            m_receiver = std::make_unique<Utils::CSocketReceiver>();
            m_receiver->SetName(L"H225Q931Socket");
            m_receiver->SetObserver(this);
            m_receiver->SetPriority(kChannelReceiverPriority);
        }
        m_receiver->SetSocket(socket);
        m_receiver->Start();
    }
    Utils::Log()->LogInfo(kChannelEventCategory, "Signaling connection established to  %s\n", server.c_str());
    return true;
}

void CH225Q931CallControl::notifyClose(int category, int code)
{
    if (m_observer == nullptr)
        return;
    if (category == 1 || category == 3) {
        Utils::Log()->LogError(kChannelCategory,
                               "closeSignalingChannel: CSChannelFailed category: %d, code: %d. Error message= %s.\n",
                               category, code, ChannelCloseText(code).c_str());
        m_observer->CSChannelFailed(category, code);
    } else if (category == 2) {
        if (code == kServerClosedSocket)
            m_observer->CSChannelClosedByServer(code);
        else
            m_observer->CSChannelFailed(4, code);
    } else if (code == kServerReleaseComplete || code == kServerUnregistered) {
        m_observer->CSChannelEndpointLogoff();
    } else if (code == kServerClosedSocket) {
        m_observer->CSChannelClosedByServer(code);
    } else {
        m_observer->CSChannelClosed();
    }
}

void CH225Q931CallControl::closeSignalingChannel(int category, int code)
{
    Utils::Log()->LogInfo(kChannelCategory, "Q931: closeSignalingChannel(category= %d, code= %d): %s\n", category, code,
                          ChannelCloseText(code).c_str());
    bool receiverRuns = false;
    // Before the close lock: a timer's expiry holds the pool's lock when it
    // closes the channel.
    CH323Timer::Instance().cancelTimersOf(&ChannelTimerFired);
    // A connection the station ends itself is released first (the server's
    // own ends need no answer). Before the close lock too: the stack stops
    // its timer on the way, under the pool's lock.
    if (category == 0 && code != kServerReleaseComplete && code != kServerUnregistered && code != kServerClosedSocket &&
        getCallState() != kU0Null) {
        m_closing = true;
        sendReleaseCompleteMsg();
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_closeLock);
        switch (category) {
        case 0:
            Utils::Log()->LogInfo(
                kChannelCategory,
                code == kServerReleaseComplete ? "Q931: closeSignalingChannel(). Server ended the signaling channel.\n"
                : code == kServerUnregistered  ? "Q931: closeSignalingChannel(). Server sent a URQ.\n"
                : code == kServerClosedSocket
                    ? "Q931: closeSignalingChannel(). Server closed the signaling channel socket.\n"
                    : "Q931: closeSignalingChannel(). Signaling channel ended closed by the application.\n");
            break;
        case 1:
            Utils::Log()->LogError(kChannelCategory,
                                   "Q931: closeSignalingChannel(). Processing error. Error code= %d. Error message= "
                                   "%s.\n",
                                   code, ChannelCloseText(code).c_str());
            break;
        case 2:
            Utils::Log()->LogError(kChannelCategory,
                                   "Q931: Socket Loss Error %d on Signaling channel. Error message= %s.\n", code,
                                   ChannelErrorText(code));
            break;
        default:
            Utils::Log()->LogError(kChannelCategory,
                                   "Q931: closeSignalingChannel(). Socket error %d. Error message= %s.\n", code,
                                   ChannelErrorText(code));
            break;
        }
        m_lastCloseCode = code;
        if (code == kClosedByApplication && m_h245 != nullptr) {
            Utils::Log()->LogInfo(kChannelCategory, "Q931: Closing local media ports.\n");
            m_h245->closeMediaInResources();
        }
        {
            std::lock_guard<std::recursive_mutex> lock(m_socketLock);
            receiverRuns = m_receiver != nullptr && m_receiver->IsRunning();
        }
        if (receiverRuns && m_controller != nullptr && m_controller->IsTTSMode()) {
            m_closing = true;
            m_receiveTpkt.clear();
        }
        setCallState(kU0Null);
        notifyClose(category, code);
    }
    // Outside the close lock: the receiver may itself be waiting for it.
    if (receiverRuns)
        CloseH225Socket();
    if (code == kClosedByApplication) {
        // Once the receiver has ended; senders use it under the send lock.
        std::lock_guard<std::recursive_mutex> sending(m_sendLock);
        std::lock_guard<std::recursive_mutex> stack(m_contextLock);
        m_q931Context.reset();
    }
    Utils::Log()->LogInfo(kChannelEventCategory, "Signaling connection terminated to %s\n",
                          Utils::WideToUtf8(m_serverAddress).GetString());
}

void CH225Q931CallControl::CloseH225Socket()
{
    std::shared_ptr<Utils::CTCPSocket> socket;
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        socket = std::move(m_socket);
        m_socket.reset();
    }
    // No socket loss is reported for a close of our own.
    m_closing = true;
    if (socket != nullptr)
        socket->Close();
    if (m_receiver != nullptr)
        m_receiver->End(Utils::CThread::kDefaultEndWaitMs);
    if (socket != nullptr)
        Utils::Log()->LogInfo(kChannelCategory, "Q931: Closing H.225/Q.931 socket to server.\n");
    m_socketClosed.Set();
}

bool CH225Q931CallControl::closeSignalingSocket()
{
    setCallState(kU0Null);
    CloseH225Socket();
    return waitSocketClosed("closeSignalingSocket: socket close timeout. continue to wait\n",
                            "closeSignalingSocket: failed to clean up previous H225 socket\n");
}

void CH225Q931CallControl::terminate()
{
    closeSignalingChannel(0, kClosedByApplication);
    m_genericDataCount = 0;
    if (m_pinger != nullptr) {
        m_pinger->StopThreads();
        m_pinger.reset();
    }
}

void CH225Q931CallControl::OnSocketClosed(const std::shared_ptr<Utils::CBaseSocket>& socket)
{
    if (socket == nullptr) {
        Utils::Log()->LogError(kChannelCategory, "Q931: OnSocketClosed. no socket ptr\n");
        return;
    }
    int error = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_socketLock);
        if (m_receiver != nullptr)
            error = m_receiver->GetLastError();
    }
    // The end of the stream is no error: the server closed the connection.
    if (socket->EndedByPeer())
        error = 0;
    if (error == ECONNABORTED)
        Utils::Log()->LogError(kChannelCategory, "Q931: OnSocketClosed: ECONNABORTED\n");
    else if (error == ECONNRESET)
        Utils::Log()->LogError(kChannelCategory, "Q931: OnSocketClosed: ECONNRESET\n");
    else if (error != 0)
        Utils::Log()->LogError(kChannelCategory, "Q931: OnSocketClosed: socket error %d: %s\n", error,
                               ChannelErrorText(error));
    if (m_closing)
        return;
    // The station control learns of the loss under its lock.
    std::unique_lock<std::recursive_mutex> lock(m_controller->SignalManagerLock(), std::defer_lock);
    if (!lockSignalManager(lock))
        return;
    if (error != 0) {
        Utils::Log()->LogError(kChannelCategory,
                               "OnSocketClosed: Q931 Socket Loss error, error: %d. Error message= %s.\n", error,
                               ChannelErrorText(error));
        closeSignalingChannel(2, error);
    } else {
        closeSignalingChannel(0, kServerClosedSocket);
    }
}

QxStatus CH225Q931CallControl::usStartTimer(uint32_t timerId, void** handle, void* /*context*/, uint32_t /*reserved*/,
                                            void* host, uint32_t seconds)
{
    Utils::Log()->LogDebug(kChannelCategory, "Q931: usStartTimer(). timerId: %d\n", static_cast<int>(timerId));
    SH323TimerSlot* slot = nullptr;
    const int result = CH323Timer::Instance().startTimer(static_cast<int>(timerId), &slot, host,
                                                         static_cast<int>(seconds), &ChannelTimerFired);
    if (handle != nullptr)
        *handle = slot;
    return result == CH323Timer::kSuccess ? 0 : 0xC4010005u;
}

QxStatus CH225Q931CallControl::usStopTimer(void* handle, void* /*host*/)
{
    CH323Timer::Instance().cancelTimer(static_cast<SH323TimerSlot*>(handle));
    return 0;
}

void CH225Q931CallControl::timerExpired(SH323TimerSlot* timer)
{
    Utils::Log()->LogInfo(kChannelCategory, "Q931: timerExpired(%d).\n", timer != nullptr ? timer->userTimerId : 0);
    if (m_controller == nullptr)
        return;
    // The pool runs this under its lock, and the receiver starts and stops
    // timers under the signal manager's: waiting here for that lock could
    // deadlock. A busy receiver takes the expiry after its message.
    std::unique_lock<std::recursive_mutex> lock(m_controller->SignalManagerLock(), std::try_to_lock);
    std::unique_lock<std::recursive_mutex> stack(m_contextLock, std::defer_lock);
    if (!lock.owns_lock() || !stack.try_lock()) {
        m_expiryPending = true;
        return;
    }
    const bool timedOut = runTimerExpiry();
    stack.unlock();
    lock.unlock();
    if (timedOut)
        closeSignalingChannel(1, kMessageTimeout);
}

bool CH225Q931CallControl::runTimerExpiry()
{
    if (m_q931Context == nullptr) {
        Utils::Log()->LogError(kChannelCategory, "ERROR: Q931: timerExpired: m_pSigChannel is NULL.\n");
        return false;
    }
    auto output = std::make_unique<QxQ931Message>();
    QxH225Q931Result result{};
    result.output = output.get();
    const QxStatus status = QxH225Q931TimerExpired(m_q931Context.get(), nullptr, nullptr, nullptr, this, 0, &result);
    if (QxFailed(status)) {
        Utils::Log()->LogError(kChannelCategory,
                               "ERROR: Q931: timerExpired: QxH225Q931TimerExpired failed, result=0x%x.Error "
                               "message= %s.\n",
                               status, "call state refused the expiry");
        return false;
    }
    if ((result.flags & QX_Q931_DELIVER_PRIMITIVE) != 0)
        Utils::Log()->LogInfo(kChannelCategory, "Q931: timerExpired: indication %u\n", result.primitive);
    // The message the stack would send (a Release Complete) is not sent:
    // the channel closes instead.
    return (result.flags & QX_Q931_SEND_OUTPUT) != 0;
}

} // namespace H323
