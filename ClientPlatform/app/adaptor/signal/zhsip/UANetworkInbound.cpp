// Connections peers open to the listening sockets: each accepted one gets a
// receiver with an idle time-out, and their number is bounded over all
// signaling managers, so that idle or half-open peers can neither pile up
// threads and descriptors nor lock out the server and new peers.
#include "UANetworkInterface.h"

#include "SocketContext.h"
#include "UANetworkContext.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/BaseSocket.h"

#include <vector>

using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

namespace {

const wchar_t kInboundReceiverName[] = L"tUAInboundSocketReceiver";

} // namespace

void CUANetworkInterface::SetInboundConnectionLimits(int32_t maxConnections, int32_t idleTimeoutMs)
{
    ZH_LOCK_SCOPE(m_lock);
    if (maxConnections > 0)
        m_maxInboundConnections = maxConnections;
    if (idleTimeoutMs > 0)
        m_inboundIdleTimeoutMs = idleTimeoutMs;
}

void CUANetworkInterface::OnConnectionReceived(const std::shared_ptr<Utils::CBaseSocket>& socket)
{
    CLogger* log = CLogger::GetInstance();
    if (!socket) {
        log->LogError(LOG_CAT_SIGADAP, "OnConnectionReceived: Invalid socket pointer received.\n");
        return;
    }
    const int type = socket->GetType();
    const wchar_t* transportText =
        type == Utils::SOCKET_TYPE_TCP ? L"TCP" : (type == Utils::SOCKET_TYPE_TLS ? L"TLS" : L"UDP");
    const Utils::CStringW remote = socket->GetRemoteAddress();
    log->LogInfo(LOG_CAT_SIGADAP, L"%ls OnConnectionReceived: From '%ls'\n", transportText, remote.GetString());

    // Contexts closed earlier or below to make room end their receivers
    // after the lock.
    CSocketContextDestroyScope destroyAfterUnlock;
    std::vector<Msg::CSignalSocketClosed> closed;
    CSocketContext* context = nullptr;
    int32_t id = -1;
    {
        ZH_LOCK_SCOPE(m_lock);
        CSocketContext* owner = GetOutboundContext(remote, 0, type, -1);
        if (!owner)
            owner = FindDefaultContext(Utils::SOCKET_TYPE_NONE);
        // A server that opens connections of its own to the contact may
        // have closed the station's: the manager listening where the
        // connection came in takes it.
        id = owner ? owner->GetId() : ListeningManagerId(*socket);
        if (id < 0) {
            log->LogError(LOG_CAT_SIGADAP, "OnConnectionReceived: No default context\n");
            socket->Close();
            return;
        }
        CUANetworkContext* networkContext = GetNetworkContext(id);
        Utils::CSocketReceiver* receiver = nullptr;
        if (networkContext && MakeRoomForInbound(closed))
            receiver = StartReceiver(socket, kInboundReceiverName, m_inboundIdleTimeoutMs);
        if (receiver) {
            // The creator's reference is kept until the QoS marking below is
            // done, so that a clean-up meanwhile cannot free the context.
            context = new CSocketContext(socket, nullptr, receiver, id);
            context->SetGoneObserver(this);
            networkContext->AddTempInboundSocketContext(context);
        } else {
            socket->Close();
        }
        ReleaseRetiredContexts();
    }
    for (Msg::CSignalSocketClosed& event : closed)
        ReportSocketClosed(event);
    if (!context)
        return;
    context->SetQOS();
    context->DecrementReference();
    SendSignalSocketConnectedEvent(id, socket);
}

int32_t CUANetworkInterface::CountInboundContexts()
{
    int32_t count = 0;
    for (unsigned id = 0; id < m_networkContexts.GetCount(); ++id) {
        if (CUANetworkContext* networkContext = *m_networkContexts.GetAt(static_cast<int>(id)))
            count += networkContext->GetTempInboundCount();
    }
    return count;
}

bool CUANetworkInterface::MakeRoomForInbound(std::vector<Msg::CSignalSocketClosed>& closed)
{
    // A connection from the server of a default connection is never the
    // one to go.
    const auto fromServer = [this](CSocketContext* context) {
        std::shared_ptr<Utils::CBaseSocket> socket = context->GetSocket();
        return socket && GetOutboundContext(socket->GetRemoteAddress(), 0, socket->GetType(), -1) != nullptr;
    };
    for (int32_t count = CountInboundContexts(); count >= m_maxInboundConnections;) {
        CSocketContext* least = nullptr;
        for (unsigned id = 0; id < m_networkContexts.GetCount(); ++id) {
            CUANetworkContext* networkContext = *m_networkContexts.GetAt(static_cast<int>(id));
            CSocketContext* candidate =
                networkContext ? networkContext->FindLeastActiveInboundSocketContext(fromServer) : nullptr;
            if (candidate && (!least || candidate->GetLastActivity() < least->GetLastActivity()))
                least = candidate;
        }
        std::shared_ptr<Utils::CBaseSocket> socket = least ? least->GetSocket() : nullptr;
        if (!socket) {
            CLogger::GetInstance()->LogError(
                LOG_CAT_SIGADAP, "OnConnectionReceived: %d inbound connections, none of them may go: refused\n",
                m_maxInboundConnections);
            return false;
        }
        CLogger::GetInstance()->LogWarning(
            LOG_CAT_SIGADAP, L"OnConnectionReceived: %d inbound connections: the one from '%ls:%d' is closed\n",
            m_maxInboundConnections, socket->GetRemoteAddress().GetString(), socket->GetRemotePort());
        Msg::CSignalSocketClosed event;
        bool wasDefault = false;
        if (CloseSocketContext(least, *socket, event, wasDefault))
            closed.push_back(event);
        const int32_t left = CountInboundContexts();
        if (left >= count)
            return false;
        count = left;
    }
    return true;
}
