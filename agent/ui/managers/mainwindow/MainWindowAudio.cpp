// The main window's speaker, volume and microphone display.
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/MainWindowForm.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/ui/managers/mainwindow/ToolBar.h"
#include "agent/ui/managers/mainwindow/VolumeIcons.h"
#include "agent/widgets/CustomSlider.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StylePolish.h"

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
