#include "agent/main/logger/LogWorker.h"

#include <pthread.h>

namespace trc {

CLogWorker::CLogWorker(std::string name) : m_name(std::move(name)) {}

CLogWorker::~CLogWorker()
{
    Stop();
}

bool CLogWorker::Start()
{
    std::lock_guard<std::mutex> hold(m_threadLock);
    if (m_running)
        return true;
    {
        std::lock_guard<std::mutex> queue(m_queueLock);
        m_woken = false;
        m_stopRequested = false;
    }
    try {
        m_thread = std::thread(&CLogWorker::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    // The system's thread name holds 15 characters.
    pthread_setname_np(m_thread.native_handle(), m_name.substr(0, 15).c_str());
    m_running = true;
    return true;
}

void CLogWorker::Run()
{
    bool stop = false;
    while (!stop) {
        std::list<std::pair<int, LogEntryPtr>> batch;
        {
            std::unique_lock<std::mutex> queue(m_queueLock);
            m_waiting = true;
            m_wake.wait(queue, [this] { return m_woken; });
            m_waiting = false;
            // Reset with the take: a later post wakes the thread again.
            m_woken = false;
            batch.swap(m_queue);
            stop = m_stopRequested;
        }
        m_busy = true;
        for (const auto& item : batch) {
            std::lock_guard<std::mutex> handlers(m_handlerLock);
            const auto handler = m_handlers.find(item.first);
            if (handler != m_handlers.end())
                handler->second(item.second);
        }
        m_busy = false;
    }
}

void CLogWorker::Stop()
{
    std::lock_guard<std::mutex> hold(m_threadLock);
    if (m_thread.joinable()) {
        {
            std::lock_guard<std::mutex> queue(m_queueLock);
            m_stopRequested = true;
            m_woken = true;
        }
        m_wake.notify_one();
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach(); // a handler stopping its own worker
        else
            m_thread.join();
    }
    m_running = false;
    std::lock_guard<std::mutex> queue(m_queueLock);
    m_queue.clear();
}

void CLogWorker::Post(int kind, LogEntryPtr entry)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> queue(m_queueLock);
        if (m_stopRequested)
            return;
        m_queue.emplace_back(kind, std::move(entry));
        // A wake-up not yet taken brings this entry with the rest of the
        // queue: the poster wakes the thread only once per batch.
        wake = !m_woken;
        m_woken = true;
    }
    if (wake)
        m_wake.notify_one();
}

void CLogWorker::SetHandler(int kind, Handler handler)
{
    std::lock_guard<std::mutex> hold(m_handlerLock);
    m_handlers[kind] = std::move(handler);
}

void CLogWorker::RemoveHandler(int kind)
{
    std::lock_guard<std::mutex> hold(m_handlerLock);
    m_handlers.erase(kind);
}

void CLogWorker::WaitForIdle()
{
    m_cancelWait = false;
    bool running;
    {
        std::lock_guard<std::mutex> hold(m_threadLock);
        running = m_running;
    }
    if (!running || m_waiting)
        return;
    while (m_busy && !m_cancelWait)
        std::this_thread::yield();
}

} // namespace trc
