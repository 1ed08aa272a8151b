#pragma once
// trc::CLogWorker: the queue and writer thread of one application log.
// Posted items (a kind and an entry) are written oldest first by the handler
// registered for their kind; the thread takes the whole queue at once and
// runs the batch without holding the queue lock, so a caller only appends.
//
// Stop writes what was posted before it and refuses later posts until the
// next Start. Handlers run with the handler lock held, so SetHandler and
// RemoveHandler wait for the item in hand.
#include "agent/main/logger/LogEntry.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace trc {

class CLogWorker {
public:
    using Handler = std::function<void(const LogEntryPtr&)>;

    explicit CLogWorker(std::string name);
    ~CLogWorker();
    CLogWorker(const CLogWorker&) = delete;
    CLogWorker& operator=(const CLogWorker&) = delete;

    // True when the thread runs (also when it already ran).
    bool Start();
    // Asks the thread to stop after the items posted so far and waits for it.
    void Stop();
    void Post(int kind, LogEntryPtr entry);
    void SetHandler(int kind, Handler handler);
    void RemoveHandler(int kind);

    // Returns once the batch in hand is written (at once when the thread is
    // idle), or when CancelWaitForIdle is called.
    void WaitForIdle();
    void CancelWaitForIdle() { m_cancelWait = true; }

private:
    void Run();

    const std::string m_name;

    std::mutex m_queueLock;
    std::condition_variable m_wake;
    bool m_woken = false;
    bool m_stopRequested = false;
    std::list<std::pair<int, LogEntryPtr>> m_queue;

    std::mutex m_handlerLock;
    std::map<int, Handler> m_handlers;

    std::mutex m_threadLock;
    bool m_running = false;
    std::thread m_thread;

    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_cancelWait{false};
};

} // namespace trc
