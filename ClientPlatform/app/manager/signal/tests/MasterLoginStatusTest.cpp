// The master signaling manager's login set-up, its check of configuration
// changes while a server is active, and its status reports.
#include "manager/signal/tests/MasterTestKit.h"

#include "message/ApplicationMessages.h"
#include "message/NetworkMessages.h"
#include "message/SettingsMessages.h"

#include <functional>

namespace {

class MasterLoginStatusTest : public MasterTestKit {
public:
    Utils::CStringW Text(int32_t number) { return m_configuration.GetStringValue(number, L"<unset>"); }
    void ConfigChanged(int32_t param)
    {
        Msg::CConfigurationUpdatedEvent update;
        update.param = param;
        Deliver(update);
    }
    void Restart()
    {
        TearDown();
        m_posted.clear();
        SetUp();
    }
};

TEST_F(MasterLoginStatusTest, LoginWritesAccountAndUserIdAndKeepsPasswordsOutOfTheLog)
{
    const struct {
        const char* name;
        const wchar_t* user;
        bool enableUserId;
        const wchar_t* userId; // null: not in the request
        const wchar_t* account;
        const wchar_t* storedUserId;
        const wchar_t* password;
    } rows[] = {
        {"user part as user id", L"sip:alice@corp.test", false, nullptr, L"alice@corp.test", L"alice", L"pw-secret"},
        {"user id ignored while disabled", L"sip:alice@corp.test", false, L"a-123", L"alice@corp.test", L"alice",
         L"pw-secret"},
        {"empty user id falls back to the user part", L"sip:alice@corp.test", true, L"", L"alice@corp.test", L"alice",
         L"pw-secret"},
        {"user id taken when enabled", L"sip:alice@corp.test", true, L"a-123", L"alice@corp.test", L"a-123",
         L"pw-secret"},
        {"anonymous user part stores no user id and no password", L"sip:anonymous@corp.test", true, L"a-123",
         L"anonymous", L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        SetInt(Config::Param::EnableSipUserId, row.enableUserId ? 1 : 0);
        Build();
        Msg::CLoginRequest request;
        request.username = row.user;
        request.password = L"pw-secret";
        request.HA1Password = L"ha1-secret";
        if (row.userId)
            request.userId.Set(row.userId);
        Deliver(request);
        EXPECT_EQ(Utils::CStringW(row.account), Text(Config::Param::SipUserAccount));
        EXPECT_EQ(Utils::CStringW(row.storedUserId), Text(Config::Param::SipUserId));
        EXPECT_EQ(Utils::CStringW(row.password), m_configuration.GetStringValue(Config::Param::SipUserPassword, L""));
        EXPECT_EQ(Utils::CStringW(L"127.0.0.11"), Text(Config::Param::SipProxyServerInUse));
        EXPECT_FALSE(m_log.Contains("pw-secret"));
        EXPECT_FALSE(m_log.Contains("ha1-secret"));
    }
}

// A SIP configuration change while server 0 is active: a change that needs a
// new login shuts the registrations down; the rest keep the server active.
TEST_F(MasterLoginStatusTest, SipConfigChangesThatNeedANewLogin)
{
    const struct {
        const char* name;
        const wchar_t* policy;
        std::function<void(MasterLoginStatusTest&)> change;
        int32_t announced;
        int stateAfter;
    } rows[] = {
        {"domain no longer the account's host", L"simultaneous",
         [](MasterLoginStatusTest& t) { t.SetText(Config::Param::SipDomain, L"other.test"); }, Config::Param::SipDomain,
         MSM::STATE_CONTROLLER_SHUTDOWN},
        {"window size under simultaneous", L"simultaneous",
         [](MasterLoginStatusTest& t) { t.SetInt(Config::Param::RegistrationWindow, 3); },
         Config::Param::SipRegProxyPolicy, MSM::STATE_CONTROLLER_SHUTDOWN},
        {"window size under alternate stays 1", L"alternate",
         [](MasterLoginStatusTest& t) { t.SetInt(Config::Param::RegistrationWindow, 3); },
         Config::Param::SipRegProxyPolicy, MSM::STATE_ACTIVE},
        {"registration policy", L"simultaneous",
         [](MasterLoginStatusTest& t) { t.SetText(Config::Param::SipRegProxyPolicy, L"alternate"); },
         Config::Param::SipRegProxyPolicy, MSM::STATE_CONTROLLER_SHUTDOWN},
        {"port of a configured server", L"simultaneous",
         [](MasterLoginStatusTest& t) {
             t.SetText(Config::Param::SipControllerList, L"127.0.0.11;transport=udp,127.0.0.12:5070;transport=udp");
         },
         Config::Param::SipControllerList, MSM::STATE_CONTROLLER_SHUTDOWN},
        {"a server removed", L"simultaneous",
         [](MasterLoginStatusTest& t) { t.SetText(Config::Param::SipControllerList, L"127.0.0.11;transport=udp"); },
         Config::Param::SipControllerList, MSM::STATE_CONTROLLER_SHUTDOWN},
        {"failback policy only", L"simultaneous",
         [](MasterLoginStatusTest& t) { t.SetText(Config::Param::FailbackPolicy, L"admin"); },
         Config::Param::FailbackPolicy, MSM::STATE_ACTIVE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Restart();
        SetText(Config::Param::SipRegProxyPolicy, row.policy);
        ToActive(0, {0});
        row.change(*this);
        ConfigChanged(row.announced);
        EXPECT_EQ(row.stateAfter, m_msm->GetStateId());
    }
}

TEST_F(MasterLoginStatusTest, AppendedServerGetsItsManagerWithoutANewLogin)
{
    ToActive(0, {0});
    SetText(Config::Param::SipControllerList,
            L"127.0.0.11;transport=udp,127.0.0.12;transport=udp,127.0.0.13;transport=udp");
    ConfigChanged(Config::Param::SipControllerList);

    EXPECT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
    EXPECT_EQ(0, m_msm->GetActiveId());
    ASSERT_EQ(3, m_msm->GetSignalingManagerCount());
    EXPECT_EQ(Utils::CStringW(L"127.0.0.13"), Server(2).GetProxyServer());
    EXPECT_EQ(SM::STATE_TRYING, Server(2).GetStateId()) << "its registration started";
    EXPECT_EQ(SM::STATE_ACTIVE, Server(0).GetStateId());
    EXPECT_TRUE(Posted(Msg::eMSG_LOGIN_STARTED_EVENT).empty());
}

// "available" refreshes the active server's sessions when it becomes
// available again, but not after a test that a call on another server
// started, and not when it is only reported again.
TEST_F(MasterLoginStatusTest, AvailableRefreshesSessionsExceptAfterACallTriggeredTest)
{
    SetInt(Config::Param::LoginMode, 2); // desk phone: shared control follows the status
    Build();
    Login();
    Establish(0);
    Establish(1);
    Timer(MSM::ACTIVATION_TIMER_ID);
    Subscribe(0);
    ASSERT_EQ(MSM::STATE_ACTIVE, m_msm->GetStateId());
    EXPECT_EQ(std::vector<int>{MSM::STATUS_AVAILABLE}, Statuses());
    EXPECT_TRUE(Journal(0, "sessions.UpdateSessionsAfterRecovery")) << "first report of available";
    EXPECT_EQ(std::vector<std::string>{"OnSignalingAvailable(1)"}, m_sharedControl.calls);

    const auto test = [this](int trigger) {
        if (trigger == 0) {
            DeliverTo(0, Msg::CSignalNetworkErrorEvent());
        } else {
            Msg::CSignalIncomingCallEvent call;
            DeliverTo(trigger, std::move(call));
        }
        Msg::CMaintenanceTestCompletedEvent passed;
        passed.testResult = 0;
        DeliverTo(0, std::move(passed));
    };
    const struct {
        const char* name;
        int trigger; // server whose event starts the test
        bool refreshed;
    } rows[] = {
        {"network error on the active server", 0, true},
        {"incoming call on the other server", 1, false},
        {"network error again", 0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Mark();
        test(row.trigger);
        EXPECT_EQ((std::vector<int>{MSM::STATUS_MAINTENANCE_TEST, MSM::STATUS_AVAILABLE}), Statuses());
        EXPECT_EQ(row.refreshed, Journal(0, "sessions.UpdateSessionsAfterRecovery"));
    }

    // Reported again without a change: nothing is refreshed.
    Mark();
    Msg::CSMSubscriptionCompleteEvent subscribed;
    DeliverTo(0, std::move(subscribed));
    EXPECT_EQ(std::vector<int>{MSM::STATUS_AVAILABLE}, Statuses());
    EXPECT_FALSE(Journal(0, "sessions.UpdateSessionsAfterRecovery"));
}

TEST_F(MasterLoginStatusTest, StatusEventAndAnswerCarryTheManagers)
{
    ToActive(0, {0, 1});
    Msg::CSignalingServiceStatusRequest request;
    request.clientId = 7;
    request.requestId = 42;
    Deliver(request);

    const auto responses = Posted(Msg::eMSG_SIGNALING_SERVICE_STATUS_RESPONSE);
    ASSERT_EQ(1u, responses.size());
    const auto& response = dynamic_cast<const Msg::CSignalingServiceStatusResponse&>(*responses[0]);
    EXPECT_EQ(42u, response.requestId);
    EXPECT_EQ(7u, response.clientId);
    EXPECT_EQ(MSM::STATUS_AVAILABLE, response.status);
    EXPECT_FALSE(response.primary) << "no feature set of the maker's environment";
    ASSERT_EQ(2u, response.signalingManagerList.GetCount());
    EXPECT_EQ(Utils::CStringW(L"127.0.0.11"), response.signalingManagerList.GetAt(0)->configuredProxyServer);
    EXPECT_EQ(SM::STATE_ACTIVE, response.signalingManagerList.GetAt(0)->signalingManagerState);
    EXPECT_EQ(SM::STATE_ACTIVE, response.signalingManagerList.GetAt(1)->signalingManagerState) << "secondary";

    // Leaving ACTIVE reports "unavailable" with every manager in its state.
    Msg::CLogoffRequest logoff;
    Deliver(logoff);
    const auto events = Posted(Msg::eMSG_SIGNALING_SERVICE_STATUS_EVENT);
    ASSERT_FALSE(events.empty());
    const auto& last = dynamic_cast<const Msg::CSignalingServiceStatusEvent&>(*events.back());
    EXPECT_EQ(MSM::STATUS_UNAVAILABLE, last.status);
    EXPECT_TRUE(last.primary);
    EXPECT_EQ(0, last.ActiveSMId);
    EXPECT_EQ(2u, last.signalingManagerList.GetCount());
}

} // namespace
