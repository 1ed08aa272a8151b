// CUAReceiver: one receive thread per socket, handing every read up to the
// line manager with the sender's address.
#include "sipua/transport/UAReceiver.h"

#include "sipua/events/ManagerFunctions.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/UATCPSocket.h"
#include "sipua/support/UAUDPSocket.h"
#include "sipua/transport/SIPServer.h"
#include "sipua/transport/UALineManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZHSIP {

CUAReceiver::CUAReceiver(IUALineManager* lineManager, SConnectionRecord* connection)
    : m_lineManager(lineManager), m_connection(connection)
{
}

CUAReceiver::~CUAReceiver()
{
    Stop();
}

void CUAReceiver::StartReceiving(CUATCPSocket* socket)
{
    if (socket == nullptr) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUAReceiver::StartReceiving -> No socket!!\n");
        return;
    }
    if (m_tcpSocket != nullptr || m_udpSocket != nullptr || m_exited || m_run.load())
        return;
    m_tcpSocket = socket;
    Start();
}

void CUAReceiver::StartReceiving(CUAUDPSocket* socket)
{
    if (socket == nullptr) {
        Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CUAReceiver::StartReceiving -> No socket!!\n");
        return;
    }
    if (m_tcpSocket != nullptr || m_udpSocket != nullptr || m_exited || m_run.load())
        return;
    m_udpSocket = socket;
    Start();
}

void CUAReceiver::Start()
{
    m_run = true;
    m_exited = std::make_unique<Utils::CEvent>();
    const std::wstring name = std::to_wstring(reinterpret_cast<uintptr_t>(this)) + L"_NetworkReceiverTask";
    if (m_thread.Start(Utils::CStringW(name.c_str()), &CUAReceiver::ReceiveLoop, this, 0, 0) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "CUAReceiver::StartReceiving -> cannot start its thread\n");
        m_run = false;
        m_exited.reset();
    }
}

void CUAReceiver::Stop()
{
    if (m_exited) {
        m_run = false;
        // Shutting the socket down ends a blocking read; the owner closes it
        // once the thread is gone, so its handle is never reused under the read.
        if (m_tcpSocket != nullptr)
            ::shutdown(m_tcpSocket->GetHandle(), SHUT_RDWR);
        else if (m_udpSocket != nullptr)
            ::shutdown(m_udpSocket->GetHandle(), SHUT_RDWR);
        m_exited->Wait(0);
        m_thread.End(Utils::CThread::kDefaultEndWaitMs);
        m_exited.reset();
    }
    m_running = false;
    m_connection = nullptr;
    m_tcpSocket = nullptr;
    m_udpSocket = nullptr;
}

int CUAReceiver::Read(char* buffer, sSipTransportInfo& source)
{
    const int size = kReceiveBufferSize;
    if (m_tcpSocket != nullptr) {
        source.mTransport = kTransportTcp;
        return m_tcpSocket->Read(buffer, size, source.mRemoteAddress, kRemoteAddressSize, &source.mRemotePort);
    }
    source.mTransport = kTransportUdp;
    return m_udpSocket->Read(buffer, size, source.mRemoteAddress, kRemoteAddressSize, &source.mRemotePort);
}

int CUAReceiver::ReceiveLoop(void* argument)
{
    auto* receiver = static_cast<CUAReceiver*>(argument);
    Utils::CLogger* log = Utils::Log();
    if (receiver == nullptr) {
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "NetworkReceiverTask exiting: No receiver\n");
        return 0;
    }
    if (receiver->m_tcpSocket == nullptr && receiver->m_udpSocket == nullptr) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CUAReceiver::ReceiveLoop error -> no socket!\n");
        receiver->m_exited->Set();
        return 0;
    }
    if (receiver->m_lineManager == nullptr) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CUAReceiver::ReceiveLoop error -> No Line Manager Exists!\n");
        receiver->m_exited->Set();
        return 0;
    }
    receiver->m_running = true;
    if (receiver->m_tcpSocket != nullptr)
        receiver->m_tcpSocket->SetBlocking(1);
    else
        receiver->m_udpSocket->SetBlocking(1);

    SConnectionRecord* const connection = receiver->m_connection;
    const ConnectionId connectionId = connection != nullptr ? connection->id : kUdpSocketConnection;
    // One byte more for the terminating zero.
    std::vector<char> buffer(kReceiveBufferSize + 1);
    bool readFailed = false;
    while (receiver->m_run.load()) {
        sSipTransportInfo source{};
        const int received = receiver->Read(buffer.data(), source);
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "CUAReceiver::ReceiveLoop: received %d bytes, context %p\n", received,
                     static_cast<void*>(connection));
        // An empty datagram is no error of the UDP socket: the next one is
        // read. A read of 0 on a stream is the peer's close.
        if (received == 0 && receiver->m_udpSocket != nullptr && receiver->m_run.load())
            continue;
        if (received <= 0) {
            readFailed = true;
            break;
        }
        buffer[static_cast<size_t>(received)] = '\0';
        CSipMessage::LogSipBuffer(buffer.data(), received, kReceiveBufferSize);
        source.mConnection = connection;
        const uint32_t input =
            receiver->m_lineManager->InputNetworkBuffer(buffer.data(), received, source, connectionId);
        // A stream whose bytes cannot be framed any more is given up: what
        // follows may be the body of a message and is never read as one.
        if (input == kStreamInputRefused) {
            log->LogError(Utils::LOG_CAT_ZHSIP, "CUAReceiver::ReceiveLoop: context %p closed, its input is refused\n",
                          static_cast<void*>(connection));
            readFailed = true;
            break;
        }
    }
    if (readFailed && receiver->m_run.load())
        EventMgr_PutEvent(CSIPServer::kTimerEventOwner, CSIPServer::kSocketErrorEvent, CSIPServer::kTimerEventType,
                          &connectionId, static_cast<int32_t>(sizeof connectionId));
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CUAReceiver:ReceiveLoop (context %p) exited\n", static_cast<void*>(connection));
    receiver->m_exited->Set();
    return 0;
}

} // namespace ZHSIP
