// The station sign-in through the real core adaptor: the login request's
// fields, the retries with the stored password, the login status codes, the
// signaling-service states, the cancel and the listeners.
#include "ExtensionTesting.h"

#include "message/CallMiscMessages.h"
#include "message/SettingsMessages.h"

#include <QSignalSpy>

namespace ExtensionTest {
namespace {

// Both environments are registered while the globals are initialized, before any test runs.
// GoogleTest owns them, sets them up in this order and tears them down in reverse, so the log
// folder is there before the settings.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_settings = testing::AddGlobalTestEnvironment(new FeatureTest::SettingsEnvironment);

using FeatureTest::kH323;
using FeatureTest::kSip;
using FeatureTest::Narrow;

// Keeps the order in which the bus captured the requests. Comparing the whole vector therefore
// fails on a wrong order and on an extra request, not just on a missing one.
std::vector<int> RequestTypes(const TestBus::BusCapture& bus)
{
    std::vector<int> types;
    for (const auto& request : bus.Of<Msg::CBaseRequest>())
        types.push_back(request->typeId);
    return types;
}

// Scrambles a copy in place with the routine from Utils, so a comparison with a sent password
// relies on equal text scrambling to equal output.
std::string Scrambled(const char* text)
{
    Utils::CStringW scrambled = ToCString(text);
    Utils::ScrambleText(scrambled);
    return Narrow(scrambled);
}

// Only mode 3 together with H.323 puts request 361 in front of login request 11. Mode 3 with SIP
// and mode 2 with H.323 send the login alone, so neither value is enough by itself.
TEST_F(ExtensionControllerTest, LoginRequestFieldsAndTheTelecommuterSettingFirstInH323)
{
    struct Case {
        int mode;
        int signaling;
        std::vector<int> types;
    };
    const Case cases[] = {{1, kSip, {11}}, {3, kSip, {11}}, {3, kH323, {361, 11}}, {2, kH323, {11}}};
    TestConfig::ScopedParameter number{170, L"5551234"};
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure message: mode 3 shows as 30 plus the
        // signaling value.
        SCOPED_TRACE(c.mode * 10 + c.signaling);
        TestConfig::ScopedParameter mode{169, c.mode};
        TestConfig::ScopedParameter signaling{1, c.signaling};
        // The capture grows across cases. Without the clear, the second case would find two logins
        // and fail the size check.
        bus.Clear();
        controller->Login("4001", kStationSecret, "digest", true);
        EXPECT_EQ(RequestTypes(bus), c.types);
        const auto logins = Sent<Msg::CLoginRequest>();
        // Stops the test before front() would be called on an empty vector.
        ASSERT_EQ(logins.size(), 1u);
        const Msg::CLoginRequest& login = *logins.front();
        EXPECT_EQ(login.targetId, -2);
        EXPECT_EQ(Narrow(login.username), "4001");
        EXPECT_EQ(Narrow(login.password), Scrambled(kStationSecret));
        // The comparison above would also hold if scrambling left the text unchanged. This line
        // rules that out.
        EXPECT_NE(Narrow(login.password), kStationSecret);
        EXPECT_EQ(Narrow(login.HA1Password), "digest");
        EXPECT_TRUE(login.forceLogin);
        ASSERT_TRUE(login.productId.IsSet());
        EXPECT_EQ(Narrow(login.productId.Get()), "IP_Phone");
        ASSERT_TRUE(login.productVersion.IsSet());
        EXPECT_EQ(Narrow(login.productVersion.Get()), "2.0626");
        EXPECT_EQ(login.profileId, -1);
        EXPECT_FALSE(login.userId.IsSet());
        const auto settings = Sent<Msg::CSetSettingsRequest>();
        // Two expected types mark the case with the setting, which must carry exactly one
        // parameter, the number from setting 170.
        if (c.types.size() == 2) {
            ASSERT_EQ(settings.size(), 1u);
            ASSERT_EQ(settings.front()->data.GetSize(), 1u);
            const CParameter& parameter = *settings.front()->data.GetAt(0);
            EXPECT_EQ(Narrow(parameter.name), "TelecommuteNumber");
            ASSERT_TRUE(parameter.value.stringValue.IsSet());
            EXPECT_EQ(Narrow(parameter.value.stringValue.Get()), "5551234");
        }
    }
    // The service calls are not taken inside the loop, so the four cases add up to one attempt
    // each.
    EXPECT_EQ(services.calls.Count("LoginAttempt(0)"), 4);
}

// The call server's auto-answer support requirement (744) goes to the
// core's EnableAutoAnswerSupport (630) at each sign-in.
TEST_F(ExtensionControllerTest, TheAutoAnswerRequirementReachesTheCoreAtTheSignIn)
{
    // Declared outside the loop so that the value written by one sign-in is still there for the
    // next. It starts at 0, the first pass must raise it to 1 and the second must bring it back to
    // 0, so both directions are real changes.
    TestConfig::ScopedParameter coreValue{630, 0};
    for (const int required : {1, 0}) {
        TestConfig::ScopedParameter requirement{744, required};
        controller->Login("4001", "typed", "", false);
        EXPECT_EQ(Config::CConfigurationManager::GetInstance()->GetIntValue(630, -1), required);
    }
}

// The limit counts sign-ins in total, not extra ones, and the first is sent even at 0. With limit
// 3, the first two 500 responses each cause another login and the third is reported to the
// listener.
TEST_F(ExtensionControllerTest, FailedSignInsAreRetriedWithTheStoredPasswordUpToTheLimit)
{
    TestConfig::ScopedParameter user{kStationUser, L"4002"};
    struct Case {
        int limit;
        size_t logins;
    };
    for (const Case c : {Case{0, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.limit);
        TestConfig::ScopedParameter limit{kRetryLimit, c.limit};
        bus.Clear();
        listener.calls.Take();
        controller->Login("4002", "typed", "", false);
        // Delivers one failure for each expected login. The last one must produce the report
        // instead of a request.
        for (size_t attempt = 1; attempt < c.logins + 1; ++attempt) {
            Deliver(LoginResponse(500));
        }
        const auto logins = Sent<Msg::CLoginRequest>();
        ASSERT_EQ(logins.size(), c.logins);
        // Starts at 1 because the first login carries the typed password. The retries must carry
        // the stored one and must not force the login.
        for (size_t i = 1; i < logins.size(); ++i) {
            EXPECT_EQ(Narrow(logins[i]->username), "4002");
            EXPECT_EQ(Narrow(logins[i]->password), Scrambled(kStationSecret));
            EXPECT_FALSE(logins[i]->forceLogin);
        }
        EXPECT_EQ(listener.calls.Take(), Record{"OperationFailed(1,500)"});
    }
}

// A limit of 3 leaves room for retries, so it is the code and not the limit that ends the sign-in
// here.
TEST_F(ExtensionControllerTest, FinalSignInFailuresAreNotRetried)
{
    TestConfig::ScopedParameter limit{kRetryLimit, 3};
    for (unsigned code : {400u, 401u, 403u, 21000u, 21001u, 21002u, 22017u}) {
        SCOPED_TRACE(code);
        controller->Login("4002", "typed", "", false);
        // Cleared after Login, so the first request does not count and anything captured later
        // would be a retry.
        bus.Clear();
        Deliver(LoginResponse(code));
        EXPECT_TRUE(Sent<Msg::CLoginRequest>().empty());
        EXPECT_EQ(listener.calls.Take(), Record{"OperationFailed(1," + std::to_string(code) + ")"});
    }
}

// The same four codes give operation 1 when they come in a login response. In a login status each
// has its own operation, for example 403 becomes OperationFailed(6,403), and 403 alone also sends
// a logoff.
TEST_F(ExtensionControllerTest, LoginStatusCodesBecomeTheirOperations)
{
    struct Case {
        int code;
        int operation;
        bool logoff;
    };
    for (const Case c : {Case{21001, 4, false}, Case{21002, 7, false}, Case{21000, 5, false}, Case{403, 6, true}}) {
        SCOPED_TRACE(c.code);
        bus.Clear();
        Deliver(LoginStatus(false, c.code));
        EXPECT_EQ(listener.calls.Take(),
                  Record{"OperationFailed(" + std::to_string(c.operation) + "," + std::to_string(c.code) + ")"});
        const auto logoffs = Sent<Msg::CLogoffRequest>();
        ASSERT_EQ(logoffs.size(), c.logoff ? 1u : 0u);
        if (c.logoff) {
            EXPECT_TRUE(logoffs.front()->forceLogoff);
            EXPECT_TRUE(logoffs.front()->userLogoff);
            EXPECT_FALSE(logoffs.front()->unregistered);
        }
    }
}

// Both phones are reported as registered. The unknown one additionally cancels the agent login,
// logs the extension out and raises the wrong-station message.
TEST_F(ExtensionControllerTest, H323RegistrationFromAnUnknownDeskPhoneIsTheWrongStation)
{
    TestConfig::ScopedParameter signaling{1, kH323};
    QSignalSpy wrongStation(hub, &WEQAUserInterfaceController::showWrongStationMessage);
    struct Case {
        const wchar_t* phone;
        Record services;
    };
    for (const Case& c : {Case{L"QD9611", {}}, Case{L"XY-100", {"CancelAgentLogin", "ExtensionLogout"}}}) {
        SCOPED_TRACE(Narrow(c.phone));
        wrongStation.clear();
        controller->Login("4001", "typed", "", false);
        // Drops what Login itself recorded, such as its LoginAttempt, so that the check below sees
        // only the calls caused by the status.
        services.calls.Take();
        Deliver(LoginStatus(true, 409, c.phone));
        EXPECT_EQ(listener.calls.Take(), Record{"ExtensionRegistered"});
        EXPECT_EQ(services.calls.Take(), c.services);
        // When the message is expected, the wait ends as soon as it arrives. When it is not, the
        // full 50 ms must pass without it and the wait returns false.
        EXPECT_EQ(QTest::qWaitFor([&] { return !wrongStation.isEmpty(); }, c.services.empty() ? 50 : 5000),
                  !c.services.empty());
        // Signed in: a later success response changes nothing.
        Deliver(LoginResponse(0));
        EXPECT_TRUE(listener.calls.Take().empty());
    }
}

// One sequence in which each step builds on the state left by the one before, so the steps cannot
// be reordered freely. The retry limit of 0 makes the failed attempt reach the listener at once.
TEST_F(ExtensionControllerTest, SignalingServiceStates)
{
    TestConfig::ScopedParameter limit{kRetryLimit, 0};
    services.loggedIn = 1;
    // Acquiring during a sign-in is a failed attempt; without one nothing.
    Deliver(ServiceStatus(1));
    EXPECT_TRUE(listener.calls.Take().empty());
    controller->Login("4001", "typed", "", false);
    Deliver(ServiceStatus(1));
    EXPECT_EQ(listener.calls.Take(), Record{"OperationFailed(1,1)"});
    // Emptied before the unavailable status, so the later check for a lone SetRecoveryFlag also
    // proves that this status made no service call.
    services.calls.Take();
    // Unavailable alone changes nothing the listeners see.
    Deliver(ServiceStatus(0));
    EXPECT_TRUE(listener.calls.Take().empty());
    // Probation while signed in: recovery.
    Deliver(ServiceStatus(2));
    EXPECT_EQ(listener.calls.Take(), Record{"ExtensionRecovery"});
    EXPECT_EQ(services.calls.Take(), Record{"SetRecoveryFlag"});
    // Available with another signaling manager ends the recovery with a
    // registration; a second available changes nothing.
    Deliver(ServiceStatus(4, 2));
    EXPECT_EQ(listener.calls.Take(), Record{"ExtensionRegistered"});
    Deliver(LoginStatus(true, 200));
    EXPECT_EQ(listener.calls.Take(), Record{"ExtensionRegistered"});
    Deliver(ServiceStatus(4, 2));
    EXPECT_TRUE(listener.calls.Take().empty());
    // Probation while signed out: nothing.
    services.loggedIn = 0;
    // The same status started a recovery above while loggedIn was 1.
    Deliver(ServiceStatus(2));
    EXPECT_TRUE(listener.calls.Take().empty());
}

// The cancel returns true and completes the logout even with nothing to cancel.
TEST_F(ExtensionControllerTest, CancelWithoutSignInSendsNothingAndReportsTheLogout)
{
    QSignalSpy logout(hub, &WEQAUserInterfaceController::StationLogoutCompleted);
    EXPECT_TRUE(controller->CancelLogin());
    EXPECT_TRUE(bus.Of<Msg::CBaseRequest>().empty());
    EXPECT_EQ(services.calls.Take(), Record{"SetStationRegistered(0)"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logout.isEmpty(); }, 5000));
    EXPECT_TRUE(logout.front().front().toBool());
}

TEST_F(ExtensionControllerTest, CancelDuringSignIn)
{
    for (int signaling : {kSip, kH323}) {
        SCOPED_TRACE(signaling);
        TestConfig::ScopedParameter protocol{1, signaling};
        controller->Login("4001", "typed", "", false);
        bus.Clear();
        EXPECT_TRUE(controller->CancelLogin());
        // The request depends on the protocol: 36 for SIP, 263 for H.323. The late success below
        // is answered with 36 under both.
        EXPECT_EQ(RequestTypes(bus), std::vector<int>{signaling == kSip ? 36 : 263});
        // The core's late success is answered with a logoff.
        bus.Clear();
        Deliver(LoginResponse(0));
        EXPECT_EQ(RequestTypes(bus), std::vector<int>{36});
    }
}

// The fixture's listener is added a second time here. A single ExtensionLogin shows that it is
// held once, and one removal is then enough, so the second finds nothing.
TEST_F(ExtensionControllerTest, ListenersAreKeptOnceAndNullIsRefused)
{
    controller->AddListener(nullptr);
    controller->AddListener(&listener);
    EXPECT_NE(Log().find("NULL pointer passed as listener"), std::string::npos);
    Deliver(Msg::CLoginStartedEvent());
    EXPECT_EQ(listener.calls.Take(), Record{"ExtensionLogin"});
    controller->RemoveListener(&listener);
    controller->RemoveListener(&listener);
    EXPECT_NE(Log().find("Listener for removal not found"), std::string::npos);
    Deliver(Msg::CLoginStartedEvent());
    EXPECT_TRUE(listener.calls.Take().empty());
}

// With mode 2, connection state 1 sends three requests in a fixed order and passes the state on to
// the hub.
TEST_F(ExtensionControllerTest, SharedControlRestoredAsksForFeaturesSessionsAndMute)
{
    TestConfig::ScopedParameter deskPhone{169, 2};
    QSignalSpy state(hub, &WEQAUserInterfaceController::SCSessionStateChanged);
    Msg::CSCConnectionStateEvent restored;
    restored.state = 1;
    Deliver(restored);
    EXPECT_EQ(RequestTypes(bus), (std::vector<int>{128, 236, 547}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isEmpty(); }, 5000));
    EXPECT_EQ(state.front().front().toInt(), 1);
}

// Status 2 while signed in puts the controller into recovery first. An H.323 cancel then sends
// nothing, where outside recovery it sends 263, while SIP still sends 36.
TEST_F(ExtensionControllerTest, H323SignInDuringRecoveryIsNotASignInInProgress)
{
    services.loggedIn = 1;
    Deliver(ServiceStatus(2));
    for (int signaling : {kH323, kSip}) {
        SCOPED_TRACE(signaling);
        TestConfig::ScopedParameter protocol{1, signaling};
        controller->Login("4001", "typed", "", false);
        services.calls.Take();
        bus.Clear();
        // Without a sign-in in progress the cancel only reports the logout.
        controller->CancelLogin();
        EXPECT_EQ(RequestTypes(bus), signaling == kH323 ? std::vector<int>{} : std::vector<int>{36});
    }
}

// Code 19 counts as a completed logoff just like 0. Code 5 is reported as a failure of operation
// 2, and the device is unavailable even then.
TEST_F(ExtensionControllerTest, LogoffResponses)
{
    struct Case {
        unsigned code;
        Record calls;
    };
    const Case cases[] = {{0, {"ExtensionUnregistered"}}, {19, {"ExtensionUnregistered"}}, {5, {"OperationFailed(2,5)"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Msg::CLogoffResponse response;
        response.statusCode = c.code;
        Deliver(response);
        EXPECT_EQ(listener.calls.Take(), c.calls);
        EXPECT_FALSE(controller->IsTCDeviceAvailable());
    }
}

// The request changes how the next failed status is reported: as operation 2 with code 408, not
// the delivered 500. That report uses the request up, so a second status is silent.
TEST_F(ExtensionControllerTest, LossOfRegistrationAfterAnUnregisteredLogoffRequest)
{
    Msg::CLogoffRequest request;
    request.unregistered = true;
    Deliver(request);
    Deliver(LoginStatus(false, 500));
    EXPECT_EQ(listener.calls.Take(), Record{"OperationFailed(2,408)"});
    Deliver(LoginStatus(false, 500));
    EXPECT_TRUE(listener.calls.Take().empty());
}

} // namespace
} // namespace ExtensionTest
