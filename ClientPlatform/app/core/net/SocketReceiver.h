#pragma once
// Utils::CSocketReceiver: a thread that reads its socket and hands every read
// or datagram to its observer, and tells the observer when the socket fails
// or closes. Ending the receiver wakes the thread without touching the
// socket; closing the socket wakes it too, and it then ends. With an idle
// time-out, a socket that brings nothing for that long is reported closed
// (error ETIMEDOUT) as well.
#include "core/net/BaseSocket.h"
#include "core/base/SharedThreadState.h"

#include <memory>

namespace Utils {

class ISocketReceiverObserver {
public:
    // Data read from the socket: `data` has room for one byte after `length`
    // (set to 0); the source port is in network byte order.
    virtual void OnSocketDataReceived(const std::shared_ptr<CBaseSocket>& socket, char* data, int length,
                                      const char* sourceAddress, uint16_t sourcePort) = 0;
    // The socket failed or closed; the receiver ends.
    virtual void OnSocketClosed(const std::shared_ptr<CBaseSocket>& socket) = 0;
    virtual ~ISocketReceiverObserver() = default;
};

class CSocketReceiver : public CSharedStateThread {
public:
    // Most bytes of one read.
    static constexpr int MAX_READ = 98304;

    CSocketReceiver() = default;
    CSocketReceiver(std::shared_ptr<CBaseSocket> socket, ISocketReceiverObserver* observer,
                    const CStringW& name);

    void SetName(const CStringW& name) { m_name = name; }
    void SetSocket(std::shared_ptr<CBaseSocket> socket) { m_socket = std::move(socket); }
    void SetObserver(ISocketReceiverObserver* observer) { m_observer = observer; }
    // Milliseconds without a byte after which the socket is reported closed;
    // 0 (the default) waits for ever. Taken by the next Start.
    void SetIdleTimeout(int milliseconds) { m_idleTimeoutMs = milliseconds > 0 ? milliseconds : 0; }

    // (Re)starts the thread with its name and priority value: 0 when it
    // runs, non-zero when it has no socket or observer or could not start.
    int Start();

    // The socket's error number that ended the last run (0 when none).
    int GetLastError() const;

    struct SRun;

private:
    static int Run(const std::shared_ptr<SRun>& run);

    CStringW m_name;
    std::shared_ptr<CBaseSocket> m_socket;
    ISocketReceiverObserver* m_observer = nullptr;
    int m_idleTimeoutMs = 0;
    std::shared_ptr<SRun> m_run;
};

} // namespace Utils
