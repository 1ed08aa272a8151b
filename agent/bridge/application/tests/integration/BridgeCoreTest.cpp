// The program's own layers over the real core, with kamailio (digest
// authentication) as the station's server: the hub, the control layer with
// the program's components, and the bridge. The bridge's station sign-in
// registers the station (the hub's station state shows it), and no password
// reaches the logs.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/ApplicationComponents.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/settings/tests/FakeVault.h"
#include "agent/ui/managers/BaseUIManager.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/AppLogFolder.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

constexpr const char* kPassword = "bridge-secret-740";
constexpr int32_t kStationUserName = 740;
constexpr int kBoundMs = 60000;

class BridgeCoreTest : public ::testing::Test {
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

        vault->Put(SecurityStorageModule::getNewStyledName(SecurityStorageModule::Station), kPassword);
        store = std::make_unique<SecurityStorageModule>(&securitySettings, [this] { return vault; });
        store->initialize();
        QString loaded;
        store->readPassword(SecurityStorageModule::Station, loaded);
        WEQAControlLayer::SetCredentialStore(store.get());

        RegisterUiMetaTypes();
        hub = WEQAUserInterfaceController::Instance();
        hub->Initialize(&ui);
        QObject::connect(hub, &WEQAUserInterfaceController::setStationState, &receiver,
                         [this](UIStationState state) { stationStates.push_back(int(state)); });
        bridge = CWEQAdaptor::Instance();
        components = std::make_unique<ApplicationComponents>(hub, bridge);
        WEQAControlLayer::SetComponents(components.get());
        auto control = std::make_unique<WEQAControlLayer>();
        ASSERT_EQ(control->init(hub), 0) << coreLog.Text();
        ASSERT_TRUE(bridge->Initialize(control.release(), hub));

        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        const std::string server = kamailio.Address() + ":" + std::to_string(kamailio.Port()) + ";transport=tcp";
        ASSERT_EQ(config.SetParameter(Config::Param::SipControllerList, Utils::MultiByteToWideString(server.c_str()),
                                      Config::eCONFIG_XML, false, true),
                  0);
        const std::string user = "sip:alice@" + kamailio.Address();
        ASSERT_EQ(config.SetParameter(kStationUserName, Utils::MultiByteToWideString(user.c_str()),
                                      Config::eCONFIG_XML, false, true),
                  0);
    }
    void TearDown() override
    {
        CWEQAdaptor::Destroy();
        WEQAControlLayer::SetComponents(nullptr);
        WEQAUserInterfaceController::Destroy();
        WEQAControlLayer::SetCredentialStore(nullptr);
        QTest::qWait(50);
        store.reset();
        EXPECT_EQ(coreLog.Text().find(kPassword), std::string::npos);
        EXPECT_EQ(AppLogFolder::Text().find(kPassword), std::string::npos);
    }
    bool StationShown(int state)
    {
        return QTest::qWaitFor(
            [&] { return std::find(stationStates.begin(), stationStates.end(), state) != stationStates.end(); },
            kBoundMs);
    }

    TempDir home;
    std::unique_ptr<ScopedEnv> homeEnv;
    TestPeers::CKamailioPeer kamailio;
    LogCapture coreLog;
    std::shared_ptr<FakeVault> vault = std::make_shared<FakeVault>();
    FakeSettings securitySettings;
    std::unique_ptr<SecurityStorageModule> store;
    struct : BaseUIManager {
        void onLoginModeChanged(int) override {}
    } ui;
    QObject receiver;
    std::vector<int> stationStates;
    WEQAUserInterfaceController* hub = nullptr;
    CWEQAdaptor* bridge = nullptr;
    std::unique_ptr<ApplicationComponents> components;
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

TEST_F(BridgeCoreTest, StationSignInThroughTheBridgeRegistersTheStation)
{
    bridge->StartExtensionLogin();
    ASSERT_TRUE(StationShown(2)) << coreLog.Text() << kamailio.Log();
    EXPECT_EQ(bridge->GetControlLayerAgentFlag(), 1);
    EXPECT_EQ(bridge->GetStationState(), 1);
}

} // namespace
