#pragma once
// Utils::CPollingThread: a named thread that runs a step, then waits a fixed
// period, until it is stopped; a stop wakes it at once. Optional calls run
// on the thread when it begins and before it returns.
#include "core/base/StringW.h"
#include "core/base/Thread.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace Utils {

class CPollingThread {
public:
    struct CRoutine {
        std::function<void()> begin; // may be empty
        std::function<void()> step;
        std::function<void()> end; // may be empty
    };

    CPollingThread() = default;
    // Stops a running thread, waiting up to 5,000 ms.
    ~CPollingThread();
    CPollingThread(const CPollingThread&) = delete;
    CPollingThread& operator=(const CPollingThread&) = delete;

    // Starts the thread unless it runs. True when it runs.
    bool Start(const CStringW& name, int priority, uint32_t periodMs, CRoutine routine);
    // Asks the thread to stop, wakes it and waits up to `waitMs` for it to
    // end; true when no thread runs any more.
    bool Stop(uint32_t waitMs);
    bool IsRunning() const { return m_thread.IsRunning(); }

private:
    static int ThreadRoutine(void* self);
    void Run();

    std::mutex m_mutex; // guards m_stop
    std::condition_variable m_wake;
    bool m_stop = false;
    uint32_t m_periodMs = 0;
    CRoutine m_routine;
    CThread m_thread;
};

} // namespace Utils
