// The core adaptor over the real core, with kamailio as the station's
// server: start until "started", a login request through the adaptor that
// registers the station once the core's anonymous start-up login is active
// (its events reach the observer on the adaptor's listener), and Shutdown,
// which ends the core and unregisters.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "core/base/Logger.h"
#include "core/base/Random.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/SipCapture.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <utility>
#include <string>

#include <pthread.h>

namespace {

constexpr const char* kPassword = "e2e-secret";
constexpr const char* kApplicationSpecification = R"(<parameterDefinitions>
  <parameter>
    <name>ApplicationLogLevel</name>
    <parameterID>746</parameterID>
    <integer name="APPLICATION_LOG_LEVEL" min="0" max="7" default="4"/>
    <defaultPermissionLevel>466</defaultPermissionLevel>
    <actionRequiredOnChange>none</actionRequiredOnChange>
    <setToDefaultOnCLEAR>true</setToDefaultOnCLEAR>
    <setToDefaultOnRESET>true</setToDefaultOnRESET>
    <dataCategory>
      <deviceSpecific>false</deviceSpecific>
      <extensionSpecific>false</extensionSpecific>
      <usageRestriction>false</usageRestriction>
      <userPreference>true</userPreference>
      <account>false</account>
      <system>false</system>
      <systemValueControl>false</systemValueControl>
      <operatingState>false</operatingState>
    </dataCategory>
    <secure>false</secure>
    <precedence>
      <default>0</default>
      <configXML>5</configXML>
    </precedence>
  </parameter>
</parameterDefinitions>
)";

class StationObserver : public CClientPlatformObserverAdaptor {
public:
    void OnStartupStatusEvent(Msg::CStartupStatusEvent* /*message*/) override { started = true; }
    void OnLoginStartedEvent(Msg::CLoginStartedEvent* /*message*/) override { loginStarted = true; }
    void OnLoginResponse(Msg::CLoginResponse* /*message*/) override { answered = true; }
    void OnLoginStatusEvent(Msg::CLoginStatusEvent* message) override
    {
        if (!message->registered)
            return;
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        std::lock_guard<std::mutex> lock(mutex);
        registeredOn = name;
        registered = true;
    }
    std::string RegisteredOn()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return registeredOn;
    }

    std::atomic<bool> started{false};
    std::atomic<bool> loginStarted{false};
    std::atomic<bool> answered{false};
    std::atomic<bool> registered{false};

private:
    std::mutex mutex;
    std::string registeredOn;
};

bool Unregistered(TestPeers::CSipCapture& capture)
{
    for (const auto& message : capture.Messages())
        if (message.text.rfind("REGISTER ", 0) == 0 &&
            (message.Header("Expires") == "0" || message.text.find("expires=0") != std::string::npos))
            return true;
    return false;
}

TEST(CoreEndToEnd, LoginRegistersAndShutdownUnregistersAgainstKamailio)
{
    TempDir home;
    ScopedEnv homeEnv("QELTO_AGENT_HOME", home.Path().c_str());
    // The application's own parameters come from its config-spec.xml in
    // the customer data folder: here only its log level.
    const std::string customer = home.Path() + "/Qelto/Qelto Agent";
    std::filesystem::create_directories(customer);
    TestFiles::WriteFileText(customer + "/config-spec.xml", kApplicationSpecification);
    TestPeers::CKamailioPeer kamailio;
    // The configuration takes no server at 127.0.0.1.
    kamailio.SetAddress("127.0.0.2");
    kamailio.AddSubscriber("alice", kPassword);
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;
    TestPeers::CSipCapture capture;
    ASSERT_TRUE(capture.Start(kamailio.Port(), error)) << error;

    LogCapture coreLog;
    StationObserver observer;
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    adaptor->AddObserver(&observer);
    bool started = false;
    adaptor->Start(started);
    ASSERT_TRUE(started) << coreLog.Text();
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return observer.started.load(); }));

    // The call server arrives once the core runs; the login follows it.
    // The master's state changes are logged from here on.
    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    for (const auto& [number, value] : {std::pair<int32_t, const wchar_t*>{Config::Param::LocalLogLevel, L"7"},
                                        {Config::Param::DebugEnabled, L"1"},
                                        {Config::Param::LogCategoryList, L"MSM,"}})
        ASSERT_EQ(config->SetParameter(number, value, Config::eCONFIG_XML, false, true), 0);
    ASSERT_TRUE(TestThreads::WaitUntil([] { return Utils::Log()->GetLocalLogLevel() == Utils::LOG_DEBUG; }));
    const std::string server = kamailio.Address() + ":" + std::to_string(kamailio.Port()) + ";transport=udp";
    ASSERT_EQ(config->SetParameter(Config::Param::SipControllerList, Utils::MultiByteToWideString(server.c_str()),
                                   Config::eCONFIG_XML, false, true),
              0);
    // The sign-in comes once the core's own start-up login (anonymous) is
    // active, as a person's does.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return coreLog.Contains("ACTIVE::OnEntry(): ENTER."); },
                                       std::chrono::seconds(60)));
    Msg::CLoginRequest login;
    login.username = Utils::MultiByteToWideString(("sip:alice@" + kamailio.Address()).c_str());
    login.userId.Set(L"alice");
    // The bus carries the password scrambled, as the master keeps it.
    login.password = Utils::MultiByteToWideString(kPassword);
    Utils::ScrambleText(login.password);
    adaptor->SendRequest(&login, false);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return observer.answered.load(); })) << coreLog.Text();
    EXPECT_TRUE(observer.loginStarted);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return observer.registered.load(); }))
        << coreLog.Text() << kamailio.Log();
    EXPECT_EQ(observer.RegisteredOn(), "tCWEQAgent");

    // Returns once the core has ended and is released.
    CClientPlatformAdaptor::Shutdown();
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return Unregistered(capture); })) << capture.Problems();
    EXPECT_EQ(coreLog.Text().find(kPassword), std::string::npos);
}

} // namespace
