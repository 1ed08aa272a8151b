#include "core/net/IPCListener.h"

#include "core/base/Logger.h"
#include "core/net/SocketFactory.h"
#include "core/base/TextConversion.h"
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
    : m_name(name), m_run(std::make_shared<SRun>())
{
    m_run->server = std::move(server);
    m_run->observer = observer;
    m_run->factory = factory;
    m_run->name = name;
}

int CIPCListener::Start()
{
    if (!m_run->server || !m_run->observer || !m_run->factory) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, L"%ls: no server connection, observer or factory set.\n",
                                         m_name.GetString());
        return 1;
    }
    return StartRun<SRun, &CIPCListener::Run>(m_name, m_run);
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
