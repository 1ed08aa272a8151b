// The message bus against two queues per consumer thread, measured in the
// same run: a plain mutex-and-condition-variable queue and moodycamel's
// BlockingConcurrentQueue. Messages delivered per second and the time from a
// post to the observer, for one and for ten listeners, broadcast and direct.
//
//   build/release/bench/message_bus_bench
//
// Arguments of every benchmark: listeners, mode (0 broadcast, 1 direct).
#include "manager/message/CoreMsgManager.h"
#include "manager/message/IMessageListenerObserver.h"

#include <benchmark/benchmark.h>
#include <concurrentqueue/blockingconcurrentqueue.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kCategory = 50;
// Posted and not yet delivered, over all receivers: the backlog of each
// listener, at most that, stays below the bus's queue bound of 1,000.
constexpr long kMaxInFlight = 500;

Msg::MessagePtr NewMessage()
{
    auto message = std::make_shared<Msg::CBaseMessage>();
    message->category = kCategory;
    message->typeId = 1;
    return message;
}

// What each consumer does with a message: count it.
struct CCounter {
    std::atomic<long> delivered{0};
};

class CBusSystem {
public:
    explicit CBusSystem(int listeners) : m_listeners(listeners)
    {
        Utils::CArray<int> categories;
        categories.Add(kCategory);
        for (CMessageListener& listener : m_listeners) {
            listener.AddObserverWithCategories(&m_observer, categories);
            listener.Start();
            m_ids.push_back(listener.GetListenerId());
        }
    }
    ~CBusSystem()
    {
        for (CMessageListener& listener : m_listeners)
            listener.Stop();
    }
    void Post(int destination)
    {
        GetMessageManager()->PutMessage(NewMessage(), destination < 0 ? 0 : m_ids[destination]);
    }
    long Delivered() const { return m_observer.counter.delivered.load(); }

private:
    struct CObserver : IMessageListenerObserver {
        void OnMessageReceived(Msg::CBaseMessage*) override { counter.delivered.fetch_add(1); }
        using IMessageListenerObserver::OnMessageReceived;
        CCounter counter;
    } m_observer;
    std::vector<CMessageListener> m_listeners;
    std::vector<int> m_ids;
};

// The baseline: one thread per consumer, fed through a deque under a mutex
// with a condition variable.
class CPlainSystem {
public:
    explicit CPlainSystem(int consumers) : m_queues(consumers)
    {
        for (CQueue& queue : m_queues)
            queue.thread = std::thread([this, &queue] { Run(queue); });
    }
    ~CPlainSystem()
    {
        for (CQueue& queue : m_queues) {
            {
                std::lock_guard<std::mutex> lock(queue.mutex);
                queue.stop = true;
            }
            queue.ready.notify_one();
            queue.thread.join();
        }
    }
    void Post(int destination)
    {
        const Msg::MessagePtr message = NewMessage();
        if (destination >= 0) {
            Push(m_queues[destination], message);
            return;
        }
        for (CQueue& queue : m_queues)
            Push(queue, message);
    }
    long Delivered() const { return m_counter.delivered.load(); }

private:
    struct CQueue {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<Msg::MessagePtr> messages;
        bool stop = false;
        std::thread thread;
    };
    static void Push(CQueue& queue, const Msg::MessagePtr& message)
    {
        {
            std::lock_guard<std::mutex> lock(queue.mutex);
            queue.messages.push_back(message);
        }
        queue.ready.notify_one();
    }
    void Run(CQueue& queue)
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(queue.mutex);
            queue.ready.wait(lock, [&] { return queue.stop || !queue.messages.empty(); });
            if (queue.messages.empty())
                return;
            Msg::MessagePtr message = std::move(queue.messages.front());
            queue.messages.pop_front();
            lock.unlock();
            m_counter.delivered.fetch_add(1);
        }
    }

    std::vector<CQueue> m_queues;
    CCounter m_counter;
};

// The same with moodycamel's lock-free blocking queue; an empty message stops
// a consumer.
class CMoodySystem {
public:
    explicit CMoodySystem(int consumers) : m_queues(consumers)
    {
        for (CQueue& queue : m_queues)
            queue.thread = std::thread([this, &queue] { Run(queue); });
    }
    ~CMoodySystem()
    {
        for (CQueue& queue : m_queues) {
            queue.messages.enqueue(nullptr);
            queue.thread.join();
        }
    }
    void Post(int destination)
    {
        const Msg::MessagePtr message = NewMessage();
        if (destination >= 0) {
            m_queues[destination].messages.enqueue(message);
            return;
        }
        for (CQueue& queue : m_queues)
            queue.messages.enqueue(message);
    }
    long Delivered() const { return m_counter.delivered.load(); }

private:
    struct CQueue {
        moodycamel::BlockingConcurrentQueue<Msg::MessagePtr> messages;
        std::thread thread;
    };
    void Run(CQueue& queue)
    {
        for (;;) {
            Msg::MessagePtr message;
            queue.messages.wait_dequeue(message);
            if (!message)
                return;
            m_counter.delivered.fetch_add(1);
        }
    }

    std::vector<CQueue> m_queues;
    CCounter m_counter;
};

void WaitFor(const std::function<long()>& delivered, long expected)
{
    while (delivered() < expected)
        std::this_thread::yield();
}

// The arguments of one benchmark.
struct CCase {
    explicit CCase(const benchmark::State& state)
        : listeners(static_cast<int>(state.range(0))), direct(state.range(1) != 0),
          receivers(direct ? 1 : listeners)
    {
    }
    const int listeners;
    const bool direct;
    const int receivers;  // consumers that get each post
};

// Messages per second: posts as fast as the consumers keep up with.
template <class System>
void Throughput(benchmark::State& state)
{
    const CCase c(state);
    System system(c.listeners);
    long posted = 0;
    for (auto _ : state) {
        system.Post(c.direct ? static_cast<int>(posted % c.listeners) : -1);
        ++posted;
        while (posted * c.receivers - system.Delivered() > kMaxInFlight)
            std::this_thread::yield();
    }
    WaitFor([&] { return system.Delivered(); }, posted * c.receivers);
    state.SetItemsProcessed(posted * c.receivers);
}

// Post-to-observer time: one message at a time, until every receiver has it.
template <class System>
void Latency(benchmark::State& state)
{
    const CCase c(state);
    System system(c.listeners);
    long expected = 0;
    for (auto _ : state) {
        system.Post(c.direct ? c.listeners - 1 : -1);
        expected += c.receivers;
        WaitFor([&] { return system.Delivered(); }, expected);
    }
}

void Cases(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"listeners", "direct"});
    for (int listeners : {1, 10})
        for (int direct : {0, 1})
            benchmark->Args({listeners, direct});
    benchmark->UseRealTime();
}

BENCHMARK_TEMPLATE(Throughput, CBusSystem)->Apply(Cases);
BENCHMARK_TEMPLATE(Throughput, CPlainSystem)->Apply(Cases);
BENCHMARK_TEMPLATE(Throughput, CMoodySystem)->Apply(Cases);
BENCHMARK_TEMPLATE(Latency, CBusSystem)->Apply(Cases);
BENCHMARK_TEMPLATE(Latency, CPlainSystem)->Apply(Cases);
BENCHMARK_TEMPLATE(Latency, CMoodySystem)->Apply(Cases);

} // namespace
