#pragma once
// Helpers shared by the bus tests: a listener that records what the manager
// posts to it, an observer that records what a listener thread hands it, and
// bounded waits.
#include "core/base/Logger.h"
#include "testing/WaitUntil.h"
#include "manager/message/BaseMessageListener.h"
#include "manager/message/IMessageListenerObserver.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace bustest {

// How long a test waits for another thread's work: generous, as the tests
// run in parallel on loaded machines under the sanitizers.
constexpr std::chrono::seconds kWaitLimit{30};

inline bool WaitUntil(const std::function<bool()>& done)
{
    return TestThreads::WaitUntil(done, kWaitLimit);
}

// For a bounded wait that failed because threads are stuck for good (a
// deadlock): ends the test program, so the run fails instead of hanging.
inline void AbortIfStuck(bool finished, const char* what)
{
    if (finished)
        return;
    std::fprintf(stderr, "%s: still waiting after the limit, the threads are stuck\n", what);
    std::abort();
}

// A one-shot gate a test opens to release threads blocked in Wait.
class CLatch {
public:
    // Notifies under the lock: a released waiter may destroy the latch.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool Wait(std::chrono::seconds limit = kWaitLimit)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// Takes posts synchronously on the posting thread, noting when each came.
class CRecordingListener : public CBaseMessageListener {
public:
    void Post(const Msg::MessagePtr& message) override
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        bool awaited = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_messages.push_back(message);
            m_arrivals.push_back(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
            for (const Awaited isAwaited : m_awaited)
                awaited = awaited || isAwaited(*message);
        }
        // Only a waiter for this type is woken: waking one for every post
        // would charge the posting thread a wake-up it does not have in use.
        if (awaited)
            m_arrived.notify_all();
    }
    // The `count`th message (1 the first) of the type taken so far, waited
    // for up to `limit`; null when it did not come. The wait sleeps until a
    // post of the type arrives and looks only at the posts that no wait for
    // the type has seen, so a waiting test takes no processor time from the
    // threads it waits for, nor holds up their posts by reading the record
    // from its start.
    template <class Message>
    std::shared_ptr<Message> Await(size_t count, std::chrono::milliseconds limit) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::unique_lock<std::mutex> lock(m_mutex);
        const Awaited isAwaited = [](const Msg::CBaseMessage& message) {
            return dynamic_cast<const Message*>(&message) != nullptr;
        };
        m_awaited.push_back(isAwaited);
        struct SDone {
            std::vector<Awaited>& awaited;
            Awaited mine;
            ~SDone() { awaited.erase(std::find(awaited.begin(), awaited.end(), mine)); }
        } done{m_awaited, isAwaited};
        SScan& scan = m_scans[std::type_index(typeid(Message))];
        for (;;) {
            for (; scan.scanned < m_messages.size(); ++scan.scanned) {
                if (isAwaited(*m_messages[scan.scanned]))
                    scan.found.push_back(scan.scanned);
            }
            if (count > 0 && scan.found.size() >= count)
                return std::dynamic_pointer_cast<Message>(m_messages[scan.found[count - 1]]);
            if (m_arrived.wait_until(lock, deadline) == std::cv_status::timeout && scan.scanned == m_messages.size())
                return nullptr;
        }
    }
    std::vector<Msg::MessagePtr> Messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    // When the message was posted to the listener, in microseconds of the
    // system's realtime clock; -1 when it was not.
    int64_t ArrivalMicros(const Msg::CBaseMessage* message) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_messages.size(); ++i)
            if (m_messages[i].get() == message)
                return m_arrivals[i];
        return -1;
    }
    size_t Count() const { return Messages().size(); }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.clear();
        m_arrivals.clear();
        // Kept, not erased: a waiting Await holds its entry.
        for (auto& typeScan : m_scans)
            typeScan.second = SScan();
    }

private:
    using Awaited = bool (*)(const Msg::CBaseMessage&);
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<Msg::MessagePtr> m_messages;
    std::vector<int64_t> m_arrivals;
    // The types that waiting Await calls look for, one entry per call.
    mutable std::vector<Awaited> m_awaited;
    // Per type that Await looked for: how many posts it has looked at, and
    // the indexes of those of the type among them.
    struct SScan {
        size_t scanned = 0;
        std::vector<size_t> found;
    };
    mutable std::unordered_map<std::type_index, SScan> m_scans;
};

// The messages of the type the listener took so far, in order.
template <class Message>
std::vector<std::shared_ptr<Message>> Taken(const CRecordingListener& listener)
{
    std::vector<std::shared_ptr<Message>> found;
    for (const Msg::MessagePtr& message : listener.Messages())
        if (auto typed = std::dynamic_pointer_cast<Message>(message))
            found.push_back(typed);
    return found;
}

// Records the messages handed to it; an optional action runs inside the call.
class CRecordingObserver : public IMessageListenerObserver {
public:
    void OnMessageReceived(Msg::MessagePtr message) override
    {
        if (m_action)
            m_action(message);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(message);
    }
    using IMessageListenerObserver::OnMessageReceived;

    void SetAction(std::function<void(const Msg::MessagePtr&)> action) { m_action = std::move(action); }
    std::vector<Msg::MessagePtr> Messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_messages;
    }
    size_t Count() const { return Messages().size(); }
    bool WaitForCount(size_t count) const
    {
        return WaitUntil([&] { return Count() >= count; });
    }

private:
    std::function<void(const Msg::MessagePtr&)> m_action;
    mutable std::mutex m_mutex;
    std::vector<Msg::MessagePtr> m_messages;
};


// Collects the bus's log lines (every level) while it exists.
class CLogCapture : public Utils::ILogAdaptor {
public:
    CLogCapture()
    {
        Utils::CLogger* logger = Utils::CLogger::GetInstance();
        logger->SetLocalLogLevel(Utils::LOG_DEBUG);
        logger->SetLocalLoggingEnabled(true);
        logger->SetLogCategories(L"MSGMGR,THREADWDOG");
        logger->AddLogAdaptor(this, true);
    }
    ~CLogCapture() override
    {
        Utils::CLogger* logger = Utils::CLogger::GetInstance();
        logger->RemoveLogAdaptor(this);
        logger->SetLogCategories(L"");
        logger->SetLocalLoggingEnabled(false);
        logger->SetLocalLogLevel(Utils::LOG_ERROR);
    }
    bool Start() override { return true; }
    void Stop() override {}
    bool IsStarted() const override { return true; }
    void Write(const Utils::CLogEntry& entry) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.emplace_back(entry.level, std::string(entry.message));
    }
    // How many lines of this level carry exactly this message.
    int Count(int level, const std::string& message) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        for (const auto& line : m_lines)
            count += (line.first == level && line.second == message) ? 1 : 0;
        return count;
    }
    // Index of the first line of this level starting with the prefix, or -1.
    int Find(int level, const std::string& prefix) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].first == level && m_lines[i].second.rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        }
        return -1;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_lines;
};

// Holds the listener thread inside its calls until the test releases it.
class CBlockingObserver : public CRecordingObserver {
public:
    CBlockingObserver()
    {
        SetAction([this](const Msg::MessagePtr&) {
            entered.Open();
            release.Wait();
        });
    }
    CLatch entered;  // opened by the first call
    CLatch release;
};

inline Utils::CArray<int> Categories(std::initializer_list<int> values)
{
    Utils::CArray<int> list;
    for (int value : values)
        list.Add(value);
    return list;
}

} // namespace bustest
