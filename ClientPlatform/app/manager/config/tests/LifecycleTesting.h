#pragma once
// Helpers of the start-up, change-event and saving tests: a manager on the
// real bus and timers, a probe listener that records the configuration
// events, and data adaptors that stand in for the real sources.
#include "ConfigurationManagerTesting.h"

#include "core/base/TextConversion.h"
#include "testing/WaitUntil.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/SettingsMessages.h"
#include "message/UserProfileMessages.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace LifecycleTesting {

using TestThreads::WaitUntil;

// A manager loaded from the given rows (the manager rows unless given).
// Tests declare their sources before it, so that it goes first; it shuts
// down before its destruction starts, so no thread calls into it then.
class LifeManager : public Config::CConfigurationManager {
public:
    explicit LifeManager(const std::map<int, MasterTableTesting::Row>& rows = ConfigurationManagerTesting::ManagerRows(),
                         int count = ConfigurationManagerTesting::kCount)
    {
        const std::string document =
            Utils::WideToUtf8(MasterTableTesting::Document(count, rows).c_str())
                .GetString();
        SetSpecificationSource([document](std::string& out) {
            out = document;
            return true;
        });
    }
    ~LifeManager() override { Shutdown(); }
    Config::CConfigurationCache& Cache() { return *m_cache; }
    std::wstring Value(int number) { return GetStringValue(number, L"<none>").GetString(); }
};

// Records every Msg::CConfigurationUpdatedEvent (and the other category-8
// messages) that the bus broadcasts.
class Probe : public CBaseMessageListener {
public:
    Probe()
    {
        SetCategories(bustest::Categories({8}));
        GetMessageManager()->AddMessageListener(this);
    }
    ~Probe() override { GetMessageManager()->UnregisterListener(GetListenerId()); }
    void Post(const Msg::MessagePtr& message) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(message);
    }
    // (category, param) of each configuration event so far.
    std::vector<std::pair<int, int>> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::pair<int, int>> events;
        for (const auto& message : m_messages) {
            if (const auto* event = dynamic_cast<const Msg::CConfigurationUpdatedEvent*>(message.get()))
                events.emplace_back(event->configCategory, event->param);
        }
        return events;
    }
    template <class Message>
    int Count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int count = 0;
        for (const auto& message : m_messages)
            count += dynamic_cast<const Message*>(message.get()) ? 1 : 0;
        return count;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.clear();
    }
    // Waits until the events reach the count, then a quiet spell longer than
    // the update-event delay, so that an extra event would have arrived.
    std::vector<std::pair<int, int>> SettledEvents(size_t count)
    {
        WaitUntil([&] { return Events().size() >= count; });
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        return Events();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Msg::MessagePtr> m_messages;
};

// A configuration source that keeps what it is handed and reports on a
// thread of its own, as the real adaptors do.
class FakeSource : public Config::CConfigDataAdaptorBase {
public:
    FakeSource(const wchar_t* name, Config::etDataSource source, bool readAtStart, bool writable)
    {
        m_name = name;
        m_source = source;
        m_readAtStart = readAtStart;
        m_writable = writable;
        m_initialized = true;
        m_filter.categoryMask = 0xFFFFFFFFu;
    }
    ~FakeSource() override { Join(); }

    CSaveFilter& Filter() { return m_filter; }
    void SetLoginBound(bool on) { m_loginBound = on; }
    void SetInitialized(bool on) { m_initialized = on; }

    void SetConfigDataObserver(IConfigDataObserver* observer) override { m_observer = observer; }
    void ClearConfigDataObserver(IConfigDataObserver*) override { m_observer = nullptr; }
    bool IsBusy() override { return busy.load(); }
    int StartConfigDataRead() override
    {
        ++readsStarted;
        if (silent || startResult != 0)
            return startResult;
        Report([this] {
            if (IConfigDataObserver* observer = m_observer.load())
                observer->OnConfigDataRead(CAdaptorInfo(this), readStatus, &toDeliver);
        });
        return startResult;
    }
    int StartConfigDataWrite(const CConfigData& data) override
    {
        // The report's thread is listed before the write is counted, so that
        // a test which saw the write and then joins also waits for its report.
        Report([this] {
            if (IConfigDataObserver* observer = m_observer.load())
                observer->OnConfigDataWrite(CAdaptorInfo(this), 0);
        });
        std::lock_guard<std::mutex> lock(mutex);
        written.push_back(data);
        return 0;
    }
    // Delivers data as a fresh read would.
    void Deliver(const CConfigData& data, int32_t status = 0)
    {
        CConfigData copy(data);
        m_observer.load()->OnConfigDataRead(CAdaptorInfo(this), status, &copy);
    }
    size_t Writes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return written.size();
    }
    CConfigData LastWrite()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return written.empty() ? CConfigData() : written.back();
    }
    // Waits for every report started so far, also those started by the
    // manager's threads meanwhile.
    void Join()
    {
        for (;;) {
            std::vector<std::thread> threads;
            {
                std::lock_guard<std::mutex> lock(m_threadsMutex);
                threads.swap(m_threads);
            }
            if (threads.empty())
                return;
            for (auto& thread : threads)
                thread.join();
        }
    }

    CConfigData toDeliver;
    int32_t readStatus = 0;
    int startResult = 0;
    bool silent = false;  // a read that never reports
    std::atomic<bool> busy{false};
    std::atomic<int> readsStarted{0};
    std::mutex mutex;
    std::vector<CConfigData> written;

private:
    template <class F>
    void Report(F report)
    {
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        m_threads.emplace_back(report);
    }
    std::atomic<IConfigDataObserver*> m_observer{nullptr};
    std::mutex m_threadsMutex;
    std::vector<std::thread> m_threads;
};

// A requester on the bus: sends requests to the manager and keeps what
// comes back to it.
class Requester {
public:
    Requester() { GetMessageManager()->AddMessageListener(&m_listener); }
    ~Requester() { GetMessageManager()->UnregisterListener(m_listener.GetListenerId()); }

    // Sends the request and returns the response of the given class.
    template <class Response>
    std::shared_ptr<const Response> Ask(Config::CConfigurationManager& manager, Msg::CBaseRequest& request)
    {
        const size_t before = m_listener.Count();
        request.senderId = m_listener.GetListenerId();
        request.clientId = 7;
        request.requestId = ++m_requestId;
        GetMessageManager()->SendMessage(&request, manager.GetListenerId());
        if (!WaitUntil([&] { return m_listener.Count() > before; }))
            return nullptr;
        return std::dynamic_pointer_cast<const Response>(m_listener.Messages().back());
    }
    // Sends an event to the manager and waits until it was handled (a
    // request sent after it is answered).
    void Tell(Config::CConfigurationManager& manager, const Msg::CBaseMessage& event)
    {
        GetMessageManager()->SendMessage(&event, manager.GetListenerId());
        Msg::CSetApplicationDisplayNameRequest marker;
        Ask<Msg::CBaseResponse>(manager, marker);
    }

private:
    bustest::CRecordingListener m_listener;
    unsigned m_requestId = 0;
};

inline std::wstring ValueIn(const CConfigData& data, const wchar_t* name)
{
    for (unsigned i = 0; i < data.parameters.GetCount(); ++i) {
        if (data.parameters.GetAt(static_cast<int>(i))->name == name)
            return data.parameters.GetAt(static_cast<int>(i))->value.GetString();
    }
    return L"<absent>";
}

} // namespace LifecycleTesting
