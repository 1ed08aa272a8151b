// CSIPServer: construction, Start (sockets, receivers, listener and timer
// task) and Shutdown, which stops all of it again.
#include "sipua/transport/SIPServer.h"

#include "sipua/lineset/SignalBus.h"
#include "sipua/support/UATCPSocket.h"
#include "sipua/support/UAUDPSocket.h"
#include "sipua/transport/UALineManager.h"
#include "sipua/transport/UAReceiver.h"
#include "sipua/transport/UASIPStack.h"
#include "sipua/transport/UASettings.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"

#include <unistd.h>

#include <string>

namespace ZHSIP {

CSIPServer::CSIPServer(IUALineManager* lineManager, std::shared_ptr<IUASettings> settings,
                       std::shared_ptr<ISignalBus> signalBus)
    : m_lineManager(lineManager), m_settings(std::move(settings)), m_signalBus(std::move(signalBus))
{
}

CSIPServer::~CSIPServer()
{
    Shutdown();
}

int32_t CSIPServer::Start(const char* localAddress, int32_t port, const SNetworkCallbacks* external)
{
    std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
    if (m_started.load())
        return 0;
    m_sipPort = port > 0 ? port : kDefaultSipPort;
    CUASIPStack::GetInstance()->Initialize(this);
    if (external != nullptr) {
        m_external = *external;
        m_hasExternal = true;
    } else if (StartSockets(localAddress) != 0) {
        StopAll();
        return -1;
    }
    if (!StartTimerTask()) {
        StopAll();
        return -1;
    }
    m_localAddress.Assign(localAddress);
    m_started = true;
    return 0;
}

int32_t CSIPServer::StartSockets(const char* localAddress)
{
    Utils::CLogger* log = Utils::Log();
    m_udpSocket = std::make_unique<CUAUDPSocket>();
    if (m_udpSocket->Create(localAddress, m_sipPort) < 0) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::Start: SIP UDP socket error\n");
        return -1;
    }
    // The port takes connections once Start returns: the socket listens
    // here rather than when the listener task first accepts.
    m_listenSocket = std::make_unique<CUATCPSocket>();
    if (m_listenSocket->Create(localAddress, m_sipPort) < 0 || m_listenSocket->Listen() < 0) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::Start: SIP TCP socket error\n");
        return -1;
    }
    m_udpReceiver = std::make_unique<CUAReceiver>(m_lineManager, nullptr);
    m_udpReceiver->StartReceiving(m_udpSocket.get());
    return StartListener() ? 0 : -1;
}

int32_t CSIPServer::Shutdown()
{
    std::lock_guard<std::mutex> lifecycle(m_lifecycleLock);
    if (!m_started.load())
        return 0;
    StopAll();
    std::string callServer;
    if (m_settings)
        callServer = ReadTextSetting(*m_settings, Config::Param::SipProxyServerInUse, "");
    Utils::Log()->LogInfo(Utils::LOG_CAT_CORE, "%s %s Signaling connection terminated to call server '%s' \n", ".TEL",
                          "SIG-602", callServer.c_str());
    return 0;
}

void CSIPServer::StopAll()
{
    if (m_udpReceiver) {
        m_udpReceiver->Stop();
        m_udpReceiver.reset();
    }
    StopListener();
    StopTimerTask();
    FreeAllConnections();
    m_listenSocket.reset();
    m_udpSocket.reset();
    CUASIPStack::GetInstance()->Delete();
    // Timers the stack set while the task was stopping die with the stack.
    FreePendingTimers();
    m_sipPort = 0;
    m_started = false;
    m_hasExternal = false;
    m_external = SNetworkCallbacks{};
}

void CSIPServer::SetDNSServer(const char* address)
{
    std::lock_guard<std::mutex> guard(m_dnsServerLock);
    m_dnsServer.Assign(address);
}

} // namespace ZHSIP
