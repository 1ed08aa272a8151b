// The listening socket of a signaling manager: one per local address,
// socket type and port, shared by every manager that asks for the same.
#include "UANetworkInterface.h"

#include "SocketContext.h"
#include "UANetworkContext.h"
#include "UserRecord.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/net/TCPSocket.h"
#include "core/security/SocketFactory.h"

using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

namespace {

// The port on which only a TLS transport may listen; TCP and UDP move above it.
constexpr int32_t kSecureSipPort = 5061;

// Takes a socket type, not a transport type, and serves the log text only; anything other than TCP
// or TLS reads as UDP.
const wchar_t* ListeningTransportText(int socketType)
{
    switch (socketType) {
    case Utils::SOCKET_TYPE_TCP:
        return L"TCP";
    case Utils::SOCKET_TYPE_TLS:
        return L"TLS";
    default:
        return L"UDP";
    }
}

} // namespace

// Picks a port, shares a matching listening socket or opens a new one, then records the bound port
// so that the next manager tries the same one first. A failed call returns 0 and leaves the
// recorded ports as they were.
int32_t CUANetworkInterface::StartUASServices(int32_t id)
{
    CSocketContextDestroyScope destroyAfterUnlock;
    ZH_LOCK_SCOPE(m_lock);
    CUANetworkContext* networkContext = CheckId(id, "StartUASServices");
    if (!networkContext)
        return 0;
    CUserRecord* record = GetUserRecord(id);
    if (!record) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "StartUASServices: No user record for (%d)", id);
        return 0;
    }
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, L"StartUASServices(id=%d,nTransportType= %ls).\n", id,
                                     TransportTypeToText(record->transportType));

    const int socketType = TransportTypeToSocketType(record->transportType);
    int32_t port;
    // A port already in use by this transport goes before the record's own, which is what lets
    // managers share a socket. TCP and UDP use one remembered port, TLS another. The mask keeps
    // the record's value within 0 to 65535.
    if (socketType == Utils::SOCKET_TYPE_TLS)
        port = m_tlsListeningPort != -1 ? m_tlsListeningPort : (record->tlsListeningPort & 0xFFFF);
    else
        port = m_streamListeningPort != -1 ? m_streamListeningPort : (record->tcpUdpListeningPort & 0xFFFF);
    // A port outside the range starts at its low bound, above it as well.
    const int32_t portHigh = record->listeningPortRangeEnd;
    // The remembered port is tested against this manager's range too: with a range of 5070 to
    // 5080, a remembered 5060 becomes 5070, and the socket at 5060 is not shared.
    if (port < record->listeningPortRangeStart || port > portHigh)
        port = record->listeningPortRangeStart;

    const Utils::CStringW localAddress = record->localAddress.GetAddress();
    CSocketContext* listening = FindListeningContext(localAddress, port, socketType);
    if (listening) {
        networkContext->SetListeningContext(listening);
    } else {
        listening = OpenUASNetworkResources(localAddress, port, portHigh, socketType, id);
        if (!listening)
            return 0;
        networkContext->SetListeningContext(listening);
        // Gives up the reference that came with the new context, leaving it to the network
        // context. The shared branch made no context and so has none to give up.
        listening->DecrementReference();
    }

    // Asked of the socket, because a busy port or the rule for 5061 can move it above the
    // requested one.
    const int32_t boundPort = listening->GetSocket()->GetLocalPort();
    if (socketType == Utils::SOCKET_TYPE_TLS) {
        m_tlsListeningPort = boundPort;
        CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "Server TLS socket listening at port %d.\n", boundPort);
    } else {
        m_streamListeningPort = boundPort;
        CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "Server TCP socket listening at port %d.\n", boundPort);
    }
    return boundPort;
}

// The returned context carries one reference that the caller must release. Each failure before
// that point returns null, with the socket released by its shared pointer.
CSocketContext* CUANetworkInterface::OpenUASNetworkResources(const Utils::CStringW& localAddress, int32_t& portLow,
                                                             int32_t portHigh, int socketType, int32_t id)
{
    std::shared_ptr<Utils::CBaseSocket> socket = SecurityUtils::CSocketFactory::GetInstance()->CreateSocket(socketType);
    if (!socket) {
        CLogger::GetInstance()->LogError(
            LOG_CAT_SIGADAP, "OpenUASNetworkResources: Failed to instantiate socket for socket type %d.\n", socketType);
        return nullptr;
    }
    const bool stream = socketType == Utils::SOCKET_TYPE_TCP || socketType == Utils::SOCKET_TYPE_TLS;
    // The cast holds for stream types only, hence the test.
    if (stream)
        static_cast<Utils::CTCPSocket&>(*socket).SetServerSocket(true);
    CLogger::GetInstance()->LogDebug(
        LOG_CAT_SIGADAP, L"Calling Create() for id=%d,nTransportType= %ls, PortLow = %d, PortHigh = %d ).\n", id,
        ListeningTransportText(socketType), portLow, portHigh);

    const Utils::CStringA local = Utils::WideToUtf8(localAddress);
    int handle = socket->Create(local.GetString(), portLow, portHigh);
    const CUserRecord* record = GetUserRecord(id);
    const bool tlsTransport = record && record->transportType == UA_TRANSPORT_TLS;
    // Checked after binding, since 5061 may be reached by moving up. For TCP with 5060 busy and
    // 5061 bound, the socket is closed and created again from 5062 to portHigh. A missing user
    // record counts as not TLS.
    if (handle >= 0 && !tlsTransport && socket->GetLocalPort() == kSecureSipPort) {
        socket->Close();
        portLow = kSecureSipPort + 1;
        handle = socket->Create(local.GetString(), portLow, portHigh);
    }
    if (handle < 0) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "OpenUASNetworkResources: Unable to create socket.\n");
        return nullptr;
    }
    // Done before any thread starts, so that traffic is marked from the beginning.
    SetSignallingQoS(socket.get(), id);

    Utils::CSocketListener* listener = nullptr;
    Utils::CSocketReceiver* receiver = nullptr;
    if (stream) {
        listener = new Utils::CSocketListener();
        listener->SetName(L"tUAInboundTCPSocketListener");
        listener->SetSocket(socket);
        listener->SetObserver(this);
        listener->SetSocketFactory(SecurityUtils::CSocketFactory::GetInstance());
        listener->SetPriority(kThreadPriority);
        // All settings are in place by now, as the thread may report a connection immediately. If
        // it does not start, nobody else owns the listener and it is deleted here.
        if (listener->Start() != 0) {
            CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP,
                                             "OpenUASNetworkResources: Unable to start the listener thread.\n");
            delete listener;
            return nullptr;
        }
    } else {
        // UDP has no connections to accept, so the bound socket is read directly. No idle time-out
        // is passed, so silence does not end it.
        receiver = StartReceiver(socket, L"tUAInboundUDPSocketReceiver");
        if (!receiver)
            return nullptr;
    }
    // Either the listener or the receiver is set, the other is null. The id is -1 because several
    // managers may share this context; ListeningManagerId finds one through the table instead.
    return new CSocketContext(socket, listener, receiver, -1);
}
