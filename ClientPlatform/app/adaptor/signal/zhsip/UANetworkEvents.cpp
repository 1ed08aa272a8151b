// The socket events of the SIP transport: closed sockets, completed outbound
// connects, and the signal events with which the transport reports them to
// the SIP adaptors.
#include "UANetworkInterface.h"

#include "SipSignalObserver.h"
#include "SocketContext.h"
#include "TLSHandshakeHandler.h"
#include "UAAdaptorHelper.h"
#include "UAEventHandlerObserver.h"
#include "UANetworkContext.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/BaseSocket.h"
#include "core/security/TLSSocket.h"
#include "manager/message/CoreMsgManager.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"

#include <algorithm>

using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

namespace {

const wchar_t kClientReceiverName[] = L"tUAClientSocketReceiver";

// The transport code of the socket events: 0 UDP, 1 TCP, 2 TLS, -1 other.
int32_t SocketEventTransport(int socketType)
{
    switch (socketType) {
    case Utils::SOCKET_TYPE_UDP:
        return Msg::CSignalSocketConnected::TRANSPORT_UDP;
    case Utils::SOCKET_TYPE_TCP:
        return Msg::CSignalSocketConnected::TRANSPORT_TCP;
    case Utils::SOCKET_TYPE_TLS:
        return Msg::CSignalSocketConnected::TRANSPORT_TLS;
    default:
        return -1;
    }
}

// The socket's two ends as the socket events carry them.
struct SSocketEnds {
    // Takes its copy of both ends on construction, so what Fill writes later does not depend on
    // the socket's state by then. CloseSocketContext relies on this and builds it before closing
    // the socket.
    explicit SSocketEnds(const Utils::CBaseSocket& socket)
        : localAddress(socket.GetLocalAddress()), remoteAddress(socket.GetRemoteAddress()),
          localPort(static_cast<uint16_t>(socket.GetLocalPort())),
          remotePort(static_cast<uint16_t>(socket.GetRemotePort())), transport(SocketEventTransport(socket.GetType()))
    {
    }

    // A template because the closed and the connected event are separate types that share these
    // five field names. The targetId is not set here: each caller fills it from the signaling
    // manager's id.
    template <class Event>
    void Fill(Event& event) const
    {
        event.localAddress = localAddress;
        event.remoteAddress = remoteAddress;
        event.localPort = localPort;
        event.remotePort = remotePort;
        event.transport = transport;
    }

    Utils::CStringW localAddress;
    Utils::CStringW remoteAddress;
    uint16_t localPort;
    uint16_t remotePort;
    int32_t transport;
};

// The validation result of a TLS socket; 0 for any other socket.
uint32_t ValidationResultOf(const Utils::CBaseSocket& socket)
{
    // Goes by the object's class, not by GetType(): the cast yields null for a socket of another
    // class, which then counts as having no validation failure.
    const auto* tls = dynamic_cast<const SecurityUtils::CTLSSocket*>(&socket);
    return tls ? tls->GetValidationResult() : 0;
}

} // namespace

// Finds the observer that gets the events of signaling manager `id`. Null has two causes: an
// unknown id, logged under the name in `operation`, and a manager without an adaptor helper or
// observer, which is not logged. Callers then drop their event.
IUAEventHandlerObserver* CUANetworkInterface::EventObserverOf(int32_t id, const char* operation)
{
    // Under the lock: a clean-up may delete the network context meanwhile.
    ZH_LOCK_SCOPE(m_lock);
    CUANetworkContext* networkContext = GetNetworkContext(id);
    if (!networkContext) {
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "%s: Invalid Signal Mgr Id (%d)", operation, id);
        return nullptr;
    }
    IUAAdaptorHelper* helper = networkContext->GetAdaptorInterface();
    return helper ? helper->GetEventHandlerObserver() : nullptr;
}

// Works in two steps: under m_lock it finds the context, closes the socket and collects the event;
// after the lock is released it tells the user agent and then the observers. It is also called by
// OnSocketDataReceived when the user agent refuses a stream's input, so the caller may be the
// connection's own receiver thread.
void CUANetworkInterface::OnSocketClosed(const std::shared_ptr<Utils::CBaseSocket>& socket)
{
    CLogger* log = CLogger::GetInstance();
    log->LogDebug(LOG_CAT_SIGADAP, "CUANetworkInterface::OnSocketClosed.\n");
    if (!socket) {
        log->LogError(LOG_CAT_SIGADAP, "OnSocketClosed: Invalid socket pointer received.\n");
        return;
    }
    Msg::CSignalSocketClosed event;
    bool wasDefault = false;
    bool report;
    CSocketContext* context;
    {
        ZH_LOCK_SCOPE(m_lock);
        context = FindSocketContext(socket.get());
        if (!context) {
            log->LogError(LOG_CAT_SIGADAP, L"OnSocketClosed(): Unable to locate context for connection from '%ls'\n",
                          socket->GetRemoteAddress().GetString());
            return;
        }
        // Closing unlists only inbound contexts, so a closed outbound one is still found above.
        // This check ends a repeated call for it before a second set of events goes out.
        if (!socket->IsConnected())
            return;
        report = CloseSocketContext(context, *socket, event, wasDefault);
    }
    // The context stays allocated (listed, or retired until a receiver
    // thread may be waited for): no new connection takes its address before
    // the user agent has dropped what it held of this one.
    OnSocketContextGone(context);
    // Losing the default connection is also reported as a network error, with the same values as a
    // failed connect in OnSocketConnected, and before the closed event. wasDefault can be true
    // only if the manager was found, so targetId is valid here.
    if (wasDefault)
        ReportError(event.targetId, 0, 2, 0, Utils::CStringW());
    if (report)
        ReportSocketClosed(event);
}

// The caller holds m_lock and sends the reports itself after releasing it, as OnSocketClosed and
// OnConnectionReceived do. The result is false when the context's manager is unknown; the socket
// is closed all the same, but wasDefault keeps the caller's value and the event has only its
// targetId, so it must not be reported.
bool CUANetworkInterface::CloseSocketContext(CSocketContext* context, Utils::CBaseSocket& socket,
                                             Msg::CSignalSocketClosed& event, bool& wasDefault)
{
    event.targetId = context->GetId();
    CUANetworkContext* networkContext = GetNetworkContext(event.targetId);
    if (networkContext) {
        wasDefault = networkContext->GetDefaultContext() == context;
        SSocketEnds(socket).Fill(event);
    }
    socket.Close();
    // A closed inbound connection leaves its list at once. Its receiver may
    // be the caller, which cannot wait for itself: the context is retired,
    // and freed by the next accepted connection or clean-up.
    if (networkContext && networkContext->FindInboundSocketContext(context)) {
        // The extra reference must come before the removal, which gives up the list's own. For an
        // inbound context whose creator's reference is gone, the count goes 1, 2, then 1 again,
        // the last one belonging to m_retiredContexts. Without it the removal could free the
        // context on its own receiver thread.
        context->IncrementReference();
        m_retiredContexts.push_back(context);
        networkContext->RemoveTempInboundSocketContext(context);
    }
    return networkContext != nullptr;
}

// Gives up the references CloseSocketContext took when it retired the contexts. Needs m_lock for
// the list; OnConnectionReceived also sets up a CSocketContextDestroyScope before locking, so that
// the receivers end only after the lock is released.
void CUANetworkInterface::ReleaseRetiredContexts()
{
    for (CSocketContext* context : m_retiredContexts)
        context->DecrementReference();
    m_retiredContexts.clear();
}

void CUANetworkInterface::ReportSocketClosed(Msg::CSignalSocketClosed& event)
{
    CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_CORE, L"%s %s Signaling connection terminated to call server %s ",
                                    L".TEL", L"SIG-602", event.remoteAddress.GetString());
    if (IUAEventHandlerObserver* observer = EventObserverOf(event.targetId, "SendSignalSocketClosedEvent"))
        observer->OnSipSignalEvent(event);
}

// Sorts a completed connect by its socket: TLS goes on to a handshake, one already connected needs
// nothing more, and one whose connect finishes now is reported ready. A missing socket or a failed
// FinishConnect ends in ReportError. An unknown handle is ignored.
void CUANetworkInterface::OnSocketConnected(int32_t listenerId, int socketHandle)
{
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP, "CUANetworkInterface::OnSocketConnected(): Enter.\n");
    CSocketContext* context = nullptr;
    int32_t id = -1;
    bool handshake = false;
    {
        ZH_LOCK_SCOPE(m_lock);
        context = GetOutboundContext(socketHandle);
        if (!context)
            return;
        // Copied while the lock is held, because the error path below runs after it without a
        // reference to the context.
        id = context->GetId();
        std::shared_ptr<Utils::CBaseSocket> socket = context->GetSocket();
        if (socket && socket->GetType() == Utils::SOCKET_TYPE_TLS) {
            // Kept while the lock is open; the handshake thread takes its
            // own reference.
            context->IncrementReference();
            handshake = true;
        } else if (socket && socket->IsConnected()) {
            return;
        } else if (socket && socket->FinishConnect()) {
            // Runs with m_lock held, and the functions it calls lock it again, so m_lock has to
            // allow the same thread to enter repeatedly.
            SendSocketConnectedEvent(listenerId, context);
            return;
        }
    }
    if (!handshake) {
        ReportError(id, 0, 2, 0, Utils::CStringW());
        return;
    }
    StartTLSHandshake(listenerId, context);
    context->DecrementReference();
}

void CUANetworkInterface::StartTLSHandshake(int32_t listenerId, CSocketContext* context)
{
    if (!context)
        return;
    // The previous handler goes first: a context runs one handshake.
    context->SetTLSThread(nullptr);
    auto handler = std::make_shared<CTLSHandshakeHandler>(listenerId, context, this);
    // Stored before the start, so that the context already holds the handler however quickly the
    // handshake ends.
    context->SetTLSThread(handler);
    if (handler->Start() != 0)
        CLogger::GetInstance()->LogError(LOG_CAT_SIGADAP, "StartTLSHandshake: the handshake thread did not start.\n");
}

// Starts the receiver of a connected outbound socket and then takes one of two ways. With
// validation result 0, as for plain TCP, the connection is reported ready at once. Otherwise only
// the validation error is reported, and the ready report waits for AcceptValidationError.
void CUANetworkInterface::SendSocketConnectedEvent(int32_t listenerId, CSocketContext* context)
{
    if (!context)
        return;
    std::shared_ptr<Utils::CBaseSocket> socket = context->GetSocket();
    if (!socket)
        return;
    const int32_t id = context->GetId();
    const uint32_t validation = ValidationResultOf(*socket);
    // A peer whose certificate checks failed is heard only once the failure
    // is accepted: its data is held back from the first byte on.
    if (validation != 0)
        HoldBackUntilAccepted(socket);
    context->SetReceiver(StartReceiver(socket, kClientReceiverName));
    context->SetQOS();
    if (validation != 0) {
        ReportValidationError(id, static_cast<int32_t>(validation));
        return;
    }
    ReportConnectionReady(listenerId, id, socket);
}

// Informs two parties: the listener that waits for this connect, by a message carrying the handle,
// and then the manager's signal observer, by an event with the socket's ends. Both direct
// successes and later accepted connections come through here.
void CUANetworkInterface::ReportConnectionReady(int32_t listenerId, int32_t id,
                                                const std::shared_ptr<Utils::CBaseSocket>& socket)
{
    const int handle = socket->GetHandle();
    CLogger::GetInstance()->LogInfo(LOG_CAT_SIGADAP, "SendSocketConnectedEvent(hdl=%d,q=%d,tgt=%d)\n", handle,
                                    listenerId, id);
    Msg::CSocketConnectionEvent ready;
    ready.socketHandle = handle;
    ready.eventType = 0;
    ready.targetId = id;
    GetMessageManager()->SendMessage(&ready, listenerId);
    SendSignalSocketConnectedEvent(id, socket);
}

void CUANetworkInterface::HoldBackUntilAccepted(const std::shared_ptr<Utils::CBaseSocket>& socket)
{
    ZH_LOCK_SCOPE(m_lock);
    // The list holds weak pointers, so it keeps no socket alive. Entries whose socket is gone are
    // cleared out on each addition, which stops dead connections from piling up.
    m_unacceptedPeers.erase(
        std::remove_if(m_unacceptedPeers.begin(), m_unacceptedPeers.end(),
                       [](const std::weak_ptr<Utils::CBaseSocket>& held) { return held.expired(); }),
        m_unacceptedPeers.end());
    m_unacceptedPeers.push_back(socket);
}

// Asked by TakeReceivedData for received bytes; while this is true they are dropped, not stored
// for later. The socket must not be null, since an expired entry also locks to null and would
// compare equal.
bool CUANetworkInterface::IsHeldBack(const std::shared_ptr<Utils::CBaseSocket>& socket)
{
    ZH_LOCK_SCOPE(m_lock);
    return std::any_of(m_unacceptedPeers.begin(), m_unacceptedPeers.end(),
                       [&socket](const std::weak_ptr<Utils::CBaseSocket>& held) { return held.lock() == socket; });
}

// Accepts the failed checks of the manager's default connection only. Removing its entry lets
// received data through from then on, and the ready report that SendSocketConnectedEvent left out
// is made up for. False means nothing was waiting: unknown manager, no default context or socket,
// or a connection not held back, such as one accepted before.
bool CUANetworkInterface::AcceptValidationError(int32_t id, int32_t listenerId)
{
    std::shared_ptr<Utils::CBaseSocket> socket;
    {
        ZH_LOCK_SCOPE(m_lock);
        CUANetworkContext* networkContext = GetNetworkContext(id);
        CSocketContext* context = networkContext ? networkContext->GetDefaultContext() : nullptr;
        socket = context ? context->GetSocket() : nullptr;
        // The test for a null socket matters: without it, a manager with no connection would match
        // the first expired entry, as both pointers would be null.
        auto held = std::find_if(
            m_unacceptedPeers.begin(), m_unacceptedPeers.end(),
            [&socket](const std::weak_ptr<Utils::CBaseSocket>& peer) { return socket && peer.lock() == socket; });
        if (held == m_unacceptedPeers.end()) {
            CLogger::GetInstance()->LogError(
                LOG_CAT_SIGADAP, "AcceptValidationError: SM[%d] has no connection waiting for acceptance.\n", id);
            return false;
        }
        m_unacceptedPeers.erase(held);
    }
    CLogger::GetInstance()->LogNotice(LOG_CAT_SIGADAP,
                                      "AcceptValidationError: SM[%d] uses its server despite the failed certificate "
                                      "checks.\n",
                                      id);
    ReportConnectionReady(listenerId, id, socket);
    return true;
}

// Also used for accepted inbound connections, which have no listener to message. Unlike the closed
// and error events, this one goes to the adaptor's signal observer, and is dropped silently if
// there is none.
void CUANetworkInterface::SendSignalSocketConnectedEvent(int32_t id, const std::shared_ptr<Utils::CBaseSocket>& socket)
{
    IUAEventHandlerObserver* adaptor = EventObserverOf(id, "SendSignalSocketConnectedEvent");
    ISipSignalObserver* signalObserver = adaptor ? adaptor->GetSignalObserver() : nullptr;
    if (!signalObserver || !socket)
        return;
    Msg::CSignalSocketConnected event;
    event.targetId = id;
    SSocketEnds(*socket).Fill(event);
    signalObserver->OnSignalEvent(event);
}

// Sends a network error to the manager's observer. The errorKind argument ends up in the event's
// errorType field.
void CUANetworkInterface::ReportError(int32_t id, int32_t errorCode, int32_t errorKind, int32_t detail,
                                      const Utils::CStringW& text)
{
    IUAEventHandlerObserver* adaptor = EventObserverOf(id, "ReportError");
    if (!adaptor)
        return;
    Msg::CSignalNetworkErrorEvent event;
    event.targetId = id;
    event.errorCode = errorCode;
    event.errorType = errorKind;
    event.errorDetail = detail;
    event.errorText = text;
    adaptor->OnSipSignalEvent(event);
}

// The counterpart of ReportConnectionReady for a peer whose checks failed. The caller converts the
// unsigned result to a signed one, so a value with the top bit set arrives negative: 0x80000001
// becomes -2147483647.
void CUANetworkInterface::ReportValidationError(int32_t id, int32_t error)
{
    IUAEventHandlerObserver* adaptor = EventObserverOf(id, "ReportValidationError");
    if (!adaptor)
        return;
    Msg::CSignalValidationErrorEvent event;
    event.targetId = id;
    event.validationError = error;
    adaptor->OnSipSignalEvent(event);
}
