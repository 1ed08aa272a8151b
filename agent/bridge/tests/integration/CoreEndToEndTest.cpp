// The core adaptor over the real core, with kamailio as the station's
// server: start until "started", a login request through the adaptor that
// the core takes up (its login-started event and response reach the
// observer on the adaptor's listener), Shutdown ending the core.
#include "agent/bridge/ClientPlatformAdaptor.h"
#include "agent/bridge/ClientPlatformObserverAdaptor.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "message/ApplicationMessages.h"
#include "message/LoginMessages.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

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

    std::atomic<bool> started{false};
    std::atomic<bool> loginStarted{false};
    std::atomic<bool> answered{false};
};

TEST(CoreEndToEnd, StartLoginAndShutdownAgainstKamailio)
{
    TempDir home;
    ScopedEnv homeEnv("QELTO_AGENT_HOME", home.Path().c_str());
    // The application's own parameters come from its config-spec.xml in
    // the customer data folder: here only its log level.
    const std::string customer = home.Path() + "/Qelto/Qelto Agent";
    std::filesystem::create_directories(customer);
    TestFiles::WriteFileText(customer + "/config-spec.xml", kApplicationSpecification);
    TestPeers::CKamailioPeer kamailio;
    kamailio.AddSubscriber("alice", kPassword);
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    LogCapture coreLog;
    StationObserver observer;
    CClientPlatformAdaptor* adaptor = CClientPlatformAdaptor::GetInstance();
    adaptor->AddObserver(&observer);
    bool started = false;
    adaptor->Start(started);
    ASSERT_TRUE(started) << coreLog.Text();
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return observer.started.load(); }));

    Config::CConfigurationManager* config = Config::CConfigurationManager::GetInstance();
    const std::string server = "127.0.0.1:" + std::to_string(kamailio.Port()) + ";transport=udp";
    config->SetParameter(Config::Param::SipControllerList, Utils::MultiByteToWideString(server.c_str()), false, true);
    Msg::CLoginRequest login;
    login.username = L"alice";
    login.password = Utils::MultiByteToWideString(kPassword);
    adaptor->SendRequest(&login, false);
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return observer.answered.load(); })) << coreLog.Text();
    EXPECT_TRUE(observer.loginStarted);

    // Returns once the core has ended and is released.
    CClientPlatformAdaptor::Shutdown();
}

} // namespace
