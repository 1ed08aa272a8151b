#include "core/base/PollingThread.h"

#include <chrono>

namespace Utils {

CPollingThread::~CPollingThread()
{
    Stop(CThread::kDefaultEndWaitMs);
}

bool CPollingThread::Start(const CStringW& name, int priority, uint32_t periodMs, CRoutine routine)
{
    if (m_thread.IsRunning())
        return true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
    }
    m_periodMs = periodMs;
    m_routine = std::move(routine);
    return m_thread.Start(name, &CPollingThread::ThreadRoutine, this, priority, 0) == 0;
}

bool CPollingThread::Stop(uint32_t waitMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    return m_thread.End(waitMs);
}

void CPollingThread::Wake()
{
    // Told under the lock: a caller on another thread is done with the
    // condition before a Stop (the owner's end) can go on to destroy it.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_woken = true;
    m_wake.notify_all();
}

int CPollingThread::ThreadRoutine(void* self)
{
    static_cast<CPollingThread*>(self)->Run();
    return 0;
}

void CPollingThread::Run()
{
    if (m_routine.begin)
        m_routine.begin();
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_woken = false;
        lock.unlock();
        const bool again = m_routine.step();
        lock.lock();
        const auto woken = [this] { return m_stop || m_woken; };
        if (again)
            m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), woken);
        else
            m_wake.wait(lock, woken);
    }
    lock.unlock();
    if (m_routine.end)
        m_routine.end();
}

} // namespace Utils
