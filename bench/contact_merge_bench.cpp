// The contact manager's download of the primary list, from 10 to 10,000
// contacts: the first download into an empty cache and the refresh of an
// unchanged list, each timed over the whole UpdateContacts call (the source's
// copy of the list, the merge and its event) and given per contact. For
// scale, one plain copy of the same list and its release, per contact: any
// download copies each contact at least once. And the refresh of 10,000
// contacts while a second thread keeps taking the manager's lock through a
// lookup: the longest wait of one lookup, about the longest time the refresh
// held the lock in one piece.
//
//   taskset -c 8,9 build/release/bench/contact_merge_bench --benchmark_repetitions=3
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/contact/ContactManager.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using Contacts::CContactManager;

// A primary source that hands out one fixed list.
class CFixedListSource : public IContactDataAdaptor {
public:
    int GetContacts(Utils::CArray<CContact>& contacts, int, int) override
    {
        contacts = list;
        return 0;
    }
    int AddContact(CContact&) override { return 0; }
    int UpdateContact(CContact&, const Utils::CStringW&) override { return 0; }
    int DeleteContact(const Utils::CStringW&) override { return 0; }
    int DeleteAllContacts() override { return 0; }
    int SearchContacts(Utils::CArray<CContact>&, CContactSearchCriteria&, int, int) override { return 0; }
    int SearchUser(Utils::CArray<CContact>&, CContactSearchCriteria&, int, int) override { return 0; }
    void GetContactDataRules(CContactDataRules&) override {}
    void AddContactDataObserver(IContactDataObserver*) override {}
    void RemoveContactDataObserver(IContactDataObserver*) override {}

    Utils::CArray<CContact> list;
};

Utils::CStringW Text(const std::wstring& text)
{
    return Utils::CStringW(text.c_str());
}

CContact MakeContact(int i)
{
    const std::wstring n = std::to_wstring(i);
    CContact contact;
    contact.firstName = Text(L"First" + n);
    contact.lastName = Text(L"Last" + n);
    contact.URI = Text(L"agent." + n + L"@pbx.example.com");
    contact.primary = Text(L"4" + n);
    CContactNumber office;
    office.data = Text(L"+44 20 7946 " + n);
    office.type = 1;
    contact.numberList.Add(office);
    CContactNumber mobile;
    mobile.data = Text(L"+44 7700 900 " + n);
    mobile.type = 2;
    contact.numberList.Add(mobile);
    return contact;
}

// A manager of its own, registered with signaling available, whose primary
// source holds `count` contacts.
class CMergeRig {
public:
    explicit CMergeRig(int count)
    {
        TestConfig::LoadParameterTable(m_config);
        Contacts::CContactManagerPorts ports;
        ports.config = &m_config;
        m_manager = std::make_unique<CContactManager>(std::move(ports));
        m_manager->SetContactDataSource(&m_source, L"qpr");
        auto login = std::make_shared<Msg::CLoginStatusEvent>();
        login->registered = true;
        m_manager->OnMessageReceived(login);
        auto signaling = std::make_shared<Msg::CSignalingServiceStatusEvent>();
        signaling->status = 4;
        m_manager->OnMessageReceived(signaling);
        for (int i = 0; i < count; ++i)
            m_source.list.Add(MakeContact(i));
    }
    ~CMergeRig() { m_manager->SetContactDataSource(nullptr, L""); }

    CContactManager& Manager() { return *m_manager; }

private:
    TempDir m_home;
    ScopedEnv m_root{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    Config::CConfigurationManager m_config;
    CFixedListSource m_source;
    std::unique_ptr<CContactManager> m_manager;
};

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void PerContact(benchmark::State& state)
{
    state.counters["per_contact"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The first download: the cache emptied (untimed) before each one.
void BM_Download(benchmark::State& state)
{
    CMergeRig rig(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        rig.Manager().ClearCache(CContactManager::LIST_PRIMARY);
        const Clock::time_point start = Clock::now();
        rig.Manager().UpdateContacts();
        state.SetIterationTime(Seconds(start, Clock::now()));
    }
    PerContact(state);
}

// The refresh of a list that has not changed since the last download.
void BM_UnchangedRefresh(benchmark::State& state)
{
    CMergeRig rig(static_cast<int>(state.range(0)));
    rig.Manager().UpdateContacts();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        rig.Manager().UpdateContacts();
        state.SetIterationTime(Seconds(start, Clock::now()));
    }
    PerContact(state);
}

// The unchanged refresh while another thread looks up over and over, with a
// pause of 20 us after each lookup so that the lookups themselves are seldom
// cut short by the machine's other work. The longest lookup of a run is the
// longest the refresh kept the lock (give or take one pause); the least of
// these over the runs leaves out most of what the machine adds.
void BM_UnchangedRefreshLockWait(benchmark::State& state)
{
    CMergeRig rig(static_cast<int>(state.range(0)));
    rig.Manager().UpdateContacts();
    double least = 0;
    bool first = true;
    for (auto _ : state) {
        std::atomic<bool> running{false}, stop{false};
        double wait = 0;
        std::thread prober([&] {
            while (!stop) {
                const Clock::time_point start = Clock::now();
                rig.Manager().HasDirectoryDataSource(nullptr);
                wait = std::max(wait, Seconds(start, Clock::now()));
                running = true;
                std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
        while (!running)
            std::this_thread::yield();
        const Clock::time_point start = Clock::now();
        rig.Manager().UpdateContacts();
        state.SetIterationTime(Seconds(start, Clock::now()));
        stop = true;
        prober.join();
        least = first ? wait : std::min(least, wait);
        first = false;
    }
    state.counters["lock_wait_us"] = least * 1e6;
}

// One copy of the downloaded list and its release.
void BM_CopyOfTheList(benchmark::State& state)
{
    Utils::CArray<CContact> list;
    for (int i = 0; i < state.range(0); ++i)
        list.Add(MakeContact(i));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            Utils::CArray<CContact> copy = list;
            benchmark::DoNotOptimize(copy.GetCount());
        }
        state.SetIterationTime(Seconds(start, Clock::now()));
    }
    PerContact(state);
}

BENCHMARK(BM_CopyOfTheList)->RangeMultiplier(10)->Range(10, 10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Download)->RangeMultiplier(10)->Range(10, 10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedRefresh)->RangeMultiplier(10)->Range(10, 10000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedRefreshLockWait)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
