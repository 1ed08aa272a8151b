// The extension controller over the real core, with kamailio (digest
// authentication) as the station's server and the station state machine as
// a listener: a wrong password fails the sign-in, the right one registers
// the station, and no password reaches the logs.
#include "../ExtensionTesting.h"

#include "../../machines/MachinesTesting.h"
#include "agent/control/StationStateMachine.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"

#include <filesystem>

namespace ExtensionTest {
namespace {

constexpr const char* kPassword = "e2e-secret-740";

class ExtensionCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        homeEnv = std::make_unique<ScopedEnv>("QELTO_AGENT_HOME", home.Path().c_str());
        std::filesystem::create_directories(home.Path() + "/db");
        const std::string customer = home.Path() + "/Qelto/Qelto Agent";
        std::filesystem::create_directories(customer);
        std::filesystem::copy_file(QELTO_CONFIG_SPEC_DIR "/config-spec.xml", customer + "/config-spec.xml");
        kamailio.SetAddress("127.0.0.2");
        kamailio.AddSubscriber("alice", kPassword);
        kamailio.AnswerAllOptions(200, "OK");
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        RegisterUiMetaTypes();
        hub = WEQAUserInterfaceController::Instance();
        hub->Initialize(&ui);
        adaptor = CClientPlatformAdaptor::GetInstance();
        controller = std::make_unique<CExtensionController>(services);
        machine = std::make_unique<CStationStateMachine>(hub, &bridge);
        controller->AddListener(&listener);
        controller->AddListener(machine.get());
        adaptor->AddObserver(controller.get());
        bool started = false;
        adaptor->Start(started);
        ASSERT_TRUE(started) << coreLog.Text();
        const std::string server = kamailio.Address() + ":" + std::to_string(kamailio.Port()) + ";transport=tcp";
        ASSERT_EQ(Config::CConfigurationManager::GetInstance()->SetParameter(
                      Config::Param::SipControllerList, Utils::MultiByteToWideString(server.c_str()),
                      Config::eCONFIG_XML, false, true),
                  0);
        user = "sip:alice@" + kamailio.Address();
    }
    void TearDown() override
    {
        if (adaptor)
            adaptor->RemoveObserver(controller.get());
        CClientPlatformAdaptor::Shutdown();
        controller.reset();
        machine.reset();
        WEQAUserInterfaceController::Destroy();
        EXPECT_EQ(coreLog.Text().find(kPassword), std::string::npos);
        EXPECT_EQ(AppLogFolder::Text().find(kPassword), std::string::npos);
    }
    bool WaitFor(const std::string& call, int count = 1)
    {
        return TestThreads::WaitUntil([&] { return listener.calls.Count(call) >= count; }, std::chrono::seconds(60));
    }
    bool WaitForState(IStationState* state)
    {
        return TestThreads::WaitUntil([&] { return machine->currentState() == state; }, std::chrono::seconds(60));
    }

    TempDir home;
    std::unique_ptr<ScopedEnv> homeEnv;
    TestPeers::CKamailioPeer kamailio;
    LogCapture coreLog;
    struct : BaseUIManager {
        void onLoginModeChanged(int) override {}
    } ui;
    WEQAUserInterfaceController* hub = nullptr;
    CClientPlatformAdaptor* adaptor = nullptr;
    RecordingServices services;
    RecordingListener listener;
    MachinesTest::Record bridgeRecord;
    MachinesTest::RecordingBridge bridge{bridgeRecord};
    std::unique_ptr<CStationStateMachine> machine;
    std::unique_ptr<CExtensionController> controller;
    std::string user;
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// One core per process: the refused sign-in and the sign-in in one test.
TEST_F(ExtensionCoreTest, WrongPasswordFailsThenTheRightOneRegisters)
{
    controller->Login(QString::fromStdString(user), "not-the-password", "", false);
    // The core reports the refused digest with its own status code.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return listener.calls.HasPrefix("OperationFailed(1,"); },
                                       std::chrono::seconds(60)))
        << listener.calls.Text();
    EXPECT_EQ(listener.calls.Count("ExtensionRegistered"), 0);
    EXPECT_TRUE(WaitForState(CStationUnregisteredState::GetInstance()));

    controller->Login(QString::fromStdString(user), kPassword, "", false);
    ASSERT_TRUE(WaitFor("ExtensionRegistered")) << coreLog.Text() << kamailio.Log();
    ASSERT_TRUE(WaitForState(CStationIdleState::GetInstance()));
    EXPECT_EQ(bridgeRecord.back(), "SetStationRegistered(1)");
}

} // namespace
} // namespace ExtensionTest
