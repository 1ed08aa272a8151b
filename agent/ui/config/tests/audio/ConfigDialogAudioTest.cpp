// The Audio page over the real settings and a real audio adaptor whose
// engine lists WAV-file devices: "wav:a" records a 440 Hz tone and plays
// into out-a.wav, "wav:b" records silence and plays into out-b.wav. The
// stored devices are applied when the dialog opens, a missing one gives way
// to the system's default, a chosen one is used at once, a refused one is
// reported and undone; the speaker test is heard in the device's file, the
// microphone test shows the recorded level; Save stores device and volume,
// Cancel has the stored ones put back.
#include "agent/ui/config/AudioDeviceFrame.h"
#include "agent/ui/config/tests/dialog/ConfigDialogTesting.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/WEQUtils.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "testing/AppLogFolder.h"
#include "testing/BuildSounds.h"
#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
AppSettingsEnvironment* const g_settings = static_cast<AppSettingsEnvironment*>(
    testing::AddGlobalTestEnvironment(new AppSettingsEnvironment(TestTree::SourcePath("config"))));

constexpr int kWavRate = 16000;

class ConfigDialogAudioTest : public ConfigDialogTest {
protected:
    void SetUp() override
    {
        ConfigDialogTest::SetUp();
        ASSERT_TRUE(
            TestAudio::WriteTestWav(Path("tone.wav"), TestAudio::MakeTone(kWavRate, 440, 2000, 10000), kWavRate));
        qvoe::RegisterWavDevice("wav:a", Path("tone.wav"), Path("out-a.wav"));
        qvoe::RegisterWavDevice("wav:b", "", Path("out-b.wav"));
        TestAudio::UseBuildSounds();
        adaptor = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        Store(725, "wav:b");
        Store(728, "128");
        Store(726, "wav:a");
        Store(729, "255");
        Store(727, "unplugged headset");
        Store(730, "13");
        StoreSipServer();
        // SIP signaling is in force from the next start.
        ASSERT_TRUE(Settings().Restart());
        OpenWithAudio();
    }
    void TearDown() override
    {
        dialog.reset();
        adaptor.reset();
        qvoe::UnregisterWavDevice("wav:a");
        qvoe::UnregisterWavDevice("wav:b");
    }
    void OpenWithAudio()
    {
        ConfigDialogServices services;
        services.state = [this] { return state; };
        services.showError = [this](const QString& message, QWidget*) { errors << message; };
        services.audio = [this] { return adaptor; };
        services.restoreAudio = [this](bool output, bool ringer, bool microphone) {
            restored << QList<bool>{output, ringer, microphone};
        };
        dialog = std::make_unique<ConfigDialogWindow>(nullptr, nullptr, services);
    }
    std::string Path(const std::string& name) const { return dir.Path() + "/" + name; }
    // The sound the last Test press started, as the dialog's log names it.
    static uint32_t LastTestSound()
    {
        const std::string log = AppLogFolder::Text();
        const size_t at = log.rfind("Test sound ");
        return at == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(log.substr(at + 11)));
    }
    AudioDeviceFrame* Device(const char* suffix) const
    {
        auto* frame = qobject_cast<AudioDeviceFrame*>(Item(suffix));
        EXPECT_NE(frame, nullptr) << suffix;
        return frame;
    }
    template <class Widget>
    static Widget* Part(AudioDeviceFrame* frame, const char* name)
    {
        return frame ? frame->findChild<Widget*>(name) : nullptr;
    }
    // What the device played, once its playout has stopped and the file is
    // whole.
    std::vector<int16_t> Played(const std::string& file) const
    {
        std::vector<int16_t> samples;
        std::string error;
        qvoe::ReadAudioFile(Path(file), qvoe::kFileFormatWavFile, samples, error);
        return samples;
    }

    TempDir dir;
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> adaptor;
    QList<QList<bool>> restored;
};

} // namespace

AppSettingsEnvironment& Settings()
{
    return *g_settings;
}

TEST_F(ConfigDialogAudioTest, StoredDevicesAreAppliedAndAMissingOneGivesWayToTheDefault)
{
    AudioDeviceFrame* output = Device("AudioOutput_AudioOutput");
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->currentDevice(), "wav:b");
    EXPECT_EQ(ToQString(adaptor->GetPlaybackDeviceName()), "wav:b");
    EXPECT_EQ(ToQString(adaptor->GetMicrophoneDeviceName()), "wav:a");
    // Volumes: 128 of 255 shows 5, 13 shows 1.
    EXPECT_EQ(output->volume(), 5);
    EXPECT_EQ(Device("RingerOutput_RingerOutput")->volume(), 1);
    // The ringer's stored device is not there: the engine's default is
    // used and shown.
    const QString ringer = Device("RingerOutput_RingerOutput")->currentDevice();
    EXPECT_FALSE(ringer.isEmpty());
    EXPECT_NE(ringer, "unplugged headset");

    // Saved untouched: each device as chosen, and its volume as the
    // slider gives it (5 of 10 as 127, 1 of 10 as 25).
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    EXPECT_EQ(StoredText(725), "wav:b");
    EXPECT_EQ(StoredText(728), "127");
    EXPECT_EQ(StoredText(727), ringer);
    EXPECT_EQ(StoredText(730), "25");
}

TEST_F(ConfigDialogAudioTest, AChosenDeviceIsUsedAtOnceAndARefusedOneIsUndone)
{
    AudioDeviceFrame* output = Device("AudioOutput_AudioOutput");
    auto* combo = Part<QComboBox>(output, "m_pComboBox");
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(combo->findText("wav:a"));
    EXPECT_EQ(ToQString(adaptor->GetPlaybackDeviceName()), "wav:a");
    EXPECT_TRUE(errors.isEmpty());

    AudioDeviceFrame* ringer = Device("RingerOutput_RingerOutput");
    Part<QComboBox>(ringer, "m_pComboBox")->setCurrentIndex(ringer->findDevice("wav:b"));
    const QString before = "wav:b";
    ASSERT_EQ(ToQString(adaptor->GetRingerDeviceName()), before);
    QStringList devices;
    for (int i = 0; i < Part<QComboBox>(ringer, "m_pComboBox")->count(); ++i)
        devices << Part<QComboBox>(ringer, "m_pComboBox")->itemText(i);
    ringer->blockDeviceSignals(true);
    ringer->setDeviceList(devices << "unplugged headset");
    ringer->setCurrentDeviceIndex(ringer->findDevice(before));
    ringer->blockDeviceSignals(false);
    Part<QComboBox>(ringer, "m_pComboBox")->setCurrentIndex(ringer->findDevice("unplugged headset"));
    EXPECT_EQ(errors, QStringList{"Can't set ringer device"});
    EXPECT_EQ(ringer->currentDevice(), before);
    EXPECT_EQ(ToQString(adaptor->GetRingerDeviceName()), before);
}

TEST_F(ConfigDialogAudioTest, TheSpeakerTestIsHeardOnTheDevice)
{
    auto* test = Part<QPushButton>(Device("AudioOutput_AudioOutput"), "m_pTestPushButton");
    ASSERT_NE(test, nullptr);
    // The second press restarts the sound on the player of the first.
    test->click();
    test->click();
    const uint32_t sound = LastTestSound();
    ASSERT_NE(sound, 0u);
    EXPECT_TRUE(adaptor->IsPlaying(sound));
    // Cancel stops the device once the sound has ended: its file is whole.
    EXPECT_TRUE(TestThreads::WaitUntil([&] { return !adaptor->IsPlaying(sound); }));
    dialog->reject();
    dialog.reset();
    adaptor.reset();
    const std::vector<int16_t> played = Played("out-b.wav");
    EXPECT_TRUE(TestAudio::HasTone(played, kWavRate, 1000, -40.0)) << played.size() << " samples";
    EXPECT_FALSE(TestAudio::HasTone(Played("out-a.wav"), kWavRate, 1000, -40.0)) << "nothing on the other device";
}

TEST_F(ConfigDialogAudioTest, TheMicrophoneTestShowsTheLevelUntilSaveStopsIt)
{
    AudioDeviceFrame* input = Device("AudioInput_AudioInput");
    auto* test = Part<QPushButton>(input, "m_pTestPushButton");
    auto* meter = Part<QProgressBar>(input, "m_pGainProgressBar");
    ASSERT_TRUE(test && meter);
    ASSERT_TRUE(QDir().mkpath(WEQConfigurationModule::CacheFolder()));
    QFile file(WEQConfigurationModule::TestMicrophoneFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    test->click();
    EXPECT_EQ(test->text(), "Stop Test");
    EXPECT_TRUE(QTest::qWaitFor([meter] { return meter->value() > 0; }, 10000)) << "the 440 Hz tone shows";
    ASSERT_EQ(Save(), 1) << errors.join("|").toStdString();
    EXPECT_EQ(test->text(), "Test");
    EXPECT_EQ(meter->value(), 0);
    EXPECT_FALSE(QFile::exists(WEQConfigurationModule::TestMicrophoneFile()));
}

TEST_F(ConfigDialogAudioTest, CancelHasTheStoredVolumesOfTheMovedSlidersPutBack)
{
    auto* slider = Part<QSlider>(Device("AudioInput_AudioInput"), "m_pVolumeSlider");
    ASSERT_NE(slider, nullptr);
    slider->setValue(3);
    EXPECT_EQ(adaptor->GetMicrophoneVolume(), 76);
    dialog->reject();
    EXPECT_EQ(restored, (QList<QList<bool>>{{false, false, true}}));
    EXPECT_EQ(StoredText(729), "255");
}
