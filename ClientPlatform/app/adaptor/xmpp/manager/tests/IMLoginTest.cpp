// The IM sign-in: the source the SIP sign-in starts with, the chain of
// password sources after a refusal, the sign-in again after a lost
// connection, the statuses of a sign-out, and the password kept once in.
#include "adaptor/xmpp/manager/tests/IMManagerDoubles.h"

#include "core/base/Random.h"
#include "message/InstantMessageMessages.h"
#include "message/LoginMessages.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"

namespace {

using InstantMsg::CInstantMsgManager;
using IMTest::ManagerFixture;

// The tests pass true with 0 for a successful sign-in and false with 1 for a refusal.
Msg::CInstantMessageLoginStatusEvent Status(bool registered, int32_t code)
{
    Msg::CInstantMessageLoginStatusEvent status;
    status.registered = registered;
    status.statusCode = code;
    return status;
}

// Sets up a user with a SIP password, so that a SIP sign-in is enough to start the IM one. The
// fake adaptor reports no result, so each test feeds in the status itself.
class IMLoginTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it loads the parameter table that Set needs. The manager
        // exists by the time the values below are set, so the tests depend on it reading them at
        // sign-in.
        ManagerFixture::SetUp();
        Utils::CStringW sip = L"sip-secret";
        // The parameter holds the scrambled text, while the recorded Login shows the readable one:
        // the manager turns it back before use.
        Utils::ScrambleText(sip);
        Set(Config::Param::SipUserPassword, sip.GetString());
        // The account has a second role: SourceLegacy sends this very text as the password.
        Set(Config::Param::SipUserAccount, L"alice@pbx");
        Set(Config::Param::InstantMsgUserName, L"alice");
    }
    void SipSignIn()
    {
        Msg::CLoginStatusEvent login;
        login.registered = true;
        manager->ProcessLoginStatusEvent(login);
    }
    std::vector<std::shared_ptr<const Msg::CInstantMessageLoginStatusEvent>> Statuses() const
    {
        return bus.Of<Msg::CInstantMessageLoginStatusEvent>();
    }

    TestBus::BusCapture bus;
};

TEST_F(IMLoginTest, TheSipSignInSignsInWithTheSipPasswordUntilAnIMPasswordIsKept)
{
    SipSignIn();
    ASSERT_EQ(adaptor.Calls("Login").size(), 1u);
    // The server comes from the server list, and the user is the IM user name joined with the IM
    // domain.
    EXPECT_EQ(adaptor.Calls("Login")[0], "Login im.test alice@corp sip-secret");
    EXPECT_EQ(manager->PasswordSource(), CInstantMsgManager::SourceSip);
    EXPECT_EQ(manager->LoginState(), CInstantMsgManager::LoginInProgress);

    // Signed in: the SIP password is kept as the IM password, and the XMPP
    // password stays as it is.
    manager->ProcessInstantMessageLoginStatusEvent(Status(true, 0));
    EXPECT_EQ(manager->LoginState(), CInstantMsgManager::LoggedIn);
    EXPECT_EQ(IMTest::Narrow(config.GetStringValue(Config::Param::InstantMsgPassword, L"")), "sip-secret");
    EXPECT_TRUE(adaptor.Calls("ChangePassword").empty());

    // The next SIP sign-in takes the kept password and sets the XMPP one to
    // the SIP password once in.
    Set(Config::Param::InstantMsgPassword, L"kept");
    // A kept password changes the starting source to SourceIm. It differs from the SIP password
    // here so that the recorded calls show which of the two was used.
    SipSignIn();
    EXPECT_EQ(adaptor.Calls("Login").back(), "Login im.test alice@corp kept");
    EXPECT_EQ(manager->PasswordSource(), CInstantMsgManager::SourceIm);
    manager->ProcessInstantMessageLoginStatusEvent(Status(true, 0));
    // The password is changed because the sign-in succeeded with a different one than the SIP
    // password; after the first sign-in there was nothing to change.
    EXPECT_EQ(adaptor.Calls("ChangePassword"), std::vector<std::string>{"ChangePassword sip-secret"});
}

// Each row brings a new manager to one source, refuses it once and checks the step that follows.
TEST_F(IMLoginTest, ARefusalStepsThroughThePasswordSources)
{
    // The cached flag says whether an IM password is in the configuration, and prompts how often
    // the user was asked before the refusal.
    struct Row {
        int source;
        bool cached;
        int prompts;
        int next;  // -1: no further sign-in
    };
    // After SourceLegacy the kept password is tried if there is one, otherwise the user is asked.
    // A refused prompt asks again until three have been made, and a refused SourceIm ends the
    // chain at once.
    const Row rows[] = {
        {CInstantMsgManager::SourceSip, false, 0, CInstantMsgManager::SourceLegacy},  // no default password
        {CInstantMsgManager::SourceLegacy, false, 0, CInstantMsgManager::SourcePrompt},
        {CInstantMsgManager::SourceLegacy, true, 0, CInstantMsgManager::SourceCached},
        {CInstantMsgManager::SourceCached, true, 0, CInstantMsgManager::SourcePrompt},
        {CInstantMsgManager::SourcePrompt, false, 1, CInstantMsgManager::SourcePrompt},
        {CInstantMsgManager::SourcePrompt, false, 3, -1},
        {CInstantMsgManager::SourceIm, true, 0, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "source " << row.source << " prompts " << row.prompts);
        MakeManager();
        adaptor.calls.clear();
        bus.Clear();
        // Written in each row, because the configuration outlives the manager and would otherwise
        // carry the password of an earlier row.
        Set(Config::Param::InstantMsgPassword, row.cached ? L"kept" : L"");
        SipSignIn();
        // SourceSip is where the sign-in above starts without a kept password, and prompts are
        // made by the loop below, so neither needs this call.
        if (row.source != CInstantMsgManager::SourceSip && row.source != CInstantMsgManager::SourcePrompt)
            manager->Login(row.source);
        for (int i = 0; i < row.prompts; ++i)
            manager->Login(CInstantMsgManager::SourcePrompt);
        // A refusal counts only while a sign-in is in progress; without this check a row could
        // pass with nothing having been refused.
        ASSERT_EQ(manager->LoginState(), CInstantMsgManager::LoginInProgress);
        ASSERT_EQ(manager->PasswordSource(), row.source);
        // Getting to the source has already made logins and prompts, so the refusal is measured
        // against these counts.
        const size_t logins = adaptor.Calls("Login").size();
        const size_t prompts = bus.Of<Msg::CInstantMessagePasswordRequiredEvent>().size();
        manager->ProcessInstantMessageLoginStatusEvent(Status(false, 1));
        if (row.next < 0) {
            EXPECT_EQ(adaptor.Calls("Login").size(), logins);
            EXPECT_EQ(bus.Of<Msg::CInstantMessagePasswordRequiredEvent>().size(), prompts);
            continue;
        }
        EXPECT_EQ(manager->PasswordSource(), row.next);
        // Asking the user shows up as one more event on the bus, whereas the other sources show up
        // as a Login call.
        if (row.next == CInstantMsgManager::SourcePrompt)
            EXPECT_EQ(bus.Of<Msg::CInstantMessagePasswordRequiredEvent>().size(), prompts + 1);
        if (row.next == CInstantMsgManager::SourceLegacy)
            EXPECT_EQ(adaptor.Calls("Login").back(), "Login im.test alice@corp alice@pbx");
        if (row.next == CInstantMsgManager::SourceCached)
            EXPECT_EQ(adaptor.Calls("Login").back(), "Login im.test alice@corp kept");
    }
}

// The refusal arrives through OnLogout here and not as a status event, and that path ends the
// sign-in instead of moving on to the next source.
TEST_F(IMLoginTest, ARefusedPasswordEndsTheSignInWithOneStatus)
{
    LogCapture log;
    SipSignIn();
    manager->OnLogout(InstantMsg::IMLogoutAuthorizationFailed);
    ASSERT_EQ(Statuses().size(), 1u);
    EXPECT_FALSE(Statuses()[0]->registered);
    EXPECT_EQ(Statuses()[0]->statusCode, 1);
    // The state is already reset when the manager's own status comes back, which is why that
    // status is treated as unrequested.
    EXPECT_EQ(manager->LoginState(), CInstantMsgManager::NotLoggedIn);
    // The status event the manager hears back tries no other source.
    manager->ProcessInstantMessageLoginStatusEvent(*Statuses()[0]);
    EXPECT_TRUE(log.Contains("Login status event received without login request"));
    EXPECT_EQ(adaptor.Calls("Login").size(), 1u);
    // A refused password would be refused again, so the timer that follows a lost connection stays
    // off.
    EXPECT_FALSE(manager->ReloginTimer().IsStarted());
}

TEST_F(IMLoginTest, ALostConnectionSignsInAgainAfterThirtySeconds)
{
    SipSignIn();
    manager->ProcessInstantMessageLoginStatusEvent(Status(true, 0));
    // Both values count as a lost connection. Each pass ends signed in, so the next one starts
    // from the same state.
    for (int status : {1, 3}) {
        bus.Clear();
        manager->OnLogout(status);
        ASSERT_EQ(Statuses().size(), 1u);
        EXPECT_EQ(Statuses()[0]->statusCode, 21004);
        // The test hands the manager its own status back, and the timer is checked after that.
        manager->ProcessInstantMessageLoginStatusEvent(*Statuses()[0]);
        EXPECT_TRUE(manager->ReloginTimer().IsActive());
        EXPECT_EQ(manager->ReloginTimer().GetTimeout(), CInstantMsgManager::kReloginMs);
        const size_t logins = adaptor.Calls("Login").size();
        // The timer's handler is called directly, so the test does not wait for the timeout.
        manager->OnReloginTimer();
        EXPECT_EQ(adaptor.Calls("Login").size(), logins + 1);
        // The first sign-in kept an IM password, yet the repeated one begins with the SIP password
        // again.
        EXPECT_EQ(manager->PasswordSource(), CInstantMsgManager::SourceSip);
        // Signed in again: the timer stops.
        manager->ProcessInstantMessageLoginStatusEvent(Status(true, 0));
        EXPECT_FALSE(manager->ReloginTimer().IsActive());
    }
}

TEST_F(IMLoginTest, TheThirdRefusedPromptEndsWith45AndASignOutResets)
{
    SipSignIn();
    for (int i = 0; i < CInstantMsgManager::kMaxPrompts; ++i)
        manager->Login(CInstantMsgManager::SourcePrompt);
    EXPECT_EQ(bus.Of<Msg::CInstantMessagePasswordRequiredEvent>().size(), 3u);
    EXPECT_EQ(IMTest::Narrow(bus.Of<Msg::CInstantMessagePasswordRequiredEvent>()[0]->userId), "alice@corp");
    // The same refusal that gives status 1 in a fresh sign-in gives 45 once the prompts are used
    // up.
    manager->OnLogout(InstantMsg::IMLogoutAuthorizationFailed);
    EXPECT_EQ(Statuses().back()->statusCode, 45);

    // Signed out on request: the unregistered status resets the chain.
    manager->Logout();
    EXPECT_EQ(manager->LoginState(), CInstantMsgManager::LoggedOut);
    EXPECT_TRUE(manager->UserId().IsEmpty());
    // During a sign-in this status would move on to the next source; after Logout it resets the
    // prompts and the source instead.
    manager->ProcessInstantMessageLoginStatusEvent(Status(false, 1));
    EXPECT_EQ(manager->LoginState(), CInstantMsgManager::NotLoggedIn);
    EXPECT_EQ(manager->PasswordPrompts(), 0);
    EXPECT_EQ(manager->PasswordSource(), CInstantMsgManager::SourceSip);
}

// The input has 33 characters, one over the limit, so exactly one is cut off.
TEST_F(IMLoginTest, TypedPasswordsAreCutTo32Characters)
{
    const std::wstring typed(33, L'p');
    Msg::CSetInstantMessagePasswordRequest request;
    request.userId = L"alice@corp";
    request.userPassword = typed.c_str();
    manager->ProcessSetInstantMessagePasswordRequest(request);
    ASSERT_EQ(adaptor.Calls("Login").size(), 1u);
    EXPECT_EQ(adaptor.Calls("Login")[0], "Login im.test alice@corp " + std::string(32, 'p'));
    // The answer arrives with no sign-in result fed in: 0 tells that the sign-in was started, not
    // that the password was accepted.
    ASSERT_EQ(bus.Of<Msg::CSetInstantMessagePasswordResponse>().size(), 1u);
    EXPECT_EQ(bus.Of<Msg::CSetInstantMessagePasswordResponse>()[0]->statusCode, 0u);

    // Without a server nothing is tried.
    Set(Config::Param::PresenceServerList, L"");
    manager->ProcessSetInstantMessagePasswordRequest(request);
    EXPECT_EQ(adaptor.Calls("Login").size(), 1u);
    // The request still gets its answer, now with 1, although no Login call was made.
    EXPECT_EQ(bus.Of<Msg::CSetInstantMessagePasswordResponse>().back()->statusCode, 1u);
}

TEST_F(IMLoginTest, WithoutAUserNothingSignsIn)
{
    Set(Config::Param::InstantMsgUserName, L"");
    SipSignIn();
    EXPECT_TRUE(adaptor.Calls("Login").empty());
    // No failure is reported either, so a missing user name goes by without a status.
    EXPECT_TRUE(Statuses().empty());
}

TEST_F(IMLoginTest, AnIMRequestWithoutHandlerIsLogged)
{
    LogCapture log;
    // A response stands in for a message the manager has no handler for; the log names it without
    // the leading C.
    Msg::CGetInstantMessageContactsResponse response;
    manager->OnMessageReceived(&response);
    EXPECT_TRUE(log.Contains("IM manager provides no handler for GetInstantMessageContactsResponse"));
}

} // namespace
