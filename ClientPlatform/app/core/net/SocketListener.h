#pragma once
// Utils::CSocketListener: a thread that accepts the connections of a
// listening TCP (or TLS) socket, makes a socket object for each through its
// socket factory and hands it to its observer.
#include "core/net/BaseSocket.h"
#include "core/base/SharedThreadState.h"

#include <memory>

namespace Utils {

class CSocketFactory;

class ISocketListenerObserver {
public:
    virtual void OnConnectionReceived(const std::shared_ptr<CBaseSocket>& socket) = 0;
    virtual ~ISocketListenerObserver() = default;
};

class CSocketListener : public CSharedStateThread {
public:
    CSocketListener() = default;

    void SetName(const CStringW& name) { m_name = name; }
    void SetSocket(std::shared_ptr<CBaseSocket> socket) { m_socket = std::move(socket); }
    void SetObserver(ISocketListenerObserver* observer) { m_observer = observer; }
    void SetSocketFactory(CSocketFactory* factory) { m_factory = factory; }

    // (Re)starts the thread: 0 when it runs, non-zero when the socket is not
    // a listening stream socket, an observer or factory is missing, or the
    // thread could not start.
    int Start();
    // Ends the thread (waiting up to 5,000 ms); the socket stays open.
    void Stop();

    struct SRun;

private:
    static int Run(const std::shared_ptr<SRun>& run);

    CStringW m_name;
    std::shared_ptr<CBaseSocket> m_socket;
    ISocketListenerObserver* m_observer = nullptr;
    CSocketFactory* m_factory = nullptr;
};

} // namespace Utils
