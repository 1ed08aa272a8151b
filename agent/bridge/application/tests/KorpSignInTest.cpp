// The device-services sign-in through the bridge, over a recording client.
#include "AdaptorTesting.h"
#include "ConfigServerDoubles.h"
#include "message/SettingsMessages.h"
#include "testing/BusCapture.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

namespace {

using namespace AdaptorTesting;
using ControlTest::Call;

constexpr int32_t kUserName = 814;
constexpr int32_t kAutoSignInUrl = 835;
constexpr int32_t kAutoSignIn = 836;

class KorpSignInTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        CWEQAdaptor::SetConfigServerClients(&clients);
        WEQConfigurationModule::SetKorpPasswords(&passwords);
    }
    void TearDown() override
    {
        CWEQAdaptor::SetConfigServerClients(nullptr);
        WEQConfigurationModule::SetKorpPasswords(nullptr);
        AdaptorTest::TearDown();
    }
    static QString Text(int32_t id)
    {
        Utils::CStringW value;
        WEQConfigurationModule::GetSetting(id, value);
        return ToQString(value);
    }
    static bool Flag(int32_t id)
    {
        bool value = false;
        WEQConfigurationModule::GetSetting(id, value);
        return value;
    }

    FakeClients clients;
    FakePasswords passwords;
};

TEST_F(KorpSignInTest, AutoLoginTable)
{
    struct Case {
        const char* url;
        bool on;
        const char* user;
        const char* password;
        int expected;
        Calls calls;
        const char* urlAfter;
        bool onAfter;
    };
    const char* const bearer = "https://korp.test/sign?preferredAuth=bearer";
    const char* const upper = "https://korp.test/sign?preferredAuth=Bearer";
    const Case cases[] = {
        {"https://korp.test/a@b", true, "u", "p", 3, {}, "", false},
        {"agent@example.com", true, "", "", 3, {}, "", false},
        {"https://korp.test/", false, "u", "p", 1, {}, "https://korp.test/", false},
        {"", true, "u", "p", 1, {}, "", true},
        {bearer, true, "u", "p", 0, {"Init", Call("LoginToKORP", {"", "", bearer})}, bearer, true},
        {upper, true, "u", "p", 0, {"Init", Call("LoginToKORP", {"u", "p", upper})}, upper, true},
        {"https://korp.test/", true, "u", "", 2, {}, "https://korp.test/", true},
        {"https://korp.test/", true, "", "p", 2, {}, "https://korp.test/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.url << " on " << c.on << " user " << c.user);
        WEQConfigurationModule::SetSetting(kAutoSignInUrl, ToCString(c.url));
        WEQConfigurationModule::SetSetting(kAutoSignIn, c.on);
        WEQConfigurationModule::SetSetting(kUserName, ToCString(c.user));
        passwords.passwords[4] = c.password;
        clients.korp.calls.clear();
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        EXPECT_EQ(bridge->KORPAutoLogin(), c.expected);
        EXPECT_EQ(clients.korp.calls, c.calls);
        EXPECT_EQ(Text(kAutoSignInUrl), c.urlAfter);
        EXPECT_EQ(Flag(kAutoSignIn), c.onAfter);
        EXPECT_EQ(bridge->IsKORPLoginInProgress(), c.expected == 0);
        if (c.expected == 3) {
            EXPECT_EQ(bridge->KORPAutoLogin(), 1);
        }
        CWEQAdaptor::Destroy();
    }
}

TEST_F(KorpSignInTest, WithoutClientNothingStarts)
{
    CWEQAdaptor::SetConfigServerClients(nullptr);
    WEQConfigurationModule::SetSetting(kAutoSignInUrl, ToCString("https://korp.test/"));
    WEQConfigurationModule::SetSetting(kAutoSignIn, true);
    EXPECT_EQ(CWEQAdaptor::Instance()->KORPAutoLogin(), 1);
    EXPECT_FALSE(CWEQAdaptor::Instance()->IsBREXNEnabled());
}

TEST_F(KorpSignInTest, LoginEndReportsEveryResultAndAppliesOnlySuccess)
{
    CWEQAdaptor* bridge = Initialised();
    Calls log;
    RecordSignIns(hub, log);
    bridge->KORPLogin("u", "p", "https://korp.test/");
    EXPECT_TRUE(bridge->IsKORPLoginInProgress());
    components.calls.clear();
    bridge->onKORPBasicLogin_Finished(KORPAdaptorError(4));
    EXPECT_FALSE(bridge->IsKORPLoginInProgress());
    EXPECT_FALSE(bridge->IsKORPLoggedIn());
    EXPECT_EQ(log, (Calls{Call("KORPLoginStarted", {"https://korp.test/"}), Call("KORPLoginCompleted", {"4"})}));
    EXPECT_EQ(clients.korp.calls, (Calls{"Init", Call("LoginToKORP", {"u", "p", "https://korp.test/"})}));
    // A failed sign-in still reloads the contact list.
    EXPECT_EQ(ContactLoads(components.calls), Calls{"LoadContactList()"});

    // Without the history limit among the parameters received, the history
    // stays as it is; with it, it is trimmed and reloaded.
    for (const bool historyLimit : {false, true}) {
        SCOPED_TRACE(historyLimit);
        clients.korp.connected = true;
        if (historyLimit)
            clients.korp.received[838] = true;
        components.calls.clear();
        bridge->KORPLogin("", "", "https://korp.test/");
        bridge->onKORPSAMLLogin_Finished(KORPAdaptorError(0));
        EXPECT_FALSE(bridge->IsKORPLoginInProgress());
        EXPECT_TRUE(bridge->IsKORPLoggedIn());
        EXPECT_EQ(log.back(), Call("KORPLoginCompleted", {"0"}));
        EXPECT_EQ(clients.korp.calls.back(), "SaveLocalSettingsToXml");
        const Calls history{"CleanOldHistoryItemDB()", "LoadContactHistory()"};
        Calls loads = historyLimit ? history : Calls{};
        loads.push_back("LoadContactList()");
        EXPECT_EQ(ContactLoads(components.calls), loads);
    }

    bridge->ResetKORPLogin();
    EXPECT_FALSE(bridge->IsKORPLoggedIn());
    EXPECT_EQ(clients.korp.calls.back(), "CompleteKORPLogout");
}

// Closes the application twice after a device-services sign-in with the
// login type; the device-services sign-outs it asked the windows for.
int CloseTwiceAfterKorpSignIn(CWEQAdaptor* bridge, WEQAUserInterfaceController* hub)
{
    bridge->KORPLogin("u", "p", "https://korp.test/");
    bridge->onKORPBasicLogin_Finished(KORPAdaptorError(0));
    EXPECT_TRUE(bridge->IsKORPLoggedIn());
    QSignalSpy logouts(hub, &WEQAUserInterfaceController::doKORPLogout);
    QTimer::singleShot(0, bridge, [bridge] {
        bridge->Shutdown(true);
        bridge->Shutdown(true);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    return logouts.count();
}

TEST_F(KorpSignInTest, ClosingSignsOutOfDeviceServicesKeepingTheAutoSignIn)
{
    TestConfig::ScopedParameter loginType(743, 4);
    CWEQAdaptor* bridge = Initialised();
    EXPECT_EQ(CloseTwiceAfterKorpSignIn(bridge, hub), 2);
    const auto cleared = std::count(clients.korp.calls.begin(), clients.korp.calls.end(), "ClearStartedByAutoSignIn");
    EXPECT_EQ(cleared, 2);
}

TEST_F(KorpSignInTest, ClosingWithAnotherSettingsSourceLeavesDeviceServicesAlone)
{
    TestConfig::ScopedParameter loginType(743, 3);
    CWEQAdaptor* bridge = Initialised();
    EXPECT_EQ(CloseTwiceAfterKorpSignIn(bridge, hub), 0);
    const auto cleared = std::count(clients.korp.calls.begin(), clients.korp.calls.end(), "ClearStartedByAutoSignIn");
    EXPECT_EQ(cleared, 0);
}

TEST_F(KorpSignInTest, FileDownloadFailuresByType)
{
    CWEQAdaptor* bridge = Initialised();
    QSignalSpy greetings(hub, &WEQAUserInterfaceController::KORPGreetingFileDownloadFailed);
    QSignalSpy certificates(hub, &WEQAUserInterfaceController::KORPCertificateFileDownloadFailed);
    bridge->onKORPFileDownloadFailed(eKORPDownloadFileType(2), "other.bin");
    EXPECT_EQ(greetings.count() + certificates.count(), 0);
    bridge->onKORPFileDownloadFailed(eKORPDownloadFileType(0), "hello.wav");
    bridge->onKORPFileDownloadFailed(eKORPDownloadFileType(1), "ca.pem");
    ASSERT_EQ(greetings.count(), 1);
    EXPECT_EQ(greetings.at(0).at(0).toString(), "hello.wav");
    ASSERT_EQ(certificates.count(), 1);
    EXPECT_EQ(certificates.at(0).at(0).toString(), "ca.pem");
}

TEST_F(KorpSignInTest, SettingsPassesReachTheBridgeWhileItIsInitialised)
{
    EXPECT_EQ(WEQConfigurationModule::KorpBridge(), nullptr);
    Initialised();
    WEQConfigurationModule::IKorpBridge* bridge = WEQConfigurationModule::KorpBridge();
    ASSERT_NE(bridge, nullptr);
    bridge->DeleteKORPOAuthToken();
    EXPECT_EQ(clients.korp.calls, Calls{"DeleteOAuthToken"});
    EXPECT_FALSE(bridge->SetControlDevice(ToCString("Jabra Evolve")));
    // The core's external-application interface: one request, on the bus.
    TestBus::BusCapture bus;
    bridge->SetExternalAppMode(true);
    const auto requests = bus.Of<Msg::CSetSettingsRequest>();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0]->data.GetSize(), 1u);
    const CParameter& parameter = *requests[0]->data.GetAt(0);
    EXPECT_EQ(parameter.name, Utils::CStringW(L"EnableExternalAppInterface"));
    ASSERT_TRUE(parameter.value.boolValue.IsSet());
    EXPECT_TRUE(parameter.value.boolValue.Get());
    // Settings the server provided, as the sign-in window asks for them.
    clients.korp.received[740] = true;
    EXPECT_TRUE(WEQConfigurationModule::IsKorpParameter(740));
    EXPECT_FALSE(WEQConfigurationModule::IsKorpParameter(741));
    CWEQAdaptor::Destroy();
    EXPECT_EQ(WEQConfigurationModule::KorpBridge(), nullptr);
    EXPECT_FALSE(WEQConfigurationModule::IsKorpParameter(740));
}

TEST_F(KorpSignInTest, LoginFailureCodes)
{
    for (int code : {0, 5, 6})
        EXPECT_FALSE(CWEQAdaptor::IsKORPLoginFailure(code)) << code;
    for (int code : {1, 2, 3, 4, 7, -1})
        EXPECT_TRUE(CWEQAdaptor::IsKORPLoginFailure(code)) << code;
}

} // namespace

TEST_F(KorpSignInTest, CertificateAnswerContinuesAndAlwaysAsksTheClientToTrustThatCertificate)
{
    CWEQAdaptor* bridge = Initialised();
    Calls log;
    RecordSignIns(hub, log);
    bridge->ContinueKORPLoginIgnoringSSLErrors();
    EXPECT_EQ(clients.korp.calls, (Calls{Call("SetIgnoreSslErrors", {"1"}), "ContinueKORPLogin"}));
    clients.korp.calls.clear();
    bridge->ContinueKORPLoginIgnoringSSLErrors(true);
    EXPECT_EQ(clients.korp.calls,
              (Calls{"TrustPresentedCertificate", Call("SetIgnoreSslErrors", {"1"}), "ContinueKORPLogin"}));
    EXPECT_EQ(log.back(), Call("KORPLoginStarted", {"https://korp.test/current"}));
}
