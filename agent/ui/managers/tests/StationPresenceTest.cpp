// The screen pops closed when the station signs out, in both managers,
// over the real bridge and control layer.
#include "agent/control/tests/RecordingControllers.h"
#include "agent/ui/managers/tests/StationCallsTesting.h"

namespace {

using StationCallsTesting::StationCallsTest;

constexpr int32_t kScreenPopsSwitch = 697;

class StationSignOutScreenPopsTest : public StationCallsTest {
protected:
    void BeforeBridge() override { screenPops = std::make_unique<TestConfig::ScopedParameter>(kScreenPopsSwitch, 1); }
    void TearDown() override
    {
        StationCallsTest::TearDown();
        screenPops.reset();
    }
    std::unique_ptr<TestConfig::ScopedParameter> screenPops;
};

TEST_F(StationSignOutScreenPopsTest, BothManagersCloseTheScreenPopsWhenTheStationSignsOut)
{
    ASSERT_NE(components.screenPops, nullptr);
    auto& made = MakeRecording();
    made.onStationLogoutCompleted(true);
    EXPECT_EQ(components.screenPops->converterClears, 1);
    made.onStationLogoutCompleted(false);
    EXPECT_EQ(components.screenPops->converterClears, 2);

    auto& tray = MakeHeadless();
    tray.onStationLogoutCompleted(true);
    EXPECT_EQ(components.screenPops->converterClears, 3);
}

} // namespace
