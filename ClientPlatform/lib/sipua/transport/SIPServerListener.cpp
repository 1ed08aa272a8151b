// CSIPServer: the TCP listener task, which accepts inbound connections on
// the SIP port and gives each a receiver.
#include "sipua/transport/SIPServer.h"

#include "sipua/support/OsWrappers.h"
#include "sipua/support/UATCPSocket.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace ZHSIP {

namespace {
// The pause before accepting again after a failure other than a connection
// lost while queued (above all no free descriptor or memory: the pending
// connection stays queued meanwhile, and accepting at once would spin).
constexpr uint32_t kListenerRetryMs = 100;
// How often a stop wakes the listener again while it has not left.
constexpr uint32_t kListenerWakeRepeatMs = 20;

bool IsLostConnection(int error)
{
    return error == ECONNABORTED || error == EPROTO || error == EINTR;
}
} // namespace

bool CSIPServer::StartListener()
{
    m_listenWakeHandle = ::dup(m_listenSocket->GetHandle());
    if (m_listenWakeHandle < 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::Start: SIP TCP socket error\n");
        return false;
    }
    m_listenerRun = true;
    {
        com::qelto::sip::ZHSyncLockGuard guard(m_listenerLock);
        m_listenerExited = std::make_unique<Utils::CEvent>();
    }
    m_listenerStarted = true;
    if (m_listenerThread.Start(L"tTCPListenerTask", &CSIPServer::TCPListener, this, 0, 0) != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::Start: cannot start the TCP listener task\n");
        m_listenerStarted = false;
        m_listenerRun = false;
        return false;
    }
    return true;
}

void CSIPServer::StopListener()
{
    if (m_listenerStarted.exchange(false)) {
        m_listenerRun = false;
        // Accept listens again before it accepts: a shutdown that lands
        // between the listener's look at m_listenerRun and that listen is
        // undone, and the accept would block for good. The wake is repeated
        // until the listener has left; End bounds the wait after that.
        for (uint32_t waited = 0; waited < Utils::CThread::kDefaultEndWaitMs; waited += kListenerWakeRepeatMs) {
            ::shutdown(m_listenWakeHandle, SHUT_RDWR);
            if (m_listenerExited->Wait(kListenerWakeRepeatMs) == Utils::CEvent::WAIT_SIGNALLED)
                break;
        }
        m_listenerThread.End(Utils::CThread::kDefaultEndWaitMs);
        Utils::Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::Shutdown:TCP listener task killed\n");
    }
    {
        com::qelto::sip::ZHSyncLockGuard guard(m_listenerLock);
        m_listenerExited.reset();
    }
    if (m_listenWakeHandle >= 0) {
        ::close(m_listenWakeHandle);
        m_listenWakeHandle = -1;
    }
}

int CSIPServer::TCPListener(void* argument)
{
    auto* server = static_cast<CSIPServer*>(argument);
    Utils::CLogger* log = Utils::Log();
    if (server == nullptr) {
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "TCPListenerTask exiting: No SIP Server\n");
        return 0;
    }
    auto spare = std::make_unique<CUATCPSocket>();
    while (server->m_listenerRun.load()) {
        if (server->m_listenSocket->Accept(*spare) < 0) {
            const int error = errno;
            // A failed listen closes the listening socket: accepting again
            // would fail at once, so the listener ends instead of spinning.
            // A failed accept (a connection reset while queued, no free
            // descriptor) leaves it listening, and the listener goes on.
            if (!server->m_listenerRun.load())
                break;
            if (server->m_listenSocket->GetHandle() < 0) {
                log->LogError(Utils::LOG_CAT_ZHSIP,
                              "CSIPServer::TCPListener - accept failed, listening socket closed\n");
                break;
            }
            log->LogError(Utils::LOG_CAT_ZHSIP, "CSIPServer::TCPListener - accept failed (errno %d)\n", error);
            if (!IsLostConnection(error))
                do_Sleep(kListenerRetryMs);
            continue;
        }
        SConnectionRecord* connection = server->AddTcpConnection(spare.release(), false);
        log->LogInfo(Utils::LOG_CAT_ZHSIP, "CSIPServer::TCPListener - created inbound context %p\n",
                     static_cast<void*>(connection));
        spare = std::make_unique<CUATCPSocket>();
    }
    spare.reset();
    com::qelto::sip::ZHSyncLockGuard guard(server->m_listenerLock);
    if (server->m_listenerExited)
        server->m_listenerExited->Set();
    return 0;
}

} // namespace ZHSIP
