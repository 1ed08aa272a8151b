// The extension controller over the real core, with kamailio (digest
// authentication) as the station's server and the station state machine as
// a listener: a wrong password fails the sign-in, the right one registers
// the station, an outage of the server (kamailio stopped, then started again
// on its address and port) takes the station through recovery back to idle,
// and no password reaches the logs.
#include "../ExtensionTesting.h"

#include "../../machines/MachinesTesting.h"
#include "agent/control/StationStateMachine.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/AppHome.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"

#include <QObject>

#include <atomic>
#include <mutex>
#include <vector>

namespace ExtensionTest {
namespace {

constexpr const char* kPassword = "e2e-secret-740";
constexpr int kServiceAvailable = 4;

// The station machine's bridge, which also sets the station flag the
// controller reads back, as the application bridge does.
class StationFlagBridge : public MachinesTest::RecordingBridge {
public:
    StationFlagBridge(MachinesTest::Record& record, RecordingServices& services)
        : RecordingBridge(record), m_services(services)
    {
    }
    void SetStationRegistered(bool registered) override
    {
        std::lock_guard<std::mutex> guard(lock);
        RecordingBridge::SetStationRegistered(registered);
        m_services.loggedIn = registered ? 1 : 0;
    }
    std::mutex lock;

private:
    RecordingServices& m_services;
};

// Whether the core reports the signaling service available.
class ServiceObserver : public CClientPlatformObserverAdaptor {
public:
    void OnSignalingServiceStatusEvent(Msg::CSignalingServiceStatusEvent* message) override
    {
        available = static_cast<int>(message->status) == kServiceAvailable;
    }
    std::atomic<bool> available{false};
};

// What the hub shows of the station, raised on the core's threads.
class StationShown {
public:
    void Add(std::string item)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_items.push_back(std::move(item));
    }
    std::vector<std::string> Items() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_items;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_items;
};

class ExtensionCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kamailio.SetAddress("127.0.0.2");
        kamailio.AddSubscriber("alice", kPassword);
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        RegisterUiMetaTypes();
        hub = WEQAUserInterfaceController::Instance();
        hub->Initialize(&ui);
        adaptor = CClientPlatformAdaptor::GetInstance();
        controller = std::make_unique<CExtensionController>(services);
        machine = std::make_unique<CStationStateMachine>(hub, &bridge);
        QObject::connect(
            hub, &WEQAUserInterfaceController::StationLoginCompleted, &receiver,
            [this](int code, bool recovery) {
                shown.Add("LoginCompleted(" + std::to_string(code) + "," + std::to_string(recovery) + ")");
            },
            Qt::DirectConnection);
        QObject::connect(
            hub, &WEQAUserInterfaceController::setStationState, &receiver,
            [this](UIStationState state) { shown.Add("State(" + std::to_string(int(state)) + ")"); },
            Qt::DirectConnection);
        QObject::connect(
            hub, &WEQAUserInterfaceController::showRecovering, &receiver, [this] { shown.Add("Recovering"); },
            Qt::DirectConnection);
        controller->AddListener(&listener);
        controller->AddListener(machine.get());
        adaptor->AddObserver(controller.get());
        adaptor->AddObserver(&service);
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
        if (adaptor) {
            adaptor->RemoveObserver(&service);
            adaptor->RemoveObserver(controller.get());
        }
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

    AppTestKit::AppHome home{TestTree::SourcePath("config")};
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
    StationFlagBridge bridge{bridgeRecord, services};
    ServiceObserver service;
    QObject receiver;
    StationShown shown;
    std::unique_ptr<CStationStateMachine> machine;
    std::unique_ptr<CExtensionController> controller;
    std::string user;
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// One core per process: the refused sign-in, the sign-in and the outage in
// one test.
TEST_F(ExtensionCoreTest, WrongPasswordFailsThenTheRightOneRegistersAndOutlivesAnOutage)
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
    {
        std::lock_guard<std::mutex> guard(bridge.lock);
        EXPECT_EQ(bridgeRecord.back(), "SetStationRegistered(1)");
    }
    std::vector<std::string> items = shown.Items();
    ASSERT_EQ(items.size(), 4u) << testing::PrintToString(items);
    EXPECT_NE(items[0], "LoginCompleted(0,0)"); // the refused one, with the core's code
    EXPECT_EQ(std::vector<std::string>(items.begin() + 1, items.end()),
              (std::vector<std::string>{"State(0)", "LoginCompleted(0,0)", "State(2)"}));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return service.available.load(); }, std::chrono::seconds(60)))
        << coreLog.Text();

    // The server goes away: the core loses the link, and the controller
    // takes the station into recovery.
    kamailio.Stop();
    ASSERT_TRUE(WaitFor("ExtensionRecovery")) << listener.calls.Text() << coreLog.Text();
    ASSERT_TRUE(WaitForState(CStationConnectionRecoveryState::GetInstance()));
    EXPECT_EQ(services.calls.Count("SetRecoveryFlag"), 1) << services.calls.Text();

    // Back on its address and port: the station registers again, idle.
    std::string error;
    ASSERT_TRUE(kamailio.Start(error)) << error;
    ASSERT_TRUE(WaitForState(CStationIdleState::GetInstance())) << listener.calls.Text() << coreLog.Text();
    EXPECT_EQ(services.loggedIn, 1);
    items = shown.Items();
    EXPECT_EQ(std::vector<std::string>(items.begin() + 4, items.end()),
              (std::vector<std::string>{"Recovering", "LoginCompleted(0,1)", "State(2)"}))
        << listener.calls.Text();
}

} // namespace
} // namespace ExtensionTest
