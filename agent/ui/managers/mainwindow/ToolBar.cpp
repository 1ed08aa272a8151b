/*
 * Builds the small frameless window that stands in for the main window in collapsed mode, with
 * microphone, speaker, volume and menu controls. User actions leave it as signals, while the
 * setters bring its controls in line with state held elsewhere. Speaker state and volume are tied
 * together: a volume of 0 mutes, and unmuting brings back the stored volume, so the setters call
 * each other and rely on blocked signals and early returns to end. The window can be dragged by
 * its surface, and its position is loaded at construction and written when saveWindowPosition is
 * called.
 */
#include "agent/ui/managers/mainwindow/ToolBar.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/VolumeIcons.h"
#include "agent/widgets/CustomFrame.h"
#include "agent/widgets/CustomSlider.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StylePolish.h"
#include "agent/widgets/TitleBar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>

namespace {

// Constructing the layout with its owner also installs it there, so the one child added fills the
// owner to its edges.
QHBoxLayout* TightRow(QWidget* owner)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

CToolButtonFocus* AudioButton(QWidget* parent, const char* name, const QString& toolTip, const QString& accessible)
{
    auto* button = new CToolButtonFocus(parent);
    // These dynamic properties are there for style sheets to select on. Setting them before the
    // button is first shown is enough; a later change goes through SetStyleProperty, since Qt does
    // not restyle a widget when a property changes.
    button->setProperty("name", name);
    button->setProperty("type", "tertiary_btn");
    button->setProperty("accessible", true);
    button->setCheckable(true);
    button->setToolTip(toolTip);
    button->setAccessibleName(accessible);
    return button;
}

} // namespace

WEQToolBar::WEQToolBar(QWidget* parent) : QFrame(parent)
{
    WEQ_TRACE() << "Constructor";
    // Has to come first: the connections below use the widgets it creates.
    setupUi();
    // Connected to clicked, which setChecked() does not emit, so showing a mute state set from
    // code is not mistaken for the user's click.
    connect(m_pBtnMicrophone, &QToolButton::clicked, this, &WEQToolBar::muteMicrophoneClicked);
    connect(m_pBtnSpeaker, &QToolButton::clicked, this, &WEQToolBar::muteSpeakersClicked);
    // valueChanged also fires when code moves the slider, which is why setVolume blocks the
    // slider's signals.
    connect(m_pVolumeSlider, &QSlider::valueChanged, this, &WEQToolBar::volumeChanged);
    setFixedSize(195, 32);
    // Qt::Window makes this a top-level window even when it has a parent, so it can be visible
    // while the main window is hidden.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint);
    setWindowTitle("Qelto Agent");
    loadWindowPosition();
}

WEQToolBar::~WEQToolBar() = default;

void WEQToolBar::setupUi()
{
    WEQ_TRACE() << "Enter";
    // Set before the children are made, as their names are built from it, for example
    // "WEQToolBar_BtnMicrophone".
    setObjectName("WEQToolBar");
    setProperty("customWnd", true);
    auto* mainWidget = new CCustomFrame(this);
    mainWidget->setProperty("name", "mainWidget");
    TightRow(this)->addWidget(mainWidget);
    m_pTitleBar = new CTitleBar(mainWidget);
    TightRow(mainWidget)->addWidget(m_pTitleBar);

    auto* row = new QHBoxLayout(m_pTitleBar);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->setSpacing(8);
    row->setContentsMargins(0, 0, 8, 0);
    auto* grip = new QLabel(m_pTitleBar);
    grip->setProperty("name", "Grip");
    row->addWidget(grip);

    m_pBtnMicrophone = AudioButton(m_pTitleBar, "Microphone", tr("Mute Microphone (audio)"), tr("Microphone unmuted"));
    m_pBtnMicrophone->setObjectName(objectName() + "_BtnMicrophone");
    row->addWidget(m_pBtnMicrophone);
    m_pBtnSpeaker = AudioButton(m_pTitleBar, "VolumeHigh", tr("Mute Speakers (audio)"), tr("Volume control, on"));
    m_pBtnSpeaker->setObjectName(objectName() + "_BtnSpeaker");
    row->addWidget(m_pBtnSpeaker);

    auto* sliderFrame = new CCustomFrame(m_pTitleBar);
    sliderFrame->setProperty("name", "Slider");
    m_pVolumeSlider = new CCustomSlider(Qt::Horizontal, sliderFrame);
    // The maximum is also the scale by which the speaker's icon is chosen.
    m_pVolumeSlider->setRange(0, 255);
    m_pVolumeSlider->setAccessibleName(tr("Volume slider"));
    TightRow(sliderFrame)->addWidget(m_pVolumeSlider);
    row->addWidget(sliderFrame);

    m_pBtnMenu = new CToolButtonFocus(m_pTitleBar);
    m_pBtnMenu->setObjectName(objectName() + "_BtnMenu");
    m_pBtnMenu->setProperty("name", "MainMenu");
    // A press opens the menu at once, so the button needs no click handler.
    m_pBtnMenu->setPopupMode(QToolButton::InstantPopup);
    m_pBtnMenu->setAccessibleName(tr("Main Menu Button"));
    m_pBtnMenu->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_pBtnMenu);
}

// With no stored position the tool bar goes to (0, 0).
void WEQToolBar::loadWindowPosition()
{
    WEQ_TRACE() << "Enter";
    const int x = MainWindowSettings::ReadInt(MainWindowSettings::kToolBarX, 0);
    const int y = MainWindowSettings::ReadInt(MainWindowSettings::kToolBarY, 0);
    move(x, y);
}

// The window has no frame, so x() and y() are the very values that move() takes back at the next
// load.
void WEQToolBar::saveWindowPosition()
{
    WEQ_TRACE() << "Enter";
    MainWindowSettings::WriteInt(MainWindowSettings::kToolBarX, x());
    MainWindowSettings::WriteInt(MainWindowSettings::kToolBarY, y());
}

void WEQToolBar::resetWindow()
{
    WEQ_TRACE() << "Enter";
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // On a 1920 x 1080 screen at the origin the centre is (959, 539) and that of the 195 x 32 bar
    // is (97, 15), so the bar goes to (862, 524).
    move(screen->geometry().center() - rect().center());
}

// The button does not take ownership of the menu, so the menu has to be kept alive elsewhere.
void WEQToolBar::setMenu(QMenu* menu)
{
    m_pBtnMenu->setMenu(menu);
}

// Called by the main window's event filter. The button goes along so that the receiver can place
// the menu beside it.
void WEQToolBar::emitMainMenuShown()
{
    emit mainMenuShown(m_pBtnMenu);
}

void WEQToolBar::setMicrophoneEnabled(bool enabled)
{
    m_pBtnMicrophone->setEnabled(enabled);
}

void WEQToolBar::setSpeakerControlsEnabled(bool enabled)
{
    m_pBtnSpeaker->setEnabled(enabled);
    m_pVolumeSlider->setEnabled(enabled);
}

QString WEQToolBar::microphoneObjectName() const
{
    return m_pBtnMicrophone->objectName();
}

QString WEQToolBar::speakerObjectName() const
{
    return m_pBtnSpeaker->objectName();
}

int WEQToolBar::volume() const
{
    return m_pVolumeSlider->value();
}

void WEQToolBar::setSpeakerIcon(const QString& iconName)
{
    QeltoWidgets::SetStyleProperty(*m_pBtnSpeaker, "name", iconName);
}

void WEQToolBar::updateSpeakerIconForVolume(int volume)
{
    // Muting with true returns before the stored volume is read, so the volume stays at 0.
    if (volume == 0) {
        setSpeakerIcon("VolumeOff");
        setMuteSpeaker(true);
        return;
    }
    setSpeakerIcon(VolumeIconName(volume, m_pVolumeSlider->maximum()));
    // Only the checked state is cleared. Calling setMuteSpeaker(false) instead would load the
    // stored volume over the current one and come back here without end.
    m_pBtnSpeaker->setChecked(false);
}

// The style is touched only when the name really changes. Removing "Extended" turns
// "ExtendedMicrophone" back into "Microphone".
void WEQToolBar::setExtendedMicrophone(bool present)
{
    const QString name = m_pBtnMicrophone->property("name").toString();
    if (present && !name.contains("Extended"))
        QeltoWidgets::SetStyleProperty(*m_pBtnMicrophone, "name", "ExtendedMicrophone");
    else if (!present && name.contains("Extended"))
        QeltoWidgets::SetStyleProperty(*m_pBtnMicrophone, "name", QString(name).remove("Extended"));
}

// Moves the slider without emitting volumeChanged; a value outside 0 to 255 is clamped by the
// slider.
void WEQToolBar::setVolume(int volume)
{
    const QSignalBlocker blocker(m_pVolumeSlider);
    m_pVolumeSlider->setValue(volume);
}

void WEQToolBar::setMuteMicrophone(bool muted)
{
    m_pBtnMicrophone->setChecked(muted);
    // The tool tip names what the next click does, the accessible name the present state.
    m_pBtnMicrophone->setToolTip(muted ? tr("Unmute Microphone (audio)") : tr("Mute Microphone (audio)"));
    m_pBtnMicrophone->setAccessibleName(muted ? tr("Microphone muted") : tr("Microphone unmuted"));
}

void WEQToolBar::setMuteSpeaker(bool muted)
{
    m_pBtnSpeaker->setChecked(muted);
    m_pBtnSpeaker->setToolTip(muted ? tr("Unmute Speakers (audio)") : tr("Mute Speakers (audio)"));
    m_pBtnSpeaker->setAccessibleName(muted ? tr("Volume control, on") : tr("Volume control, off"));
    if (muted)
        return;
    const int stored = MainWindowSettings::ReadInt(MainWindowSettings::kStoredVolume, 0);
    // With nothing stored, or 0, there is no volume to return to: the button is unchecked, the
    // icon shows off and the slider stays where it is.
    if (stored <= 0) {
        setSpeakerIcon("VolumeOff");
        return;
    }
    setVolume(stored);
    // Emitted by hand because setVolume is silent. Listeners thus hear the restored volume exactly
    // once, even if the slider already stood there: a stored 120 gives one volumeChanged(120).
    emit volumeChanged(stored);
    updateSpeakerIconForVolume(stored);
}

void WEQToolBar::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    // Remembers where inside the bar it was grabbed, so that point stays under the pointer during
    // the drag: grabbed at (20, 10) with the pointer now at (500, 300), the bar moves to (480,
    // 290).
    m_dragOffset = event->pos();
    QFrame::mousePressEvent(event);
}

void WEQToolBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    QFrame::mouseMoveEvent(event);
}

void WEQToolBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

void WEQToolBar::closeEvent(QCloseEvent* event)
{
    // With a system tray the close goes ahead. Without one, the event is refused and the bar
    // minimised, so that it can still be reached.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        QFrame::closeEvent(event);
        return;
    }
    WEQ_TRACE().SetLevel(4) << "No system tray: the tool bar is minimised instead of closed";
    event->ignore();
    showMinimized();
}
