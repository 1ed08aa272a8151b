#include "core/IPCReceiver.h"

#include "core/Format.h"
#include "core/Logger.h"
#include "core/SharedThreadState.h"
#include "core/TextConversion.h"

#include <atomic>
#include <vector>

namespace Utils {

struct CIPCReceiver::SRun {
    std::shared_ptr<CIPCSocket> connection;
    IIPCReceiverObserver* observer = nullptr;
    CStringW name;
    com::qelto::sip::ZHSyncLock lock;
    std::atomic<bool> stop {false};
};

CIPCReceiver::CIPCReceiver(std::shared_ptr<CIPCSocket> connection, IIPCReceiverObserver* observer,
                           const CStringW& name)
    : m_name(name), m_run(std::make_shared<SRun>())
{
    m_run->connection = std::move(connection);
    m_run->observer = observer;
    m_run->name = name;
}

CIPCReceiver::~CIPCReceiver()
{
    End(kDefaultEndWaitMs);
}

int CIPCReceiver::Start()
{
    m_run->stop = false;
    // The base's Start ends a previous run through End, which must not stop
    // this one.
    m_starting = true;
    int rc = StartWithSharedState<SRun, &CIPCReceiver::Run>(*this, m_name, m_run);
    m_starting = false;
    return rc;
}

bool CIPCReceiver::End(uint32_t milliseconds)
{
    if (m_starting)
        return CThread::End(milliseconds);
    m_run->stop = true;
    if (m_run->connection)
        m_run->connection->Close();
    return CThread::End(milliseconds);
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
