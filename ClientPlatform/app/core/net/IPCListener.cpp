#include "core/net/IPCListener.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/net/SocketFactory.h"
#include "core/net/WakeHandle.h"

namespace Utils {

struct CIPCListener::SRun : SSharedRun {
    std::shared_ptr<CIPCSocket> server;
    IIPCListenerObserver* observer = nullptr;
    CSocketFactory* factory = nullptr;
    CStringW name;
    CWakeHandle wake;

    void Interrupt() override
    {
        wake.Wake();
        if (server)
            server->Close();
    }
};

CIPCListener::CIPCListener(std::shared_ptr<CIPCSocket> server, IIPCListenerObserver* observer,
                           CSocketFactory* factory, const CStringW& name)
    : m_name(name), m_server(std::move(server)), m_observer(observer), m_factory(factory)
{
}

int CIPCListener::Start()
{
    if (!m_server || !m_observer || !m_factory) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, L"%ls: no server connection, observer or factory set.\n",
                                         m_name.GetString());
        return 1;
    }
    if (!m_server->Listen())
        return 1;
    // Each run has its own wake handle: a stop wakes its run for good.
    auto run = std::make_shared<SRun>();
    run->server = m_server;
    run->observer = m_observer;
    run->factory = m_factory;
    run->name = m_name;
    return StartRun<SRun, &CIPCListener::Run>(m_name, run);
}

void CIPCListener::Stop()
{
    End(kDefaultEndWaitMs);
}

int CIPCListener::Run(const std::shared_ptr<SRun>& run)
{
    CStringA name = WideToNarrow(run->name);
    while (!run->stop) {
        auto connection = std::dynamic_pointer_cast<CIPCSocket>(run->factory->CreateSocket(SOCKET_TYPE_IPC));
        if (!connection)
            break;
        if (!connection->Accept(*run->server, run->wake.Fd())) {
            // The endpoint could not be opened or the server was closed.
            break;
        }
        CLogger::GetInstance()->LogDebug(LOG_CAT_CORE, "%s: New connection handled by HANDLE %d\n",
                                         name.GetString(), connection->GetHandle());
        run->observer->OnConnectionReceived(connection);
    }
    return 0;
}

} // namespace Utils
