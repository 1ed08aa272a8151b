/*
 * Holds the socket contexts of one network context: a default and a listening one, and lists of
 * temporary outbound and inbound ones. Each place a context occupies holds one reference, taken
 * when it is stored and given back when it is removed or replaced. The default context and the
 * outbound list share one lock and the inbound list has another. Lookups return plain pointers
 * without adding a reference, so a caller depends on the context staying stored or on a reference
 * of its own.
 */
#include "UANetworkContext.h"

#include "SocketContext.h"

#include "core/net/BaseSocket.h"

namespace {

// The index of the context in the list, -1 when it is not listed.
int IndexOfContext(const Utils::CArray<CSocketContext*>& list, const CSocketContext* context)
{
    // Only addresses are compared and no entry is dereferenced, so a handle whose context may be
    // gone can still be looked up.
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        if (*list.GetAt(static_cast<int>(i)) == context)
            return static_cast<int>(i);
    }
    return -1;
}

// The first listed context whose socket is this one.
CSocketContext* ContextOfSocket(const Utils::CArray<CSocketContext*>& list, const Utils::CBaseSocket* socket)
{
    // A context without a socket yields null here, so callers turn away a null socket before
    // searching.
    for (unsigned i = 0; i < list.GetCount(); ++i) {
        CSocketContext* context = *list.GetAt(static_cast<int>(i));
        if (context->GetSocket().get() == socket)
            return context;
    }
    return nullptr;
}

} // namespace

CUANetworkContext::CUANetworkContext(IUAAdaptorHelper* adaptorInterface) : m_adaptorInterface(adaptorInterface) {}

// Gives back the references still held; without this the contexts would outlive their last holder
// here.
CUANetworkContext::~CUANetworkContext()
{
    ReleaseTempOutboundSocketContexts();
    ReleaseTempInboundSocketContexts();
    SetDefaultContext(nullptr);
    SetListeningContext(nullptr);
}

CSocketContext* CUANetworkContext::GetDefaultContext()
{
    ZH_LOCK_SCOPE(m_outboundLock);
    return m_defaultContext;
}

CSocketContext* CUANetworkContext::GetListeningContext()
{
    return m_listeningContext;
}

void CUANetworkContext::SetDefaultContext(CSocketContext* context)
{
    ZH_LOCK_SCOPE(m_outboundLock);
    // Setting the same context again must do nothing: if this were its last reference, the
    // decrement below could end it before the increment.
    if (context == m_defaultContext)
        return;
    if (m_defaultContext)
        m_defaultContext->DecrementReference();
    m_defaultContext = context;
    if (context)
        context->IncrementReference();
}

// Exchanges the references as SetDefaultContext does; null just clears the slot.
void CUANetworkContext::SetListeningContext(CSocketContext* context)
{
    if (context == m_listeningContext)
        return;
    if (m_listeningContext)
        m_listeningContext->DecrementReference();
    m_listeningContext = context;
    if (context)
        context->IncrementReference();
}

void CUANetworkContext::AddTempOutboundSocketContext(CSocketContext* context)
{
    ZH_LOCK_SCOPE(m_outboundLock);
    // A context is listed at most once and not while it is the default, so one removal matches the
    // one reference taken here.
    if (!context || context == m_defaultContext || IndexOfContext(m_tempOutbound, context) >= 0)
        return;
    context->IncrementReference();
    m_tempOutbound.Add(context);
}

void CUANetworkContext::AddTempInboundSocketContext(CSocketContext* context)
{
    ZH_LOCK_SCOPE(m_inboundLock);
    if (!context || IndexOfContext(m_tempInbound, context) >= 0)
        return;
    context->IncrementReference();
    m_tempInbound.Add(context);
}

bool CUANetworkContext::RemoveTempOutboundSocketContext(CSocketContext* context)
{
    ZH_LOCK_SCOPE(m_outboundLock);
    const int index = IndexOfContext(m_tempOutbound, context);
    // An unlisted context is not touched at all, so a second removal cannot drop a reference that
    // belongs to someone else.
    if (index < 0)
        return false;
    // The entry leaves the list before the reference is given back, so the list does not point to
    // a context that has ended.
    m_tempOutbound.RemoveAt(index);
    context->DecrementReference();
    return true;
}

bool CUANetworkContext::RemoveTempInboundSocketContext(CSocketContext* context)
{
    ZH_LOCK_SCOPE(m_inboundLock);
    const int index = IndexOfContext(m_tempInbound, context);
    if (index < 0)
        return false;
    m_tempInbound.RemoveAt(index);
    context->DecrementReference();
    return true;
}

// Picks the inbound context that has been idle longest and is not spared; null when the list is
// empty or all are spared. The predicate runs with the inbound lock held. The context found stays
// listed, and removing it is up to the caller.
CSocketContext*
CUANetworkContext::FindLeastActiveInboundSocketContext(const std::function<bool(CSocketContext*)>& spared)
{
    ZH_LOCK_SCOPE(m_inboundLock);
    CSocketContext* least = nullptr;
    std::chrono::steady_clock::time_point leastActivity;
    for (unsigned i = 0; i < m_tempInbound.GetCount(); ++i) {
        CSocketContext* context = *m_tempInbound.GetAt(static_cast<int>(i));
        if (spared(context))
            continue;
        const auto activity = context->GetLastActivity();
        // The first candidate is taken without a comparison, since leastActivity has no real value
        // yet. The strict comparison keeps the earlier entry on a tie: activities of 30, 10 and 10
        // select the second context.
        if (!least || activity < leastActivity) {
            least = context;
            leastActivity = activity;
        }
    }
    return least;
}

// The caller holds the lock that belongs to the list. Entries are taken from the front until none
// is left, each one unlisted before it is released.
void CUANetworkContext::ReleaseAll(Utils::CArray<CSocketContext*>& list)
{
    while (list.GetCount() > 0) {
        CSocketContext* context = *list.GetAt(0);
        list.RemoveAt(0);
        // The QOS reset needs a live context, so it comes before the reference is given back.
        context->ResetQOS();
        context->DecrementReference();
    }
}

void CUANetworkContext::ReleaseTempOutboundSocketContexts()
{
    ZH_LOCK_SCOPE(m_outboundLock);
    ReleaseAll(m_tempOutbound);
}

void CUANetworkContext::ReleaseTempInboundSocketContexts()
{
    ZH_LOCK_SCOPE(m_inboundLock);
    ReleaseAll(m_tempInbound);
}

// Tells whether a handle is still an outbound context, the default included, and returns it
// without const; null means it is not held here.
CSocketContext* CUANetworkContext::FindOutboundSocketContext(const CSocketContext* context)
{
    ZH_LOCK_SCOPE(m_outboundLock);
    if (!context)
        return nullptr;
    if (context == m_defaultContext)
        return m_defaultContext;
    const int index = IndexOfContext(m_tempOutbound, context);
    return index < 0 ? nullptr : *m_tempOutbound.GetAt(index);
}

CSocketContext* CUANetworkContext::FindOutboundSocketContext(const Utils::CBaseSocket* socket)
{
    ZH_LOCK_SCOPE(m_outboundLock);
    if (!socket)
        return nullptr;
    // The default context is not in the temporary list, so it is checked separately and wins over
    // a listed one with the same socket.
    if (m_defaultContext && m_defaultContext->GetSocket().get() == socket)
        return m_defaultContext;
    return ContextOfSocket(m_tempOutbound, socket);
}

CSocketContext* CUANetworkContext::FindInboundSocketContext(const CSocketContext* context)
{
    ZH_LOCK_SCOPE(m_inboundLock);
    // A null context skips the search and counts as not found.
    const int index = context ? IndexOfContext(m_tempInbound, context) : -1;
    return index < 0 ? nullptr : *m_tempInbound.GetAt(index);
}

CSocketContext* CUANetworkContext::FindInboundSocketContext(const Utils::CBaseSocket* socket)
{
    ZH_LOCK_SCOPE(m_inboundLock);
    return socket ? ContextOfSocket(m_tempInbound, socket) : nullptr;
}

// Counts the temporary contexts only; the default one is not included.
int CUANetworkContext::GetTempOutboundCount()
{
    ZH_LOCK_SCOPE(m_outboundLock);
    return static_cast<int>(m_tempOutbound.GetCount());
}

int CUANetworkContext::GetTempInboundCount()
{
    ZH_LOCK_SCOPE(m_inboundLock);
    return static_cast<int>(m_tempInbound.GetCount());
}
