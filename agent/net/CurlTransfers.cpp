#include "agent/net/CurlTransfers.h"

#include "adaptor/http/httpcurl/HTTPErrors.h"
#include "agent/net/CurlRun.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <QUrl>

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// The workers still going. It outlives them all (never freed), and the
// program's end waits a little for them, so that none is still inside
// libcurl or the logger while the process's state goes.
struct RunningWorkers {
    std::mutex lock;
    std::condition_variable ended;
    int count = 0;
};

constexpr std::chrono::seconds kEndWait{2};

RunningWorkers& Workers()
{
    static auto* workers = new RunningWorkers();
    return *workers;
}

void WaitForWorkers()
{
    RunningWorkers& workers = Workers();
    std::unique_lock<std::mutex> lock(workers.lock);
    workers.ended.wait_for(lock, kEndWait, [&workers] { return workers.count == 0; });
}

void StartThread(std::function<void()> work)
{
    std::thread([work = std::move(work)] {
        pthread_setname_np(pthread_self(), "CurlReply");
        work();
    }).detach();
}

// The server a run's connection goes to: scheme, host and port, and the
// proxy it goes through.
QString ServerOf(const CurlRunSetup& setup)
{
    const QUrl url(setup.url);
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
    return scheme + QLatin1String("://") + url.host().toLower() + ':' + QString::number(port) + ' ' + setup.proxy;
}

} // namespace

std::shared_ptr<CurlTransfers> CurlTransfers::Create(WorkerStart start)
{
    static const bool endWaitSet = std::atexit(&WaitForWorkers) == 0;
    (void)endWaitSet;
    return std::shared_ptr<CurlTransfers>(new CurlTransfers(start ? std::move(start) : WorkerStart(&StartThread)));
}

CurlTransfers::CurlTransfers(WorkerStart start) : m_start(std::move(start)) {}

void CurlTransfers::Add(std::shared_ptr<CurlRun> run)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        QString server = ServerOf(run->m_setup);
        m_waiting.push_back({std::move(run), std::move(server)});
    }
    Dispatch();
}

void CurlTransfers::Dispatch()
{
    for (;;) {
        Waiting next;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!TakeNext(next))
                return;
        }
        {
            std::lock_guard<std::mutex> lock(Workers().lock);
            ++Workers().count;
        }
        try {
            // The worker keeps the transfers alive to its end.
            m_start([self = shared_from_this(), next] { self->Work(next); });
            continue;
        } catch (const std::system_error& error) {
            Utils::CLogger::GetInstance()->LogError(
                Utils::LOG_CAT_HTTP, "CurlTransfers: no thread for a transfer (%s); the request fails\n", error.what());
        }
        {
            std::lock_guard<std::mutex> lock(Workers().lock);
            --Workers().count;
            Workers().ended.notify_all();
        }
        next.run->Fail(HTTP_ERROR_INTERFACE);
        std::lock_guard<std::mutex> lock(m_lock);
        Release(next.server);
        // The workers that run take the rest when they end; without any,
        // each waiting run gets its own try.
        if (m_runningCount > 0)
            return;
    }
}

bool CurlTransfers::TakeNext(Waiting& next)
{
    if (m_runningCount >= kAtOnce)
        return false;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (it->run->IsDetached()) {
            it = m_waiting.erase(it);
            continue;
        }
        int& running = m_running[it->server];
        if (running < kPerServer) {
            ++running;
            ++m_runningCount;
            next = std::move(*it);
            m_waiting.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

void CurlTransfers::Work(Waiting first)
{
    Waiting current = std::move(first);
    for (;;) {
        current.run->Perform();
        // The run goes with the reply, not with the worker.
        current.run.reset();
        std::lock_guard<std::mutex> lock(m_lock);
        Release(current.server);
        if (!TakeNext(current))
            break;
    }
    RunningWorkers& workers = Workers();
    std::lock_guard<std::mutex> lock(workers.lock);
    --workers.count;
    workers.ended.notify_all();
}

void CurlTransfers::Release(const QString& server)
{
    if (--m_running[server] <= 0)
        m_running.erase(server);
    --m_runningCount;
}
