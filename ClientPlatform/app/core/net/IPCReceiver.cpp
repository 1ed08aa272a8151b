#include "core/net/IPCReceiver.h"

#include "core/base/Format.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <vector>

namespace Utils {

struct CIPCReceiver::SRun : SSharedRun {
    std::shared_ptr<CIPCSocket> connection;
    IIPCReceiverObserver* observer = nullptr;
    CStringW name;
    com::qelto::sip::ZHSyncLock lock;

    void Interrupt() override
    {
        if (connection)
            connection->Close();
    }
};

CIPCReceiver::CIPCReceiver(std::shared_ptr<CIPCSocket> connection, IIPCReceiverObserver* observer,
                           const CStringW& name)
    : m_name(name), m_run(std::make_shared<SRun>())
{
    m_run->connection = std::move(connection);
    m_run->observer = observer;
    m_run->name = name;
}

int CIPCReceiver::Start()
{
    return StartRun<SRun, &CIPCReceiver::Run>(m_name, m_run);
}

int CIPCReceiver::Run(const std::shared_ptr<SRun>& run)
{
    if (!run->observer || !run->connection) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, L"%ls: There is no observer set.\n", run->name.GetString());
        return 0;
    }
    std::vector<char> buffer(MAX_READ + 1);
    while (!run->stop) {
        int length = run->connection->Read(buffer.data(), MAX_READ);
        if (length < 0) {
            if (run->stop)
                break;
            int error = run->connection->GetLastError();
            CLogger::GetInstance()->LogError(
                LOG_CAT_CORE, L"%ls",
                FormatW(L"%ls: receiver socket returned error (%d). Error message= %s.\n", run->name.GetString(),
                        error, FormatSystemErrorText(error).GetString())
                    .GetString());
            run->observer->OnSocketClosed(run->connection);
            break;
        }
        ZH_LOCK_SCOPE(run->lock);
        run->observer->OnSocketDataReceived(run->connection, buffer.data(), length);
    }
    return 0;
}

} // namespace Utils
