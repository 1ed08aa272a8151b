// The registration manager against a fake signal interface: the REGISTER
// cycle with its refresh and retry timers, fatal answers, link failures and
// their back-off, the shared-control contact check, unregistration, the
// registration-state changes that log a user off and the status written to
// the registry. The timer thread is stopped: a test reads what a timer was
// armed with and hands the manager the expiry itself.
#include "manager/signal/RegistrationManager.h"

#include "core/base/DateTime.h"
#include "core/base/RegistryKey.h"
#include "core/params/ParameterNumbers.h"
#include "testing/LogCapture.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/signal/tests/FakeSignalInterface.h"
#include "manager/signal/tests/SteppedTimers.h"
#include "message/ApplicationMessages.h"
#include "message/CallEventMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalRegistrationEvents.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace regmgrtest {

using Control::CRegistrationManager;
using Utils::CStringW;

constexpr int kId = 3;

// The master and the maintenance test as the registration manager sees them.
struct CFakeHost : Control::IRegistrationManagerHost {
    bool allIdle = true;
    bool testStarts = true;
    std::vector<int> maintenanceTests;
    std::vector<bool> connected;

    bool AreAllManagersCallIdle() override { return allIdle; }
    bool PerformSingleShotMaintenanceTest(int id) override
    {
        maintenanceTests.push_back(id);
        return testStarts;
    }
    void SetConnectedToServer(bool value) override { connected.push_back(value); }
};

struct CRange {
    unsigned low;
    unsigned high;
};

class RegistrationManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestConfig::LoadParameterTable(m_configuration));
        m_signal.contactAddress = L"alice@192.0.2.10:5061";
        m_signal.localAddress = L"192.0.2.10";
        m_manager.SetConfigurationManager(&m_configuration);
        m_manager.SetHost(&m_host);
    }
    void TearDown() override { m_manager.Terminate(); }

    void Initialize(const wchar_t* userName = L"alice@corp.test")
    {
        ASSERT_TRUE(m_manager.Initialize(userName, &m_signal, &m_clock.Listener()));
    }
    void SetInt(int32_t number, int32_t value) { ASSERT_EQ(0, m_configuration.SetIntParameter(number, value)); }

    // Back to state 0 with no timer armed but the update timer.
    void Reset()
    {
        m_signal.answers.erase("StartUnregistration");
        m_manager.StopRegistration();
        m_manager.PostUnregistration();
        ClearPosted();
    }
    // Discovery connects at once and the REGISTER goes out: state 4.
    void StartRegistering()
    {
        m_signal.answers["Discover"] = 0;
        m_signal.answers["StartRegistration"] = CRegistrationManager::RESULT_REGISTRATION_IN_PROGRESS;
        ASSERT_EQ(CRegistrationManager::RESULT_REGISTRATION_IN_PROGRESS, m_manager.StartRegistration());
        ASSERT_EQ(CRegistrationManager::STATE_REGISTERING, m_manager.GetRegistrationState());
    }
    void Register()
    {
        StartRegistering();
        Respond(200, 3600);
        ASSERT_EQ(CRegistrationManager::STATE_REGISTERED_ACTIVE, m_manager.GetRegistrationState());
        ClearPosted();
    }

    void Respond(int32_t code, int32_t expires = 3600, const wchar_t* reason = L"", int32_t retryAfter = -1,
                 std::initializer_list<const wchar_t*> contacts = {L"sip:alice@192.0.2.10:5061"})
    {
        Msg::CSignalRegisterResponseEvent event;
        event.targetId = kId;
        event.responseCode = code;
        event.expires = expires;
        event.reason = reason;
        event.retryAfter = retryAfter;
        event.userName = L"alice@corp.test";
        for (const wchar_t* contact : contacts)
            event.contacts.Add(contact);
        m_manager.OnMessageReceived(event);
    }
    // Runs the timer passes, handing every expiry to the manager as the
    // master would, until the timer has fired; gives the passes it took, or
    // -1 when it did not fire within the limit.
    int Expire(int timerId, int limit = 100000)
    {
        bool fired = false;
        int pass = 0;
        while (!fired && pass < limit) {
            ++pass;
            m_clock.Run(1, [&](const Msg::CBaseMessage& timer) {
                EXPECT_EQ(kId, timer.targetId);
                fired = fired || timer.typeId == timerId;
                m_manager.OnMessageReceived(timer);
            });
        }
        return fired ? pass : -1;
    }
    void Deliver(Msg::CBaseMessage& message)
    {
        message.targetId = kId;
        m_manager.OnMessageReceived(message);
    }
    void LinkFailure()
    {
        Msg::CSignalNetworkErrorEvent error;
        Deliver(error);
    }
    void RegistrationStateChange(int32_t state, int32_t contactEvent = -1, bool multiple = false, int32_t count = 0,
                                 const wchar_t* contact = nullptr)
    {
        Msg::CRegistrationStateChangeEvent change;
        change.contact = contact ? CStringW(contact) : m_signal.contactAddress;
        change.state = state;
        change.RegistrationContactEvent = contactEvent;
        change.MultipleContactsRegistered = multiple;
        change.countMultipleContactsRegistered = count;
        Deliver(change);
    }

    // What the manager posted since the last ClearPosted.
    const std::vector<Msg::MessagePtr>& PostedMessages()
    {
        for (Msg::MessagePtr& message : m_clock.TakePosted())
            m_posted.push_back(std::move(message));
        return m_posted;
    }
    void ClearPosted()
    {
        m_clock.TakePosted();
        m_posted.clear();
    }
    template <class T>
    std::vector<const T*> Posted()
    {
        std::vector<const T*> found;
        for (const Msg::MessagePtr& message : PostedMessages()) {
            if (auto* typed = dynamic_cast<const T*>(message.get())) {
                EXPECT_EQ(kId, typed->targetId) << "posted about this server";
                found.push_back(typed);
            }
        }
        return found;
    }
    // The one login completion posted since the last Clear, or null.
    const Msg::CLoginCompleteRequest* LoginCompletion()
    {
        auto posted = Posted<Msg::CLoginCompleteRequest>();
        EXPECT_LE(posted.size(), 1u);
        return posted.empty() ? nullptr : posted.back();
    }
    const Msg::CTimerMessage& NextAttempt() const { return m_manager.GetNextAttemptTimer(); }

    TempDir m_home;
    ScopedEnv m_homeVariable{"QELTO_AGENT_HOME", m_home.Path().c_str()};
    Config::CConfigurationManager m_configuration;
    // The fake clock; its listener stands for the master's, where timers go.
    CSteppedTimers m_clock{{Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_NETWORK,
                            Msg::MSG_CATEGORY_SIGNALING_EVENT}};
    std::vector<Msg::MessagePtr> m_posted;
    CFakeSignalInterface m_signal;
    CFakeHost m_host;
    CRegistrationManager m_manager{kId};
};

TEST_F(RegistrationManagerTest, SuccessSchedulesTheRefreshAtHalfToNineTenthsOfTheGrantedTime)
{
    Initialize();
    const struct {
        int32_t expires;
        CRange refresh;
    } cases[] = {
        {3600, {1800000, 3236400}},
        {10, {7500, 13485}}, // never below 15 seconds
        {-1, {7500, 13485}}, // no expiry in the response
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expires);
        for (int draw = 0; draw < 20; ++draw) {
            Reset();
            ClearPosted();
            StartRegistering();
            EXPECT_TRUE(m_manager.GetResponseTimer().IsActive());
            EXPECT_EQ(32000u, m_manager.GetResponseTimer().GetTimeout());
            Respond(200, c.expires);
            EXPECT_FALSE(m_manager.GetResponseTimer().IsActive());
            ASSERT_TRUE(NextAttempt().IsActive());
            EXPECT_GE(NextAttempt().GetTimeout(), c.refresh.low);
            EXPECT_LE(NextAttempt().GetTimeout(), c.refresh.high);
        }
        EXPECT_EQ(CRegistrationManager::STATE_REGISTERED_ACTIVE, m_manager.GetRegistrationState());
        ASSERT_NE(nullptr, LoginCompletion());
        EXPECT_EQ(0, LoginCompletion()->returnCode);
        EXPECT_FALSE(LoginCompletion()->fatalError);
        ASSERT_EQ(1u, Posted<Msg::CContactsRegisteredEvent>().size());
        EXPECT_EQ(L"alice", Posted<Msg::CContactsRegisteredEvent>()[0]->userName);
        EXPECT_EQ(m_signal.contactAddress, m_manager.GetCurrentContact());
        EXPECT_TRUE(m_signal.Called("ProcessRegistrationUpdate"));
    }
    EXPECT_EQ(L"192.0.2.10", m_configuration.GetStringValue(Config::Param::VirtualIPAddress, L""));
}

TEST_F(RegistrationManagerTest, RegisteringTakesTheServerDateAndKeepsTheNetworkSettingsInUse)
{
    ASSERT_EQ(0, m_configuration.SetParameter(Config::Param::DefaultGatewayAddressList, L"192.0.2.1", false, true));
    SetInt(Config::Param::VlanIdInUse, 12);
    Initialize();
    StartRegistering();
    Msg::CSignalRegisterResponseEvent event;
    event.responseCode = 200;
    event.expires = 3600;
    event.userName = L"alice@corp.test";
    event.serverDate = Utils::CDateTime(784887151); // 15 Nov 1994 08:12:31 GMT
    Deliver(event);

    EXPECT_EQ(L"784887151", m_configuration.GetStringValue(Config::Param::RegDateHeader, L""));
    const auto dates = Posted<Msg::CDateTimeInfoEvent>();
    ASSERT_EQ(1u, dates.size());
    EXPECT_EQ(784887151u, dates[0]->dateTime);
    EXPECT_TRUE(dates[0]->isGMT);
    EXPECT_EQ(L"sipserver", dates[0]->sourceInfo);
    EXPECT_EQ(L"192.0.2.1", m_configuration.GetStringValue(Config::Param::ReUseRoutersList, L""));
    EXPECT_EQ(12, m_configuration.GetIntValue(Config::Param::VlanIdInitValue, 0));

    // Without a date nothing is taken from the response.
    ClearPosted();
    Reset();
    StartRegistering();
    Respond(200);
    EXPECT_TRUE(Posted<Msg::CDateTimeInfoEvent>().empty());
}

TEST_F(RegistrationManagerTest, FailureResponsesRetryOrEndTheLoginAsTheirClassSays)
{
    Initialize();
    constexpr int kNone = -1;
    const struct {
        const char* name;
        int32_t code;
        const wchar_t* reason;
        int32_t retryAfter;
        int32_t processAnswer; // the adaptor's answer to the response
        int32_t state;
        int32_t loginResult; // kNone: no login completion
        CRange retry;        // next attempt; {0, 0}: none armed
    } cases[] = {
        {"503 with Retry-After", 503, L"Service Unavailable", 120, 0, 2, kNone, {120000, 120000}},
        {"503 without it", 503, L"Service Unavailable", -1, 0, 2, kNone, {30000, 53940}},
        {"503 with Retry-After 0: as none", 503, L"", 0, 0, 2, kNone, {30000, 53940}},
        {"480 with Retry-After", 480, L"Temporarily Unavailable", 30, 0, 2, kNone, {30000, 30000}},
        {"408", 408, L"Request Timeout", -1, 0, 2, kNone, {30000, 53940}},
        {"604", 604, L"Does Not Exist Anywhere", -1, 0, 2, kNone, {30000, 53940}},
        {"480", 480, L"Temporarily Unavailable", -1, 0, 2, 49, {0, 0}},
        {"486", 486, L"Busy Here", -1, 0, 2, 53, {0, 0}},
        {"488 foreign domain", 488, L"foreign domain", -1, 0, 2, 36, {0, 0}},
        {"401 FOREIGN DOMAIN", 401, L"FOREIGN DOMAIN", -1, 0, 0, 36, {0, 0}},
        {"401", 401, L"Unauthorized", -1, 0, 0, 45, {0, 0}},
        {"403", 403, L"Forbidden", -1, 0, 0, 52, {0, 0}},
        {"404", 404, L"Not Found", -1, 0, 0, 46, {0, 0}},
        {"407", 407, L"Proxy Authentication Required", -1, 0, 0, 45, {0, 0}},
        {"500 Foreign Domain", 500, L"Foreign Domain", -1, 0, 4, 36, {0, 0}},
        {"500", 500, L"Server Internal Error", -1, 0, 2, kNone, {30000, 53940}},
        {"423 re-sent by the adaptor", 423, L"Interval Too Brief", -1, 29, 4, kNone, {0, 0}},
        {"423 not re-sent", 423, L"Interval Too Brief", -1, 1, 4, kNone, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        StartRegistering();
        ClearPosted();
        m_signal.answers["ProcessRegistrationUpdate"] = c.processAnswer;
        Respond(c.code, 3600, c.reason, c.retryAfter);

        EXPECT_EQ(c.state, m_manager.GetRegistrationState());
        const Msg::CLoginCompleteRequest* login = LoginCompletion();
        if (c.loginResult == kNone) {
            EXPECT_EQ(nullptr, login);
        } else {
            ASSERT_NE(nullptr, login);
            EXPECT_EQ(c.loginResult, login->returnCode);
            EXPECT_TRUE(login->fatalError);
        }
        EXPECT_EQ(c.retry.high != 0, NextAttempt().IsActive());
        if (c.retry.high != 0) {
            EXPECT_GE(NextAttempt().GetTimeout(), c.retry.low);
            EXPECT_LE(NextAttempt().GetTimeout(), c.retry.high);
        }
        // Only a 423 that the adaptor sent again waits for a response, for
        // 50 to 90 % of WaitForRegistrationTimer.
        const bool resent = c.code == 423 && c.processAnswer == 29;
        EXPECT_EQ(resent, m_manager.GetResponseTimer().IsActive());
        if (resent) {
            EXPECT_GE(m_manager.GetResponseTimer().GetTimeout(), 16000u);
            EXPECT_LE(m_manager.GetResponseTimer().GetTimeout(), 28768u);
        }
        m_signal.answers.erase("ProcessRegistrationUpdate");
    }
}

TEST_F(RegistrationManagerTest, ResponsesWhileUnregisteredOrUnregisteringAreOnlyLogged)
{
    Initialize();
    LogCapture log;
    Respond(200);
    EXPECT_EQ(CRegistrationManager::STATE_UNREGISTERED, m_manager.GetRegistrationState());

    Register();
    m_signal.answers["StartUnregistration"] = 1;
    EXPECT_EQ(1, m_manager.StopRegistration());
    ASSERT_EQ(CRegistrationManager::STATE_UNREGISTERING, m_manager.GetRegistrationState());
    ClearPosted();
    m_signal.calls.clear();
    Respond(401);
    EXPECT_EQ(CRegistrationManager::STATE_UNREGISTERING, m_manager.GetRegistrationState());
    EXPECT_TRUE(PostedMessages().empty());
    EXPECT_FALSE(m_signal.Called("ProcessRegistrationUpdate"));
    EXPECT_TRUE(log.Contains("Unregistration started, ignore this register response!"));
}

TEST_F(RegistrationManagerTest, LinkFailuresBackOffExponentiallyUpToTheMaximumAndA200ResetsTheSequence)
{
    Initialize();
    Register();
    const int expected[] = {2, 4, 8, 16, 30, 30, 30};
    for (int seconds : expected) {
        SCOPED_TRACE(seconds);
        m_signal.calls.clear();
        LinkFailure();
        EXPECT_EQ(CRegistrationManager::STATE_UNREGISTERED, m_manager.GetRegistrationState());
        EXPECT_TRUE(m_signal.Called("StopOutboundNetworkServices"));
        ASSERT_TRUE(NextAttempt().IsActive());
        EXPECT_GE(NextAttempt().GetTimeout(), seconds * 500u);
        EXPECT_LE(NextAttempt().GetTimeout(), seconds * 999u);
    }

    // The next attempt registers again; its 200 starts the sequence anew.
    m_signal.answers["Discover"] = 0;
    m_signal.answers["StartRegistration"] = CRegistrationManager::RESULT_REGISTRATION_IN_PROGRESS;
    ASSERT_LT(0, Expire(CRegistrationManager::NEXT_REGISTRATION_ATTEMPT_TIMER_ID));
    ASSERT_EQ(CRegistrationManager::STATE_REGISTERING, m_manager.GetRegistrationState());
    Respond(200);
    LinkFailure();
    EXPECT_GE(NextAttempt().GetTimeout(), 1000u);
    EXPECT_LE(NextAttempt().GetTimeout(), 1998u);

    // A failed discovery on the next attempt counts as a link failure too;
    // a smaller configured maximum caps the delay.
    SetInt(Config::Param::NetworkRecoveryAttemptMaxDelay, 5);
    m_signal.answers["Discover"] = 1;
    ASSERT_LT(0, Expire(CRegistrationManager::NEXT_REGISTRATION_ATTEMPT_TIMER_ID));
    EXPECT_GE(NextAttempt().GetTimeout(), 2000u);
    EXPECT_LE(NextAttempt().GetTimeout(), 3996u);
    ASSERT_LT(0, Expire(CRegistrationManager::NEXT_REGISTRATION_ATTEMPT_TIMER_ID));
    EXPECT_GE(NextAttempt().GetTimeout(), 2500u);
    EXPECT_LE(NextAttempt().GetTimeout(), 4995u);
}

TEST_F(RegistrationManagerTest, AfterALinkFailureThe200WaitsForTheSingleShotMaintenanceTest)
{
    const struct {
        const char* name;
        bool testStarts;
        int32_t testResult;
        bool loginCompleted;
    } cases[] = {
        {"the server answers", true, 0, true},
        {"the server fails the test", true, 1, false},
        {"no test can start", false, 0, false},
    };
    Initialize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Register();
        LinkFailure();
        m_host.maintenanceTests.clear();
        m_host.testStarts = c.testStarts;
        StartRegistering();
        ClearPosted();
        Respond(200);
        EXPECT_EQ(std::vector<int>{kId}, m_host.maintenanceTests);
        EXPECT_EQ(nullptr, LoginCompletion()) << "not before the test";
        EXPECT_EQ(1u, Posted<Msg::CContactsRegisteredEvent>().size());

        Msg::CMaintenanceTestCompletedEvent result;
        result.testResult = c.testResult;
        Deliver(result);
        EXPECT_EQ(c.loginCompleted, LoginCompletion() != nullptr);
        EXPECT_EQ(c.loginCompleted, m_manager.IsRegistered()) << "a failure counts as a link failure";
        if (!c.loginCompleted) {
            EXPECT_TRUE(NextAttempt().IsActive());
        }

        // A result nobody waits for changes nothing.
        ClearPosted();
        result.testResult = 0;
        Deliver(result);
        EXPECT_EQ(nullptr, LoginCompletion());
    }
}

TEST_F(RegistrationManagerTest, SharedControlModeNeedsTlsAndExactlyOneRemoteTlsContact)
{
    const wchar_t* const own = L"sip:alice@192.0.2.10:5061;transport=tls";
    const wchar_t* const remote = L"sip:alice@192.0.2.20:5061;transport=tls;qelto-sc-enabled";
    const struct {
        const char* name;
        std::initializer_list<const wchar_t*> contacts;
        int32_t loginResult;
        int32_t state;
    } cases[] = {
        {"one remote TLS contact", {own, remote}, 0, 5},
        {"two", {remote, own, L"sip:alice@192.0.2.30:5061;transport=tls;qelto-sc-enabled"}, 21003, 5},
        {"remote over TCP", {own, L"sip:alice@192.0.2.20:5060;transport=tcp;qelto-sc-enabled"}, 21002, 5},
        {"none with the capability", {own, L"sip:alice@192.0.2.20:5061;transport=tls"}, 21001, 3},
        {"only our own", {L"sip:alice@192.0.2.10:5061;transport=tls;qelto-sc-enabled"}, 21001, 3},
    };
    Initialize();
    SetInt(Config::Param::LoginMode, 2);
    SetInt(Config::Param::SipSignalTransportType, 3);
    m_signal.answers["GetTransportType"] = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        StartRegistering();
        ClearPosted();
        Respond(200, 3600, L"", -1, c.contacts);
        EXPECT_EQ(c.state, m_manager.GetRegistrationState());
        ASSERT_NE(nullptr, LoginCompletion());
        EXPECT_EQ(c.loginResult, LoginCompletion()->returnCode);
        EXPECT_EQ(c.loginResult != 0, LoginCompletion()->fatalError);
        EXPECT_EQ(c.loginResult != 0, Posted<Msg::CLogoffRequest>().size() == 1);
        EXPECT_EQ(c.loginResult == 0, Posted<Msg::CContactsRegisteredEvent>().size() == 1);
    }
    Reset();
    StartRegistering();
    Respond(200, 3600, L"", -1, {own, remote});
    EXPECT_EQ(L"sips:alice@192.0.2.10:5061;transport=tls", m_manager.GetSCLocalContact());
    EXPECT_EQ(L"sip:alice@192.0.2.20:5061;transport=tls", m_manager.GetSCRemoteContact());

    // Without TLS nothing is sent: the login ends with 21000, not fatal.
    for (int32_t transport : {0, 1, 3}) {
        SCOPED_TRACE(transport);
        SetInt(Config::Param::SipSignalTransportType, transport);
        m_signal.answers["GetTransportType"] = 1;
        Reset();
        ClearPosted();
        m_signal.calls.clear();
        EXPECT_EQ(21000, m_manager.StartRegistration());
        EXPECT_FALSE(m_signal.Called("StartRegistration"));
        ASSERT_NE(nullptr, LoginCompletion());
        EXPECT_EQ(21000, LoginCompletion()->returnCode);
        EXPECT_FALSE(LoginCompletion()->fatalError);
    }
}

TEST_F(RegistrationManagerTest, StopRegistrationUnregistersOnlyWhatIsRegistered)
{
    constexpr int32_t kP2P = 1;
    const struct {
        const char* name;
        bool registered;
        int32_t sipMode;
        int32_t unregisterAnswer;
        int32_t result;
        int32_t state;
        bool unregisterSent;
        bool completedAtOnce;
    } cases[] = {
        {"unregistered", false, 0, 0, 0, 0, false, true},
        {"registered, peer-to-peer", true, kP2P, 1, 0, 0, false, true},
        {"registered, nothing to wait for", true, 0, 0, 0, 0, true, true},
        {"registered, un-REGISTER under way", true, 0, 1, 1, 3, true, false},
    };
    {
        CRegistrationManager uninitialised(kId);
        EXPECT_EQ(CRegistrationManager::RESULT_NOT_INITIALIZED, uninitialised.StopRegistration());
    }
    Initialize();
    SetInt(Config::Param::WaitForUnregistrationTimer, 40);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        SetInt(Config::Param::SipMode, c.sipMode);
        if (c.registered)
            Register();
        ClearPosted();
        m_signal.calls.clear();
        m_signal.answers["StartUnregistration"] = c.unregisterAnswer;
        EXPECT_EQ(c.result, m_manager.StopRegistration());
        EXPECT_EQ(c.state, m_manager.GetRegistrationState());
        EXPECT_EQ(c.unregisterSent, m_signal.Called("StartUnregistration"));
        EXPECT_FALSE(NextAttempt().IsActive()) << "no refresh after a stop";
        const auto completions = Posted<Msg::CUnregistrationCompleteRequest>();
        ASSERT_EQ(c.completedAtOnce ? 1u : 0u, completions.size());
        if (c.completedAtOnce) {
            EXPECT_EQ(0, completions[0]->returnCode);
        }
        EXPECT_EQ(!c.completedAtOnce, m_manager.GetResponseTimer().IsActive());
        if (!c.completedAtOnce) {
            EXPECT_EQ(40000u, m_manager.GetResponseTimer().GetTimeout()) << "exact, not randomised";
        }
    }

    // The un-REGISTER under way ends with its response or its time-out.
    const struct {
        const char* name;
        int32_t responseCode; // -1: the response timer fires
        int32_t completion;
    } endings[] = {{"200", 200, 0}, {"403", 403, 52}, {"time-out", -1, 50}};
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        Reset();
        Register();
        m_signal.answers["StartUnregistration"] = 1;
        m_manager.StopRegistration();
        ClearPosted();
        m_signal.calls.clear();
        if (e.responseCode < 0) {
            ASSERT_LT(0, Expire(CRegistrationManager::REGISTRATION_RESPONSE_TIMER_ID));
        } else {
            Msg::CSignalUnregisterResponseEvent response;
            response.responseCode = e.responseCode;
            Deliver(response);
        }
        EXPECT_EQ(CRegistrationManager::STATE_UNREGISTERED, m_manager.GetRegistrationState());
        EXPECT_TRUE(m_signal.Called("PostUnregistration"));
        const auto completions = Posted<Msg::CUnregistrationCompleteRequest>();
        ASSERT_EQ(1u, completions.size());
        EXPECT_EQ(e.completion, completions[0]->returnCode);
        EXPECT_FALSE(m_manager.GetResponseTimer().IsActive());
    }
}

TEST_F(RegistrationManagerTest, BeginActivateLoginRegistersAgainOnceTheOldRegistrationIsGone)
{
    Initialize();
    Register();
    m_signal.answers["StartUnregistration"] = 1;
    EXPECT_EQ(1, m_manager.BeginActivateLogin());
    m_signal.calls.clear();
    Msg::CSignalUnregisterResponseEvent response;
    response.responseCode = 200;
    Deliver(response);
    EXPECT_TRUE(m_signal.Called("StartRegistration"));
    EXPECT_TRUE(Posted<Msg::CUnregistrationCompleteRequest>().empty());
    ASSERT_EQ(CRegistrationManager::STATE_REGISTERING, m_manager.GetRegistrationState());

    m_signal.calls.clear();
    Respond(200);
    EXPECT_EQ(CRegistrationManager::STATE_REGISTERED_ACTIVE, m_manager.GetRegistrationState());
    EXPECT_EQ(1u, Posted<Msg::CLoginActivatedEvent>().size());
    ASSERT_EQ(1u, Posted<Msg::CLoginStatusEvent>().size());
    EXPECT_TRUE(Posted<Msg::CLoginStatusEvent>()[0]->registered);
    EXPECT_EQ(nullptr, LoginCompletion());
    EXPECT_FALSE(m_signal.Called("ProcessRegistrationUpdate"));
}

TEST_F(RegistrationManagerTest, AnAnonymousUserNeverSendsRegister)
{
    Initialize(L"anonymous@corp.test");
    m_signal.answers["Discover"] = 0;
    EXPECT_EQ(0, m_manager.StartRegistration());
    EXPECT_FALSE(m_signal.Called("StartRegistration"));
    ASSERT_EQ(1u, Posted<Msg::CContactsRegisteredEvent>().size());
    EXPECT_EQ(L"anonymous", Posted<Msg::CContactsRegisteredEvent>()[0]->userName);
    ASSERT_NE(nullptr, LoginCompletion());
    EXPECT_EQ(0, LoginCompletion()->returnCode);

    // Its log-off sends no un-REGISTER either, and validation errors stay quiet.
    ClearPosted();
    EXPECT_EQ(0, m_manager.StopRegistration());
    EXPECT_FALSE(m_signal.Called("StartUnregistration"));
    EXPECT_TRUE(m_signal.Called("StopOutboundNetworkServices"));
    EXPECT_EQ(1u, Posted<Msg::CUnregistrationCompleteRequest>().size());
    Msg::CSignalValidationErrorEvent validation;
    validation.validationError = 7;
    Deliver(validation);
    EXPECT_TRUE(Posted<Msg::CValidationErrorEvent>().empty());
}

TEST_F(RegistrationManagerTest, TheStatusIsWrittenToTheRegistryOnceAfterWaitForRegistrationTimer)
{
    SetInt(Config::Param::WaitForRegistrationTimer, 7);
    m_configuration.SetRegistryKeyPath(L"SOFTWARE\\Qelto\\Agent");
    Initialize();
    EXPECT_TRUE(m_manager.GetUpdateTimer().IsActive());
    EXPECT_EQ(7000u, m_manager.GetUpdateTimer().GetTimeout());
    EXPECT_FALSE(NextAttempt().IsActive());
    EXPECT_FALSE(m_manager.GetResponseTimer().IsActive());
    Register();

    // The timer fires once, at the 70th pass of 100 ms, to the master's listener.
    EXPECT_EQ(70, Expire(CRegistrationManager::UPDATE_REGISTRATION_TIMER_ID));
    EXPECT_EQ(-1, Expire(CRegistrationManager::UPDATE_REGISTRATION_TIMER_ID, 300)) << "once";

    const CStringW key = L"SOFTWARE\\Qelto\\Agent\\Status";
    EXPECT_EQ(
        L"registered active",
        CRegistryKey(HKEY_CURRENT_USER).ReadString(key, L"OnTimeoutUpdateRegistration(): RegistrationStatus", L""));
    const int64_t stamp =
        CRegistryKey::ReadDword(HKEY_CURRENT_USER, key, L"OnTimeoutUpdateRegistration(): RegistrationTimestamp", 0);
    EXPECT_NEAR(static_cast<double>(Utils::CDateTime::CurrentTime().GetTime()), static_cast<double>(stamp), 60.0);
}

TEST_F(RegistrationManagerTest, RegistrationStateChangesSwitchActiveAndInactiveAndLogVisitingUsersOff)
{
    Initialize();
    Register();

    // Another contact's change is not ours.
    RegistrationStateChange(1, -1, true, 1, L"bob@192.0.2.99");
    EXPECT_EQ(CRegistrationManager::STATE_REGISTERED_ACTIVE, m_manager.GetRegistrationState());
    EXPECT_TRUE(PostedMessages().empty());

    // A normal user's contact turns inactive, then active again.
    RegistrationStateChange(1, -1, true, 1);
    EXPECT_EQ(CRegistrationManager::STATE_REGISTERED_INACTIVE, m_manager.GetRegistrationState());
    ASSERT_EQ(1u, Posted<Msg::CLoginStatusEvent>().size());
    EXPECT_TRUE(Posted<Msg::CLoginStatusEvent>()[0]->inactive);
    EXPECT_TRUE(Posted<Msg::CLoginStatusEvent>()[0]->multipleContactsRegistered);
    ClearPosted();
    RegistrationStateChange(0, -1, true, 1);
    EXPECT_EQ(CRegistrationManager::STATE_REGISTERED_ACTIVE, m_manager.GetRegistrationState());
    EXPECT_EQ(1u, Posted<Msg::CLoginActivatedEvent>().size());
    ASSERT_EQ(1u, Posted<Msg::CLoginStatusEvent>().size());
    EXPECT_FALSE(Posted<Msg::CLoginStatusEvent>()[0]->inactive);

    // A visiting user is logged off instead, at once or after the call.
    SetInt(Config::Param::VisitingUserMode, 2);
    ClearPosted();
    RegistrationStateChange(1, -1, false, 0);
    EXPECT_EQ(1u, Posted<Msg::CLogoffRequest>().size());
    EXPECT_EQ(CRegistrationManager::STATE_REGISTERED_ACTIVE, m_manager.GetRegistrationState());

    ClearPosted();
    Msg::CCallStateActiveEvent active;
    Deliver(active);
    RegistrationStateChange(1, -1, true, 0);
    EXPECT_TRUE(Posted<Msg::CLogoffRequest>().empty());
    Msg::CCallStateIdleEvent idle;
    Deliver(idle);
    EXPECT_EQ(1u, Posted<Msg::CLogoffRequest>().size());
}

TEST_F(RegistrationManagerTest, TheInactivityTimeOutLogsOffOnceTheCallsAreOver)
{
    Initialize();
    Msg::CBaseMessage timeout;
    timeout.category = Msg::MSG_CATEGORY_TIMER;
    timeout.typeId = CRegistrationManager::INACTIVITY_TIMER_ID;
    Deliver(timeout);
    EXPECT_TRUE(Posted<Msg::CLogoffRequest>().empty()) << "nothing to log off from while unregistered";

    Register();
    Deliver(timeout);
    EXPECT_EQ(1u, Posted<Msg::CLogoffRequest>().size());

    ClearPosted();
    Msg::CCallStateActiveEvent active;
    Deliver(active);
    Deliver(timeout);
    EXPECT_TRUE(Posted<Msg::CLogoffRequest>().empty());
    Msg::CCallStateIdleEvent idle;
    Deliver(idle);
    EXPECT_EQ(1u, Posted<Msg::CLogoffRequest>().size());
    Deliver(idle);
    EXPECT_EQ(1u, Posted<Msg::CLogoffRequest>().size()) << "once";
}

TEST_F(RegistrationManagerTest, ATerminatedContactRegistersAgainStopsOrLogsOff)
{
    const struct {
        const char* name;
        int32_t contactEvent;
        bool allIdle;
        bool callsHere;
        int32_t state;
        bool reregisters;
        bool logoffNow;
        bool logoffAfterCall;
    } cases[] = {
        {"probation", 6, true, false, 0, false, false, false},
        {"expired", 4, true, false, 4, true, false, false},
        {"deactivated", 5, true, false, 4, true, false, false},
        {"rejected, no calls", 3, true, false, 5, false, true, false},
        {"rejected, a call here", 3, false, true, 5, false, false, true},
        {"rejected, a call elsewhere", 3, false, false, 5, false, false, false},
    };
    Initialize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        m_manager.SetCallStateIdle(!c.callsHere);
        Register();
        m_host.allIdle = c.allIdle;
        m_signal.calls.clear();
        RegistrationStateChange(2, c.contactEvent);
        EXPECT_EQ(c.state, m_manager.GetRegistrationState());
        EXPECT_EQ(c.reregisters, m_signal.Called("StartRegistration"));
        const auto logoffs = Posted<Msg::CLogoffRequest>();
        ASSERT_EQ(c.logoffNow ? 1u : 0u, logoffs.size());
        if (c.logoffNow) {
            EXPECT_TRUE(logoffs[0]->unregistered);
        }
        Msg::CCallStateIdleEvent idle;
        Deliver(idle);
        ASSERT_EQ((c.logoffNow || c.logoffAfterCall) ? 1u : 0u, Posted<Msg::CLogoffRequest>().size());
        if (c.logoffAfterCall) {
            EXPECT_TRUE(Posted<Msg::CLogoffRequest>()[0]->unregistered);
        }
    }
}

TEST_F(RegistrationManagerTest, SocketEventsConnectRegisterOrFail)
{
    Initialize();
    m_signal.answers["Discover"] = 2;
    EXPECT_EQ(0, m_manager.StartRegistration());
    EXPECT_EQ(CRegistrationManager::STATE_CONNECTING, m_manager.GetRegistrationState());
    EXPECT_FALSE(m_signal.Called("StartRegistration"));

    Msg::CSocketConnectionEvent event;
    event.eventType = 4;
    Deliver(event);
    EXPECT_EQ(std::vector<int>{Msg::eMSG_SOCKET_CONNECTION_EVENT}, m_signal.fastResponses);
    EXPECT_EQ(CRegistrationManager::STATE_CONNECTING, m_manager.GetRegistrationState());

    m_signal.answers["StartRegistration"] = CRegistrationManager::RESULT_REGISTRATION_IN_PROGRESS;
    event.eventType = 0;
    Deliver(event);
    EXPECT_EQ(2u, m_signal.fastResponses.size());
    EXPECT_EQ(std::vector<bool>{true}, m_host.connected);
    EXPECT_EQ(CRegistrationManager::STATE_REGISTERING, m_manager.GetRegistrationState());

    for (int32_t failure : {2, 3}) {
        SCOPED_TRACE(failure);
        m_signal.calls.clear();
        event.eventType = failure;
        Deliver(event);
        EXPECT_EQ(CRegistrationManager::STATE_UNREGISTERED, m_manager.GetRegistrationState());
        EXPECT_TRUE(m_signal.Called("StopOutboundNetworkServices"));
        EXPECT_TRUE(NextAttempt().IsActive());
    }

    // Discovery without a server left tells the master.
    m_signal.answers["Discover"] = 8;
    ClearPosted();
    EXPECT_EQ(1, m_manager.StartRegistration());
    ASSERT_EQ(1u, Posted<Msg::CAvailableServersListEmptyEvent>().size());
    EXPECT_EQ(kId, Posted<Msg::CAvailableServersListEmptyEvent>()[0]->targetId);
}

TEST_F(RegistrationManagerTest, ResponseTimeOutRedirectAndValidationErrorReachTheMaster)
{
    Initialize();
    StartRegistering();
    ClearPosted();
    ASSERT_LT(0, Expire(CRegistrationManager::REGISTRATION_RESPONSE_TIMER_ID));
    EXPECT_EQ(CRegistrationManager::STATE_UNREGISTERED, m_manager.GetRegistrationState());
    EXPECT_EQ(1u, Posted<Msg::CSignalTransactionTimeoutEvent>().size());
    ASSERT_TRUE(NextAttempt().IsActive());
    EXPECT_GE(NextAttempt().GetTimeout(), 30000u);
    EXPECT_LE(NextAttempt().GetTimeout(), 53940u);

    StartRegistering();
    ClearPosted();
    Msg::CSignalRegisterRedirectEvent redirect;
    redirect.responseCode = 302;
    redirect.registrar = L"sip:registrar.corp.test";
    redirect.contacts.Add(L"sip:192.0.2.50:5060");
    Deliver(redirect);
    EXPECT_EQ(CRegistrationManager::STATE_CONNECTED, m_manager.GetRegistrationState());
    EXPECT_FALSE(m_manager.GetResponseTimer().IsActive());
    const auto redirects = Posted<Msg::CSMRedirectRequest>();
    ASSERT_EQ(1u, redirects.size());
    EXPECT_EQ(302, redirects[0]->returnCode);
    EXPECT_EQ(L"sip:registrar.corp.test", redirects[0]->registrar);
    ASSERT_EQ(1u, redirects[0]->contacts.GetSize());
    ASSERT_NE(nullptr, LoginCompletion());
    EXPECT_EQ(30, LoginCompletion()->returnCode);
    EXPECT_FALSE(LoginCompletion()->fatalError);

    Msg::CSignalValidationErrorEvent validation;
    validation.validationError = 7;
    Deliver(validation);
    ASSERT_EQ(1u, Posted<Msg::CValidationErrorEvent>().size());
    EXPECT_EQ(7, Posted<Msg::CValidationErrorEvent>()[0]->errorCode);
}

// Terminate disarms the response timer of a REGISTER in flight, and a
// time-out already on its way finds the manager deaf: no retry, no report.
TEST_F(RegistrationManagerTest, NoResponseTimeOutAfterTerminate)
{
    Initialize();
    StartRegistering();
    ASSERT_TRUE(m_manager.GetResponseTimer().IsActive());
    ClearPosted();
    EXPECT_TRUE(m_manager.Terminate());
    EXPECT_FALSE(m_manager.GetResponseTimer().IsActive());
    EXPECT_EQ(-1, Expire(CRegistrationManager::REGISTRATION_RESPONSE_TIMER_ID, 1000));

    Msg::CTimerMessage late;
    late.Init(CRegistrationManager::REGISTRATION_RESPONSE_TIMER_ID, m_clock.ListenerId(), 1000,
              L"Registration Response Timer", kId);
    Deliver(late);
    EXPECT_EQ(CRegistrationManager::STATE_REGISTERING, m_manager.GetRegistrationState());
    EXPECT_FALSE(NextAttempt().IsActive());
    EXPECT_TRUE(PostedMessages().empty());
}

TEST_F(RegistrationManagerTest, LoginStatusRequestIsAnsweredWithTheRegistrationState)
{
    Initialize();
    Register();
    RegistrationStateChange(1, -1, true, 2);
    ClearPosted();
    Msg::CLoginStatusRequest request;
    request.clientId = 9;
    request.requestId = 77;
    Deliver(request);
    const auto responses = Posted<Msg::CLoginStatusResponse>();
    ASSERT_EQ(1u, responses.size());
    EXPECT_EQ(77u, responses[0]->requestId);
    EXPECT_EQ(9u, responses[0]->clientId);
    EXPECT_TRUE(responses[0]->registered);
    EXPECT_TRUE(responses[0]->inactive);
    EXPECT_TRUE(responses[0]->multipleContactsRegistered);
    EXPECT_EQ(2, responses[0]->countMultipleContactsRegistered);
    EXPECT_EQ(L"alice@corp.test", responses[0]->userName);
}

} // namespace regmgrtest
