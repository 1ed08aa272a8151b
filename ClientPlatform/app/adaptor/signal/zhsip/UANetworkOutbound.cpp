// Outbound connections: the default connection of a signaling manager to its
// server, and the sockets behind the user agent's own connections. Local
// ports come from the next local port upwards, past the media's ports
// (SignalingPorts.h), unless the user record fixes one or a port was
// remembered for the server.
#include "UANetworkInterface.h"

#include "SignalingPorts.h"
#include "SocketContext.h"
#include "UANetworkContext.h"
#include "UserRecord.h"

#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/net/AsyncConnector.h"
#include "core/net/TCPSocket.h"
#include "core/params/ParameterNumbers.h"
#include "core/security/SocketFactory.h"
#include "core/security/TLSSocket.h"
#include "manager/config/IConfigurationManager.h"

using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

namespace {

// Keep-alive probes of a connection whose keep-alive is on, and SYN
// retries of a blocking connect.
constexpr int kKeepAliveCount = 5;
constexpr int kSynCount = 3;

} // namespace

int32_t CUANetworkInterface::ConnectToServer(int32_t id, int32_t listenerId, Utils::CStringW& localAddress)
{
    CSocketContextDestroyScope destroyAfterUnlock;
    ZH_LOCK_SCOPE(m_lock);
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "ConnectToServer: SM[%d]\n", id);
    CUANetworkContext* networkContext = CheckId(id, "ConnectToServer");
    if (!networkContext)
        return CONNECT_FAILED;
    CUserRecord* record = GetUserRecord(id);
    if (!record) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "ConnectToServer: No user record for (%d)", id);
        return CONNECT_FAILED;
    }
    const int socketType = TransportTypeToSocketType(record->transportType);

    const Utils::CHostAddress server = record->serverAddress;
    if (!GetOutboundContext(server.GetAddress(), server.GetPort(), socketType, id)) {
        CSocketContext* created =
            CreateOutboundContext(server, socketType, id, socketType != Utils::SOCKET_TYPE_UDP, listenerId);
        if (!created)
            return CONNECT_FAILED;
        networkContext->SetDefaultContext(created);
        created->DecrementReference();
    }

    CSocketContext* context = networkContext->GetDefaultContext();
    std::shared_ptr<Utils::CBaseSocket> socket = context ? context->GetSocket() : nullptr;
    if (!socket) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "ConnectToServer: No socket for (%d)", id);
        return CONNECT_FAILED;
    }
    if (socket->IsConnected() || socket->GetType() == Utils::SOCKET_TYPE_UDP) {
        localAddress = socket->GetLocalAddress();
        context->SetQOS();
        return CONNECT_DONE;
    }
    return CONNECT_IN_PROGRESS;
}

CSocketContext* CUANetworkInterface::CreateOutboundContext(const Utils::CHostAddress& server, int socketType,
                                                           int32_t id, bool asynchronous, int32_t listenerId)
{
    Utils::CAsyncConnector* connector = Utils::CAsyncConnector::GetInstance();
    const Utils::CStringW address = server.GetAddress();
    const Utils::CStringA addressA = Utils::WideToUtf8(address);
    const int port = server.GetPort();

    if (m_nextLocalPort > kHighestNextLocalPort)
        m_nextLocalPort = kLowestLocalPort;

    std::shared_ptr<Utils::CBaseSocket> socket = SecurityUtils::CSocketFactory::GetInstance()->CreateSocket(socketType);
    if (!socket) {
        CLogger::GetInstance()->LogError(
            LOG_CAT_SIGADAP, "CreateOutboundContext: Failed to instantiate socket for socket type %d.\n", socketType);
        return nullptr;
    }
    CUserRecord* record = GetUserRecord(id);
    if (!record)
        return nullptr;

    // The local port: the record's fixed one, else the one remembered for
    // the record's server, else the first free one from the next local port.
    const Utils::CStringA local = Utils::WideToUtf8(record->localAddress.GetAddress());
    const int32_t remembered = m_localPortMemory[record->serverAddress.GetAddress().GetString()];
    int handle;
    const bool fromNext = record->fixedLocalPort < 1 && remembered < 1;
    if (record->fixedLocalPort >= 1)
        handle = socket->Create(local.GetString(), record->fixedLocalPort);
    else if (remembered >= 1)
        handle = socket->Create(local.GetString(), remembered);
    else
        handle = BindFromNextLocalPort(*socket, local.GetString());
    if (handle < 0) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "CreateOutboundContext: Unable to create socket.\n");
        return nullptr;
    }
    SetSignallingQoS(socket.get(), id);

    bool connecting;
    if (socketType == Utils::SOCKET_TYPE_UDP) {
        connecting = socket->Connect(addressA.GetString(), port);
        if (connecting && m_configuration.GetBoolValue(Config::Param::ReuseTLSConnectionEnabled, false) &&
            m_configuration.GetIntValue(Config::Param::SipSignalTransportType, -1) == record->transportCode)
            m_localPortMemory[address.GetString()] = socket->GetLocalPort();
    } else {
        auto& stream = static_cast<Utils::CTCPSocket&>(*socket);
        const CSipConfigInformation& configuration = record->configuration;
        if (!stream.SetKeepAlive(configuration.tcpKeepAliveOn, configuration.tcpKeepAliveTime,
                                 configuration.tcpKeepAliveInterval, configuration.tcpKeepAliveRetries)) {
            CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "ConnectToServer: Unable to set keepalive parameters.\n");
            return nullptr;
        }
        if (configuration.tcpKeepAliveOn && !stream.SetKeepAliveCount(kKeepAliveCount)) {
            CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "ConnectToServer: Unable to set keepalive count.\n");
            return nullptr;
        }
        if (socketType == Utils::SOCKET_TYPE_TLS && !server.GetHost().IsEmpty())
            static_cast<SecurityUtils::CTLSSocket&>(*socket).SetServerName(server.GetHost());
        if (asynchronous) {
            connecting = connector->AsyncConnect(socket, addressA.GetString(), port, listenerId, id,
                                                 kAsyncConnectTimeoutSeconds);
        } else {
            if (!stream.SetSynCount(kSynCount)) {
                CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP,
                                                 "ConnectToServer: Unable to set keepalive parameters.\n");
                return nullptr;
            }
            connecting = connector->Connect(socket, addressA.GetString(), port);
        }
    }
    if (!connecting) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, L"CreateOutboundConnection: Unable to connect to '%ls:%d'.\n",
                                         address.GetString(), port);
        return nullptr;
    }
    // The next socket starts past the port this one took, which lies above
    // the next local port where that fell among the media's ports: started
    // there again, it would take this port once this connection is closed,
    // and a stream connection closed here holds its port to the same server
    // for a minute (TIME_WAIT), so that connecting from it again is refused.
    const int bound = socket->GetLocalPort();
    if (fromNext && bound > m_nextLocalPort)
        m_nextLocalPort = bound + 1;
    else
        ++m_nextLocalPort;

    // A blocking stream connect is read at once; an asynchronous one gets its
    // receiver when it completes; UDP answers arrive on the listening socket.
    Utils::CSocketReceiver* receiver = nullptr;
    if (socketType != Utils::SOCKET_TYPE_UDP && !asynchronous)
        receiver = StartReceiver(socket, L"tUANetworkIntfRecvObs");
    auto* context = new CSocketContext(socket, nullptr, receiver, id);
    context->SetGoneObserver(this);
    return context;
}

int CUANetworkInterface::BindFromNextLocalPort(Utils::CBaseSocket& socket, const char* localAddress)
{
    int handle = -1;
    for (const ZhSipPorts::SPortRange& range :
         ZhSipPorts::OutboundPortRanges(m_nextLocalPort, ZhSipPorts::MediaPorts(m_configuration), kLowestLocalPort)) {
        handle = socket.Create(localAddress, range.first, range.last);
        if (handle >= 0)
            break;
    }
    return handle;
}

CSocketContext* CUANetworkInterface::OpenConnection(const char* address, int32_t port, int32_t protocol, int32_t id,
                                                    int32_t listenerId)
{
    CSocketContextDestroyScope destroyAfterUnlock;
    ZH_LOCK_SCOPE(m_lock);
    CUANetworkContext* networkContext = CheckId(id, "OpenConnection");
    if (!networkContext)
        return nullptr;
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "OpenConnection(ipAddr= %s, port= %d, protocol= %d).\n",
                                     address ? address : "", port, protocol);
    if (!address) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "OpenConnection: No address.\n");
        return nullptr;
    }
    const int socketType = TransportTypeToSocketType(protocol);
    const Utils::CStringW addressText = Utils::MultiByteToWideString(address);

    // The manager's connected default connection to that address serves
    // every port of it.
    if (CSocketContext* existing = GetOutboundContext(addressText, 0, socketType, id)) {
        networkContext->AddTempOutboundSocketContext(existing);
        return existing;
    }
    CSocketContext* created = CreateOutboundContext(Utils::CHostAddress(addressText, static_cast<uint16_t>(port)),
                                                    socketType, id, false, listenerId);
    if (!created)
        return nullptr;
    networkContext->AddTempOutboundSocketContext(created);
    created->DecrementReference();
    return created;
}
