// CSIPServer: the connection list, and the connections the line sets open
// and close.
#include "sipua/transport/SIPServer.h"

#include "sipua/lineset/SignalBus.h"
#include "sipua/support/Text.h"
#include "sipua/support/UATCPSocket.h"
#include "sipua/support/UAUDPSocket.h"
#include "sipua/transport/UALineManager.h"
#include "sipua/transport/UAReceiver.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <memory>

namespace ZHSIP {

SConnectionRecord* CSIPServer::HoldConnection(const void* context)
{
    if (context == nullptr)
        return nullptr;
    for (auto* record = static_cast<SConnectionRecord*>(m_connections.GetFirst()); record != nullptr;
         record = static_cast<SConnectionRecord*>(m_connections.GetNext())) {
        if (record == context)
            return record;
    }
    m_connections.EndIteration();
    return nullptr;
}

SConnectionRecord* CSIPServer::HoldConnection(ConnectionId connection)
{
    for (auto* record = static_cast<SConnectionRecord*>(m_connections.GetFirst()); record != nullptr;
         record = static_cast<SConnectionRecord*>(m_connections.GetNext())) {
        if (record->id == connection)
            return record;
    }
    m_connections.EndIteration();
    return nullptr;
}

CSIPServer::SConnectionParts CSIPServer::DetachParts(SConnectionRecord& connection)
{
    SConnectionParts parts{connection.receiver, connection.tcpSocket, connection.udpSocket};
    connection.receiver = nullptr;
    connection.tcpSocket = nullptr;
    connection.udpSocket = nullptr;
    return parts;
}

void CSIPServer::FreeParts(const SConnectionParts& parts)
{
    // The receiver goes first: its thread reads the socket until it stops.
    if (parts.receiver != nullptr) {
        parts.receiver->Stop();
        delete parts.receiver;
    }
    delete parts.tcpSocket;
    delete parts.udpSocket;
}

SConnectionRecord* CSIPServer::AddTcpConnection(CUATCPSocket* socket, bool outbound)
{
    auto* connection = new SConnectionRecord;
    connection->protocol = kTransportTcp;
    connection->tcpSocket = socket;
    connection->outbound = outbound;
    connection->receiver = new CUAReceiver(m_lineManager, connection);
    // Under the list's lock, so that a close of the connection waits until
    // its receiver has started.
    m_connections.GetFirst();
    m_connections.Insert(connection, -1);
    connection->receiver->StartReceiving(socket);
    m_connections.EndIteration();
    return connection;
}

void CSIPServer::FreeAllConnections()
{
    while (auto* connection = static_cast<SConnectionRecord*>(m_connections.RemoveAt(0))) {
        const ConnectionId id = connection->id;
        FreeParts(DetachParts(*connection));
        delete connection;
        if (m_lineManager != nullptr)
            m_lineManager->ConnectionClosed(id);
    }
}

void* CSIPServer::OpenConnection(const char* host, int32_t port, int32_t transport, int32_t owner)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::OpenConnection\n");
    if (m_hasExternal) {
        void* connection = m_external.open != nullptr ? m_external.open(host, port, transport, owner, 0) : nullptr;
        if (connection == nullptr && m_signalBus)
            m_signalBus->PostSocketConnectionFailed(owner);
        return connection;
    }
    if (IsBlank(host))
        return nullptr;
    SConnectionRecord* connection = nullptr;
    if (transport == kTransportUdp) {
        auto socket = std::make_unique<CUAUDPSocket>();
        if (socket->Create() < 0 || socket->SetDestination(host, port, 0) < 0) {
            log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::OpenConnection FAILED to connect over udp\n");
            return nullptr;
        }
        connection = new SConnectionRecord;
        connection->protocol = kTransportUdp;
        connection->udpSocket = socket.release();
        connection->outbound = true;
        m_connections.Insert(connection, -1);
    } else if (transport == kTransportTcp) {
        auto socket = std::make_unique<CUATCPSocket>();
        if (socket->Create() < 0) {
            log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::OpenConnection FAILED to create tcp connection\n");
            return nullptr;
        }
        if (socket->Connect(host, port) < 0) {
            log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::OpenConnection FAILED to connect over tcp\n");
            return nullptr;
        }
        connection = AddTcpConnection(socket.release(), true);
    }
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::OpenConnection (%s, %d, %d) --> %p\n", host, port, transport,
                 static_cast<void*>(connection));
    return connection;
}

void CSIPServer::CloseConnection(void* context)
{
    Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::CloseConnection -> %p\n", context);
    if (m_hasExternal) {
        if (m_external.close != nullptr)
            m_external.close(context);
        return;
    }
    SConnectionRecord* connection = HoldConnection(context);
    if (connection == nullptr)
        return;
    m_connections.Remove(connection);
    m_connections.EndIteration();
    const ConnectionId id = connection->id;
    FreeParts(DetachParts(*connection));
    delete connection;
    if (m_lineManager != nullptr)
        m_lineManager->ConnectionClosed(id);
}

} // namespace ZHSIP
