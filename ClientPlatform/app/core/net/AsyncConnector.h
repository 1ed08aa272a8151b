#pragma once
// Utils::CAsyncConnector: connects TCP and TLS sockets without blocking the
// caller. One thread ("tAsyncConnector") watches every pending connect and
// reports its end through the connection-event hook (CCoreHooks): event
// SOCKET_EVENT_CONNECTED when the connect completed, SOCKET_EVENT_CONNECT_FAILED
// when it was refused or its time-out passed. A completed socket is back in
// blocking mode when its event is posted.
#include "core/net/BaseSocket.h"

#include <memory>

namespace Utils {

class CAsyncConnector {
public:
    // The process-wide connector facade, made (without a thread) on first
    // call.
    static CAsyncConnector* GetInstance();
    // Ends the thread (waiting up to 5,000 ms) and deletes the facade.
    static void ReleaseInstance();

    // Starts the thread "tAsyncConnector" when it does not run; true when it
    // runs.
    bool Start();

    // Starts the connect of a created TCP or TLS socket and watches it; its
    // end is posted for the listener and target ids. The time-out is in
    // seconds (30 when not above 0). True when the connect was started; the
    // thread is started first when it does not run.
    bool AsyncConnect(const std::shared_ptr<CBaseSocket>& socket, const char* address, int port, int listenerId,
                      int targetId, int timeoutSeconds);
    // Connects and waits: the socket's connect result.
    bool Connect(const std::shared_ptr<CBaseSocket>& socket, const char* address, int port);
    // Withdraws a pending connect of the socket; no event follows for it.
    void Remove(const CBaseSocket* socket);

    struct SState;

private:
    CAsyncConnector();
    ~CAsyncConnector();
    static int Run(const std::shared_ptr<SState>& state);

    std::shared_ptr<SState> m_state;
};

} // namespace Utils
