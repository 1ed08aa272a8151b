#include "core/net/SocketListener.h"

#include "core/base/Clock.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/SocketFactory.h"
#include "core/net/TCPSocket.h"
#include "core/net/WakeHandle.h"

#include <cstring>
#include <unistd.h>

namespace Utils {

namespace {
const unsigned kAcceptRetryPauseMs = 100;
}

struct CSocketListener::SRun : SSharedRun {
    std::shared_ptr<CBaseSocket> socket;
    CTCPSocket* listening = nullptr;
    ISocketListenerObserver* observer = nullptr;
    CSocketFactory* factory = nullptr;
    CStringW name;
    CWakeHandle wake;

    void Interrupt() override { wake.Wake(); }
};

int CSocketListener::Start()
{
    End(kDefaultEndWaitMs);
    auto* listening = dynamic_cast<CTCPSocket*>(m_socket.get());
    if (!listening || !listening->IsServerSocket() || !m_observer || !m_factory) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, L"%ls: no listening socket, observer or factory set.\n",
                                         m_name.GetString());
        return 1;
    }
    auto run = std::make_shared<SRun>();
    run->socket = m_socket;
    run->listening = listening;
    run->observer = m_observer;
    run->factory = m_factory;
    run->name = m_name;
    return StartRun<SRun, &CSocketListener::Run>(m_name, run);
}

void CSocketListener::Stop()
{
    End(kDefaultEndWaitMs);
}

int CSocketListener::Run(const std::shared_ptr<SRun>& run)
{
    bool failing = false;
    while (!run->stop) {
        int ready = run->socket->WaitForData(run->wake.Fd());
        if (ready <= 0 || run->stop)
            break;
        int fd = run->listening->Accept();
        if (fd < 0) {
            if (!run->socket->IsValid())
                break;
            // The pending connection stays queued when accept fails for lack
            // of resources (no free descriptor): pause instead of spinning,
            // with one line for each run of failures.
            if (!failing) {
                const int error = run->listening->GetLastError();
                CLogger::GetInstance()->LogError(LOG_CAT_CORE,
                                                 "%ls: accept failed, errno = %d. Error message= %s. Retrying every "
                                                 "%u ms.\n",
                                                 run->name.GetString(), error, strerror(error), kAcceptRetryPauseMs);
            }
            failing = true;
            SleepMs(kAcceptRetryPauseMs);
            continue;
        }
        failing = false;
        std::shared_ptr<CBaseSocket> connection = run->factory->CreateSocket(run->socket->GetType());
        auto* stream = dynamic_cast<CTCPSocket*>(connection.get());
        if (!stream) {
            CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CSocketListener: no socket of type %d for a connection.\n",
                                             run->socket->GetType());
            close(fd);
            continue;
        }
        stream->AttachAccepted(fd);
        run->observer->OnConnectionReceived(connection);
    }
    return 0;
}

} // namespace Utils
