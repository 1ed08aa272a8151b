#pragma once
// Utils::CIPCListener: a thread that accepts the clients of a local IPC server
// connection, each on a new connection from its socket factory, and hands
// them to its observer.
#include "core/net/IPCSocket.h"
#include "core/base/SharedThreadState.h"

#include <memory>

namespace Utils {

class CSocketFactory;

class IIPCListenerObserver {
public:
    virtual void OnConnectionReceived(const std::shared_ptr<CIPCSocket>& connection) = 0;
    virtual ~IIPCListenerObserver() = default;
};

class CIPCListener : public CSharedStateThread {
public:
    CIPCListener(std::shared_ptr<CIPCSocket> server, IIPCListenerObserver* observer, CSocketFactory* factory,
                 const CStringW& name);

    // Opens the server's endpoint and starts the thread: 0 when it runs
    // (also when it already ran: a second Start starts no second thread),
    // non-zero when something is missing or the endpoint cannot be opened,
    // e.g. because another listener serves the name.
    int Start();
    // Sets the stop request, closes the server connection (which removes its
    // endpoint) and waits up to 5,000 ms for the thread. Start opens it
    // again.
    void Stop();

    struct SRun;

private:
    static int Run(const std::shared_ptr<SRun>& run);

    CStringW m_name;
    std::shared_ptr<CIPCSocket> m_server;
    IIPCListenerObserver* m_observer;
    CSocketFactory* m_factory;
};

} // namespace Utils
