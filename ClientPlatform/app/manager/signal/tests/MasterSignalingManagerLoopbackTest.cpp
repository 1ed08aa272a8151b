// The master signaling manager end to end on loopback: the master on its own
// "tMSM" with real per-server managers (signal interface, SIP adaptor,
// registration) against two kamailio servers on two loopback addresses, and
// fakes for the sub-managers not built yet, which report their
// subscriptions on the bus as the real ones would. The service statuses are
// read from the bus.
#include "manager/signal/MasterSignalingManager.h"

#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/Enumerations.h"
#include "core/net/CoreHooks.h"
#include "core/net/Winsock.h"
#include "core/params/ParameterNumbers.h"
#include "testing/KamailioPeer.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/DataSource.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/network/NetworkManager.h"
#include "manager/signal/SignalingManager.h"
#include "manager/signal/tests/FakeMasterPorts.h"
#include "manager/signal/tests/FakeSubManagers.h"
#include "manager/signal/tests/LoopbackConfiguration.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"
#include "message/SocketConnectionPoster.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using MSM = Control::CMasterSignalingManager;
using SM = Control::CSignalingManager;

// The longest any step of a run may take: a registration, a maintenance
// test with its time-outs, a failover or failback.
constexpr std::chrono::seconds kStepLimit = 30s;
// A registration lifetime the server imposes, so that a refresh comes
// within seconds; the failback waits for one that succeeds after the
// server's return, through a lost REGISTER and its retry.
constexpr int kShortExpirySeconds = 15;
constexpr std::chrono::seconds kFailbackLimit = 60s;

// A fake sub-manager that reports its subscription on the bus, addressed to
// its per-server manager, as soon as it is asked to subscribe or to end.
template <class Fake>
class CReportingSubscriptionMgr : public Fake {
public:
    CReportingSubscriptionMgr(std::shared_ptr<CCallJournal> journal, const char* name, int id)
        : Fake(std::move(journal), name), m_id(id)
    {
        // The feature manager's subscription is named "ztl".
        const std::string managerName = name == std::string("features") ? "ztl" : name;
        m_managerName = Utils::CStringW(std::wstring(managerName.begin(), managerName.end()).c_str());
    }
    void StartSubscription() override
    {
        Fake::StartSubscription();
        Report(SM::SUB_SUBSCRIBED);
    }
    void EndSubscription() override
    {
        Fake::EndSubscription();
        Report(SM::SUB_FINISHED);
    }

protected:
    void Report(int32_t state) const
    {
        Msg::CSubscriptionActivityEvent activity;
        activity.ManagerName = m_managerName;
        activity.state = state;
        activity.targetId = m_id;
        GetMessageManager()->SendMessage(&activity, 0);
    }
    int Id() const { return m_id; }

private:
    Utils::CStringW m_managerName;
    int m_id;
};

// The feature manager finds no feature set: only its own subscription is
// then awaited.
class CReportingFeatureManager : public CReportingSubscriptionMgr<CFakeFeatureManager> {
public:
    using CReportingSubscriptionMgr::CReportingSubscriptionMgr;
    void StartSubscription() override
    {
        Msg::CFeatureSetDiscovered discovered;
        discovered.signalingManagerId = Id();
        discovered.qeltoEnvironment = false;
        discovered.targetId = Id();
        GetMessageManager()->SendMessage(&discovered, 0);
        CReportingSubscriptionMgr::StartSubscription();
    }
};

class MasterSignalingManagerLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareLoopbackConfiguration();
        ASSERT_TRUE(InitializeWinsock());
        ASSERT_TRUE(Network::CNetworkManager::GetInstance()->Initialize());
        Msg::InstallSocketConnectionPoster();
        m_bus.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_DEVICE_UI}));
        GetMessageManager()->AddMessageListener(&m_bus);
        namespace P = Config::Param;
        // What the login and a redirection write as the program's own.
        for (int32_t number : {P::SipUserAccount, P::PrevSipUserAccount, P::SipUserId, P::SipUserPassword,
                               P::SIPPasswordHA1, P::SipControllerList, P::PermSipControllerList, P::EnableQprSipProxy})
            Keep(number, Config::eINTERNAL);
        Set(P::SipRegProxyPolicy, L"simultaneous");
        Set(P::FailbackPolicy, L"auto");
        Set(P::RegistrationWindow, L"2");
        Set(P::SipDomain, L"corp.test");
        // The shortest times the configuration takes: a search of four
        // seconds, a maintenance test of two OPTIONS a second apart, a
        // REGISTER given up after four seconds and tried again ten seconds
        // later.
        Set(P::ControllerSearchInterval, L"4");
        Set(P::FailoverSanityCheckTimeout, L"1");
        Set(P::FailoverSanityCheckAttempts, L"2");
        Set(P::WaitForRegistrationTimer, L"4");
        Set(P::RecoveryRegistrationTimer, L"10");
        for (TestPeers::CKamailioPeer* server : {&m_first, &m_second})
            server->AnswerAllOptions(200, "OK");
        m_first.SetAddress("127.0.0.2");
        m_second.SetAddress("127.0.0.3");
    }
    void TearDown() override
    {
        if (m_msm) {
            m_msm->Terminate();
            m_msm.reset();
        }
        Utils::CCoreHooks::SetConnectionEventPoster(nullptr);
        GetMessageManager()->RemoveMessageListener(&m_bus);
        Network::CNetworkManager::GetInstance()->Stop();
        // The configuration is the process's: every value set goes back.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->had)
                Configuration().SetParameter(it->number, it->value, it->source, true, true);
            else
                Configuration().ClearParameterSource(it->number, StoredAt(it->source));
        }
    }

    // A forced value is kept as the program's own.
    static Config::etDataSource StoredAt(int source)
    {
        return static_cast<Config::etDataSource>(source == Config::eINTERNAL_FORCED ? Config::eINTERNAL : source);
    }
    static Config::CConfigurationManager& Configuration() { return *Config::CConfigurationManager::GetInstance(); }

    // Puts the parameter's value at the source back after the test.
    void Keep(int32_t number, int source)
    {
        Utils::CStringW previous;
        const bool had = Configuration().GetParameterValueFromSource(number, StoredAt(source), previous);
        m_saved.push_back({number, had, previous, source});
    }
    // Sets a parameter at a source (the program's own by default), keeping
    // the value it had there.
    void Set(int32_t number, const wchar_t* value, int source = Config::eINTERNAL_FORCED)
    {
        Keep(number, source);
        ASSERT_EQ(0, Configuration().SetParameter(number, Utils::CStringW(value), source, false, true))
            << Configuration().GetParameterName(number).GetString();
    }

    // "address:port;transport=udp" of a server.
    static std::wstring Entry(const TestPeers::CKamailioPeer& server)
    {
        return std::wstring(server.Address().begin(), server.Address().end()) + L":" + std::to_wstring(server.Port()) +
               L";transport=udp";
    }

    // Starts the servers given and the master for the configured list, and
    // logs in.
    void StartAndLogin(const std::wstring& controllers, std::initializer_list<TestPeers::CKamailioPeer*> servers)
    {
        for (TestPeers::CKamailioPeer* server : servers) {
            std::string error;
            if (!server->Start(error))
                QELTO_PEER_MISSING() << error;
        }
        m_msm = std::make_unique<MSM>();
        m_msm->SetConfigurationManager(&Configuration());
        MSM::CPorts ports;
        ports.signalingManagerFactory = [this](int id) { return BuildServer(id); };
        ports.sharedControl = &m_sharedControl;
        ports.dataManager = &m_dataManager;
        ports.hasSessions = [] { return false; };
        m_msm->SetPorts(std::move(ports));
        ASSERT_TRUE(m_msm->Initialize(nullptr, nullptr, nullptr));
        // Without servers the master waits in IDLE; the list's arrival, as a
        // configuration change on "tMSM", starts its own start-up login there.
        ASSERT_EQ(MSM::STATE_IDLE, m_msm->GetStateId());
        Set(Config::Param::SipControllerList, controllers.c_str(), Config::eCONFIG_XML);

        Msg::CLoginRequest login;
        login.username = L"sip:alice@corp.test";
        login.password = L"";
        GetMessageManager()->SendMessage(&login, 0);
    }

    std::shared_ptr<SM> BuildServer(int id)
    {
        auto journal = std::make_shared<CCallJournal>();
        SM::CSubManagers parts;
        parts.sessions = std::make_unique<CFakeSessionManager>(journal);
        parts.features = std::make_unique<CReportingFeatureManager>(journal, "features", id);
        parts.presence = std::make_unique<CReportingSubscriptionMgr<CFakePresenceManager>>(journal, "presence", id);
        parts.mwi = std::make_unique<CReportingSubscriptionMgr<CFakeMWIManager>>(journal, "mwi", id);
        parts.profile = std::make_unique<CReportingSubscriptionMgr<CFakeProfileManager>>(journal, "kfwprofile", id);
        parts.remoteSessions =
            std::make_unique<CReportingSubscriptionMgr<CFakeRemoteSessionManager>>(journal, "remotesession", id);
        parts.master = m_msm.get();
        auto manager = std::make_shared<SM>(id, std::move(parts));
        manager->SetConfigurationManager(&Configuration());
        return manager;
    }

    // The service statuses reported so far, as their texts, with the active
    // server each names.
    std::vector<std::pair<std::wstring, int>> Statuses() const
    {
        std::vector<std::pair<std::wstring, int>> statuses;
        for (const Msg::MessagePtr& message : m_bus.Messages())
            if (const auto* status = dynamic_cast<const Msg::CSignalingServiceStatusEvent*>(message.get()))
                statuses.emplace_back(SignalingServiceStatusToText(status->status).GetString(), status->ActiveSMId);
        return statuses;
    }
    // Waits for a status report with the text and active server after the
    // first `from` reports; the index after it, or 0 when none came.
    size_t AwaitStatus(const wchar_t* text, int activeId, size_t from = 0,
                       std::chrono::seconds limit = kStepLimit) const
    {
        size_t found = 0;
        TestThreads::WaitUntil(
            [&] {
                const auto statuses = Statuses();
                for (size_t i = from; i < statuses.size(); ++i)
                    if (statuses[i].first == text && statuses[i].second == activeId) {
                        found = i + 1;
                        return true;
                    }
                return false;
            },
            limit);
        return found;
    }
    std::wstring StatusTrail() const
    {
        std::wstring trail;
        for (const auto& status : Statuses())
            trail += status.first + L"(" + std::to_wstring(status.second) + L") ";
        return trail;
    }

    TestPeers::CKamailioPeer m_first;
    TestPeers::CKamailioPeer m_second;
    CFakeSharedControlManager m_sharedControl;
    CFakeQPRDataManager m_dataManager;
    std::unique_ptr<MSM> m_msm;
    bustest::CRecordingListener m_bus;

private:
    struct SSaved {
        int32_t number;
        bool had;
        Utils::CStringW value;
        int source;
    };
    std::vector<SSaved> m_saved;
};

// Registered with the first server; the first hangs, its keep-alive goes
// unanswered and the station fails over to the second; the first comes back
// and, with no call up, the station fails back to it at once.
TEST_F(MasterSignalingManagerLoopback, FailsOverToTheSecondServerAndBackWhenTheFirstHangsAndReturns)
{
    m_first.SetRegistrationExpiry(kShortExpirySeconds);
    StartAndLogin(Entry(m_first) + L"," + Entry(m_second), {&m_first, &m_second});
    size_t at = AwaitStatus(L"available", 0);
    ASSERT_NE(0u, at) << StatusTrail() << m_first.Log();

    m_first.Pause();
    // What the network watchdog reports when the server goes quiet.
    Msg::CSuspiciousEventOccuredEvent suspicious;
    suspicious.targetId = 0;
    GetMessageManager()->SendMessage(&suspicious, 0);
    const size_t tested = AwaitStatus(L"MaintenanceTest", 0, at);
    EXPECT_NE(0u, tested) << StatusTrail();
    at = AwaitStatus(L"available", 1, at);
    ASSERT_NE(0u, at) << StatusTrail() << m_second.Log();

    // The first server's registration is refreshed within seconds of its
    // return (its lifetime is short), which completes its login again.
    m_first.Resume();
    at = AwaitStatus(L"available", 0, at, kFailbackLimit);
    EXPECT_NE(0u, at) << StatusTrail() << m_first.Log();

    // Every status the service passed through on the way was reported.
    std::set<std::wstring> texts;
    for (const auto& status : Statuses())
        texts.insert(status.first);
    EXPECT_EQ((std::set<std::wstring>{L"acquiring", L"available", L"MaintenanceTest", L"probation", L"unavailable"}),
              texts)
        << StatusTrail();
}

} // namespace

// A server that answers the REGISTER with 302 to a server not configured
// redirects the controller list for the rest of the session; the log-off
// puts the configured list back.
TEST_F(MasterSignalingManagerLoopback, RedirectFromTheServerRewritesTheControllerListUntilLogoff)
{
    const std::wstring configured = Entry(m_first);
    const std::wstring redirected = L"127.0.0.4";
    m_first.RedirectRegistrations("<sip:127.0.0.4:" + std::to_string(m_first.Port()) + ";transport=udp>");
    StartAndLogin(configured, {&m_first});

    auto current = [] {
        return std::wstring(Configuration().GetStringValue(Config::Param::SipControllerList, L"").GetString());
    };
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return current() == redirected; }, kStepLimit)) << current() << "\n"
                                                                                             << m_first.Log();
    Utils::CStringW saved;
    Configuration().GetParameterValueFromSource(Config::Param::PermSipControllerList, Config::eINTERNAL, saved);
    EXPECT_EQ(configured, saved.GetString());

    Msg::CLogoffRequest logoff;
    GetMessageManager()->SendMessage(&logoff, 0);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return current() == configured; }, kStepLimit)) << current();
}

// A sign-out removes the station's binding from a registrar that matches
// bindings by their contact URI alone (no instance identifier): the
// registrar's answer ends the sign-out at once, not the unregistration's
// time-out, so the master stops within moments after it.
TEST_F(MasterSignalingManagerLoopback, SignOutRemovesTheBindingAndEndsAtTheRegistrarsAnswer)
{
    m_first.KeepContactsApart();
    Set(Config::Param::WaitForUnregistrationTimer, L"32");
    StartAndLogin(Entry(m_first), {&m_first});
    ASSERT_NE(0u, AwaitStatus(L"available", 0)) << StatusTrail() << m_first.Log();
    std::vector<std::string> bindings;
    std::string error;
    ASSERT_TRUE(m_first.QueryBindings("alice", bindings, error)) << error;
    ASSERT_EQ(bindings.size(), 1u);

    // The sign-out's end is the login status it reports.
    bustest::CRecordingListener logins;
    logins.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_LOGIN}));
    GetMessageManager()->AddMessageListener(&logins);
    const auto signOut = std::chrono::steady_clock::now();
    Msg::CLogoffRequest logoff;
    logoff.userLogoff = true;
    GetMessageManager()->SendMessage(&logoff, 0);
    // A sign-out that waits for its time-out takes 32 s. (The status may
    // come as the unregistration is sent: the binding goes at its answer.)
    EXPECT_NE(logins.Await<Msg::CLoginStatusEvent>(1, 10s), nullptr) << m_first.Log();
    GetMessageManager()->RemoveMessageListener(&logins);
    EXPECT_TRUE(TestThreads::WaitUntil(
        [&] { return m_first.QueryBindings("alice", bindings, error) && bindings.empty(); }, 10s))
        << error << (bindings.empty() ? "" : bindings[0]);
    EXPECT_LT(std::chrono::steady_clock::now() - signOut, 10s);

    const auto quit = std::chrono::steady_clock::now();
    m_msm->Terminate();
    m_msm.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - quit, 5s);
}
