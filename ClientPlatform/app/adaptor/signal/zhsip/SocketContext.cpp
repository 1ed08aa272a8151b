#include "SocketContext.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/BaseSocket.h"
#include "core/net/SocketListener.h"
#include "core/net/SocketReceiver.h"

using com::qelto::sip::ZHSyncLockGuard;
using Utils::CLogger;
using Utils::LOG_CAT_SIGADAP;

CSocketContext::CSocketContext(std::shared_ptr<Utils::CBaseSocket> socket, Utils::CSocketListener* listener,
                               Utils::CSocketReceiver* receiver, int32_t id)
    : m_id(id), m_socket(std::move(socket)), m_listener(listener), m_receiver(receiver)
{
}

CSocketContext::~CSocketContext() = default;

void CSocketContext::IncrementReference()
{
    ZH_LOCK_SCOPE(m_lock);
    ++m_references;
    CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP,
                                     "CSocketContext::IncrementReference: Context %p has %d many references.\n",
                                     static_cast<void*>(this), m_references);
}

void CSocketContext::DecrementReference()
{
    int32_t references;
    {
        ZH_LOCK_SCOPE(m_lock);
        references = --m_references;
        CLogger::GetInstance()->LogDebug(LOG_CAT_SIGADAP,
                                         "CSocketContext::DecrementReference: Context %p has %d many references.\n",
                                         static_cast<void*>(this), references);
        if (references < 1)
            ResetQOS();
    }
    if (references != 0)
        return;
    if (CSocketContextDestroyScope* scope = CSocketContextDestroyScope::Current()) {
        scope->m_pending.push_back(this);
        return;
    }
    Destroy();
}

void CSocketContext::Destroy()
{
    // The threads end outside the context lock (a thread that reports into
    // the transport may be waiting for it). A thread that dropped the last
    // reference itself is only asked to end.
    if (m_listener) {
        m_listener->Stop();
        delete m_listener;
        m_listener = nullptr;
    }
    if (m_receiver) {
        m_receiver->End(kReceiverEndWaitMs);
        delete m_receiver;
        m_receiver = nullptr;
    }
    std::shared_ptr<CTLSHandshakeHandler> handler;
    ISocketContextObserver* observer;
    {
        ZH_LOCK_SCOPE(m_lock);
        handler = std::move(m_tlsThread);
        m_socket.reset();
        observer = m_goneObserver;
    }
    handler.reset();
    if (observer)
        observer->OnSocketContextGone(this);
    delete this;
}

CSocketContextDestroyScope*& CSocketContextDestroyScope::Current()
{
    static thread_local CSocketContextDestroyScope* current = nullptr;
    return current;
}

CSocketContextDestroyScope::CSocketContextDestroyScope() : m_outermost(Current() == nullptr)
{
    if (m_outermost)
        Current() = this;
}

CSocketContextDestroyScope::~CSocketContextDestroyScope()
{
    if (!m_outermost)
        return;
    Current() = nullptr;
    for (CSocketContext* context : m_pending)
        context->Destroy();
}

int32_t CSocketContext::GetReferenceCount()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_references;
}

void CSocketContext::SetGoneObserver(ISocketContextObserver* observer)
{
    ZH_LOCK_SCOPE(m_lock);
    m_goneObserver = observer;
}

void CSocketContext::NoteActivity()
{
    ZH_LOCK_SCOPE(m_lock);
    m_lastActivity = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::time_point CSocketContext::GetLastActivity()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_lastActivity;
}

std::shared_ptr<CTLSHandshakeHandler> CSocketContext::GetTLSThread()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_tlsThread;
}

void CSocketContext::SetTLSThread(std::shared_ptr<CTLSHandshakeHandler> handler)
{
    std::shared_ptr<CTLSHandshakeHandler> previous;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (handler == m_tlsThread)
            return;
        previous = std::move(m_tlsThread);
        m_tlsThread = std::move(handler);
    }
}

std::shared_ptr<Utils::CBaseSocket> CSocketContext::GetSocket()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_socket;
}

Utils::CSocketReceiver* CSocketContext::GetReceiver()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_receiver;
}

void CSocketContext::SetReceiver(Utils::CSocketReceiver* receiver)
{
    Utils::CSocketReceiver* previous;
    {
        ZH_LOCK_SCOPE(m_lock);
        if (receiver == m_receiver)
            return;
        previous = m_receiver;
        m_receiver = receiver;
    }
    if (previous) {
        previous->End(kReceiverEndWaitMs);
        delete previous;
    }
}
