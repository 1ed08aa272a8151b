// The settings dialog's audio devices: the device lists, choices and volumes
// applied to the engine at once, the speaker, ringer and microphone tests,
// and the save of the choices.
#include "AudioDeviceFrame.h"
#include "ComboBoxFrame.h"
#include "ConfigCatalogue.h"
#include "ConfigDialogWindow.h"
#include "SettingsTransaction.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingString.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

#include <QFile>
#include <QTimer>

namespace {

constexpr int kAudioError = 3;
constexpr int kAudioWarning = 4;

using Adaptor = WEQMedia::CWRTCAudioAdaptor;
using DeviceList = Utils::CArray<Utils::CStringW>;

// The values index kKinds, and setDevice and setVolume take them as plain ints, so this order and
// the order of the table's rows must change together.
enum Kind { Output, Input, Ringer };

// What serves each kind of device: its item, its adaptor operations and its
// messages.
struct KindOps {
    // Appended to ConfigCatalogue::kPrefix to give the object name under which findChild finds the
    // item.
    const char* suffix;
    bool (Adaptor::*list)(DeviceList&);
    // A plain function rather than a member pointer: the ringer's setter takes a second argument,
    // and the wrappers below give all three kinds one signature.
    bool (*select)(Adaptor&, const Utils::CStringW&);
    Utils::CStringW (Adaptor::*current)();
    // Hands a device name back through its argument; the load looks that name up in the frame's
    // list.
    bool (Adaptor::*toDefault)(Utils::CStringW&);
    void (Adaptor::*volume)(int);
    const char* missingFrame;
    const char* refusedLog;
    // Marked for translation in the table and translated by text() when it is shown. The two
    // strings above go to the trace as they are.
    const char* refusedMessage;
};

bool SelectPlayback(Adaptor& adaptor, const Utils::CStringW& name)
{
    return adaptor.SetPlaybackDeviceName(name);
}
bool SelectMicrophone(Adaptor& adaptor, const Utils::CStringW& name)
{
    return adaptor.SetMicrophoneDeviceName(name);
}
bool SelectRinger(Adaptor& adaptor, const Utils::CStringW& name)
{
    return adaptor.SetRingerDeviceName(name, true);
}

const KindOps kKinds[] = {
    {"AudioOutput_AudioOutput", &Adaptor::GetPlaybackDevices, SelectPlayback, &Adaptor::GetPlaybackDeviceName,
     &Adaptor::SetPlayDeviceToDefault, &Adaptor::SetPlaybackVolume, "Could not get playback device frame",
     "Cannot set playback device ", QT_TRANSLATE_NOOP("CConfigDialog", "Can't set playback device")},
    {"AudioInput_AudioInput", &Adaptor::GetMicrophoneDevices, SelectMicrophone, &Adaptor::GetMicrophoneDeviceName,
     &Adaptor::SetRecDeviceToDefault, &Adaptor::SetMicrophoneVolume, "Could not get microphone device frame",
     "Cannot set microphone device ", QT_TRANSLATE_NOOP("CConfigDialog", "Can't set microphone device")},
    {"RingerOutput_RingerOutput", &Adaptor::GetRingerDevices, SelectRinger, &Adaptor::GetRingerDeviceName,
     &Adaptor::SetRingDeviceToDefault, &Adaptor::SetRingerVolume, "Could not get ringer device frame",
     "Cannot set ringer output device ", QT_TRANSLATE_NOOP("CConfigDialog", "Can't set ringer device")},
};

// Anything but 726 and 727 counts as the speaker, so a new kind of device needs its id here as
// well as a row in kKinds.
Kind KindOf(int deviceId)
{
    return deviceId == 726 ? Input : deviceId == 727 ? Ringer : Output;
}

// Stored 0..255 -> slider 0..10, rounded; slider -> engine, truncated.
int SliderOf(int stored)
{
    // Adding 0.5 before the cast rounds to the nearest step: 127 gives 4.98 + 0.5 = 5.48, so 5,
    // where plain truncation would give 4.
    return static_cast<int>(static_cast<float>(stored) * 10.0f / 255.0f + 0.5f);
}
int VolumeOf(int slider)
{
    // Multiplied before divided, since 5 / 10 would be 0 in whole numbers: 5 * 255 / 10 = 127,
    // which SliderOf turns back into 5. A stored value between the steps does move: 100 shows as
    // 4, and 4 is saved as 102.
    return slider * 255 / 10;
}

// To be called from inside a catch block: the bare throw raises the exception being handled again
// so that its type can be sorted out here. With none in flight it would end the program.
void LogException()
{
    try {
        throw;
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kAudioError) << error.what();
    } catch (...) {
        WEQ_TRACE().SetLevel(2) << "Unexpected exception";
    }
}

} // namespace

// Fills the frame's list from the adaptor, picks the stored device or else the default one, and
// shows the stored volume. An item that is not an AudioDeviceFrame is left alone.
void ConfigDialogWindow::loadAudioDeviceData(int deviceId, int volumeId, CustomConfigFrame* item)
{
    auto* frame = qobject_cast<AudioDeviceFrame*>(item);
    if (!frame)
        return;
    const KindOps& kind = kKinds[KindOf(deviceId)];
    std::shared_ptr<Adaptor> adaptor = services.audio ? services.audio() : nullptr;
    DeviceList devices;
    if (adaptor)
        ((*adaptor).*kind.list)(devices);
    QStringList names;
    for (unsigned i = 0; i < devices.GetCount(); ++i)
        names << ToQString(*devices.GetAt(static_cast<int>(i)));
    // Names come from the adaptor alone, so inside this block it is known not to be null. With no
    // adaptor or no devices the frame's list stays as it was.
    if (!names.isEmpty()) {
        // Filling the list and moving its index are not choices of the agent, so the frame's
        // device signals stay blocked until both are done.
        frame->blockDeviceSignals(true);
        frame->setDeviceList(names);
        int index = -1;
        try {
            QString stored;
            WEQConfigurationModule::GetSettingString(deviceId, stored);
            index = frame->findDevice(stored);
        } catch (...) {
            // A failed read leaves the index at -1, and the load goes on with the default device
            // as if the stored one were not in the list.
            LogException();
        }
        if (index == -1) {
            Utils::CStringW defaultName;
            ((*adaptor).*kind.toDefault)(defaultName);
            // The default is shown if it has a name and the list holds it; otherwise the index
            // stays where setDeviceList left it.
            const int found = frame->findDevice(ToQString(defaultName));
            if (!ToQString(defaultName).isEmpty() && found != -1)
                frame->setCurrentDeviceIndex(found);
        } else {
            frame->setCurrentDeviceIndex(index);
        }
        frame->blockDeviceSignals(false);
        // The index is still -1 when the default was taken, and that branch made its own call on
        // the adaptor; a stored device that was found is selected here.
        if (index != -1)
            kind.select(*adaptor, ToCString(frame->currentDevice()));
    }
    // Outside the device block, so that the stored volume shows even when no device is present.
    int32_t volume = 0;
    WEQConfigurationModule::GetSetting(volumeId, volume);
    frame->setVolume(SliderOf(volume));
}

// Puts the volume and the device name into the transaction, which stores them with the rest of the
// dialog or not at all.
void ConfigDialogWindow::saveAudioDeviceData(int deviceId, int volumeId, CustomConfigFrame* item,
                                             SettingsTransaction& save)
{
    auto* frame = qobject_cast<AudioDeviceFrame*>(item);
    if (!frame)
        return;
    // With no device in the frame nothing is written, so the stored device and volume outlast a
    // save made while the hardware is unplugged.
    const QString name = frame->currentDevice();
    if (name.isEmpty())
        return;
    int volume = VolumeOf(frame->volume());
    // A volume setting of text has no range: the engine's 0 to 255 holds.
    int32_t lower = 0;
    int32_t upper = 255;
    // Starts as an empty range, 0 to -1, so that a lookup that fills nothing in fails the test
    // below and 0 to 255 stays in force.
    int32_t minimum = 0;
    int32_t maximum = -1;
    WEQConfigurationModule::GetRange(volumeId, minimum, maximum);
    // A range of 0 to 0 is passed over too: it would press every volume down to 0.
    if (minimum <= maximum && maximum > 0) {
        lower = minimum;
        upper = maximum;
    }
    if (volume < lower || volume > upper) {
        // With a range of 0 to 200, slider 10 gives 255, which is above the upper bound and is
        // saved as 200.
        const int bound = volume < lower ? lower : upper;
        WEQ_TRACE().SetLevel(kAudioWarning) << "Audio Output Volume = " << volume << ", set it to " << bound;
        volume = bound;
    }
    save.write(volumeId, volume);
    save.write(deviceId, name);
}

// Selects the device on the engine at once, before any save. A refused device is undone in the
// frame; an accepted one gets the frame's volume.
void ConfigDialogWindow::setDevice(int kindIndex, const QString& name)
{
    const KindOps& kind = kKinds[kindIndex];
    WEQ_TRACE() << "Device = " << name;
    auto* frame =
        qobject_cast<AudioDeviceFrame*>(findChild<CustomConfigFrame*>(ConfigCatalogue::kPrefix + kind.suffix));
    if (!frame) {
        WEQ_TRACE().SetLevel(kAudioError) << kind.missingFrame;
        return;
    }
    std::shared_ptr<Adaptor> adaptor = services.audio ? services.audio() : nullptr;
    if (!adaptor)
        return;
    if (!kind.select(*adaptor, ToCString(name))) {
        WEQ_TRACE().SetLevel(kAudioWarning) << kind.refusedLog << name;
        if (services.showError)
            services.showError(text(kind.refusedMessage), this);
        // The earlier state is kept and put back, rather than set to false, so that a block
        // already in force survives. The block keeps the index change below from coming back here
        // as a new choice.
        const bool blocked = frame->blockDeviceSignals(true);
        // The adaptor is asked which device it still uses, and the frame goes back to that one.
        frame->setCurrentDeviceIndex(frame->findDevice(ToQString(((*adaptor).*kind.current)())));
        frame->blockDeviceSignals(blocked);
        return;
    }
    // Sends the slider's volume along with the new device. It also sets the kind's changed flag,
    // so restoreAudio hears of a device change even if the slider was never moved.
    setVolume(kindIndex, frame->volume());
}

// Takes a slider position, not an engine volume; VolumeOf converts it for the adaptor. The changed
// flag is set even without an adaptor and is read by restoreAudio on Cancel.
void ConfigDialogWindow::setVolume(int kindIndex, int value)
{
    WEQ_TRACE() << "Volume = " << value;
    if (std::shared_ptr<Adaptor> adaptor = services.audio ? services.audio() : nullptr)
        ((*adaptor).*kKinds[kindIndex].volume)(VolumeOf(value));
    (kindIndex == Output ? outputVolumeChanged : kindIndex == Input ? inputVolumeChanged : ringerVolumeChanged) = true;
}

void ConfigDialogWindow::onPlaybackDeviceChanged(const QString& deviceName)
{
    setDevice(Output, deviceName);
}

void ConfigDialogWindow::onMicrophoneDeviceChanged(const QString& deviceName)
{
    setDevice(Input, deviceName);
}

void ConfigDialogWindow::onRingerDeviceChanged(const QString& deviceName)
{
    setDevice(Ringer, deviceName);
}

void ConfigDialogWindow::onAudioOutputVolumeChanged(int value)
{
    setVolume(Output, value);
}

void ConfigDialogWindow::onAudioInputVolumeChanged(int value)
{
    setVolume(Input, value);
}

void ConfigDialogWindow::onRingerOutputVolumeChanged(int value)
{
    setVolume(Ringer, value);
}

// The speaker and ringer tests share testPlayId, so starting one stops the other. The caller
// passes just the call that starts its sound and returns the play id.
void ConfigDialogWindow::playTestSound(const std::function<uint32_t(WEQMedia::CWRTCAudioAdaptor&)>& play)
{
    WEQ_TRACE() << "Enter";
    std::shared_ptr<Adaptor> adaptor = services.audio ? services.audio() : nullptr;
    if (!adaptor)
        return;
    // Each press starts the sound anew.
    if (testPlayId != -1)
        adaptor->StopPlay(static_cast<uint32_t>(testPlayId), false);
    testPlayId = static_cast<int>(play(*adaptor));
    WEQ_TRACE() << "Test sound " << testPlayId;
    // An id of 0 counts as a failed start; -1 means that no test sound has been started yet.
    if (testPlayId == 0)
        WEQ_TRACE().SetLevel(kAudioWarning) << "Can't play audio on selected device";
}

void ConfigDialogWindow::onAudioOutputTestPressed()
{
    playTestSound([](Adaptor& adaptor) { return adaptor.PlayTone(Utils::CStringW(L"test.wav"), false); });
}

void ConfigDialogWindow::onRingerOutputTestPressed()
{
    // The ring of the adaptor's alert table entry 9, on the ringer device.
    playTestSound([](Adaptor& adaptor) { return adaptor.PlayAlertAdvanced(0, false, 9, 4); });
}

// One button starts and stops the test: microphoneTestRunning decides which a press does.
void ConfigDialogWindow::onAudioInputTestPressed()
{
    WEQ_TRACE() << "Enter";
    auto* frame = findChild<AudioDeviceFrame*>(ConfigCatalogue::kPrefix + kKinds[Input].suffix);
    if (!frame) {
        WEQ_TRACE().SetLevel(kAudioError) << kKinds[Input].missingFrame;
        return;
    }
    if (microphoneTestRunning) {
        stopMicrophoneTest();
        return;
    }
    std::shared_ptr<Adaptor> adaptor = services.audio ? services.audio() : nullptr;
    if (!adaptor)
        return;
    // Set after the adaptor is known to exist, so that a press without one leaves the button ready
    // to start.
    microphoneTestRunning = true;
    adaptor->StartMichrophoneTest(ToCString(WEQConfigurationModule::TestMicrophoneFile()));
    // Ticks ten times a second for the level display until stopMicrophoneTest stops it.
    gainTimer->start(100);
    frame->setTestButtonText(text("Stop Test"));
}

// The timer, the recorded file and the button are reset even if the adaptor is gone, so that the
// next press starts from a clean state.
void ConfigDialogWindow::stopMicrophoneTest()
{
    microphoneTestRunning = false;
    if (std::shared_ptr<Adaptor> adaptor = services.audio ? services.audio() : nullptr)
        adaptor->StopMichrophoneTest();
    gainTimer->stop();
    // Removed after the adaptor was told to stop, since the test was started with this file.
    QFile::remove(WEQConfigurationModule::TestMicrophoneFile());
    if (auto* frame = findChild<AudioDeviceFrame*>(ConfigCatalogue::kPrefix + kKinds[Input].suffix)) {
        // Set to 0 once the timer is stopped; a later tick could raise the level again.
        frame->setGainLevel(0);
        frame->setTestButtonText(text("Test"));
    }
}

// Copies the microphone's current level into the frame. An exception is logged here because Qt
// does not support one leaving a slot.
void ConfigDialogWindow::onGainValueChanged()
{
    auto* frame = findChild<AudioDeviceFrame*>(ConfigCatalogue::kPrefix + kKinds[Input].suffix);
    if (!frame) {
        WEQ_TRACE().SetLevel(kAudioError) << kKinds[Input].missingFrame;
        return;
    }
    try {
        if (std::shared_ptr<Adaptor> adaptor = services.audio ? services.audio() : nullptr)
            frame->setGainLevel(adaptor->GetSpeechInputLevel());
    } catch (...) {
        LogException();
    }
}

// Called by both saveData and reject, and does nothing when no test was started.
void ConfigDialogWindow::stopAudioTests()
{
    WEQ_TRACE() << "Enter";
    if (microphoneTestRunning)
        stopMicrophoneTest();
    if (testPlayId != -1)
        if (std::shared_ptr<Adaptor> adaptor = services.audio ? services.audio() : nullptr)
            adaptor->StopPlay(static_cast<uint32_t>(testPlayId), false);
}

// The flags go out as output, ringer, input, which is not the order of Kind; since all three are
// bools, a swap would compile unnoticed.
void ConfigDialogWindow::restoreAudio()
{
    if (services.restoreAudio)
        services.restoreAudio(outputVolumeChanged, ringerVolumeChanged, inputVolumeChanged);
}

void ConfigDialogWindow::updateHeadsetIntegrationChoices()
{
    auto* control = findChild<ComboBoxFrame*>(ConfigCatalogue::kPrefix + "AudioAdvanced_ControlDevice");
    // Without the control item the name is empty, matches nothing, and choice 1 is enabled below.
    const QString name = control ? control->currentText() : QString();
    auto* headset = findChild<ComboBoxFrame*>(ConfigCatalogue::kPrefix + "AudioAdvanced_HeadsetIntegration");
    if (!headset)
        return;
    if (name.contains("Jabra", Qt::CaseInsensitive)) {
        // Only onto an advanced integration the device offers: the
        // availability rules move an unsupported one back to basic, and the
        // two would swap it for ever.
        if (headset->getValue().toInt() == 1 && headset->isItemEnabled(2))
            headset->setValue(2);
        // Disabled after the value has been moved off it, so that the move starts from a choice
        // that is still enabled.
        headset->setItemEnabled(1, false);
    } else {
        // Leaving such a device gives choice 1 back but does not change the current value: a 2
        // stays a 2.
        headset->setItemEnabled(1, true);
    }
}
