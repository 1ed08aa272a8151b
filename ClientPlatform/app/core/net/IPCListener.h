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

    // Starts the thread: 0 when it runs.
    int Start();
    // Sets the stop request, closes the server connection and waits up to
    // 5,000 ms for the thread.
    void Stop();

    struct SRun;

private:
    static int Run(const std::shared_ptr<SRun>& run);

    CStringW m_name;
    std::shared_ptr<SRun> m_run;
};

} // namespace Utils
