#include "media/wrtc/CallEnder.h"

#include "core/base/Logger.h"
#include "media/wrtc/WRTCTrace.h"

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

    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::shared_ptr<void>> calls;
    // Set by Stop: nothing more is queued.
    bool closed = false;
};

CCallEnder::~CCallEnder()
{
    Stop(kStopWaitMs);
}

bool CCallEnder::Start()
{
    auto queue = std::make_shared<SQueue>();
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
            queue->calls.push_back(std::move(call));
            queue->wake.notify_one();
            return;
        }
    }
    call.reset();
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
            queue->wake.wait(hold, [&] { return queue->stop || !queue->calls.empty(); });
            // A stop lets go of what was handed in before it.
            if (queue->calls.empty())
                return 0;
            call = std::move(queue->calls.front());
            queue->calls.pop_front();
        }
        call.reset();
    }
}

} // namespace WEQMedia
