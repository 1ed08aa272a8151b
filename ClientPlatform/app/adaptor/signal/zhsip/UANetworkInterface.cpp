/*
 * Keeps the table of per-manager network contexts behind the SIP transport and finds the
 * connection that belongs to an address, a socket or a manager. The table index is the signaling
 * manager id, and a slot can be empty, so each walk checks for null. Lookups run under one
 * re-entrant lock and return raw context pointers, which a caller may use only while it holds that
 * lock itself. Sockets are handed out as shared pointers instead, and receiver threads started
 * here report back to the same object.
 */
#include "UANetworkInterface.h"

#include "SocketContext.h"
#include "UAAdaptorHelper.h"
#include "UANetworkContext.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/net/BaseSocket.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/network/QoSManager.h"
#include "sipua/linemgr/LineManagerFunctions.h"
#include "sipua/support/SipAddress.h"

using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

namespace {

constexpr unsigned kNetworkContextCapacity = 10;
constexpr unsigned kNetworkContextGrowStep = 10;

} // namespace

CUANetworkInterface* CUANetworkInterface::GetInstance()
{
    // The QoS manager is made first, so that it outlives the transport,
    // whose destruction still unmarks flows through it.
    Network::CQoSManager::GetInstance();
    static CUANetworkInterface instance(*Config::CConfigurationManager::GetInstance());
    return &instance;
}

CUANetworkInterface::CUANetworkInterface(Config::IConfigurationManager& configuration)
    : m_configuration(configuration), m_networkContexts(kNetworkContextCapacity, kNetworkContextGrowStep),
      m_connectionClosedInput(&LineMgr_ConnectionClosed)
{
    // A random start may lie above kHighestNextLocalPort, up to 65535. Without the random setting
    // the start is the configured low port, or -1 when none is configured.
    if (m_configuration.GetIntValue(Config::Param::UseRandomSigPort, 0) == 1)
        m_nextLocalPort = Utils::GetRandomInRange(kLowestLocalPort, 65535);
    else
        m_nextLocalPort = m_configuration.GetIntValue(Config::Param::SigPortLow, -1);
}

CUANetworkInterface::~CUANetworkInterface()
{
    Terminate();
}

const wchar_t* CUANetworkInterface::TransportTypeToText(int32_t transportType)
{
    switch (transportType) {
    case ZHSIP::kTransportTcp:
        return L"TCP";
    case ZHSIP::kTransportUdp:
        return L"UDP";
    case ZHSIP::kTransportTls:
        return L"TLS";
    default:
        return L"Unknown";
    }
}

// An unknown transport gives 0, the value FindDefaultContext reads as "any type", so the two
// meanings must be kept apart by the caller.
int CUANetworkInterface::TransportTypeToSocketType(int32_t transportType)
{
    switch (transportType) {
    case ZHSIP::kTransportTcp:
        return Utils::SOCKET_TYPE_TCP;
    case ZHSIP::kTransportUdp:
        return Utils::SOCKET_TYPE_UDP;
    case ZHSIP::kTransportTls:
        return Utils::SOCKET_TYPE_TLS;
    default:
        return Utils::SOCKET_TYPE_NONE;
    }
}

// Ids have to arrive without gaps: with contexts 0 and 1 present, id 2 is appended, while id 3
// creates nothing and logs nothing. A null adaptor only clears the last adaptor; a negative id
// changes nothing at all.
void CUANetworkInterface::Initialize(IUAAdaptorHelper* adaptorInterface, int32_t id)
{
    if (id < 0) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "Initialize: Invalid Signal Mgr Id (%d)", id);
        return;
    }
    ZH_LOCK_SCOPE(m_lock);
    m_lastAdaptorInterface = adaptorInterface;
    if (!adaptorInterface)
        return;
    const unsigned count = m_networkContexts.GetCount();
    if (static_cast<unsigned>(id) < count) {
        // A reference to the array element, so that the assignment below fills the table itself.
        // An occupied slot keeps its context and that context's adaptor, even when another adaptor
        // is passed.
        CUANetworkContext*& slot = *m_networkContexts.GetAt(id);
        if (!slot)
            slot = new CUANetworkContext(adaptorInterface);
    } else if (static_cast<unsigned>(id) == count) {
        m_networkContexts.Add(new CUANetworkContext(adaptorInterface));
    }
}

// Null stands for an id out of range as well as for an empty slot. The lock ends with the return,
// so a caller that goes on using the context must already hold it.
CUANetworkContext* CUANetworkInterface::GetNetworkContext(int32_t id)
{
    ZH_LOCK_SCOPE(m_lock);
    if (id < 0 || static_cast<unsigned>(id) >= m_networkContexts.GetCount())
        return nullptr;
    return *m_networkContexts.GetAt(id);
}

// Tells a missing context from one without an adaptor in the log only; the caller gets null for
// both.
CUANetworkContext* CUANetworkInterface::CheckId(int32_t id, const char* operation)
{
    CUANetworkContext* networkContext = GetNetworkContext(id);
    if (!networkContext) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "%s: Invalid Signal Mgr Id (%d)", operation, id);
        return nullptr;
    }
    if (!networkContext->GetAdaptorInterface()) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "%s: No Helper for (%d)", operation, id);
        return nullptr;
    }
    return networkContext;
}

IUAAdaptorHelper* CUANetworkInterface::GetLastAdaptorInterface()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_lastAdaptorInterface;
}

int32_t CUANetworkInterface::GetStreamListeningPort()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_streamListeningPort;
}

int32_t CUANetworkInterface::GetTLSListeningPort()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_tlsListeningPort;
}

void CUANetworkInterface::RememberLocalPort(const Utils::CStringW& serverAddress, int32_t port)
{
    ZH_LOCK_SCOPE(m_lock);
    // Keyed by address text without the server's port, so servers that share an address share one
    // entry, and a later call overwrites the earlier port.
    m_localPortMemory[serverAddress.GetString()] = port;
}

void CUANetworkInterface::CloseConnectionBySocket(int socketHandle)
{
    // Declared before the lock so that it is destroyed after it: contexts released during the call
    // go once the lock is free, when waiting for their threads cannot block others on it.
    CSocketContextDestroyScope destroyAfterUnlock;
    ZH_LOCK_SCOPE(m_lock);
    CloseConnection(GetOutboundContext(socketHandle));
}

std::shared_ptr<Utils::CBaseSocket> CUANetworkInterface::GetOutboundSocket(int socketHandle)
{
    ZH_LOCK_SCOPE(m_lock);
    CSocketContext* context = GetOutboundContext(socketHandle);
    // The shared pointer is copied under the lock and keeps the socket alive for the caller even
    // if the context is removed right afterwards.
    return context ? context->GetSocket() : nullptr;
}

Utils::CSocketReceiver* CUANetworkInterface::StartReceiver(const std::shared_ptr<Utils::CBaseSocket>& socket,
                                                           const wchar_t* name, int32_t idleTimeoutMs)
{
    // The caller owns the returned receiver. Priority and idle time-out are set before Start,
    // because the thread may deliver data to this object at once; after a failed start the
    // receiver is deleted here, leaving nothing to clean up.
    auto* receiver = new Utils::CSocketReceiver(socket, this, name);
    receiver->SetPriority(kThreadPriority);
    receiver->SetIdleTimeout(idleTimeoutMs);
    if (receiver->Start() != 0) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, L"Unable to start the receiver thread %ls.\n", name);
        delete receiver;
        return nullptr;
    }
    return receiver;
}

// ---- lookups ----

namespace {

// The network contexts' default contexts in id order, with the network
// context's id, until the visitor returns true.
template <typename Visitor>
CSocketContext* FirstDefaultContext(Utils::CArray<CUANetworkContext*>& contexts, Visitor&& matches)
{
    for (unsigned id = 0; id < contexts.GetCount(); ++id) {
        CUANetworkContext* networkContext = *contexts.GetAt(static_cast<int>(id));
        if (!networkContext)
            continue;
        CSocketContext* context = networkContext->GetDefaultContext();
        if (!context)
            continue;
        // Holds the socket for the length of the check, so the visitor can take plain references
        // and needs no null tests.
        std::shared_ptr<Utils::CBaseSocket> socket = context->GetSocket();
        if (socket && matches(*context, *socket))
            return context;
    }
    return nullptr;
}

} // namespace

CSocketContext* CUANetworkInterface::GetOutboundContext(const Utils::CStringW& address, int32_t port, int socketType,
                                                        int32_t id)
{
    ZH_LOCK_SCOPE(m_lock);
    return FirstDefaultContext(m_networkContexts, [&](CSocketContext& context, Utils::CBaseSocket& socket) {
        // The address is compared as text, so another spelling of the same address does not match.
        // The id tested is the one stored in the socket context, not the table index.
        return socket.GetRemoteAddress() == address && socket.GetType() == socketType &&
               (port == 0 || socket.GetRemotePort() == port) && socket.IsConnected() &&
               (id == -1 || context.GetId() == id);
    });
}

CSocketContext* CUANetworkInterface::GetOutboundContext(int socketHandle)
{
    ZH_LOCK_SCOPE(m_lock);
    return FirstDefaultContext(m_networkContexts, [&](CSocketContext&, Utils::CBaseSocket& socket) {
        // Connection state is not tested, unlike in the other default-context lookups, so a socket
        // still connecting can be found by its handle.
        return socket.GetHandle() == socketHandle;
    });
}

CSocketContext* CUANetworkInterface::FindDefaultContext(int socketType)
{
    ZH_LOCK_SCOPE(m_lock);
    return FirstDefaultContext(m_networkContexts, [&](CSocketContext&, Utils::CBaseSocket& socket) {
        return socket.IsConnected() && (socketType == 0 || socket.GetType() == socketType);
    });
}

// Serves to check that a pointer kept elsewhere still belongs to a listed connection before it is
// used. Listening contexts are not searched, so they give null.
CSocketContext* CUANetworkInterface::FindContext(CSocketContext* context)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!context)
        return nullptr;
    for (unsigned id = 0; id < m_networkContexts.GetCount(); ++id) {
        CUANetworkContext* networkContext = *m_networkContexts.GetAt(static_cast<int>(id));
        if (networkContext &&
            (networkContext->FindOutboundSocketContext(context) || networkContext->FindInboundSocketContext(context)))
            return context;
    }
    return nullptr;
}

// Two passes make an inbound match win over an outbound one across all ids. If id 0 held the
// socket as outbound and id 1 as inbound, a single combined loop would return id 0's context; this
// returns id 1's.
CSocketContext* CUANetworkInterface::FindSocketContext(const Utils::CBaseSocket* socket)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!socket)
        return nullptr;
    for (unsigned id = 0; id < m_networkContexts.GetCount(); ++id) {
        CUANetworkContext* networkContext = *m_networkContexts.GetAt(static_cast<int>(id));
        if (!networkContext)
            continue;
        if (CSocketContext* context = networkContext->FindInboundSocketContext(socket))
            return context;
    }
    for (unsigned id = 0; id < m_networkContexts.GetCount(); ++id) {
        CUANetworkContext* networkContext = *m_networkContexts.GetAt(static_cast<int>(id));
        if (!networkContext)
            continue;
        if (CSocketContext* context = networkContext->FindOutboundSocketContext(socket))
            return context;
    }
    return nullptr;
}

CSocketContext* CUANetworkInterface::FindListeningContext(const Utils::CStringW& localAddress, int32_t port,
                                                          int socketType)
{
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned id = 0; id < m_networkContexts.GetCount(); ++id) {
        CUANetworkContext* networkContext = *m_networkContexts.GetAt(static_cast<int>(id));
        CSocketContext* context = networkContext ? networkContext->GetListeningContext() : nullptr;
        std::shared_ptr<Utils::CBaseSocket> socket = context ? context->GetSocket() : nullptr;
        // Compares the port actually bound. A socket asked for at 5060 that ended up on 5062 is
        // found under 5062 only.
        if (socket && socket->GetLocalAddress() == localAddress && socket->GetType() == socketType &&
            socket->GetLocalPort() == port)
            return context;
    }
    return nullptr;
}

// Managers can share one listening context, so the first step finds the context and the second the
// lowest id holding it: shared by ids 0 and 2, the answer is 0. Without a listening context the
// loop never runs and -1 is returned.
int32_t CUANetworkInterface::ListeningManagerId(const Utils::CBaseSocket& socket)
{
    ZH_LOCK_SCOPE(m_lock);
    CSocketContext* listening = FindListeningContext(socket.GetLocalAddress(), socket.GetLocalPort(), socket.GetType());
    for (unsigned id = 0; listening && id < m_networkContexts.GetCount(); ++id) {
        CUANetworkContext* networkContext = *m_networkContexts.GetAt(static_cast<int>(id));
        if (networkContext && networkContext->GetListeningContext() == listening)
            return static_cast<int32_t>(id);
    }
    return -1;
}

// Unlike CheckId this logs nothing, so callers report a missing record themselves.
CUserRecord* CUANetworkInterface::GetUserRecord(int32_t id)
{
    CUANetworkContext* networkContext = GetNetworkContext(id);
    IUAAdaptorHelper* adaptor = networkContext ? networkContext->GetAdaptorInterface() : nullptr;
    return adaptor ? adaptor->GetUserRecord() : nullptr;
}
