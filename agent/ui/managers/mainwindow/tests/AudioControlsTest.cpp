// The audio controls: volume icons, speaker mute, the remote microphone's
// wait for the desk phone, the login modes, the microphone name variants,
// the call-details icon and message waiting.
#include "MainWindowTesting.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using AudioControlsTest = ::MainWindowTest::MainWindowFixture;

// The icon in use is recorded as this property, which can be compared as text where a pixmap could
// not. It is empty when no name was set.
QString Name(const QWidget* widget)
{
    return widget->property("name").toString();
}

TEST_F(AudioControlsTest, VolumeIconsAndSpeakerMute)
{
    CWEQMainWindow& w = Make();
    auto* speaker = Child<QToolButton>("MainWindow_BtnSpeaker");
    // The limits lie at 76.5 and 178.5, 30 % and 70 % of 255, so 76 and 77 fall on either side of
    // the first and 178 and 179 of the second. The slider has its own column because -20 is raised
    // to 0.
    const struct {
        int volume;
        int slider;
        const char* icon;
        bool muted;
    } rows[] = {
        {76, 76, "VolumeLow", false},  {77, 77, "VolumeMed", false},   {178, 178, "VolumeMed", false},
        {179, 179, "VolumeHigh", false}, {255, 255, "VolumeHigh", false}, {-20, 0, "VolumeOff", true},
        {1, 1, "VolumeLow", false},
    };
    for (const auto& row : rows) {
        // One call has to move the slider, change the icon, set the mute button and carry the
        // value to the tool bar. The row with -20 mutes and the row after it, with volume 1, must
        // unmute again.
        w.changeVolume(row.volume);
        EXPECT_EQ(w.volume(), row.slider) << row.volume;
        EXPECT_EQ(Name(speaker), row.icon) << row.volume;
        EXPECT_EQ(speaker->isChecked(), row.muted) << row.volume;
        EXPECT_EQ(w.toolBar()->volume(), row.slider) << row.volume;
    }

    w.changeVolume(200);
    // Muting stores the volume and changes the icon, but leaves the slider at 200. That is why
    // unmuting can show "VolumeHigh" again without a new volume.
    speaker->setChecked(true);
    EXPECT_EQ(MainWindowSettings::ReadInt(MainWindowSettings::kStoredVolume, 0), 200);
    EXPECT_EQ(Name(speaker), "VolumeOff");
    EXPECT_EQ(speaker->toolTip(), "Unmute Speakers (audio)");
    speaker->setChecked(false);
    EXPECT_EQ(Name(speaker), "VolumeHigh");
    EXPECT_EQ(w.volume(), 200) << "the slider did not move";
    EXPECT_EQ(speaker->toolTip(), "Mute Speakers (audio)");
}

// Starts its tests in the middle of a wait: a mute has been requested and the desk phone has not
// answered.
class RemoteMicrophoneTest : public ::MainWindowTest::MainWindowFixture {
protected:
    void SetUp() override
    {
        ::MainWindowTest::MainWindowFixture::SetUp();
        Make();
        // Mode 2 with a session and signaling 2 is the combination that enables the remote button;
        // the request below needs it enabled.
        window->updateControlsForLoginMode(2, true, 2);
        button = Child<QToolButton>("MainWindow_BtnRemoteMicrophone");
        timer = window->remoteMuteTimer();
        // A fatal failure here also skips the test body, which uses both pointers unchecked.
        ASSERT_TRUE(button && timer);
        EXPECT_EQ(timer->objectName(), "MainWindow_RemoteMuteTimer");
        ASSERT_TRUE(button->isEnabled());
        window->adjustRemoteMicrophone(true);
    }
    // Borrowed from the window, which owns both objects.
    QToolButton* button = nullptr;
    QTimer* timer = nullptr;
};

TEST_F(RemoteMicrophoneTest, AnswerWithinTheWaitStopsTheBlink)
{
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 250);
    EXPECT_FALSE(button->isEnabled()) << "waiting";
    QSignalSpy toggles(window.get(), &CWEQMainWindow::btnRemoteMuteChecked);
    QList<bool> blink;
    // Four ticks of 250 ms are two full blinks. The button starts unchecked, so the first tick
    // checks it.
    for (int tick = 0; tick < 4; ++tick) { // 1,000 ms
        ::MainWindowTest::Tick(timer);
        blink << button->isChecked();
    }
    EXPECT_EQ(blink, QList<bool>({true, false, true, false}));
    // Plays the desk phone's answer. It must end the wait and overwrite whatever phase the blink
    // had reached, here unchecked.
    window->setRemoteMute(true);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(window->isRemoteMuted());
    EXPECT_EQ(Name(button), "RemoteMicSync");
    EXPECT_EQ(button->toolTip(), "Unmute Remote Microphone");
    EXPECT_EQ(button->accessibleName(), "Remote Microphone muted");
    // The blink flips the checked state as a click would; if it raised this signal, a listener
    // would take it for new requests.
    EXPECT_EQ(toggles.count(), 0) << "the blink and the answer are not the agent's clicks";
}

TEST_F(RemoteMicrophoneTest, TwelveTicksStillWaitTheThirteenthGivesUp)
{
    // Twelve ticks of 250 ms make 3,000 ms, the last moment at which the answer may still come.
    // The next tick, at 3,250 ms, gives up.
    for (int tick = 0; tick < 12; ++tick)
        ::MainWindowTest::Tick(timer);
    EXPECT_FALSE(button->isEnabled()) << "3,000 ms: still waiting";
    EXPECT_EQ(Name(button), "RemoteMicSync");
    ::MainWindowTest::Tick(timer);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(button->isEnabled());
    // The changed icon is what tells the agent that the shown state was assumed and not confirmed
    // by the phone.
    EXPECT_EQ(Name(button), "RemoteMicNotSync");
    EXPECT_TRUE(window->isRemoteMuted()) << "the requested state is assumed";
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(button->accessibleName(), "Remote Microphone muted");
}

TEST_F(RemoteMicrophoneTest, NoAnswerInRealTimeGivesNotSyncAfter3250Ms)
{
    QElapsedTimer clock;
    clock.start();
    // The timer runs by itself here. The 10 seconds are only an upper bound for slow machines; the
    // wait ends as soon as the icon changes.
    QTRY_COMPARE_WITH_TIMEOUT(Name(button), QString("RemoteMicNotSync"), 10000);
    // The bound is below 3,250 because SetUp started the timer before this clock, and Qt's coarse
    // timers may fire slightly early.
    EXPECT_GE(clock.elapsed(), 3000);
    EXPECT_TRUE(button->isEnabled());
}

TEST_F(AudioControlsTest, LoginModesShowAndEnableTheControls)
{
    CWEQMainWindow& w = Make();
    auto* mic = Child<QToolButton>("MainWindow_BtnMicrophone");
    auto* remote = Child<QToolButton>("MainWindow_BtnRemoteMicrophone");
    auto* speaker = Child<QToolButton>("MainWindow_BtnSpeaker");
    auto* slider = Child("m_pVolumeSlider");
    ASSERT_TRUE(mic && remote && speaker && slider);
    Set(735, 1); // manual after-call work: its entry shows
    w.setAgentStateChange(1); // the agent entries show (a hidden action reads as disabled)
    w.updateAgentState();
    // Mode 2 swaps the local microphone for the remote one. With a session but signaling 1 the
    // remote button shows disabled while the agent entries stay on; without a session these go off
    // too.
    const struct {
        int mode;
        bool session;
        int signaling;
        bool micShown, micOn, remoteShown, remoteOn, speakerOn, agentEntries;
    } rows[] = {
        {1, false, 0, true, true, false, false, true, true},
        {3, false, 0, true, false, false, false, false, true},
        {2, true, 2, false, false, true, true, true, true},
        {2, true, 1, false, false, true, false, false, true},
        {2, false, 2, false, false, true, false, false, false},
    };
    for (const auto& row : rows) {
        w.updateControlsForLoginMode(row.mode, row.session, row.signaling);
        const QString at = QString("mode %1, session %2, signaling %3").arg(row.mode).arg(row.session).arg(row.signaling);
        EXPECT_EQ(!mic->isHidden(), row.micShown) << at.toStdString();
        // The enabled state is compared only for a button that is shown, as the table makes no
        // promise about a hidden one.
        if (row.micShown) {
            EXPECT_EQ(mic->isEnabled(), row.micOn) << at.toStdString();
        }
        EXPECT_EQ(!remote->isHidden(), row.remoteShown) << at.toStdString();
        if (row.remoteShown) {
            EXPECT_EQ(remote->isEnabled(), row.remoteOn) << at.toStdString();
        }
        EXPECT_EQ(speaker->isEnabled(), row.speakerOn) << at.toStdString();
        EXPECT_EQ(slider->isEnabled(), row.speakerOn) << at.toStdString();
        EXPECT_EQ(Action("ActAgentReady")->isEnabled(), row.agentEntries) << at.toStdString();
        EXPECT_EQ(Action("ActAgentACW")->isEnabled(), row.agentEntries) << at.toStdString();
    }

    // The first row showed mode 1 enabling this button, so its staying disabled now comes from the
    // lock.
    locks.onPRVDisabledContolAdded({"MainWindow_BtnMicrophone"});
    w.updateControlsForLoginMode(1, false, 0);
    EXPECT_FALSE(mic->isEnabled()) << "a locked control is never enabled";
}

TEST_F(AudioControlsTest, MicrophoneKeyClicksTheVisibleButton)
{
    CWEQMainWindow& w = Make();
    // Two spies, because a press must reach one button and leave the other alone.
    QSignalSpy local(&w, &CWEQMainWindow::btnMuteChecked);
    QSignalSpy remote(&w, &CWEQMainWindow::btnRemoteMuteChecked);
    // In Qt a child counts as visible only once its window is shown, and the key goes to the
    // visible button.
    w.show();
    w.updateControlsForLoginMode(1, false, 0);
    w.onMicBtnPressed();
    EXPECT_EQ(local.count(), 1);
    EXPECT_EQ(remote.count(), 0);
    w.updateControlsForLoginMode(2, true, 2);
    // The local count stays at 1 from the first press, which proves that the hidden button was not
    // clicked.
    w.onMicBtnPressed();
    EXPECT_EQ(local.count(), 1);
    EXPECT_EQ(remote.count(), 1);
}

TEST_F(AudioControlsTest, MicrophoneNameVariants)
{
    CWEQMainWindow& w = Make();
    auto* mic = Child("MainWindow_BtnMicrophone");
    const struct {
        // A pointer to the setter, so that one table can mix both kinds of change. The steps build
        // on each other and must keep their order.
        void (CWEQMainWindow::*change)(bool);
        bool on;
        const char* name;
    } steps[] = {
        {&CWEQMainWindow::setExtendedMicrophone, true, "ExtendedMicrophone"},
        {&CWEQMainWindow::setExtendedMicrophone, true, "ExtendedMicrophone"},
        {&CWEQMainWindow::setInputDeviceAvailable, false, "MicrophoneNone"},
        {&CWEQMainWindow::setInputDeviceAvailable, true, "Microphone"},
        {&CWEQMainWindow::setExtendedMicrophone, true, "ExtendedMicrophone"},
        {&CWEQMainWindow::setExtendedMicrophone, false, "Microphone"},
        {&CWEQMainWindow::setInputDeviceAvailable, true, "Microphone"},
    };
    int step = 0;
    // Repeating a change must not add the prefix twice. Losing the device also forgets the
    // extended microphone: when the device returns the name is plain until it is reported again.
    for (const auto& row : steps) {
        (w.*row.change)(row.on);
        EXPECT_EQ(Name(mic), row.name) << "step " << step++;
    }
}

TEST_F(AudioControlsTest, CallDetailsIconAndMessageWaiting)
{
    CWEQMainWindow& w = Make();
    auto* quality = Child("MainWindow_BtnMediaQuality");
    auto* mwi = Child("MainWindow_BtnMWI");
    // The level becomes the end of the icon's name, 2 giving "Quality2".
    w.setQualityIcon(2);
    EXPECT_EQ(Name(quality), "Quality2");
    EXPECT_TRUE(mwi->isHidden());
    // Showing the button and changing its message are separate: showMWI controls visibility,
    // updateMWI the icon and tooltip.
    w.showMWI(true);
    EXPECT_FALSE(mwi->isHidden());
    w.updateMWI(true);
    EXPECT_EQ(Name(mwi), "NewMessage");
    EXPECT_EQ(mwi->toolTip(), "New message");
    w.updateMWI(false);
    EXPECT_EQ(Name(mwi), "NoMessage");
    EXPECT_EQ(mwi->toolTip(), "No message");
    w.showMWI(false);
    EXPECT_TRUE(mwi->isHidden());
}

} // namespace
