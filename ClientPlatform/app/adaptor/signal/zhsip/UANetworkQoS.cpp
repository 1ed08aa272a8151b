// QoS marking of the transport's sockets: every socket carries the
// signalling priority and DSCP of its manager's configuration, and each
// connection's flow is announced to the QoS adaptor for signalling traffic.
#include "SocketContext.h"
#include "UANetworkInterface.h"
#include "UserRecord.h"

#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/BaseSocket.h"
#include "manager/network/QoSManager.h"

using com::qelto::sip::ZHSyncLockGuard;
using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

void CUANetworkInterface::SetSignallingQoS(Utils::CBaseSocket* socket, int32_t id)
{
    if (!socket) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "SetSignalingQos: Invalid socket pointer received.\n");
        return;
    }
    const CUserRecord* record = GetUserRecord(id);
    if (!record) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "SetSignallingQoS: Invalid Signal Mgr Id (%d)", id);
        return;
    }
    if (!socket->SetQoS(record->configuration.signalingLayer2Priority, record->configuration.signalingDscp))
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "SetSignallingQoS: Failed to set Socket QoS values.\n");
}

namespace {

// The local and remote endpoints of a socket's flow.
void SocketEndpoints(const Utils::CBaseSocket& socket, Utils::CHostAddress& local, Utils::CHostAddress& remote)
{
    local = Utils::CHostAddress(socket.GetLocalAddress(), static_cast<uint16_t>(socket.GetLocalPort()));
    remote = Utils::CHostAddress(socket.GetRemoteAddress(), static_cast<uint16_t>(socket.GetRemotePort()));
}

} // namespace

bool CSocketContext::SetQOS()
{
    Network::IBaseQoSAdaptor* adaptor = Network::CQoSManager::GetInstance().IsQoSEnabled(Network::QOS_KIND_SIGNALLING);
    if (!adaptor) {
        CLogger::GetInstance()->LogError(
            LOG_CAT_SIGADAP, "CSocketContext::SetQOS(%p): SET cannot be called because the QoSAdaptor doesn't exist\n",
            static_cast<void*>(this));
        return false;
    }
    std::shared_ptr<Utils::CBaseSocket> socket = GetSocket();
    if (!socket)
        return false;
    Utils::CHostAddress local;
    Utils::CHostAddress remote;
    SocketEndpoints(*socket, local, remote);
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, L"CSocketContext::SetQOS(%p): %s:%d --> %s:%d [DSCP: %d]\n",
                                     static_cast<void*>(this), local.GetHost().GetString(), local.GetPort(),
                                     remote.GetHost().GetString(), remote.GetPort(), socket->GetDscp());
    {
        ZH_LOCK_SCOPE(m_lock);
        m_qosApplied = true;
    }
    return adaptor->SetQOSDSCP(local, remote, socket->GetDscp(), socket->GetType());
}

bool CSocketContext::ResetQOS()
{
    Network::IBaseQoSAdaptor* adaptor = Network::CQoSManager::GetInstance().IsQoSEnabled(Network::QOS_KIND_SIGNALLING);
    if (!adaptor) {
        CLogger::GetInstance()->LogError(
            LOG_CAT_SIGADAP,
            "CSocketContext::ResetQOS(%p): RESET cannot be called because the QoSAdaptor doesn't exist\n",
            static_cast<void*>(this));
        return false;
    }
    std::shared_ptr<Utils::CBaseSocket> socket;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (!m_qosApplied)
            return true;
        socket = m_socket;
        m_qosApplied = false;
    }
    if (!socket)
        return true;
    Utils::CHostAddress local;
    Utils::CHostAddress remote;
    SocketEndpoints(*socket, local, remote);
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, L"CSocketContext::ResetQOS(%p): %s:%d --> %s:%d [DSCP: %d]\n",
                                     static_cast<void*>(this), local.GetHost().GetString(), local.GetPort(),
                                     remote.GetHost().GetString(), remote.GetPort(), socket->GetDscp());
    return adaptor->ResetQOS(local, remote, socket->GetType());
}
