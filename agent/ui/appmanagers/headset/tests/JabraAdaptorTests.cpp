#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

#include "agent/ui/appmanagers/headset/JabraAdaptor.h"
#include "jabrasdk/testing/JabraSdkTesting.h"

namespace {

constexpr int kJabraEventMs = 3000;

class JabraAdaptorTest : public testing::Test {
protected:
    JabraAdaptorTest()
    {
        JabraSdkTesting::Reset();
        JabraSdkTesting::AttachDevice(7, 0x2456, "Jabra EVOLVE 40", "/dev/usb/7");
    }
    ~JabraAdaptorTest() override
    {
        adaptor.reset();
        JabraSdkTesting::Reset();
    }

    void Ready()
    {
        adaptor->installAdaptor();
        ASSERT_TRUE(scanDone.wait(kJabraEventMs));
        ASSERT_TRUE(adaptor->setDevice({0x0B0E, 0, "Jabra EVOLVE 40", ""}));
        JabraSdkTesting::ClearCalls();
    }
    // Fires a button on the library's side; true when the adaptor emitted.
    bool Press(QSignalSpy& spy, int code, bool value, unsigned short id = 7)
    {
        const int before = spy.count();
        JabraSdkTesting::PressButton(id, code, value);
        return spy.count() > before || spy.wait(300);
    }
    static bool Called(const std::string& call)
    {
        const auto calls = JabraSdkTesting::Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    bool lockSetting = false;
    std::unique_ptr<JabraAdaptor> adaptor = std::make_unique<JabraAdaptor>([this] { return lockSetting; });
    QSignalSpy scanDone{adaptor.get(), &HeadsetBase::firstScanDone};
    QSignalSpy hook{adaptor.get(), &HeadsetBase::changeHookState};
    QSignalSpy muted{adaptor.get(), &HeadsetBase::mute};
};

TEST_F(JabraAdaptorTest, OwnOffHookEchoIsSwallowedOnce)
{
    Ready();
    adaptor->setHookState(1, 5); // the far end rings: the headset goes off-hook
    EXPECT_TRUE(Called("SetOffHook(7,true)"));
    EXPECT_FALSE(Press(hook, 1, true));
    ASSERT_TRUE(Press(hook, 1, true));
    EXPECT_EQ(TA_ANSWER, hook.last().at(0).value<TelephonyAction>());
}

TEST_F(JabraAdaptorTest, LineBusyDiscardsThePendingSwallow)
{
    Ready();
    adaptor->setHookState(1, 5);
    JabraSdkTesting::PressButton(7, 21, true);
    ASSERT_TRUE(Press(hook, 1, true));
    EXPECT_EQ(TA_ANSWER, hook.last().at(0).value<TelephonyAction>());
}

TEST_F(JabraAdaptorTest, RefusedLockIgnoresOffHookOnly)
{
    lockSetting = true;
    JabraSdkTesting::ForceLockResult(5);
    Ready();
    adaptor->setSoftphoneReady(true);
    EXPECT_TRUE(Called("GetLock(7)"));
    adaptor->setHookState(1, 2);
    EXPECT_FALSE(Press(hook, 1, true));
    ASSERT_TRUE(Press(muted, 2, true));
    EXPECT_TRUE(muted.last().at(0).toBool());
    ASSERT_TRUE(Press(hook, 3, true));
    EXPECT_EQ(TA_HOLD, hook.last().at(0).value<TelephonyAction>());
    ASSERT_TRUE(Press(hook, 4, true));
    EXPECT_EQ(TA_REDIAL, hook.last().at(0).value<TelephonyAction>());
}

TEST_F(JabraAdaptorTest, AnotherDeviceIsIgnored)
{
    Ready();
    adaptor->setHookState(1, 2);
    EXPECT_FALSE(Press(hook, 1, true, 8));
    ASSERT_TRUE(Press(hook, 1, true));
    EXPECT_EQ(TA_ANSWER, hook.last().at(0).value<TelephonyAction>());
}

TEST_F(JabraAdaptorTest, MuteIsSentOnlyWhileOffHook)
{
    Ready();
    adaptor->setMute(true);
    EXPECT_TRUE(Called("SetMute(7,false)"));
    JabraSdkTesting::ClearCalls();
    adaptor->setHookState(1, 4);
    EXPECT_TRUE(Called("SetMute(7,true)"));
}

TEST_F(JabraAdaptorTest, ResetDuringTheFirstScanThenInstallAgain)
{
    JabraSdkTesting::HoldFirstScan(true);
    adaptor->installAdaptor();
    adaptor->resetAdaptor();
    adaptor->installAdaptor();
    JabraSdkTesting::HoldFirstScan(false);
    ASSERT_TRUE(scanDone.wait(kJabraEventMs));
    EXPECT_FALSE(scanDone.wait(300));
    EXPECT_EQ(1, scanDone.count());
    EXPECT_FALSE(Called("Uninitialize"));
    const auto calls = JabraSdkTesting::Calls();
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "Initialize"));
}

TEST_F(JabraAdaptorTest, ResetDuringTheFirstScanHappensWhenItEnds)
{
    JabraSdkTesting::HoldFirstScan(true);
    adaptor->installAdaptor();
    adaptor->resetAdaptor();
    JabraSdkTesting::HoldFirstScan(false);
    // The queued end of the scan runs the reset instead of announcing it.
    for (int round = 0; round < kJabraEventMs / 50 && !Called("Uninitialize"); ++round)
        QTest::qWait(50);
    EXPECT_TRUE(Called("Uninitialize"));
    EXPECT_EQ(0, scanDone.count());
}

} // namespace
