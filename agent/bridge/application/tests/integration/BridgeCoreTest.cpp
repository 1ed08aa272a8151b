// The program's own layers over the real core, with kamailio (digest
// authentication) as the station's server: the hub, the control layer with
// the program's components, and the bridge. The bridge's station sign-in
// registers the station (the hub's station state shows it), and no password
// reaches the logs.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "testing/AppLayers.h"
#include "testing/AppLogFolder.h"
#include "testing/KamailioPeer.h"
#include "testing/LogCapture.h"
#include "testing/RequirePeer.h"
#include "testing/TreePaths.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The value is searched for in both logs at the end, so it has to be text that would not turn up
// there by chance.
constexpr const char* kPassword = "bridge-secret-740";
constexpr int kBoundMs = 60000;

class BridgeCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kamailio.SetAddress("127.0.0.2");
        kamailio.AddSubscriber("alice", kPassword);
        kamailio.AnswerAllOptions(200, "OK");
        std::string error;
        if (!kamailio.Start(error))
            QELTO_PEER_MISSING() << error;
        station = std::make_unique<AppTestKit::AppStation>(kPassword);
        ASSERT_TRUE(layers->Start()) << coreLog.Text();
        // Connected before any sign-in is asked for, so the states it brings are kept in order.
        // receiver is the context object, and the lambda runs in its thread.
        QObject::connect(layers->hub, &WEQAUserInterfaceController::setStationState, &receiver,
                         [this](UIStationState state) { stationStates.push_back(int(state)); });
        ASSERT_TRUE(AppTestKit::PointStationAt(kamailio, "alice"));
    }
    void TearDown() override
    {
        // The layers go first, while the station and the server still exist. The logs are searched
        // only afterwards, so lines written during the shutdown are covered too.
        layers.reset();
        station.reset();
        EXPECT_EQ(coreLog.Text().find(kPassword), std::string::npos);
        EXPECT_EQ(AppLogFolder::Text().find(kPassword), std::string::npos);
    }
    // Looks through the whole history instead of the latest state, so a state that was soon
    // replaced still counts. qWaitFor keeps the event loop running, which lets queued signals
    // arrive; the result is false after 60000 ms.
    bool StationShown(int state)
    {
        return QTest::qWaitFor(
            [&] { return std::find(stationStates.begin(), stationStates.end(), state) != stationStates.end(); },
            kBoundMs);
    }

    // Declared before layers, whose initializer runs while the fixture is built: the home exists
    // by then and outlives them.
    AppTestKit::AppHome home{TestTree::SourcePath("config")};
    TestPeers::CKamailioPeer kamailio;
    LogCapture coreLog;
    std::unique_ptr<AppTestKit::AppStation> station;
    std::unique_ptr<AppTestKit::AppLayers> layers = std::make_unique<AppTestKit::AppLayers>();
    QObject receiver;
    std::vector<int> stationStates;
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

TEST_F(BridgeCoreTest, StationSignInThroughTheBridgeRegistersTheStation)
{
    CWEQAdaptor* bridge = layers->bridge;
    bridge->StartExtensionLogin();
    ASSERT_TRUE(StationShown(2)) << coreLog.Text() << kamailio.Log();
    EXPECT_EQ(bridge->GetControlLayerAgentFlag(), 1);
    EXPECT_EQ(bridge->GetStationState(), 1);
}

} // namespace
