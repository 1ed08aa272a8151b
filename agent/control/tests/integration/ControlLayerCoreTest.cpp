// The control layer over the real core, with kamailio as the station's
// server: init starts the core and returns 0 within the adaptor's bound;
// the device-services settings file parsed by the core is applied to the
// application's settings, an augment file is applied; destroying the control layer ends the core and
// the adaptor's listener.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/managers/base/BaseUIManager.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/AppHome.h"
#include "testing/AppLogFolder.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/OsThreads.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <string>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

TEST(ControlLayerCore, InitStartsTheCoreAndTheDestructorEndsIt)
{
    // The application's own parameters come from its config-spec.xml in
    // the customer data folder.
    const AppTestKit::AppHome home(TestTree::SourcePath("config"));
    TestPeers::CKamailioPeer kamailio;
    kamailio.AddSubscriber("alice", "e2e-secret");
    std::string error;
    if (!kamailio.Start(error))
        QELTO_PEER_MISSING() << error;

    LogCapture coreLog;
    RegisterUiMetaTypes();
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    struct : BaseUIManager {
        void onLoginModeChanged(int) override {}
    } ui;
    hub->Initialize(&ui);
    {
        WEQAControlLayer control;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(control.init(hub), 0) << coreLog.Text();
        // The adaptor's wait for "started" is its bound.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        EXPECT_GE(TestThreads::CountOsThreadsNamed("tCWEQAgent"), 1);
        const std::string server = "127.0.0.1:" + std::to_string(kamailio.Port()) + ";transport=udp";
        EXPECT_EQ(Config::CConfigurationManager::GetInstance()->SetParameter(
                      Config::Param::SipControllerList, Utils::MultiByteToWideString(server.c_str()), false, true),
                  0);

        // "Debug" is the application log level 7; the windows hear of it.
        QSignalSpy refreshed(hub, &WEQAUserInterfaceController::UpdateUIonConfigChange);
        control.OnKORPConfigReceived("SET LOG_LEVEL Debug\n");
        int32_t level = 0;
        EXPECT_EQ(WEQConfigurationModule::GetSetting(746, level), 0);
        EXPECT_EQ(level, 7);
        EXPECT_EQ(refreshed.count(), 1);
        // A file the core cannot read changes nothing.
        control.OnKORPConfigReceived(QByteArray("\xff\x00SET", 5));
        EXPECT_EQ(refreshed.count(), 1);
        // The control manager's augment file: its parameters are handled
        // (an unknown one logged) and the window refreshed.
        control.OnPRVAugmentConfigReceived("SET LETTERS x\n");
        EXPECT_NE(AppLogFolder::Text().find("PRV Augment Parameter LETTERS is not supported on Tumk "),
                  std::string::npos);
        EXPECT_EQ(refreshed.count(), 2);
    }
    EXPECT_TRUE(TestThreads::NoOsThreadsNamed({"tCWEQAgent"}));
    WEQAUserInterfaceController::Destroy();
}

} // namespace
