// The data paths of the SIP transport: received bytes into the user agent's
// network input, the user agent's messages out through the sockets, and
// both directions to the raw SIP trace.
#include "UANetworkInterface.h"

#include "SocketContext.h"
#include "UAAdaptorHelper.h"
#include "UAEventHandlerObserver.h"
#include "UANetworkContext.h"
#include "UserRecord.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/net/BaseSocket.h"
#include "core/net/UDPSocket.h"
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/msg/CSipMessage.h"
#include "sipua/support/ModuleRegistry.h"
#include "sipua/support/ResultCode.h"
#include "sipua/support/SipAddress.h"
#include "sipua/transport/UALineManager.h"

#include <arpa/inet.h>
#include <cstring>

using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

namespace {

// The user agent's transport type of a socket type: TCP 313, TLS 515, else
// UDP 414.
int32_t RecordProtocol(int socketType)
{
    if (socketType == Utils::SOCKET_TYPE_TCP)
        return ZHSIP::kTransportTcp;
    if (socketType == Utils::SOCKET_TYPE_TLS)
        return ZHSIP::kTransportTls;
    return ZHSIP::kTransportUdp;
}

// Copies the address text into the record; false (logged with the number
// of the check) when it does not fit.
bool SetRecordAddress(ZHSIP::sSipTransportInfo& record, const char* address, int check)
{
    const size_t length = std::strlen(address);
    if (length >= sizeof record.mRemoteAddress) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "OnSocketDataReceived line %d oversize.\n", check);
        return false;
    }
    std::memcpy(record.mRemoteAddress, address, length + 1);
    return true;
}

} // namespace

IUAEventHandlerObserver* CUANetworkInterface::GetRawTraceObserver()
{
    IUAAdaptorHelper* adaptor = GetLastAdaptorInterface();
    CUserRecord* userRecord = adaptor ? adaptor->GetUserRecord() : nullptr;
    return userRecord ? userRecord->rawTraceObserver.load() : nullptr;
}

void CUANetworkInterface::SetNetworkInput(NetworkInput input, ConnectionClosedInput closed)
{
    ZH_LOCK_SCOPE(m_lock);
    m_networkInput = input;
    m_connectionClosedInput = input ? closed : &LineMgr_ConnectionClosed;
}

void CUANetworkInterface::OnSocketContextGone(const CSocketContext* context)
{
    if (ConnectionClosedInput closed = m_connectionClosedInput.load())
        closed(context);
}

void CUANetworkInterface::OnSocketDataReceived(const std::shared_ptr<Utils::CBaseSocket>& socket, char* data,
                                               int length, const char* sourceAddress, uint16_t sourcePort)
{
    CLogger* log = CLogger::GetInstance();
    if (!socket) {
        log->LogError(LOG_CAT_SIGADAP, "OnSocketDataReceived: Invalid socket pointer received.\n");
        return;
    }
    const int type = socket->GetType();
    // The receiver hands the source port over in network byte order.
    const int32_t port = ntohs(sourcePort);
    if (type == Utils::SOCKET_TYPE_UDP && (!sourceAddress || !*sourceAddress || port == 0)) {
        log->LogError(LOG_CAT_SIGADAP, "OnSocketDataReceived: Remote peer address is not valid for this UDP socket.\n");
        return;
    }

    // The bytes go to the user agent after the interface lock is released:
    // the user agent's input takes the SIP stack's lock, and the stack sends
    // through this interface while it holds that lock. The context stays
    // referenced until the user agent has taken the bytes.
    CSocketContext* context = nullptr;
    NetworkInput input = nullptr;
    ZHSIP::sSipTransportInfo record{};
    if (!TakeReceivedData(socket, data, length, sourceAddress, port, record, context, input))
        return;
    const uint32_t result = input(data, length, record);
    context->DecrementReference();
    if (result != ZHSIP::kSuccessCode) {
        const char* text = ZHSIP::GetResultText(result);
        log->LogError(LOG_CAT_SIGADAP, "UA InputNetworkBuffer returned error. Code= %d. Error message= %s.\n",
                      static_cast<int>(result), text ? text : "N/A");
        // The stream's messages can no longer be told apart: whatever comes
        // next may be the body of the refused one. The connection ends.
        if (result == ZHSIP::kStreamInputRefused) {
            log->LogError(LOG_CAT_SIGADAP, "OnSocketDataReceived: the connection from '%s:%d' is closed.\n",
                          record.mRemoteAddress, record.mRemotePort);
            OnSocketClosed(socket);
        }
    }
}

bool CUANetworkInterface::TakeReceivedData(const std::shared_ptr<Utils::CBaseSocket>& socket, char* data, int length,
                                           const char* sourceAddress, int32_t port, ZHSIP::sSipTransportInfo& record,
                                           CSocketContext*& context, NetworkInput& input)
{
    CLogger* log = CLogger::GetInstance();
    const int type = socket->GetType();
    ZH_LOCK_SCOPE(m_lock);
    const Utils::CStringA remote = socket->GetRemoteAddressA();
    log->LogDebug(LOG_CAT_SIGADAP, "%s: to '%s:%d' from '%s:%d'\n", "CUANetworkInterface::OnSocketDataReceived",
                  socket->GetLocalAddressA().GetString(), socket->GetLocalPort(), remote.GetString(),
                  socket->GetRemotePort());

    record.mTransport = RecordProtocol(type);
    if (type == Utils::SOCKET_TYPE_UDP) {
        if (!SetRecordAddress(record, sourceAddress, __LINE__))
            return false;
        record.mRemotePort = port;
    } else {
        if (!SetRecordAddress(record, remote.GetString(), __LINE__))
            return false;
        record.mRemotePort = socket->GetRemotePort();
    }

    if (type == Utils::SOCKET_TYPE_UDP) {
        context = GetOutboundContext(Utils::NarrowToWide(sourceAddress), 0, Utils::SOCKET_TYPE_UDP, -1);
        if (!context)
            context = FindDefaultContext(Utils::SOCKET_TYPE_UDP);
        if (!context)
            context = FindDefaultContext(Utils::SOCKET_TYPE_NONE);
    } else {
        // A stream's bytes belong to its own connection alone: those of a
        // connection no longer listed (closed meanwhile) are dropped, never
        // handed on as another connection's.
        context = FindSocketContext(socket.get());
        if (!context) {
            log->LogError(LOG_CAT_SIGADAP, "OnSocketDataReceived: %d bytes of a closed connection dropped\n", length);
            return false;
        }
    }
    if (!context) {
        log->LogError(LOG_CAT_SIGADAP, "OnSocketDataReceived: No default context\n");
        return false;
    }
    if (!GetNetworkContext(context->GetId())) {
        log->LogError(LOG_CAT_SIGADAP, "OnSocketDataReceived: Invalid Signal Mgr Id (%d)\n", context->GetId());
        return false;
    }
    if (IsHeldBack(socket)) {
        log->LogWarning(LOG_CAT_SIGADAP,
                        "OnSocketDataReceived: %d bytes from '%s:%d' dropped: the peer's certificate checks failed "
                        "and the failure is not accepted.\n",
                        length, record.mRemoteAddress, record.mRemotePort);
        return false;
    }
    record.mConnection = context;
    data[length] = '\0';

    if (IUAEventHandlerObserver* trace = GetRawTraceObserver())
        trace->OnRawSipMessageReceived(data, length, record.mRemoteAddress, static_cast<uint16_t>(record.mRemotePort));

    context->IncrementReference();
    context->NoteActivity();
    input = m_networkInput ? m_networkInput : &LineMgr_InputNetworkBuffer;
    return true;
}

bool CUANetworkInterface::SendData(const char* data, int32_t length, const ZHSIP::sSipTransportInfo* destination,
                                   bool useDefault)
{
    CLogger* log = CLogger::GetInstance();
    log->LogDebug(LOG_CAT_SIGADAP, "SendData(msglen= %d).\n", length);
    if (!destination || !destination->mConnection) {
        log->LogError(LOG_CAT_SIGADAP, "Connection context is NULL. Unable to send the message.\n");
        return false;
    }

    ZH_LOCK_SCOPE(m_lock);
    CSocketContext* context = FindContext(static_cast<CSocketContext*>(destination->mConnection));
    if (!context && useDefault) {
        // The connection is gone: the message goes to the default connection
        // of the manager whose server it is for, else to any connected one.
        context = GetOutboundContext(Utils::NarrowToWide(destination->mRemoteAddress), destination->mRemotePort,
                                     TransportTypeToSocketType(destination->mTransport), -1);
        if (!context)
            context = FindDefaultContext(Utils::SOCKET_TYPE_NONE);
    }
    if (!context) {
        log->LogError(LOG_CAT_SIGADAP, "Unable to locate socket context. Unable to send the message.\n");
        return false;
    }
    std::shared_ptr<Utils::CBaseSocket> socket = context->GetSocket();
    if (!socket) {
        log->LogError(LOG_CAT_SIGADAP, "Invalid socket pointer. Unable to send the message.\n");
        return false;
    }
    context->NoteActivity();

    int sent;
    if (socket->GetType() == Utils::SOCKET_TYPE_UDP)
        sent = static_cast<Utils::CUDPSocket&>(*socket).SendTo(destination->mRemoteAddress, destination->mRemotePort,
                                                               data, length);
    else
        sent = socket->Send(data, length);
    if (sent < 1) {
        const int error = socket->GetLastError();
        log->LogError(LOG_CAT_SIGADAP, L"Socket send returned error. Error code= %d. Error message= %ls.\n", error,
                      Utils::FormatSystemErrorText(error).GetString());
        return false;
    }
    if (IUAEventHandlerObserver* trace = GetRawTraceObserver())
        trace->OnRawSipMessageSent(data, length, destination->mRemoteAddress,
                                   static_cast<uint16_t>(destination->mRemotePort));
    return true;
}
