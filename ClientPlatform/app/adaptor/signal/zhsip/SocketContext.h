#pragma once
// CSocketContext: one socket of the SIP transport with the threads that
// serve it, held by reference count. The user agent uses a socket context as
// its connection handle; the network contexts hold one reference for each
// place that lists it.
//
// The context is destroyed by the DecrementReference that brings its count
// to 0: that call ends the context's listener and receiver threads (outside
// the context lock), drops the TLS handshake handler and the socket, and
// tells its observer that it is gone.
#include "core/base/ZHSyncLock.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace Utils {
class CBaseSocket;
class CSocketListener;
class CSocketReceiver;
} // namespace Utils

class CTLSHandshakeHandler;
class CSocketContext;

// Told when a socket context is freed, after its threads have ended: no byte
// of its socket is handed on after this call, and the context's address may
// be given to a new context.
class ISocketContextObserver {
public:
    virtual void OnSocketContextGone(const CSocketContext* context) = 0;

protected:
    ~ISocketContextObserver() = default;
};

// While such a scope lives on a thread, a socket context whose last
// reference that thread drops is destroyed only when the thread's outermost
// scope ends. Transport operations open one before they take the
// interface lock: a context's destruction waits for its listener and
// receiver threads, and those threads take the interface lock themselves,
// so the destruction has to come after the lock is released.
class CSocketContextDestroyScope {
public:
    CSocketContextDestroyScope();
    ~CSocketContextDestroyScope();
    CSocketContextDestroyScope(const CSocketContextDestroyScope&) = delete;
    CSocketContextDestroyScope& operator=(const CSocketContextDestroyScope&) = delete;

private:
    friend class CSocketContext;
    // The thread's outermost scope, or null.
    static CSocketContextDestroyScope*& Current();

    bool m_outermost;
    std::vector<CSocketContext*> m_pending;
};

class CSocketContext {
public:
    // How long a receiver thread is waited for when it is replaced or its
    // context goes.
    static constexpr uint32_t kReceiverEndWaitMs = 5000;

    // Owns the listener and the receiver (either may be null); count 1, the
    // creator's reference. The id is the signaling manager's, -1 for a
    // listening context.
    CSocketContext(std::shared_ptr<Utils::CBaseSocket> socket, Utils::CSocketListener* listener,
                   Utils::CSocketReceiver* receiver, int32_t id);
    CSocketContext(const CSocketContext&) = delete;
    CSocketContext& operator=(const CSocketContext&) = delete;

    int32_t GetId() const { return m_id; }

    void IncrementReference();
    // May destroy the context: the caller does not touch it afterwards
    // unless it holds another reference.
    void DecrementReference();
    int32_t GetReferenceCount();

    // Who is told when the context is freed (null: nobody).
    void SetGoneObserver(ISocketContextObserver* observer);

    // The last time its socket brought bytes (at first, when the context
    // was made).
    void NoteActivity();
    std::chrono::steady_clock::time_point GetLastActivity();

    // The TLS handshake handler, owned by the context (under the context
    // lock). Setting another one drops the previous one.
    std::shared_ptr<CTLSHandshakeHandler> GetTLSThread();
    void SetTLSThread(std::shared_ptr<CTLSHandshakeHandler> handler);

    std::shared_ptr<Utils::CBaseSocket> GetSocket();

    // The receiver thread of the context (owned): a new one ends and
    // replaces the old one (outside the context lock).
    Utils::CSocketReceiver* GetReceiver();
    void SetReceiver(Utils::CSocketReceiver* receiver);

    // Marks, respectively unmarks, the connection's flow through the QoS
    // adaptor for signalling traffic; false when there is none or it
    // refused.
    bool SetQOS();
    bool ResetQOS();

private:
    friend class CSocketContextDestroyScope;
    ~CSocketContext();
    // Ends the threads, drops handler and socket, and frees the context.
    void Destroy();

    const int32_t m_id;
    com::qelto::sip::ZHSyncLock m_lock;
    std::shared_ptr<Utils::CBaseSocket> m_socket;
    Utils::CSocketListener* m_listener;
    Utils::CSocketReceiver* m_receiver;
    int32_t m_references = 1;
    ISocketContextObserver* m_goneObserver = nullptr;
    std::chrono::steady_clock::time_point m_lastActivity = std::chrono::steady_clock::now();
    bool m_qosApplied = false;
    std::shared_ptr<CTLSHandshakeHandler> m_tlsThread;
};
