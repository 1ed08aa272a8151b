#pragma once
// Utils::CPollingThread: a named thread that runs a step when it starts and
// each time it is woken, until it is stopped; a step that says it has more
// to do runs again after a fixed period (unless woken sooner), one that has
// not sleeps until the next Wake. A stop wakes it at once. Optional calls
// run on the thread when it begins and before it returns.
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
        // True: run again after the period; false: wait for Wake.
        std::function<bool()> step;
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
    // Has the step run again soon (at once when the thread waits).
    void Wake();
    bool IsRunning() const { return m_thread.IsRunning(); }

private:
    static int ThreadRoutine(void* self);
    void Run();

    std::mutex m_mutex; // guards m_stop and m_woken
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_woken = false;
    uint32_t m_periodMs = 0;
    CRoutine m_routine;
    CThread m_thread;
};

} // namespace Utils
