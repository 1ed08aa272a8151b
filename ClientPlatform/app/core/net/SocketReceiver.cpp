#include "core/net/SocketReceiver.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/WakeHandle.h"

#include <cerrno>
#include <memory>

namespace Utils {

// What a running receiver thread uses; shared with the thread so that it
// stays valid when the receiver object goes while the thread still ends.
struct CSocketReceiver::SRun : SSharedRun {
    std::shared_ptr<CBaseSocket> socket;
    ISocketReceiverObserver* observer = nullptr;
    int idleTimeoutMs = 0;
    CWakeHandle wake;
    std::atomic<int> lastError {0};

    void Interrupt() override { wake.Wake(); }
};

CSocketReceiver::CSocketReceiver(std::shared_ptr<CBaseSocket> socket, ISocketReceiverObserver* observer,
                                 const CStringW& name)
    : m_name(name), m_socket(std::move(socket)), m_observer(observer)
{
}

int CSocketReceiver::Start()
{
    End(kDefaultEndWaitMs);
    if (!m_socket || !m_observer) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, L"%ls: no socket or observer set.\n",
                                         m_name.GetString());
        return 1;
    }
    auto run = std::make_shared<SRun>();
    run->socket = m_socket;
    run->observer = m_observer;
    run->idleTimeoutMs = m_idleTimeoutMs;
    m_run = run;
    return StartRun<SRun, &CSocketReceiver::Run>(m_name, run);
}

int CSocketReceiver::GetLastError() const
{
    return m_run ? m_run->lastError.load() : 0;
}

int CSocketReceiver::Run(const std::shared_ptr<SRun>& run)
{
    CBaseSocket& socket = *run->socket;
    // One byte more than a read may fill, for the terminator. Left
    // uninitialised: a read touches only the pages it fills, so a new
    // receiver does not fault in and clear 96 KB before it first waits.
    std::unique_ptr<char[]> buffer(new char[MAX_READ + 1]);
    const int idleTimeoutMs = run->idleTimeoutMs > 0 ? run->idleTimeoutMs : -1;
    while (!run->stop) {
        int ready = socket.WaitForData(run->wake.Fd(), idleTimeoutMs);
        if (ready == 0 || run->stop)
            break;
        if (ready == CBaseSocket::WAIT_TIMED_OUT) {
            CLogger::GetInstance()->LogInfo(
                LOG_CAT_CORE, "CSocketReceiver: nothing from %s:%d for %d ms, the socket is given up.\n",
                socket.GetRemoteAddressA().GetString(), socket.GetRemotePort(), idleTimeoutMs);
            run->lastError = ETIMEDOUT;
            run->observer->OnSocketClosed(run->socket);
            break;
        }
        int length = -1;
        CStringA source;
        uint16_t port = 0;
        if (ready > 0)
            length = socket.Receive(buffer.get(), MAX_READ, &source, &port);
        if (length < 0) {
            int error = socket.GetLastError();
            if (ready > 0 && (error == EAGAIN || error == EWOULDBLOCK))
                continue;
            run->lastError = error;
            if (!run->stop)
                run->observer->OnSocketClosed(run->socket);
            break;
        }
        if (length == 0)
            continue;
        buffer[static_cast<size_t>(length)] = '\0';
        run->observer->OnSocketDataReceived(run->socket, buffer.get(), length, source.GetString(), port);
    }
    return 0;
}

} // namespace Utils
