#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <memory>

#include "agent/ui/appmanagers/headset/PlantronicsAdaptor.h"
#include "spokes/testing/SpokesTesting.h"
#include "testing/AppLogFolder.h"

namespace {

constexpr int kSpokesEventMs = 3000;
const char* const kPath = "/dev/plt/1";

class PlantronicsAdaptorTest : public testing::Test {
protected:
    PlantronicsAdaptorTest()
    {
        SpokesTesting::Reset();
        SpokesTesting::AttachDevice(0x047F, 0xC054, kPath, "Poly Blackwire 3220");
        adaptor->installAdaptor();
    }
    ~PlantronicsAdaptorTest() override
    {
        adaptor.reset();
        SpokesTesting::Reset();
    }

    void Open() { ASSERT_TRUE(adaptor->setDevice({0x047F, 0xC054, "Poly Blackwire 3220", kPath})); }
    // A headset button press followed by the runtime's call-state event;
    // the actions it gave.
    std::vector<TelephonyAction> Button(int code)
    {
        const int before = hook.count();
        SpokesTesting::PressButton(1, 1);
        SpokesTesting::FireCallState(code);
        // Both events are queued in order: a marker after them shows they ran.
        QSignalSpy marker(adaptor.get(), &HeadsetBase::mute);
        SpokesTesting::FireHeadsetState(2, 5);
        EXPECT_TRUE(marker.count() > 0 || marker.wait(kSpokesEventMs));
        std::vector<TelephonyAction> actions;
        for (int i = before; i < hook.count(); ++i)
            actions.push_back(hook.at(i).at(0).value<TelephonyAction>());
        return actions;
    }
    static bool Called(const std::string& call)
    {
        const auto calls = SpokesTesting::Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    std::unique_ptr<PlantronicsAdaptor> adaptor = std::make_unique<PlantronicsAdaptor>();
    QSignalSpy hook{adaptor.get(), &HeadsetBase::changeHookState};
};

TEST_F(PlantronicsAdaptorTest, EachFailingInitStepLogsAndFails)
{
    const struct {
        const char* operation;
        const char* logged; // nullptr: no line
    } cases[] = {
        {"getSessionManager", nullptr},
        {"registerManagerCallback", "Could't register Session Manager callbacks"},
        {"getActiveDevice", "Could't get device for path"},
        {"registerSession", "Could't register session"},
        {"getCallCommand", "Could't get call command"},
        {"getDeviceListener", "Could't get device listener"},
        {"registerDeviceCallback", "Could't register device listener callbacks"},
    };
    for (const auto& c : cases) {
        SpokesTesting::Reset();
        SpokesTesting::AttachDevice(0x047F, 0xC054, kPath, "Poly Blackwire 3220");
        SpokesTesting::Fail(c.operation);
        const size_t logged = AppLogFolder::Text().size();
        EXPECT_FALSE(adaptor->setDevice({0x047F, 0xC054, "Poly Blackwire 3220", kPath})) << c.operation;
        if (c.logged) {
            EXPECT_NE(std::string::npos, AppLogFolder::Text().find(c.logged, logged)) << c.operation;
        }
    }
    SpokesTesting::Reset();
    SpokesTesting::AttachDevice(0x047F, 0xC054, kPath, "Poly Blackwire 3220");
    Open();
}

TEST_F(PlantronicsAdaptorTest, CallChangesAreReportedOnce)
{
    Open();
    EXPECT_TRUE(adaptor->setHookState(3, 2));
    EXPECT_FALSE(adaptor->setHookState(3, 2));
    EXPECT_TRUE(adaptor->setHookState(3, 4));
    EXPECT_TRUE(adaptor->setHookState(3, 6));
    EXPECT_TRUE(adaptor->setHookState(3, 7));
    const std::vector<std::string> expected = {"incomingCall(3)", "answeredCall(3)", "holdCall(3)", "terminateCall(3)"};
    auto calls = SpokesTesting::Calls();
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const std::string& c) { return c.find("Call(") == std::string::npos; }),
                calls.end());
    EXPECT_EQ(expected, calls);
}

TEST_F(PlantronicsAdaptorTest, CallStateCodesAfterAButtonPress)
{
    Open();
    adaptor->setHookState(1, 2);
    EXPECT_EQ(std::vector<TelephonyAction>{TA_ANSWER}, Button(3));
    adaptor->setHookState(1, 4);
    EXPECT_EQ(std::vector<TelephonyAction>{TA_HOLD}, Button(5));
    adaptor->setHookState(2, 2); // a second call alerts
    EXPECT_EQ((std::vector<TelephonyAction>{TA_ON_HOOK, TA_ANSWER}), Button(8));

    // Without a button press the runtime's events are the application's own.
    SpokesTesting::FireCallState(8);
    EXPECT_EQ(std::vector<TelephonyAction>{}, Button(32));
}

TEST_F(PlantronicsAdaptorTest, RemovedDeviceEmitsNothing)
{
    Open();
    adaptor->setHookState(1, 2);
    SpokesTesting::RemoveDevice(kPath);
    EXPECT_EQ(std::vector<TelephonyAction>{}, Button(3));
    EXPECT_TRUE(Called("releaseDevice"));
    EXPECT_FALSE(adaptor->setHookState(1, 4));
}

TEST_F(PlantronicsAdaptorTest, MuteIsSetOnlyWhenItChanges)
{
    Open();
    EXPECT_FALSE(adaptor->setMute(false));
    EXPECT_TRUE(adaptor->setMute(true));
    EXPECT_TRUE(Called("setMute(true)"));
    EXPECT_FALSE(adaptor->setMute(true));
}

} // namespace
