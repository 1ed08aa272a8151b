#pragma once
// Utils::CIPCReceiver: a thread that reads the messages of one local IPC
// connection and hands each to its observer. Ending it closes the connection,
// which wakes the thread.
#include "core/net/IPCSocket.h"
#include "core/base/SharedThreadState.h"
#include "core/base/ZHSyncLock.h"

#include <memory>

namespace Utils {

class IIPCReceiverObserver {
public:
    virtual void OnSocketDataReceived(const std::shared_ptr<CIPCSocket>& connection, char* data, int length) = 0;
    virtual void OnSocketClosed(const std::shared_ptr<CIPCSocket>& connection) = 0;
    virtual ~IIPCReceiverObserver() = default;
};

class CIPCReceiver : public CSharedStateThread {
public:
    // Most bytes of one read (the buffer has one byte more).
    static constexpr int MAX_READ = 98304;

    CIPCReceiver(std::shared_ptr<CIPCSocket> connection, IIPCReceiverObserver* observer, const CStringW& name);

    // Starts the thread: 0 when it runs.
    int Start();

    struct SRun;

private:
    static int Run(const std::shared_ptr<SRun>& run);

    CStringW m_name;
    std::shared_ptr<SRun> m_run;
};

} // namespace Utils
