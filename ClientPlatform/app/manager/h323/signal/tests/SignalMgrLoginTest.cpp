// The signal manager's login and logoff flows over a registration
// controller of the test's own: the checks of the login data, the queue of
// two, a logoff during a login, the answers and the login status events of
// the controller's reports; the settings the station takes from a settings
// request and a thrown custom event.
#include "manager/h323/signal/tests/SignalMgrFixture.h"

#include "message/ApplicationMessages.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/SettingsMessages.h"

namespace {

using signaltest::CH323SignalMgr;

using SignalMgrLoginTest = signaltest::CSignalMgrFixture;

// Initialize is left out on purpose. The refusal shows only as a status event with registered
// false and code 31; no CLoginResponse is sent and the registration is never asked to start.
TEST_F(SignalMgrLoginTest, ALoginBeforeInitializeBroadcastsStatus31AndIsNotAnswered)
{
    Send(Login(L"1000"));
    EXPECT_TRUE(LoginAnswers().empty());
    EXPECT_EQ(Statuses(), (std::vector<std::pair<bool, int>>{{false, 31}}));
    EXPECT_TRUE(registration->calls.empty());
}

// One login attempt with its settings. A non-zero result is expected twice, as the code of the
// answer and as the code of the status event.
struct SLoginCheck {
    const wchar_t* user;
    const wchar_t* password;
    int mode;
    const wchar_t* telecommuter;
    int region; // -1: none given
    int result; // 0: the registration starts
};

TEST_F(SignalMgrLoginTest, TheLoginDataAreCheckedBeforeTheRegistrationStarts)
{
    // The user may start with a hyphen but hold no letter or point: "-12" starts, "12a" and "12.5"
    // give 45. The telecommuter rows use mode 3, where "12345#" passes, while an empty number, one
    // with a hyphen inside and one of 25 digits give 14; a number equal to the user's own
    // extension gives 22008. For the region, 0 and 251 fall outside and 250 is still accepted.
    const SLoginCheck cases[] = {
        {L"", L"pw", 1, L"", -1, 14},
        {L"1000", L"", 1, L"", -1, 14},
        {L"12a", L"pw", 1, L"", -1, 45},
        {L"12.5", L"pw", 1, L"", -1, 45},
        {L"-12", L"pw", 1, L"", -1, 0},
        {L"1000", L"pw", 3, L"12345#", -1, 0},
        {L"1000", L"pw", 3, L"12-34", -1, 14},
        {L"1000", L"pw", 3, L"1234567890123456789012345", -1, 14},
        {L"1000", L"pw", 3, L"1000", -1, 22008},
        {L"1000", L"pw", 3, L"", -1, 14},
        {L"1000", L"pw", 1, L"", 0, 14},
        {L"1000", L"pw", 1, L"", 251, 14},
        {L"1000", L"pw", 1, L"", 250, 0},
    };
    // One manager serves all the rows, so each row has to leave it logged off for the next.
    ASSERT_EQ(manager->Initialize(), 0);
    for (const SLoginCheck& c : cases) {
        SCOPED_TRACE(std::string(c.user, c.user + wcslen(c.user)) + " mode " + std::to_string(c.mode) + " region " +
                     std::to_string(c.region));
        bus.Clear();
        registration->calls.clear();
        Set(Config::Param::LoginMode, std::to_wstring(c.mode).c_str());
        Set(Config::Param::TelecommuteNumber, c.telecommuter);
        // Emptied so that no number kept from an earlier row can stand in for the one just
        // configured.
        manager->H323Config().telecommuterNumber = L"";
        Msg::CLoginRequest login = Login(c.user, c.password);
        // With -1 the field stays unset, which is not the same as region 0: an unset region
        // passes, a region of 0 is refused with 14.
        if (c.region >= 0)
            login.networkRegion.Set(c.region);
        Send(login);
        if (c.result == 0) {
            EXPECT_EQ(registration->calls,
                      std::vector<std::string>{"start " + std::string(c.user, c.user + wcslen(c.user))});
            Report(3, 0);
            EXPECT_EQ(LoginAnswers(), std::vector<int>{0});
            // Logs off again after a login that worked. Without it the next row would meet a
            // manager that is already logged in.
            Send(Msg::CLogoffRequest());
            Report(6, 0);
        } else {
            // A refused login never reaches the registration, so there is nothing to cancel or to
            // log off after these rows.
            EXPECT_TRUE(registration->calls.empty());
            EXPECT_EQ(LoginAnswers(), std::vector<int>{c.result});
            EXPECT_EQ(Statuses(), (std::vector<std::pair<bool, int>>{{false, c.result}}));
        }
    }
}

// The address from SetUp is replaced before Initialize. The login is then answered with 35 without
// any attempt to register, although its user and password would pass the checks.
TEST_F(SignalMgrLoginTest, AServerListOfOnlyUnsetAddressesAnswers35)
{
    Set(Config::Param::SipControllerList, L"0.0.0.0");
    ASSERT_EQ(manager->Initialize(), 0);
    Send(Login(L"1000"));
    EXPECT_EQ(LoginAnswers(), std::vector<int>{35});
    EXPECT_TRUE(registration->calls.empty());
}

// The manager holds one login in progress and one waiting. Request 3 finds both places taken and
// is answered before requests 1 and 2, so the answers come in the order 3, 1, 2.
TEST_F(SignalMgrLoginTest, TwoRequestsQueueAndAThirdIsAnsweredAtOnceWith1)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Send(Login(L"1000", L"pw", 1));
    Send(Login(L"1001", L"pw", 2));
    Send(Login(L"1002", L"pw", 3));
    ASSERT_EQ(bus.Of<Msg::CLoginResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CLoginResponse>()[0]->requestId, 3u);
    EXPECT_EQ(bus.Of<Msg::CLoginResponse>()[0]->statusCode, 1u);
    // Only the login in progress has reached the registration; request 2 is held inside the
    // manager.
    EXPECT_EQ(registration->calls, std::vector<std::string>{"start 1000"});

    // The first completes; the second starts only then.
    Report(3, 0);
    // The second start happens within the report that completes the first login; no further
    // message is needed to set it off.
    EXPECT_EQ(registration->calls, (std::vector<std::string>{"start 1000", "start 1001"}));
    Report(4, 400);
    const auto answers = bus.Of<Msg::CLoginResponse>();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[1]->requestId, 1u);
    EXPECT_EQ(answers[1]->statusCode, 0u);
    EXPECT_EQ(answers[2]->requestId, 2u);
    EXPECT_EQ(answers[2]->statusCode, 400u);
    // Only two events for three requests: the login turned away by the full queue is answered but
    // does not change the login status.
    EXPECT_EQ(Statuses(), (std::vector<std::pair<bool, int>>{{true, 0}, {false, 400}}));
}

// The registration was started but never completed, so it is cancelled rather than unregistered.
// No report is played back: both requests are finished within the logoff itself.
TEST_F(SignalMgrLoginTest, ALogoffDuringALoginCancelsItAndAnswersTheLoginWith1First)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Send(Login(L"1000"));
    Send(Msg::CLogoffRequest());
    EXPECT_EQ(registration->calls, (std::vector<std::string>{"start 1000", "cancel"}));
    EXPECT_EQ(LoginAnswers(), std::vector<int>{1});
    // Neither logged in nor registering any more: answered 0, status 19.
    EXPECT_EQ(LogoffAnswers(), std::vector<int>{0});
    // The two kinds of answer are read separately, so it is the events that show the order: the
    // login's end with 1 comes before the logoff's 19.
    EXPECT_EQ(Statuses(), (std::vector<std::pair<bool, int>>{{false, 1}, {false, 19}}));
    EXPECT_EQ(bus.Of<Msg::CLogoffStartedEvent>().size(), 1u);
}

TEST_F(SignalMgrLoginTest, LogoffResultsAnswerAndSetTheLoginState)
{
    // The reported result, the code the logoff is answered with and whether the manager counts as
    // logged in afterwards.
    struct SLogoffCase {
        int report;
        int answer; // -1: none
        bool loggedIn;
    };
    // Results 0 and 43 end the login, while 4 and 42 are failures that leave the user logged in.
    // 408 ends the login too but gives the request no answer.
    const SLogoffCase cases[] = {{0, 0, false}, {43, 0, false}, {4, 4, true}, {42, 42, true}, {408, -1, false}};
    ASSERT_EQ(manager->Initialize(), 0);
    for (const SLogoffCase& c : cases) {
        SCOPED_TRACE(c.report);
        // Logs in only where the row before ended the login. After the rows with 4 and 42 the
        // login still stands, so the rows with 42 and 408 go on with it.
        if (!manager->IsLoggedIn()) {
            Send(Login(L"1000"));
            Report(3, 0);
        }
        ASSERT_TRUE(manager->IsLoggedIn());
        bus.Clear();
        registration->calls.clear();
        Send(Msg::CLogoffRequest());
        EXPECT_EQ(registration->calls, std::vector<std::string>{"unregister forced"});
        // 408 comes as the parameter of report 6, the other results as that of report 8.
        Report(c.report == 408 ? 6 : 8, c.report);
        EXPECT_EQ(LogoffAnswers(), c.answer < 0 ? std::vector<int>{} : std::vector<int>{c.answer});
        EXPECT_EQ(manager->IsLoggedIn(), c.loggedIn);
        // The event carries the reported code unchanged, and its flag follows the login state:
        // result 4 gives {true, 4}, result 43 gives {false, 43}.
        EXPECT_EQ(Statuses(), (std::vector<std::pair<bool, int>>{{c.loggedIn, c.report}}));
    }
}

// Needs a live call in the call manager, so the test creates one and sets it to connected instead
// of signalling one.
TEST_F(SignalMgrLoginTest, ALogoffDuringACallIsRefusedWith42UnlessForced)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Send(Login(L"1000"));
    Report(3, 0);
    ASSERT_TRUE(manager->IsLoggedIn());
    {
        // The call list is changed under the station's lock, as the controller's reports are
        // delivered. The block gives the lock back before the logoffs are sent.
        com::qelto::sip::ZHSyncLockGuard lock(manager->SignalLock());
        H323Control::CH323CallMgr& calls = manager->CallController()->GetCallMgr();
        H323Control::CH323Call* call = calls.CreateCall(7);
        ASSERT_NE(call, nullptr);
        calls.SetCallState(call->m_nCallIndex, H323Control::eCALLSTATE_CONNECTED);
    }
    struct SCallLogoff {
        bool force;
        std::vector<std::string> calls;
        std::vector<int> answers;
    };
    // Unforced, the logoff is answered 42 and the registration hears nothing. Forced, the
    // unregistration goes out but no report follows, so there is no answer yet and the login still
    // stands. The forced row comes last because it leaves that logoff open.
    const SCallLogoff cases[] = {{false, {}, {42}}, {true, {"unregister forced"}, {}}};
    for (const SCallLogoff& c : cases) {
        SCOPED_TRACE(c.force);
        bus.Clear();
        registration->calls.clear();
        Msg::CLogoffRequest logoff;
        logoff.forceLogoff = c.force;
        Send(logoff);
        EXPECT_EQ(registration->calls, c.calls);
        EXPECT_EQ(LogoffAnswers(), c.answers);
        EXPECT_TRUE(manager->IsLoggedIn());
    }
}

// No login request is sent here: the reports alone move the login and recovery state. The bus is
// not cleared until the last step, so the checks before it count everything since Initialize.
TEST_F(SignalMgrLoginTest, StatusReportsBecomeLoginAndRecoveryEvents)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Report(1, 0);
    EXPECT_EQ(bus.Of<Msg::CLoginStartedEvent>().size(), 1u);
    Report(0, 0);
    Report(2, 0);
    const auto progress = bus.Of<Msg::CLinkRecoveryProgressEvent>();
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0]->statusCode, 26);
    EXPECT_EQ(progress[1]->statusCode, 29);
    EXPECT_TRUE(progress[1]->visualAlert);

    // Makes the manager logged in although no login was asked for; its event carries 409, not the
    // 0 of a completed login request.
    Report(24, 0);
    EXPECT_TRUE(manager->IsLoggedIn());
    Report(23, 0);
    EXPECT_TRUE(manager->IsLinkRecoveryInProgress());
    EXPECT_TRUE(manager->IsLoggedIn()) << "report 23 changes no flag of the login";
    const auto custom = bus.Of<Msg::CCustomEvent>();
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(custom[0]->eventName, L"tts_CONNECTION_RECOVERY");
    // Report 23 sends registered false with 29 while IsLoggedIn stays true, so during recovery the
    // event and the manager's own flag differ.
    EXPECT_EQ(Statuses(), (std::vector<std::pair<bool, int>>{{true, 409}, {false, 29}}));

    bus.Clear();
    // Unlike report 23, this one does end the login, and its event passes on the parameter 408.
    Report(7, 408);
    EXPECT_FALSE(manager->IsLoggedIn());
    EXPECT_EQ(Statuses(), (std::vector<std::pair<bool, int>>{{false, 408}}));
}

// The login has been answered by report 3, so the later 400 belongs to no request. With a login
// pending the same report would be that login's answer, as in the test of the queue.
TEST_F(SignalMgrLoginTest, Result400DuringRecoveryWithoutAPendingLoginPostsAForcedRelogin)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Send(Login(L"1000"));
    Report(3, 0);
    // Puts the manager into link recovery, which report 4 has to find in progress for the relogin
    // to be posted.
    Report(10, 0);
    ASSERT_TRUE(manager->IsLinkRecoveryInProgress());
    bus.Clear();
    Report(4, 400);
    // Send goes directly to the manager and not over the bus, so a login request found here was
    // posted by the manager. It carries the user name of the earlier login.
    const auto relogins = bus.Of<Msg::CLoginRequest>();
    ASSERT_EQ(relogins.size(), 1u);
    EXPECT_EQ(relogins[0]->username, L"1000");
    EXPECT_TRUE(relogins[0]->forceLogin);
    EXPECT_FALSE(manager->IsLinkRecoveryInProgress());
}

// The same request is sent twice, before and during recovery, to show that only the recovery state
// changes who handles it.
TEST_F(SignalMgrLoginTest, AnEndSessionDuringLinkRecoveryEndsTheCallAndIsAnsweredTwice)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Msg::CEndSessionRequest end;
    end.connectionId = 5;
    Send(end);
    EXPECT_TRUE(bus.Of<Msg::CEndSessionResponse>().empty()) << "outside recovery it is the call controller's";
    Report(10, 0);
    Send(end);
    // The list was never cleared, so the single entry also shows that the request sent before the
    // recovery did not reach EndCall.
    EXPECT_EQ(registration->calls, std::vector<std::string>{"end call"});
    const auto answers = bus.Of<Msg::CEndSessionResponse>();
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& answer : answers) {
        EXPECT_EQ(answer->statusCode, 0u);
        EXPECT_EQ(answer->connectionId, 5);
    }
}

// With no login there is nothing to unregister, so the shutdown is answered at once. A logoff
// answer with 0 appears as well, although no logoff was requested.
TEST_F(SignalMgrLoginTest, AShutdownWhenNotLoggedInIsAnsweredWithoutALogoff)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Msg::CShutdownRequest shutdown;
    Send(shutdown);
    EXPECT_EQ(bus.Of<Msg::CShutdownResponse>().size(), 1u);
    EXPECT_EQ(LogoffAnswers(), std::vector<int>{0});
    EXPECT_TRUE(registration->calls.empty());
}

TEST_F(SignalMgrLoginTest, ASettingsRequestSetsTheLoginModeTheNextLoginUsesAndIsNotAnswered)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Msg::CSetSettingsRequest settings;
    // Fills either the text or the number of the parameter, never both: a null text selects the
    // number. The parameter is named through the configuration, since the request identifies
    // settings by name.
    const auto add = [&](int32_t id, const wchar_t* text, int number) {
        CParameter parameter;
        parameter.name = m_config.GetParameterName(id);
        if (text != nullptr)
            parameter.value.stringValue.Set(text);
        else
            parameter.value.intValue.Set(number);
        settings.data.Add(parameter);
    };
    add(Config::Param::LoginMode, nullptr, 2);
    add(Config::Param::TelecommuteNumber, L"12345#", 0);
    add(Config::Param::SipControllerList, L"127.0.0.9", 0);
    add(Config::Param::EnablePresence, L"1", 0); // not the station's
    Send(settings);
    EXPECT_EQ(manager->H323Config().loginMode, 2);
    EXPECT_EQ(manager->H323Config().rawTelecommuteNumber, Utils::CStringW(L"12345#"));
    // No dialing rules are set in this test, so the number to dial equals the raw one, with its #
    // kept.
    EXPECT_EQ(manager->H323Config().telecommuterNumber, Utils::CStringW(L"12345#"));
    // The server list is written back to the configuration, where SetUp had put 127.0.0.1.
    EXPECT_EQ(m_config.GetStringValue(Config::Param::SipControllerList, L""), Utils::CStringW(L"127.0.0.9"));
    EXPECT_TRUE(bus.Of<Msg::CSetSettingsResponse>().empty());
    // The login must not undo the request: mode 2 has to survive it although SetUp configured mode
    // 1.
    Send(Login(L"1000"));
    EXPECT_EQ(registration->calls, std::vector<std::string>{"start 1000"});
    EXPECT_EQ(manager->H323Config().loginMode, 2) << "the configured mode 1 would be read again";
}

// The request gets two answers, each with 0, but the event itself goes out once, with the name and
// the single property as they were given.
TEST_F(SignalMgrLoginTest, AThrownCustomEventIsAnsweredTwiceAndBroadcastWithItsProperties)
{
    ASSERT_EQ(manager->Initialize(), 0);
    Msg::CThrowCustomEventRequest thrown;
    thrown.eventName = L"agentNote";
    CSingleProperty property;
    property.name = L"text";
    property.value = L"back in 5";
    thrown.eventData.Add(property);
    Send(thrown);
    const auto answers = bus.Of<Msg::CThrowCustomEventResponse>();
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& answer : answers)
        EXPECT_EQ(answer->statusCode, 0u);
    const auto events = bus.Of<Msg::CCustomEvent>();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->eventName, Utils::CStringW(L"agentNote"));
    ASSERT_EQ(events[0]->eventData.GetCount(), 1u);
    EXPECT_EQ(events[0]->eventData.GetAt(0)->name, Utils::CStringW(L"text"));
    EXPECT_EQ(events[0]->eventData.GetAt(0)->value, Utils::CStringW(L"back in 5"));
}

} // namespace
