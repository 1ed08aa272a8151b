#pragma once
// CurlTransfers: the transfers of one network access manager's replies, as
// Qt's own manager holds its connections: at most kPerServer at once to one
// server (its scheme, host and port, and the proxy they go through) and
// kAtOnce in all; the others wait their turn, in the order they came. Each
// running transfer has a worker thread, which takes the next one whose turn
// has come when its own ends, so a manager never holds more than kAtOnce
// threads (and connections) whatever its replies number. A run whose reply
// went while it waited is dropped at its turn, never performed. A worker
// that cannot be started fails the run it was for alone (CurlRun::Fail);
// nothing is thrown to the thread that queued it. The workers keep the
// transfers alive to their end, past their manager; the program's end waits
// up to 2 s for the workers still going.
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class CurlRun;

class CurlTransfers : public std::enable_shared_from_this<CurlTransfers> {
public:
    static constexpr int kPerServer = 6;
    static constexpr int kAtOnce = 16;
    // Starts a worker thread that calls the function; throws
    // std::system_error when it cannot (as std::thread does).
    using WorkerStart = std::function<void(std::function<void()> work)>;

    // Transfers whose workers the start makes.
    // Test seam: std::thread workers by default; agent_net_tests give a
    // start that fails.
    static std::shared_ptr<CurlTransfers> Create(WorkerStart start = nullptr);
    CurlTransfers(const CurlTransfers&) = delete;
    CurlTransfers& operator=(const CurlTransfers&) = delete;

    // Queues the run; it is performed when its turn comes.
    void Add(std::shared_ptr<CurlRun> run);

private:
    struct Waiting {
        std::shared_ptr<CurlRun> run;
        QString server;
    };
    explicit CurlTransfers(WorkerStart start);
    // Starts workers for the runs whose turn has come.
    void Dispatch();
    // The next waiting run whose turn has come, its server's count taken;
    // under the lock. Drops the runs whose reply went.
    bool TakeNext(Waiting& next);
    void Work(Waiting first);
    // A run of the server ended; under the lock.
    void Release(const QString& server);

    const WorkerStart m_start;
    std::mutex m_lock;
    std::deque<Waiting> m_waiting;
    std::map<QString, int> m_running; // per server
    int m_runningCount = 0;
};
