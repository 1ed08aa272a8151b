/*
 * Connects stream sockets in the background and posts the outcome of each connect as an event.
 * AsyncConnect starts a non-blocking connect, adds an entry to the pending list and wakes the
 * thread; Run polls the wake handle and the pending descriptors, decides which entries have ended,
 * posts their events and erases them. The list is shared between callers and the thread under the
 * state's lock, which is not held during the poll. Remove takes the same lock, so it and the
 * posting of an event exclude each other.
 */
#include "core/net/AsyncConnector.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/SharedThreadState.h"
#include "core/base/Thread.h"
#include "core/net/CoreHooks.h"
#include "core/net/TCPSocket.h"
#include "core/net/WakeHandle.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Utils {

namespace {

const int kDefaultTimeoutSeconds = 30;

using Clock = std::chrono::steady_clock;

std::mutex g_instanceLock;
CAsyncConnector* g_instance = nullptr;

} // namespace

// Held by shared_ptr, apart from the facade, because the destructor waits a limited time for the
// thread: Run works on this state alone and does not touch the facade.
struct CAsyncConnector::SState {
    // The order of the members matters: they are destroyed in reverse, so the use lets go of the
    // descriptor while the socket it refers to is still alive.
    struct SPending {
        std::shared_ptr<CBaseSocket> socket;
        // Keeps the descriptor open while the connect is watched.
        std::unique_ptr<CBaseSocket::CHandleUse> use;
        int listenerId;
        int targetId;
        Clock::time_point deadline;
    };

    std::mutex lock;
    std::list<SPending> pending;
    CWakeHandle wake;
    std::atomic<bool> stop {false};
    CThread thread;
};

CAsyncConnector::CAsyncConnector() : m_state(std::make_shared<SState>()) {}

CAsyncConnector::~CAsyncConnector()
{
    // The flag has to be set before the wake, so that the thread sees it when poll returns;
    // without the wake it could stay in a poll that has no time limit.
    m_state->stop = true;
    m_state->wake.Wake();
    m_state->thread.End(CThread::kDefaultEndWaitMs);
}

CAsyncConnector* CAsyncConnector::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (!g_instance)
        g_instance = new CAsyncConnector();
    return g_instance;
}

void CAsyncConnector::ReleaseInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    delete g_instance;
    g_instance = nullptr;
}

bool CAsyncConnector::Start()
{
    // Serializes starts, so that two callers cannot both find the thread stopped and start it
    // twice. The mutex is not recursive: Start must not be called while it is held.
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (m_state->thread.IsRunning())
        return true;
    m_state->stop = false;
    return StartWithSharedState<SState, &CAsyncConnector::Run>(m_state->thread, L"tAsyncConnector", m_state) == 0;
}

bool CAsyncConnector::AsyncConnect(const std::shared_ptr<CBaseSocket>& socket, const char* address, int port,
                                   int listenerId, int targetId, int timeoutSeconds)
{
    auto* stream = dynamic_cast<CTCPSocket*>(socket.get());
    if (!stream || !stream->IsValid()) {
        CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CAsyncConnector: only created TCP and TLS sockets connect.\n");
        return false;
    }
    if (!Start())
        return false;
    // Drops an earlier entry of the same socket before the new connect starts, so its deadline and
    // ids cannot end the new attempt.
    Remove(socket.get());
    // A connect that fails at once is reported by the return value alone; nothing is queued and no
    // event follows.
    if (!stream->Connect(address, port, CBaseSocket::CONNECT_NONBLOCKING))
        return false;
    SState::SPending entry;
    entry.socket = socket;
    entry.use.reset(new CBaseSocket::CHandleUse(*socket));
    entry.listenerId = listenerId;
    entry.targetId = targetId;
    entry.deadline = Clock::now() + std::chrono::seconds(timeoutSeconds > 0 ? timeoutSeconds : kDefaultTimeoutSeconds);
    CLogger::GetInstance()->LogDebug(LOG_CAT_CORE, "CAsyncConnector: connecting socket %d to %s:%d.\n",
                                     entry.use->Fd(), address, port);
    {
        std::lock_guard<std::mutex> lock(m_state->lock);
        m_state->pending.push_back(std::move(entry));
    }
    // The thread may be polling a set without this descriptor, perhaps with no time limit. The
    // wake makes it rebuild the set and take the new deadline into account.
    m_state->wake.Wake();
    return true;
}

bool CAsyncConnector::Connect(const std::shared_ptr<CBaseSocket>& socket, const char* address, int port)
{
    return socket && socket->Connect(address, port, 0);
}

void CAsyncConnector::Remove(const CBaseSocket* socket)
{
    std::lock_guard<std::mutex> lock(m_state->lock);
    m_state->pending.remove_if([socket](const SState::SPending& p) { return p.socket.get() == socket; });
}

int CAsyncConnector::Run(const std::shared_ptr<SState>& state)
{
    std::vector<pollfd> fds;
    std::vector<const CBaseSocket*> watched;
    while (!state->stop) {
        // Slot 0 is the wake handle, so the socket at watched[i] has its result in fds[i + 1].
        fds.assign(1, pollfd {state->wake.Fd(), POLLIN, 0});
        watched.clear();
        int timeout = -1;
        {
            std::lock_guard<std::mutex> lock(state->lock);
            Clock::time_point now = Clock::now();
            for (const SState::SPending& p : state->pending) {
                fds.push_back(pollfd {p.use->Fd(), POLLOUT, 0});
                watched.push_back(p.socket.get());
                // The cast drops the fraction of a millisecond, so 1 is added to keep poll from
                // returning just before the deadline: 0.4 ms left becomes 0 + 1 = 1 ms. With
                // nothing pending the time-out stays at -1 and poll waits for the wake handle.
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(p.deadline - now).count() + 1;
                int wait = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(left, INT32_MAX)));
                timeout = timeout < 0 ? wait : std::min(timeout, wait);
            }
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            uint64_t count;
            // Drains the handle; if it stayed readable, the following polls would return at once.
            while (read(state->wake.Fd(), &count, sizeof count) > 0) {
            }
        }
        Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(state->lock);
        for (size_t i = 0; i < watched.size(); ++i) {
            // The list may have changed while poll ran without the lock, so each socket is looked
            // up again. The saved pointer is compared but not followed.
            auto it = std::find_if(state->pending.begin(), state->pending.end(),
                                   [&](const SState::SPending& p) { return p.socket.get() == watched[i]; });
            if (it == state->pending.end())
                continue;  // withdrawn meanwhile
            int eventType;
            if (!it->socket->IsValid()) {
                // Closed by its owner while connecting.
                eventType = CCoreHooks::SOCKET_EVENT_CONNECT_FAILED;
            } else if (fds[i + 1].revents) {
                int error = 0;
                socklen_t length = sizeof error;
                // A descriptor also becomes ready when its connect fails; SO_ERROR tells the two
                // apart, with 0 for success and for instance ECONNREFUSED for a refusal. Readiness
                // is tested before the deadline, so a connect that ends just as its time runs out
                // still counts by its result.
                if (getsockopt(it->use->Fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    error = errno;
                eventType = error == 0 ? CCoreHooks::SOCKET_EVENT_CONNECTED : CCoreHooks::SOCKET_EVENT_CONNECT_FAILED;
                if (error)
                    CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CAsyncConnector: connect of socket %d failed, errno = %d.\n",
                                                     it->use->Fd(), error);
            } else if (now >= it->deadline) {
                eventType = CCoreHooks::SOCKET_EVENT_CONNECT_FAILED;
                CLogger::GetInstance()->LogError(LOG_CAT_CORE, "CAsyncConnector: connect of socket %d timed out.\n",
                                                 it->use->Fd());
            } else {
                continue;
            }
            // Undoes the non-blocking mode of the connect before the event goes out, so the
            // listener does not meet a socket that is still non-blocking.
            it->socket->SetBlocking(true);
            // Posted under the lock, so that a socket withdrawn by Remove
            // never gets an event afterwards.
            CCoreHooks::PostConnectionEvent(it->listenerId, it->targetId, it->use->Fd(), eventType);
            state->pending.erase(it);
        }
    }
    return 0;
}

} // namespace Utils
