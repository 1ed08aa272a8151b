// CSIPServer: the send paths. SendMessage hands a line set's message to the
// stack; the stack's sends come back to SendToNetwork, which writes them to
// a socket (or to the external network interface).
#include "sipua/transport/SIPServer.h"

#include "sipua/lineset/LineSet.h"
#include "sipua/lineset/LineStates.h"
#include "sipua/lineset/SessionCtxt.h"
#include "sipua/lineset/UATransport.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/msg/TransportCodes.h"
#include "sipua/support/Text.h"
#include "sipua/support/UATCPSocket.h"
#include "sipua/support/UAUDPSocket.h"
#include "sipua/support/UriText.h"
#include "sipua/transport/UALineManager.h"
#include "sipua/transport/UAReceiver.h"
#include "sipua/transport/UASIPStack.h"

#include "sip/txn/TransactionContext.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>
#include <memory>

namespace ZHSIP {

namespace {

using com::qelto::sip::TransactionTimers;
using com::qelto::sip::TransportNames;

constexpr int32_t kReliableProvisionalT2 = 32000;

// Writes every byte (a stream may take them in parts): false when a write
// fails.
bool WriteAll(CUATCPSocket& socket, const char* bytes, int32_t length)
{
    if (bytes == nullptr || length < 0)
        return false;
    while (length > 0) {
        const int written = socket.Write(bytes, length);
        if (written <= 0)
            return false;
        bytes += written;
        length -= written;
    }
    return true;
}

bool IsKnownProtocol(int32_t protocol)
{
    return protocol == kTransportUdp || protocol == kTransportTcp || protocol == kTransportTls;
}

const char* StackTransportName(int32_t transport)
{
    switch (transport) {
    case TransportNames::UDP:
        return "UDP";
    case TransportNames::TCP:
        return "TCP";
    case TransportNames::TLS:
        return "TLS";
    default:
        return "(Unknown protocol)";
    }
}

// The timer values of the message's transaction: the defaults, adjusted for
// a reliable provisional response to an INVITE and for the requests whose
// time-outs the line set configures.
TransactionTimers SendTimers(CSipMessage& message, const UATransport& transport)
{
    TransactionTimers timers(TransactionTimers::kDefaultT1, TransactionTimers::kDefaultT4);
    CLineSet* lineSet = transport.lineSet;
    if (!message.IsRequest()) {
        int32_t status = 0;
        if (message.GetStatusCode(status) == 1 && status >= 101 && status <= 199 &&
            transport.method.IsEqual("INVITE") && message.GetRSeq() != -1)
            timers.T2 = kReliableProvisionalT2;
        return timers;
    }
    if (lineSet == nullptr)
        return timers;
    const char* method = message.GetMethodName();
    if (method == nullptr)
        return timers;
    // A configured value of 0 keeps the default: it would end the
    // transaction at once.
    if (std::strcmp(method, "REGISTER") == 0) {
        if (lineSet->mRegistrationValue > 0)
            timers.TimerF = lineSet->mRegistrationValue * 1000;
    } else if (std::strcmp(method, "INVITE") == 0) {
        if (lineSet->mFastResponseTime > 0)
            timers.TimerB = lineSet->mFastResponseTime * 1000;
    } else if (std::strcmp(method, "PUBLISH") == 0) {
        const SessionCtxt* line = lineSet->FindLine(transport.lineId);
        if (line != nullptr && line->mPublicationKind != 0 && lineSet->mFastResponseTime > 0)
            timers.TimerF = lineSet->mFastResponseTime * 1000;
    }
    return timers;
}

} // namespace

int32_t CSIPServer::SendMessage(CSipMessage* message, std::unique_ptr<UATransport> context, const char* host,
                                int32_t port, int32_t transport, int32_t /*transaction*/)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::SendMessage -> context %p, protocol %d\n",
                 context ? context->connection : nullptr, transport);
    if (IsBlank(host) || port < 1) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::SendMessage -> Invalid address or port\n");
        return -1;
    }
    if (!IsKnownProtocol(transport) || message == nullptr || !context)
        return -1;

    std::shared_ptr<com::qelto::sip::TransactionContext> txn = message->GetTransaction();
    if (!txn) {
        txn = std::make_shared<com::qelto::sip::TransactionContext>();
        message->SetTransaction(txn);
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::SendMessage -> Allocated new transaction\n");
    }
    txn->setDestinationAddress(host, static_cast<uint16_t>(port), StackTransport(transport));

    auto* old = static_cast<UATransport*>(txn->getApplicationData());
    if (old != nullptr && old != context.get() && old != m_transportInUse.load()) {
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::SendMessage -> deleting old UATransport %p\n",
                     static_cast<void*>(old));
        delete old;
    }
    // The values belong to this transaction alone.
    txn->setTransactionTimers(SendTimers(*message, *context));
    txn->setApplicationData(context.release());

    CUASIPStack* stack = CUASIPStack::GetInstance();
    const int32_t sent = message->IsRequest() ? stack->sendRequest(message, txn) : stack->sendResponse(message, txn);
    return sent == 1 ? 0 : -2;
}

int32_t CSIPServer::SendToNetwork(const char* bytes, int32_t length, const sSipTransportInfo& address,
                                  CLineSet* lineSet, int32_t lineId)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::SendToNetwork begin for lineID(%d)\n", lineId);
    if (lineSet != nullptr && lineId >= 0) {
        // The line set may be destroyed on another thread: its line is read
        // by the line manager, which keeps it alive meanwhile.
        const int32_t state =
            m_lineManager == nullptr ? kLineSetGone : m_lineManager->LineStateForSend(lineSet, lineId);
        if (state == kLineSetGone) {
            log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer:%d:SendToNetwork ERROR: line manager is null\n", 1522);
            return 2;
        }
        if (state == kLineGone) {
            log->LogError(Utils::LOG_CAT_ZHSIP,
                          "CSIPServer::SendToNetwork ERROR: retreived session context for lineID <%d> is null\n",
                          lineId);
            return 2;
        }
        if (state == LINESTATE_TERMINATED) {
            log->LogError(Utils::LOG_CAT_ZHSIP,
                          "CSIPServer:%d:SendToNetwork ERROR: line state for lineID <%d> is terminated\n", 1536,
                          lineId);
            return 2;
        }
    } else {
        log->LogInfo(Utils::LOG_CAT_ZHSIP,
                     "CSIPServer::SendToNetwork ERROR: lineSet pointer was null or lineID was not >=0 \n");
    }
    const char* host = address.mRemoteAddress;
    if (strnlen(host, kRemoteAddressSize) >= static_cast<size_t>(kRemoteAddressSize)) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer:%d:SendToNetwork ERROR: IP address is invalid: %.*s\n", 1548,
                      kRemoteAddressSize, host);
        return 2;
    }
    if (!IsIPv4Address(host)) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer:%d:SendToNetwork ERROR: IP address is illegal: %s\n", 1556,
                      host);
        return 2;
    }

    if (!m_hasExternal) {
        const int32_t protocol = address.mTransport;
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPSErver:%d, Sending to %s at %d on context %p (%s)....\n", 1589, host,
                     address.mRemotePort, address.mConnection, StackTransportName(protocol));
        CSipMessage::LogSipBuffer(bytes, length, length);
        if (protocol == TransportNames::UDP)
            return SendUDPMessage(bytes, length, address);
        if (protocol == TransportNames::TCP || protocol == TransportNames::TLS)
            return SendTCPMessage(bytes, length, address);
        return 0;
    }
    if (log->IsLogEnabled(Utils::LOG_CAT_SIPMESSAGE, Utils::LOG_INFO)) {
        const char end = CSipMessage::LogSipMessage(bytes, length, true);
        log->LogInfo(Utils::LOG_CAT_SIPMESSAGE, "End of outbound SIP message%c", end);
    }
    if (m_external.send == nullptr) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer:%d:SendToNetwork ERROR: no network interface\n", 1565);
        return 2;
    }
    // The line entry has no flag that names a fall-back connection.
    return m_external.send(bytes, length, &address, false);
}

int32_t CSIPServer::SendTCPMessage(const char* bytes, int32_t length, const sSipTransportInfo& address)
{
    SConnectionRecord* connection = HoldConnection(address.mConnection);
    if (connection == nullptr)
        return SendOnTemporaryTcp(bytes, length, address);
    if (connection->protocol != kTransportTcp) {
        m_connections.EndIteration();
        return 0;
    }
    if (connection->tcpSocket == nullptr) {
        m_connections.EndIteration();
        if (!connection->outbound)
            return SendOnTemporaryTcp(bytes, length, address);
        return ReconnectAndSend(connection, bytes, length, address);
    }
    // The list's lock keeps the socket from being freed during the write.
    const bool sent = WriteAll(*connection->tcpSocket, bytes, length);
    m_connections.EndIteration();
    if (sent)
        return 1;
    Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "SendTCPMessage: send failed (context = %p)\n", address.mConnection);
    return 0;
}

int32_t CSIPServer::SendOnTemporaryTcp(const char* bytes, int32_t length, const sSipTransportInfo& address)
{
    CUATCPSocket socket;
    if (socket.Create() >= 0 && socket.Connect(address.mRemoteAddress, address.mRemotePort) >= 0 &&
        WriteAll(socket, bytes, length))
        return 1;
    Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "SendTCPMessage: send failed (context = %p)\n", address.mConnection);
    return 0;
}

int32_t CSIPServer::ReconnectAndSend(SConnectionRecord* context, const char* bytes, int32_t length,
                                     const sSipTransportInfo& address)
{
    Utils::CLogger* log = Utils::Log();
    // Connected outside the list's lock: a connect may take long.
    auto socket = std::make_unique<CUATCPSocket>();
    if (socket->Create() < 0 || socket->Connect(address.mRemoteAddress, address.mRemotePort) < 0) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::SendTCPMessage -> Can't connect to %s\n",
                      address.mRemoteAddress);
        return 0;
    }
    SConnectionRecord* connection = HoldConnection(static_cast<const void*>(context));
    if (connection == nullptr || connection->tcpSocket != nullptr) {
        // Closed, or connected by another send meanwhile.
        if (connection != nullptr)
            m_connections.EndIteration();
        const bool sent = WriteAll(*socket, bytes, length);
        if (!sent)
            log->LogError(Utils::LOG_CAT_ZHSIP, "SendTCPMessage: send failed (context = %p)\n", address.mConnection);
        return sent ? 1 : 0;
    }
    const SConnectionParts old = DetachParts(*connection);
    connection->tcpSocket = socket.release();
    connection->receiver = new CUAReceiver(m_lineManager, connection);
    connection->receiver->StartReceiving(connection->tcpSocket);
    const bool sent = WriteAll(*connection->tcpSocket, bytes, length);
    m_connections.EndIteration();
    FreeParts(old);
    if (sent)
        return 1;
    log->LogError(Utils::LOG_CAT_ZHSIP, "SendTCPMessage: send failed (context = %p)\n", address.mConnection);
    return 0;
}

int32_t CSIPServer::SendUDPMessage(const char* bytes, int32_t length, const sSipTransportInfo& address)
{
    SConnectionRecord* connection = HoldConnection(address.mConnection);
    if (connection == nullptr)
        return SendOnTemporaryUdp(bytes, length, address);
    int32_t result = 0;
    if (connection->protocol == kTransportUdp) {
        if (connection->udpSocket != nullptr) {
            result = connection->udpSocket->Write(bytes, length) == length ? 1 : 0;
        } else {
            // A new socket is kept only when its first send succeeds.
            auto socket = std::make_unique<CUAUDPSocket>();
            if (socket->Create() >= 0 && socket->SetDestination(address.mRemoteAddress, address.mRemotePort, 0) >= 0 &&
                socket->Write(bytes, length) == length) {
                connection->udpSocket = socket.release();
                result = 1;
            }
        }
        if (result == 0)
            Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "SendUDPMessage: send failed (context = %p)\n",
                                   address.mConnection);
    }
    m_connections.EndIteration();
    return result;
}

int32_t CSIPServer::SendOnTemporaryUdp(const char* bytes, int32_t length, const sSipTransportInfo& address)
{
    CUAUDPSocket socket;
    if (socket.Create() >= 0 && socket.SetDestination(address.mRemoteAddress, address.mRemotePort, 0) >= 0 &&
        socket.Write(bytes, length) == length)
        return 1;
    Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "SendUDPMessage: send failed (context = %p)\n", address.mConnection);
    return 0;
}

} // namespace ZHSIP
