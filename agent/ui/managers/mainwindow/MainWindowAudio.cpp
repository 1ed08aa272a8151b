// The main window's speaker, volume and microphone display.
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/MainWindowForm.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/ui/managers/mainwindow/VolumeIcons.h"
#include "agent/widgets/CustomSlider.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StylePolish.h"

#include <QTimer>

namespace {

constexpr int kRemoteMuteTickMs = 250;
constexpr int kRemoteMuteWaitMs = 3000;

} // namespace

void CWEQMainWindow::changeVolume(int volume)
{
    WEQ_TRACE() << "Enter, volume = " << volume;
    const int v = volume < 0 ? 0 : volume;
    {
        const QSignalBlocker blocker(ui->m_pVolumeSlider);
        ui->m_pVolumeSlider->setValue(v);
    }
    if (v == 0 && !ui->m_pBtnSpeaker->isChecked())
        setMuteSpeaker(true);
    else if (v > 0 && ui->m_pBtnSpeaker->isChecked())
        setMuteSpeaker(false);
    const QString icon = VolumeIconName(ui->m_pVolumeSlider->value(), ui->m_pVolumeSlider->maximum());
    QeltoWidgets::SetStyleProperty(*ui->m_pBtnSpeaker, "name", icon);
    m_pToolBar->setVolume(ui->m_pVolumeSlider->value());
    m_pToolBar->setSpeakerIcon(icon);
}

void CWEQMainWindow::setMuteSpeaker(bool mute)
{
    WEQ_TRACE() << "Value=" << mute;
    {
        const QSignalBlocker blocker(ui->m_pBtnSpeaker);
        ui->m_pBtnSpeaker->setChecked(mute);
    }
    ui->m_pBtnSpeaker->setToolTip(mute ? tr("Unmute Speakers (audio)") : tr("Mute Speakers (audio)"));
    ui->m_pBtnSpeaker->setAccessibleName(mute ? tr("Volume control, on") : tr("Volume control, off"));
    m_pToolBar->setMuteSpeaker(mute);
    const int position = ui->m_pVolumeSlider->value();
    if (mute) {
        MainWindowSettings::WriteInt(MainWindowSettings::kStoredVolume, position);
        QeltoWidgets::SetStyleProperty(*ui->m_pBtnSpeaker, "name", "VolumeOff");
        m_pToolBar->setSpeakerIcon("VolumeOff");
    } else if (position > 0) {
        changeVolume(position);
    } else {
        QeltoWidgets::SetStyleProperty(*ui->m_pBtnSpeaker, "name", "VolumeLow");
        m_pToolBar->setSpeakerIcon("VolumeLow");
    }
}

void CWEQMainWindow::setMuteMicrophone(bool mute, bool isRemote)
{
    WEQ_TRACE() << "Value=" << mute << ", isRemote=" << isRemote;
    if (isRemote)
        ui->m_pBtnMicrophone->setChecked(mute);
    ui->m_pBtnMicrophone->setToolTip(mute ? tr("Unmute Microphone (audio)") : tr("Mute Microphone (audio)"));
    ui->m_pBtnMicrophone->setAccessibleName(mute ? tr("Microphone muted") : tr("Microphone unmuted"));
    m_pToolBar->setMuteMicrophone(mute);
}

void CWEQMainWindow::onMicBtnPressed()
{
    if (ui->m_pBtnRemoteMicrophone->isEnabled() && ui->m_pBtnRemoteMicrophone->isVisible())
        ui->m_pBtnRemoteMicrophone->click();
    else if (ui->m_pBtnMicrophone->isEnabled() && ui->m_pBtnMicrophone->isVisible())
        ui->m_pBtnMicrophone->click();
}

void CWEQMainWindow::updateRemoteMicrophoneTexts()
{
    ui->m_pBtnRemoteMicrophone->setToolTip(m_remoteMuted ? tr("Unmute Remote Microphone")
                                                         : tr("Mute Remote Microphone"));
    ui->m_pBtnRemoteMicrophone->setAccessibleName(m_remoteMuted ? tr("Remote Microphone muted")
                                                                : tr("Remote Microphone unmuted"));
}

void CWEQMainWindow::adjustRemoteMicrophone(bool)
{
    WEQ_TRACE() << "Enter";
    m_pRemoteMuteTimer->start(kRemoteMuteTickMs);
    m_remoteMuteWaited = 0;
    ui->m_pBtnRemoteMicrophone->setEnabled(false);
}

void CWEQMainWindow::onRemoteMuteTimeout()
{
    m_remoteMuteWaited += kRemoteMuteTickMs;
    CToolButtonFocus* button = ui->m_pBtnRemoteMicrophone;
    const QSignalBlocker blocker(button);
    if (m_remoteMuteWaited <= kRemoteMuteWaitMs) {
        button->setChecked(!button->isChecked());
        return;
    }
    WEQ_TRACE().SetLevel(6) << "No answer from remote device about mute state changing. Mute states could be not sync.";
    m_pRemoteMuteTimer->stop();
    QeltoWidgets::SetStyleProperty(*button, "name", "RemoteMicNotSync");
    m_remoteMuted = !m_remoteMuted;
    button->setChecked(m_remoteMuted);
    button->setEnabled(!isLocked(button));
    updateRemoteMicrophoneTexts();
}

void CWEQMainWindow::setRemoteMute(bool mute)
{
    WEQ_TRACE() << "Value=" << mute;
    m_pRemoteMuteTimer->stop();
    m_remoteMuted = mute;
    CToolButtonFocus* button = ui->m_pBtnRemoteMicrophone;
    {
        const QSignalBlocker blocker(button);
        button->setChecked(mute);
    }
    button->setEnabled(!isLocked(button));
    QeltoWidgets::SetStyleProperty(*button, "name", "RemoteMicSync");
    updateRemoteMicrophoneTexts();
}

void CWEQMainWindow::setMicrophoneEnabled(bool enable)
{
    const bool on = enable && !isLocked(ui->m_pBtnMicrophone);
    ui->m_pBtnMicrophone->setEnabled(on);
    m_pToolBar->setMicrophoneEnabled(on);
}

void CWEQMainWindow::setSpeakerControlsEnabled(bool enable)
{
    const bool on = enable && !isLocked(ui->m_pBtnSpeaker);
    ui->m_pBtnSpeaker->setEnabled(on);
    ui->m_pVolumeSlider->setEnabled(on);
    m_pToolBar->setSpeakerControlsEnabled(on);
}

void CWEQMainWindow::updateControlsForLoginMode(int loginMode, bool scSessionActive, int signaling)
{
    bool agentEntries = false;
    if (loginMode == 2) {
        ui->m_pBtnMicrophone->setVisible(false);
        ui->m_pBtnRemoteMicrophone->setVisible(true);
        const bool sip = scSessionActive && signaling == MainWindowSettings::kSignalingSip;
        const bool remote = sip && !isLocked(ui->m_pBtnRemoteMicrophone);
        ui->m_pBtnRemoteMicrophone->setEnabled(remote);
        m_pToolBar->setMicrophoneEnabled(remote);
        setSpeakerControlsEnabled(sip);
        agentEntries = scSessionActive;
    } else {
        ui->m_pBtnRemoteMicrophone->setVisible(false);
        ui->m_pBtnMicrophone->setVisible(true);
        setMicrophoneEnabled(loginMode != 3);
        setSpeakerControlsEnabled(loginMode != 3);
        agentEntries = ui->m_pBtnError->isHidden();
    }
    ui->m_pActAgentACW->setEnabled(agentEntries && !isLocked(ui->m_pActAgentACW));
    ui->m_pActAgentReady->setEnabled(agentEntries && !isLocked(ui->m_pActAgentReady));
    setSubMenuEnabling(agentEntries);
    if (m_pLockManager)
        m_pLockManager->applyToWidgetTree(ui->m_pAgentStateButtonMenu);
}

void CWEQMainWindow::setVolumeTracking(bool tracking)
{
    ui->m_pVolumeSlider->setTracking(tracking);
}

void CWEQMainWindow::setInputDeviceAvailable(bool available)
{
    QString name = ui->m_pBtnMicrophone->property("name").toString();
    if (!available && !name.contains("None"))
        name = "MicrophoneNone";
    else if (available && name.contains("None"))
        name.remove("None");
    QeltoWidgets::SetStyleProperty(*ui->m_pBtnMicrophone, "name", name);
}

void CWEQMainWindow::setExtendedMicrophone(bool present)
{
    m_pToolBar->setExtendedMicrophone(present);
    QString name = ui->m_pBtnMicrophone->property("name").toString();
    if (present && !name.contains("Extended"))
        name = "ExtendedMicrophone";
    else if (!present && name.contains("Extended"))
        name.remove("Extended");
    QeltoWidgets::SetStyleProperty(*ui->m_pBtnMicrophone, "name", name);
}

void CWEQMainWindow::setQualityIcon(int qualityLevel)
{
    QeltoWidgets::SetStyleProperty(*ui->m_pBtnMediaQualityDetails, "name", QString("Quality%1").arg(qualityLevel));
}

void CWEQMainWindow::showMWI(bool show)
{
    WEQ_TRACE() << "Enter";
    ui->m_pBtnMWI->setVisible(show);
}

void CWEQMainWindow::updateMWI(bool messagesWaiting)
{
    ui->m_pBtnMWI->setToolTip(messagesWaiting ? tr("New message") : tr("No message"));
    QeltoWidgets::SetStyleProperty(*ui->m_pBtnMWI, "name", messagesWaiting ? "NewMessage" : "NoMessage");
}
