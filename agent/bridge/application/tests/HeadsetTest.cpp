// The control headset through the bridge: its requests turned into call
// operations by integration mode and button action, the call-id watermark,
// service observing and greeting playback; over a recording headset
// manager and the control layer's recording extension controller.
#include "AdaptorTesting.h"

#include <QSignalSpy>

namespace {

using namespace AdaptorTesting;
using ControlTest::B;
using ControlTest::Call;
using ControlTest::Calls;
using ControlTest::N;

constexpr int32_t kButtonAction = 796;

class FakeHeadset : public IHeadsetManager {
public:
    QStringList getDeviceNameList() override { return {"Jabra Evolve", "Other"}; }
    QString getDeviceName() override { return device; }
    bool setDevice(const QString& name) override
    {
        calls.push_back(Call("setDevice", {name}));
        device = name;
        return !name.isEmpty();
    }
    bool hasControlDevice() override { return !device.isEmpty(); }
    void setEnableHeadsetIntegration(bool enable) override
    {
        calls.push_back(Call("setEnableHeadsetIntegration", {B(enable)}));
    }
    void setHookState(int state, int value) override { calls.push_back(Call("setHookState", {N(state), N(value)})); }
    void restoreHookState(int state) override { calls.push_back(Call("restoreHookState", {N(state)})); }
    void setMute(bool mute) override { calls.push_back(Call("setMute", {B(mute)})); }
    void setControlDeviceAvailability(bool available) override
    {
        calls.push_back(Call("setControlDeviceAvailability", {B(available)}));
    }
    void setSoftphoneReady(bool ready) override { calls.push_back(Call("setSoftphoneReady", {B(ready)})); }

    QString device;
    Calls calls;
};

class FakeCallServices : public IServiceObservingManager, public IGreetingPlayback {
public:
    bool changeMode(int) override { return false; }
    bool createSOSession(const QString&) override { return false; }
    int mode() override { return observing ? 1 : 0; }
    void endSOSession() override { ++sessionsEnded; }
    bool isGreetingPlaying() override { return greeting; }

    bool observing = false;
    bool greeting = false;
    int sessionsEnded = 0;
};

class HeadsetTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        CWEQAdaptor::SetGreetingPlayback(&services);
    }
    void TearDown() override
    {
        CWEQAdaptor::SetGreetingPlayback(nullptr);
        AdaptorTest::TearDown();
    }
    // The bridge over an initialised control layer, with the headset and
    // service observing.
    CWEQAdaptor* Ready()
    {
        CWEQAdaptor* bridge = Initialised();
        AdaptorManagers managers;
        managers.headset = &headset;
        managers.serviceObserving = &services;
        bridge->SetManagers(managers);
        return bridge;
    }

    FakeHeadset headset;
    FakeCallServices services;
};

TEST_F(HeadsetTest, HookRequestTable)
{
    struct Case {
        const char* what;
        int mode;
        int button;
        TelephonyAction action;
        const char* device;
        int watermark; // calls up to this id existed when the device was selected; -1: none
        int active, ringing, held, outgoing;
        bool observing;
        Calls calls; // of the extension controller
        Calls hook;  // of the headset
        int soEnded;
    };
    const char* jabra = "Jabra Evolve";
    const char* other = "Acme Headset";
    const Case cases[] = {
        {"ringing call not above the watermark",
         1,
         1,
         TA_ANSWER,
         other,
         5,
         -1,
         5,
         -1,
         -1,
         false,
         {},
         {Call("restoreHookState", {"0"})},
         0},
        {"newer ringing call is answered",
         1,
         1,
         TA_ANSWER,
         other,
         5,
         -1,
         6,
         -1,
         -1,
         false,
         {Call("AnswerCall", {"6"})},
         {},
         0},
        {"answer refused while observing",
         1,
         1,
         TA_ON_HOOK,
         other,
         -1,
         -1,
         3,
         -1,
         -1,
         true,
         {},
         {Call("restoreHookState", {"2"})},
         0},
        {"end without counted calls",
         1,
         3,
         TA_ON_HOOK,
         other,
         5,
         4,
         -1,
         -1,
         5,
         true,
         {},
         {Call("restoreHookState", {"0"})},
         1},
        {"end the active call",
         1,
         3,
         TA_ON_HOOK,
         other,
         -1,
         4,
         -1,
         -1,
         5,
         false,
         {Call("DropCall", {"4"})},
         {Call("restoreHookState", {"0"})},
         0},
        {"Jabra flash holds",
         1,
         1,
         TA_HOLD,
         jabra,
         -1,
         4,
         -1,
         -1,
         -1,
         false,
         {Call("HoldCall", {"4"})},
         {Call("restoreHookState", {"0"})},
         0},
        {"other vendor's flash",
         1,
         1,
         TA_HOLD,
         other,
         -1,
         4,
         -1,
         -1,
         -1,
         false,
         {},
         {Call("restoreHookState", {"0"})},
         0},
        {"button hold resumes", 1, 2, TA_RESUME, other, -1, 4, -1, 3, -1, false, {Call("ResumeCall", {"3"})}, {}, 0},
        {"button hold holds", 1, 2, TA_ANSWER, other, -1, 4, -1, 3, -1, false, {Call("HoldCall", {"4"})}, {}, 0},
        {"button none", 1, 0, TA_ANSWER, other, -1, 4, 6, -1, -1, false, {}, {Call("restoreHookState", {"0"})}, 0},
        {"advanced answer", 2, 1, TA_ANSWER, other, 9, -1, 6, -1, -1, false, {Call("AnswerCall", {"6"})}, {}, 0},
        {"advanced answer while observing", 2, 1, TA_ANSWER, other, -1, -1, 6, -1, -1, true, {}, {}, 0},
        {"advanced redial without number", 2, 1, TA_REDIAL, other, -1, -1, -1, -1, -1, false, {}, {}, 0},
        {"advanced end while observing and ringing",
         2,
         1,
         TA_END_CALL,
         other,
         -1,
         4,
         6,
         3,
         5,
         true,
         {Call("DropCall", {"5"})},
         {},
         1},
        {"advanced end, held only", 2, 1, TA_ON_HOOK, other, -1, 4, 6, 3, -1, true, {Call("DropCall", {"3"})}, {}, 1},
        {"advanced end without observing",
         2,
         1,
         TA_ON_HOOK,
         other,
         -1,
         4,
         6,
         3,
         5,
         false,
         {Call("DropCall", {"4"})},
         {},
         0},
        {"other mode", 0, 1, TA_ANSWER, other, -1, -1, 6, -1, -1, false, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWEQAdaptor::Destroy();
        CWEQAdaptor* bridge = Ready();
        ControlTest::RecordingExtensionController& calls = *components.extension;
        WEQConfigurationModule::SetSetting(kHeadsetIntegrationMode, int32_t(c.mode));
        WEQConfigurationModule::SetSetting(kButtonAction, int32_t(c.button));
        headset.device.clear();
        if (c.watermark >= 0)
            calls.AddSession(c.watermark);
        bridge->setControlDevice(c.device);
        calls.fake.sessions.clear();
        calls.fake.activeCallId = c.active;
        calls.fake.ringingCallId = c.ringing;
        calls.fake.heldCallId = c.held;
        calls.fake.outgoingCallId = c.outgoing;
        services.observing = c.observing;
        services.sessionsEnded = 0;
        headset.calls.clear();
        components.calls.clear();
        bridge->onHookStateChanged(c.action);
        EXPECT_EQ(components.calls, c.calls);
        EXPECT_EQ(headset.calls, c.hook);
        EXPECT_EQ(services.sessionsEnded, c.soEnded);
    }
}

TEST_F(HeadsetTest, SelectionReplaysTheSessionAndRaisesTheWatermarkOnlyForAnotherDevice)
{
    CWEQAdaptor* bridge = Ready();
    ControlTest::RecordingExtensionController& calls = *components.extension;
    QSignalSpy selected(hub, &WEQAUserInterfaceController::setControlDevice);
    calls.AddSession(4);
    bridge->setLastSessionState(3, 1);
    services.observing = true;
    EXPECT_TRUE(bridge->setControlDevice("Jabra Evolve"));
    EXPECT_EQ(bridge->callIdWatermark(), 4);
    EXPECT_EQ(headset.calls, (Calls{Call("setDevice", {"Jabra Evolve"}), Call("setHookState", {"3", "1"}),
                                    Call("setHookState", {"-2", "15"})}));
    calls.AddSession(7);
    EXPECT_TRUE(bridge->setControlDevice("Jabra Evolve"));
    EXPECT_EQ(bridge->callIdWatermark(), 4);
    bridge->setControlDeviceAvailability(false);
    EXPECT_EQ(bridge->callIdWatermark(), 7);
    EXPECT_FALSE(bridge->setControlDevice(""));
    ASSERT_EQ(selected.count(), 3);
    EXPECT_FALSE(selected.at(2).at(0).toBool());
}

TEST_F(HeadsetTest, MuteButtonDuringGreetingKeepsTheCallMuted)
{
    CWEQAdaptor* bridge = Ready();
    ControlTest::RecordingExtensionController& calls = *components.extension;
    calls.fake.activeCallId = 4;
    services.greeting = true;
    bridge->onMuted(false);
    EXPECT_EQ(headset.calls, Calls{Call("setMute", {"1"})});
    bridge->onMuted(true);
    EXPECT_TRUE(components.calls.empty());
    services.greeting = false;
    bridge->onMuted(false);
    EXPECT_EQ(components.calls, Calls{Call("SetMute", {"0", "1"})});
}

TEST_F(HeadsetTest, WithoutHeadsetManagerNothingHappens)
{
    CWEQAdaptor* bridge = Initialised();
    EXPECT_FALSE(bridge->setControlDevice("Jabra Evolve"));
    EXPECT_FALSE(bridge->hasControlDevice());
    EXPECT_FALSE(bridge->isDeviceSupportedAdvancedSDK("Jabra Evolve"));
    EXPECT_TRUE(bridge->getControlDeviceNameList().isEmpty());
    AdaptorManagers managers;
    managers.headset = &headset;
    bridge->SetManagers(managers);
    EXPECT_TRUE(bridge->isDeviceSupportedAdvancedSDK("Poly Voyager"));
    EXPECT_FALSE(bridge->isHoldSupportedForDevice("Poly Voyager"));
    EXPECT_FALSE(bridge->isDeviceSupportedAdvancedSDK("jabra"));
}

TEST_F(HeadsetTest, MediaErrorsStopAPlayingGreeting)
{
    CWEQAdaptor* bridge = Ready();
    ControlTest::RecordingExtensionController& calls = *components.extension;
    calls.AddSession(4);
    calls.fake.activeCallId = 4;
    QSignalSpy check(bridge, &CWEQAdaptor::checkAudioDevices);
    QSignalSpy shown(hub, &WEQAUserInterfaceController::showAudioErrorMessage);
    bridge->AudioCallbackOnError(10020);
    bridge->AudioCallbackOnError(10028);
    EXPECT_EQ(check.count(), 1);
    EXPECT_EQ(shown.count(), 0);
    services.greeting = true;
    bridge->AudioCallbackOnError(10020); // the engine lists a microphone ("null")
    bridge->AudioCallbackOnError(10001);
    EXPECT_TRUE(components.calls.empty());
    bridge->AudioCallbackOnError(10028);
    EXPECT_EQ(check.count(), 2);
    EXPECT_EQ(components.calls, Calls{Call("StopPlayingGreetings", {"4"})});
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toString(),
              "Headset problem. It is impossible to play greeting, so it will be stopped.");
}

} // namespace
