// The device-services sign-in through the program's layers: the bridge
// over the control layer and the real core, the program's registration of
// the client, and the kit's device-services server. The settings file the
// sign-in delivers is applied to the settings store; the local value it
// replaced is kept and written back at sign-out. The control-manager
// sign-in, whose client is not there, stays off.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/korp/ProgramServices.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "testing/AppHome.h"
#include "testing/AppLogFolder.h"
#include "testing/KorpPasswordsDouble.h"
#include "testing/KorpTrustedServer.h"
#include "testing/LogCapture.h"
#include "testing/TreePaths.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

constexpr int32_t kLogLevel = 746;
constexpr int32_t kSignInType = 743;
constexpr int kBoundMs = 60000;

int32_t LogLevel()
{
    int32_t level = 0;
    WEQConfigurationModule::GetSetting(kLogLevel, level);
    return level;
}

TEST(KorpBridgeCore, BasicSignInAppliesTheSettingsAndSignOutRestoresThem)
{
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TestPeers::CTrustedKorpServer server;
    std::string error;
    ASSERT_TRUE(server.StartTrusted(error)) << error;
    server.AddUser("agent", "Secret-1");
    server.SetSettings("SET LOG_LEVEL Debug\n");

    LogCapture coreLog;
    RegisterUiMetaTypes();
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    struct : BaseUIManager {
        void onLoginModeChanged(int) override {}
    } ui;
    hub->Initialize(&ui);
    {
        auto control = std::make_unique<WEQAControlLayer>();
        ASSERT_EQ(control->init(hub), 0) << coreLog.Text();
        KorpProgramServices services(nullptr);
        TestDoubles::CKorpPasswords passwords;
        WEQConfigurationModule::SetKorpPasswords(&passwords);
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        ASSERT_TRUE(bridge->Initialize(control.release(), hub));
        ASSERT_EQ(WEQConfigurationModule::SetSetting(kLogLevel, 3), 0);
        // With no control-manager client its sign-in stays off, whatever
        // the sign-in type.
        for (int32_t type : {0, 1, 2})
            EXPECT_TRUE(WEQConfigurationModule::SetSetting(kSignInType, type) == 0 && !bridge->IsBREXNEnabled()) << type;
        ASSERT_EQ(WEQConfigurationModule::SetSetting(kSignInType, 4), 0);

        QSignalSpy completed(hub, &WEQAUserInterfaceController::KORPLoginCompleted);
        bridge->KORPLogin("agent", "Secret-1", QString::fromStdString(server.SignInUrl()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() == 1; }, kBoundMs));
        EXPECT_EQ(completed.at(0).at(0).toInt(), 0);
        EXPECT_EQ(LogLevel(), 7) << "the settings file is in the store";
        EXPECT_TRUE(services.korpAdaptor()->HasReceivedParameter(kLogLevel)) << "its local value is kept";

        bridge->ResetKORPLogin();
        EXPECT_EQ(LogLevel(), 3) << "the local value is back after sign-out";
        CWEQAdaptor::Destroy();
        WEQConfigurationModule::SetKorpPasswords(nullptr);
    }
    WEQAUserInterfaceController::Destroy();
}

} // namespace
