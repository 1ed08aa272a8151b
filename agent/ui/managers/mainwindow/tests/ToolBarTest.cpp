// The floating tool bar: its controls, position, audio display and drag.
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "MainWindowTesting.h"
#include "agent/widgets/CustomSlider.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using ToolBarTest = MainWindowTest::WindowTest;

// Drives a WEQToolBar directly, without a main window, and reads the result from its child
// widgets, found by object name. The buttons' "name" property tells which image a button stands
// for, and signal spies count what the bar reports to its owner. Where a stored setting matters,
// the test writes it before constructing the bar. A suffix that matches no button gives null here,
// which the first test asserts against for all three buttons.
QToolButton* Button(WEQToolBar& bar, const char* suffix)
{
    return bar.findChild<QToolButton*>(QString("WEQToolBar") + suffix);
}

TEST_F(ToolBarTest, ControlsNamesAndWindow)
{
    WEQToolBar bar;
    EXPECT_EQ(bar.objectName(), "WEQToolBar");
    EXPECT_TRUE(bar.property("customWnd").toBool());
    EXPECT_EQ(bar.size(), QSize(195, 32));
    EXPECT_EQ(bar.windowTitle(), "Qelto Agent");
    EXPECT_TRUE(bar.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(bar.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(bar.isVisible()) << "the owner shows it";
    struct Row {
        const char* suffix;
        const char* name;
        const char* accessible;
        bool checkable;
    };
    for (const Row& row : {Row{"_BtnMicrophone", "Microphone", "Microphone unmuted", true},
                           Row{"_BtnSpeaker", "VolumeHigh", "Volume control, on", true},
                           Row{"_BtnMenu", "MainMenu", "Main Menu Button", false}}) {
        QToolButton* button = Button(bar, row.suffix);
        ASSERT_NE(button, nullptr) << row.suffix;
        EXPECT_EQ(button->property("name").toString(), row.name);
        EXPECT_EQ(button->accessibleName(), row.accessible);
        EXPECT_EQ(button->isCheckable(), row.checkable);
    }
    EXPECT_EQ(bar.microphoneObjectName(), "WEQToolBar_BtnMicrophone");
    EXPECT_EQ(bar.speakerObjectName(), "WEQToolBar_BtnSpeaker");
    auto* slider = bar.findChild<CCustomSlider*>();
    ASSERT_NE(slider, nullptr);
    // The volume scale is 0 to 255, not a percentage; the icon table further down is expressed in
    // the same units.
    EXPECT_EQ(slider->maximum(), 255);
    EXPECT_EQ(slider->accessibleName(), "Volume slider");
}

TEST_F(ToolBarTest, UnsetPositionIsTheOriginAndResetCentresOnTheDefaultScreen)
{
    // No position has been written in this test's own data root yet, so the bar falls back to (0,
    // 0).
    WEQToolBar unset;
    EXPECT_EQ(unset.pos(), QPoint(0, 0));

    // A position on a screen since removed comes back as it was stored.
    Set(774, 5000);
    // Setting 774 is the x and 775 the y coordinate. The bar has them straight after construction
    // and does not clamp them to a screen, so resetWindow() is what brings it back into view.
    Set(775, -3000);
    WEQToolBar stored;
    EXPECT_EQ(stored.pos(), QPoint(5000, -3000));
    stored.resetWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // QRect::center() rounds down: for the 195 by 32 bar it lies 97 right of and 15 below the top
    // left corner. The bar's position must be worked out with the same rounding for this exact
    // comparison to hold.
    EXPECT_EQ(stored.geometry().center(), screen.center());

    // The second bar gets its place from the settings alone, so equal positions prove the round
    // trip through saveWindowPosition().
    stored.saveWindowPosition();
    WEQToolBar again;
    EXPECT_EQ(again.pos(), stored.pos());
}

TEST_F(ToolBarTest, UnmuteRestoresTheStoredVolumeOnce)
{
    // Setting 728 holds the volume that unmuting brings back. 150 lies between 77 and 178, hence
    // the VolumeMed icon expected below.
    Set(728, 150);
    WEQToolBar bar;
    auto* slider = bar.findChild<CCustomSlider*>();
    // Two spies tell the bar's own signal from the slider's. They start after construction, so
    // anything emitted while the bar is being set up is not counted.
    QSignalSpy volume(&bar, &WEQToolBar::volumeChanged);
    QSignalSpy sliderMoved(slider, &QSlider::valueChanged);
    bar.setMuteSpeaker(true);
    EXPECT_TRUE(Button(bar, "_BtnSpeaker")->isChecked());
    EXPECT_EQ(Button(bar, "_BtnSpeaker")->toolTip(), "Unmute Speakers (audio)");
    bar.setMuteSpeaker(false);
    EXPECT_EQ(slider->value(), 150);
    EXPECT_EQ(sliderMoved.count(), 0) << "the slider moves with its signals blocked";
    // The count spans the mute and the unmute together: listeners hear of the restored volume
    // once, from the bar, although the slider's value changed as well.
    ASSERT_EQ(volume.count(), 1);
    EXPECT_EQ(volume.at(0).at(0).toInt(), 150);
    EXPECT_EQ(Button(bar, "_BtnSpeaker")->property("name").toString(), "VolumeMed");
    EXPECT_FALSE(Button(bar, "_BtnSpeaker")->isChecked());
    EXPECT_EQ(Button(bar, "_BtnSpeaker")->accessibleName(), "Volume control, off");
}

TEST_F(ToolBarTest, UnmuteWithoutAStoredVolumeShowsVolumeOffAndLeavesTheSlider)
{
    // A stored 0 counts as nothing to restore.
    Set(728, 0);
    WEQToolBar bar;
    // 40 differs from the stored 0, so an untouched slider can be told from one set to 0. The spy
    // comes after this call to leave its signals out.
    bar.setVolume(40);
    QSignalSpy volume(&bar, &WEQToolBar::volumeChanged);
    bar.setMuteSpeaker(false);
    EXPECT_EQ(bar.volume(), 40);
    EXPECT_EQ(volume.count(), 0);
    // The icon does not follow the slider here: by the table in the next test, 40 would show
    // VolumeLow.
    EXPECT_EQ(Button(bar, "_BtnSpeaker")->property("name").toString(), "VolumeOff");
}

TEST_F(ToolBarTest, IconForVolumeTable)
{
    WEQToolBar bar;
    // The rows sit on both sides of each border: 0 and 1, 76 and 77, 178 and 179. The upper two
    // borders fall at 30 and 70 percent of 255, which are 76.5 and 178.5.
    const struct {
        int volume;
        const char* icon;
        bool checked;
    } rows[] = {{0, "VolumeOff", true},   {1, "VolumeLow", false},   {76, "VolumeLow", false},
                {77, "VolumeMed", false}, {178, "VolumeMed", false}, {179, "VolumeHigh", false}};
    // One bar takes all rows in turn, so the check mark set by volume 0 must be cleared again by
    // volume 1.
    for (const auto& row : rows) {
        bar.updateSpeakerIconForVolume(row.volume);
        EXPECT_EQ(Button(bar, "_BtnSpeaker")->property("name").toString(), row.icon) << row.volume;
        EXPECT_EQ(Button(bar, "_BtnSpeaker")->isChecked(), row.checked) << row.volume;
    }
}

TEST_F(ToolBarTest, MicrophoneMuteAndExtendedName)
{
    WEQToolBar bar;
    QToolButton* microphone = Button(bar, "_BtnMicrophone");
    bar.setMuteMicrophone(true);
    EXPECT_TRUE(microphone->isChecked());
    EXPECT_EQ(microphone->toolTip(), "Unmute Microphone (audio)");
    EXPECT_EQ(microphone->accessibleName(), "Microphone muted");
    bar.setExtendedMicrophone(true);
    EXPECT_EQ(microphone->property("name").toString(), "ExtendedMicrophone");
    bar.setExtendedMicrophone(false);
    EXPECT_EQ(microphone->property("name").toString(), "Microphone");
    QSignalSpy clicked(&bar, &WEQToolBar::muteMicrophoneClicked);
    // The button is still checked from setMuteMicrophone(true); switching the extended look did
    // not change that. A click toggles a checkable button first, so the signal carries the new
    // state, false.
    microphone->click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
}

TEST_F(ToolBarTest, DragKeepsTheGrabPointUnderTheCursor)
{
    WEQToolBar bar;
    bar.move(100, 100);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const QPoint grab(3, 5);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, grab);
    // Read only after the window is exposed and pressed, since the platform may place it elsewhere
    // than (100, 100) when it is shown.
    const QPoint start = bar.pos();
    // The event is built by hand to set the global position separately from the local one. With
    // start at (100, 100) the cursor is at (143, 135) on the screen; less the grab point (3, 5)
    // that puts the bar at (140, 130). A move event names no button of its own, and the held left
    // button goes in the next argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab), QPointF(start + grab + QPoint(40, 30)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    EXPECT_EQ(bar.pos(), start + QPoint(40, 30));
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, grab);
    // No button is held now. A drag still in progress would take the bar to (697, 695).
    QMouseEvent after(QEvent::MouseMove, QPointF(grab), QPointF(QPoint(700, 700)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&bar, &after);
    EXPECT_EQ(bar.pos(), start + QPoint(40, 30)) << "no drag after the release";
}

} // namespace
