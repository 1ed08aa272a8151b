#pragma once
// CTLSHandshakeHandler: the thread "tTLSHandshakeHandler" that finishes one
// outbound TLS connection of the SIP transport once its TCP connect has
// completed, so that the signaling thread never waits for a TLS peer. It runs
// the handshake with the peer-certificate checks, then reports the connection
// (CUANetworkInterface::SendSocketConnectedEvent) or a network error.
//
// The socket context owns its handler. The running thread holds a reference
// to the context and a shared reference to its socket; both live in a state
// shared with the thread, so the handler may be destroyed while the thread
// finishes.
//
// Stopping (End, or destroying the handler) asks the thread to report nothing
// and, while the handshake runs, closes the socket so that the handshake
// fails at once; then it waits for the thread. Nothing is killed. Once the
// thread has begun its report, a stop lets the report finish.
#include "core/base/SharedThreadState.h"

#include <cstdint>
#include <memory>

namespace Utils {
class CBaseSocket;
}

class CSocketContext;
class CUANetworkInterface;

class CTLSHandshakeHandler : public Utils::CSharedStateThread {
public:
    // How long a read of the handshake may wait for the peer, in
    // milliseconds.
    static constexpr int kReceiveTimeoutMs = 10000;
    // The priority value of the thread.
    static constexpr int kThreadPriority = 120;

    // A handler for the context's socket (not started). With both a context
    // and a transport it takes a reference to the context and a shared
    // reference to its socket.
    CTLSHandshakeHandler(int32_t listenerId, CSocketContext* context, CUANetworkInterface* transport);
    // Ends the thread (see End) and gives back the context reference when the
    // thread did not.
    ~CTLSHandshakeHandler() override;

    // Starts the thread: 0 when it runs.
    int Start();
    // Asks the thread to report nothing; a running handshake goes on.
    void SetCleanup();
    bool IsCleanup() const;

    struct SRun;
    // The thread routine: 0 when it ran, -1 when it had nothing to work on
    // (no transport, socket or context).
    static int RunMethod(const std::shared_ptr<SRun>& run);

private:
    std::shared_ptr<SRun> m_run;
};
