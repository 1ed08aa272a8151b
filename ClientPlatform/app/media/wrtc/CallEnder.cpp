#include "media/wrtc/CallEnder.h"

#include "core/base/Logger.h"
#include "media/wrtc/WRTCTrace.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace WEQMedia {

struct CCallEnder::SQueue : Utils::SSharedRun {
    void Interrupt() override
    {
        // Taken so that a thread between its check and its wait sees the stop.
        std::lock_guard<std::mutex> hold(lock);
        wake.notify_all();
    }

    using Clock = std::chrono::steady_clock;

    std::mutex lock;
    std::condition_variable wake;
    // With the time each is let go at, in that order.
    std::deque<std::pair<Clock::time_point, std::shared_ptr<void>>> calls;
    Clock::duration hold{};
    // Set by Stop: nothing more is queued.
    bool closed = false;
};

CCallEnder::~CCallEnder()
{
    Stop(kStopWaitMs);
}

bool CCallEnder::Start(std::chrono::milliseconds hold)
{
    auto queue = std::make_shared<SQueue>();
    queue->hold = hold;
    if (StartRun<SQueue, &CCallEnder::Run>(L"tWRTCCallEnder", queue) != 0 || !IsRunning()) {
        WRTCTrace(Utils::LOG_ERROR, "WEQMedia::CCallEnder::Start",
                  "The call ender did not start: calls end on the thread that ends them");
        return false;
    }
    std::atomic_store(&m_queue, queue);
    return true;
}

void CCallEnder::Hand(std::shared_ptr<void> call)
{
    const std::shared_ptr<SQueue> queue = std::atomic_load(&m_queue);
    if (queue) {
        std::lock_guard<std::mutex> hold(queue->lock);
        if (!queue->closed) {
            queue->calls.emplace_back(SQueue::Clock::now() + queue->hold, std::move(call));
            queue->wake.notify_one();
            return;
        }
    }
    call.reset();
}

void CCallEnder::EndHeldCalls()
{
    const std::shared_ptr<SQueue> queue = std::atomic_load(&m_queue);
    if (!queue)
        return;
    std::lock_guard<std::mutex> hold(queue->lock);
    if (queue->calls.empty())
        return;
    for (auto& held : queue->calls)
        held.first = SQueue::Clock::time_point::min();
    queue->wake.notify_one();
}

bool CCallEnder::Stop(uint32_t milliseconds)
{
    const std::shared_ptr<SQueue> queue = std::atomic_exchange(&m_queue, std::shared_ptr<SQueue>());
    if (queue) {
        std::lock_guard<std::mutex> hold(queue->lock);
        queue->closed = true;
    }
    return End(milliseconds);
}

int CCallEnder::Run(const std::shared_ptr<SQueue>& queue)
{
    for (;;) {
        std::shared_ptr<void> call;
        {
            std::unique_lock<std::mutex> hold(queue->lock);
            // A stop lets go of what was handed in before it at once.
            while (!queue->stop && (queue->calls.empty() || SQueue::Clock::now() < queue->calls.front().first)) {
                if (queue->calls.empty())
                    queue->wake.wait(hold);
                else
                    queue->wake.wait_until(hold, queue->calls.front().first);
            }
            if (queue->calls.empty())
                return 0;
            call = std::move(queue->calls.front().second);
            queue->calls.pop_front();
        }
        call.reset();
    }
}

} // namespace WEQMedia
