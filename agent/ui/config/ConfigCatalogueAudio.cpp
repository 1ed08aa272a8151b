// The groups of the Audio page.
#include "AudioDeviceFrame.h"
#include "CheckBoxFrame.h"
#include "ConfigCatalogueItems.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QTimer>

SettingsGroupFrame* ConfigCatalogue::createAudioDeviceGroup(const char* heading, const char* suffix, int id)
{
    begin(heading, suffix);
    auto* device = item<AudioDeviceFrame>(nullptr, suffix, id);
    ConfigDialogWindow* dialog = &m_dialog;
    if (id == 725) {
        device->setGainMeterVisible(false);
        QObject::connect(device, &AudioDeviceFrame::testButtonClicked, dialog,
                         &ConfigDialogWindow::onAudioOutputTestPressed);
        QObject::connect(device, &AudioDeviceFrame::sliderValueChanged, dialog,
                         &ConfigDialogWindow::onAudioOutputVolumeChanged);
        QObject::connect(device, &AudioDeviceFrame::comboBoxIndexChanged, dialog,
                         &ConfigDialogWindow::onPlaybackDeviceChanged);
        return end(NotInOtherPhoneMode | NotInDeskPhoneMode);
    }
    if (id == 727) {
        device->setGainMeterVisible(false);
        QObject::connect(device, &AudioDeviceFrame::testButtonClicked, dialog,
                         &ConfigDialogWindow::onRingerOutputTestPressed);
        QObject::connect(device, &AudioDeviceFrame::sliderValueChanged, dialog,
                         &ConfigDialogWindow::onRingerOutputVolumeChanged);
        QObject::connect(device, &AudioDeviceFrame::comboBoxIndexChanged, dialog,
                         &ConfigDialogWindow::onRingerDeviceChanged);
        return end();
    }
    QObject::connect(device, &AudioDeviceFrame::testButtonClicked, dialog,
                     &ConfigDialogWindow::onAudioInputTestPressed);
    QObject::connect(device, &AudioDeviceFrame::sliderValueChanged, dialog,
                     &ConfigDialogWindow::onAudioInputVolumeChanged);
    QObject::connect(device, &AudioDeviceFrame::comboBoxIndexChanged, dialog,
                     &ConfigDialogWindow::onMicrophoneDeviceChanged);
    QObject::connect(dialog->gainTimer, &QTimer::timeout, dialog, &ConfigDialogWindow::onGainValueChanged);
    return end(NotInOtherPhoneMode | NotInDeskPhoneMode);
}

SettingsGroupFrame* ConfigCatalogue::createAudioAdvancedGroup()
{
    begin("Advanced Audio Settings", "AudioAdvanced");
    auto* control = item<ComboBoxFrame>("Control Device", "ControlDevice", 789,
                                        NotInOtherPhoneMode | NotInDeskPhoneMode | NeedsHeadsetIntegration |
                                            HeadsetIntegrationIsExternalAPI);
    control->setPlaceholderText(ConfigDialogWindow::text("No control device connected"));
    QObject::connect(control, &ComboBoxFrame::currentIndexChanged, &m_dialog,
                     &ConfigDialogWindow::onControlDeviceIndexChanged);
    auto* headset =
        item<ComboBoxFrame>("Headset Integration", "HeadsetIntegration", 800, NotInOtherPhoneMode | NotInDeskPhoneMode);
    headset->addItems({ConfigDialogWindow::text("Disabled"), ConfigDialogWindow::text("Basic (HID API)"),
                       ConfigDialogWindow::text("Advanced (SDK Native)"), ConfigDialogWindow::text("External API")});
    bool externalApi = true;
    WEQConfigurationModule::GetSetting(717, externalApi);
    headset->setItemEnabled(3, externalApi);
    QObject::connect(headset, &ComboBoxFrame::currentIndexChanged, &m_dialog,
                     &ConfigDialogWindow::onHeadsetIntegrationChanged);
    item<ComboBoxFrame>("Call Button", "CallButton", 796,
                        NotInOtherPhoneMode | NotInDeskPhoneMode | NeedsControlDevice | NeedsHeadsetIntegration |
                            NotWithAdvancedHeadsetIntegration | HeadsetIntegrationIsExternalAPI)
        ->addItems({ConfigDialogWindow::text("Disabled"), ConfigDialogWindow::text("Answer"),
                    ConfigDialogWindow::text("Hold"), ConfigDialogWindow::text("Drop")});
    AddItems(item<ComboBoxFrame>("Noise Suppression", "NoiseSuppression", 778),
             {"Disabled", "Conference", "Low", "Moderate", "High", "Very High"}, 0);
    item<CheckBoxFrame>("Auto Gain Control", "AGC", 776);
    item<CheckBoxFrame>("Echo Cancellation", "EchoCancellation", 777);
    item<ComboBoxFrame>("Use DirectSound", "UseDirectSound", 832, NotWhileStationSignedIn)
        ->addItems({ConfigDialogWindow::text("Off"), ConfigDialogWindow::text("On"), ConfigDialogWindow::text("Auto")});
    return end(NotInOtherPhoneMode | NotInDeskPhoneMode);
}
