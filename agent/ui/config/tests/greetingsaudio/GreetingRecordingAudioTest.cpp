// A greeting recorded and played back through the real audio adaptor on the
// voice engine's WAV-file devices: a phrase espeak-ng speaks is the
// microphone; the page records it through its recorder, measures it, and
// plays it on the output device, whose file then holds the phrase (judged
// by its loudness envelope, not by its bytes).
#include "agent/ui/config/tests/greetings/GreetingsTesting.h"

#include "agent/ui/config/RecordingFrame.h"
#include "agent/ui/config/SoundRecorder.h"
#include "agent/ui/config/TextEditFrame.h"
#include "media/wrtc/tests/AdaptorOnWavDevices.h"
#include "testing/RequirePeer.h"
#include "testing/SpokenPhrase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

constexpr const char* kPhrase = "greeting test, one, two, three";
constexpr const char* kOtherPhrase = "please hold the line while we connect your call";
// What the recording and the playback must share with the phrase.
constexpr double kSamePhrase = 0.6;

QPushButton* RecordingButton(QWidget& page, const char* name)
{
    return page.findChild<RecordingFrame*>()->findChild<QPushButton*>(name);
}

QString Shown(QWidget& page, const char* suffix)
{
    auto* frame =
        page.findChild<TextEditFrame*>(QString("ConfigurationDialog_SettingsTab_GreetingsSettings_") + suffix);
    return frame ? frame->getValue().toString() : QString();
}

TEST(GreetingRecordingAudioTest, ASpokenPhraseRecordedThroughTheMicrophoneIsHeardWhenPlayedBack)
{
    TempDir home;
    ScopedEnv env("QELTO_AGENT_HOME", home.Path().c_str());
    const std::string phraseFile = home.Path() + "/phrase.wav";
    std::string error;
    if (!TestAudio::SpeakPhrase(kPhrase, phraseFile, error))
        QELTO_PEER_MISSING() << error;
    std::vector<int16_t> phrase;
    ASSERT_TRUE(qvoe::ReadAudioFile(phraseFile, qvoe::kFileFormatWavFile, phrase, error)) << error;

    QDir().mkpath(QString::fromStdString(home.Path()) + "/db");
    ControlLayerDatabase::openDB();
    WEQAControlLayer control;
    control.loadGreetings();
    qvoe::RegisterWavDevice("wav:mic", phraseFile, "");
    std::vector<int16_t> recorded;
    std::vector<int16_t> played;
    {
        adaptortest::AdaptorOnWavDevices wav(1);
        ASSERT_TRUE(wav.adaptor->SetMicrophoneDeviceName(L"wav:mic"));
        ASSERT_TRUE(wav.adaptor->SetPlaybackDeviceName(adaptortest::AdaptorOnWavDevices::WideDeviceName(0)));
        auto bridge = std::make_shared<GreetingsTest::ControlLayerGreetings>(control);
        std::weak_ptr<WEQMedia::CWRTCAudioAdaptor> adaptor = wav.adaptor;
        auto page = std::make_unique<GreetingsConfigDialog>(
            nullptr, nullptr, bridge, GreetingAudio::OverAdaptor([adaptor] { return adaptor.lock(); }));
        page->resize(815, 569);
        page->show();
        page->onAddGreetingRow();

        // Record about three seconds, by the recorder's own clock.
        ASSERT_TRUE(RecordingButton(*page, "m_pRecordButton")->isEnabled());
        RecordingButton(*page, "m_pRecordButton")->click();
        QWidget* recorder = page->recorder();
        ASSERT_NE(recorder, nullptr);
        QLabel* time = GreetingsTest::RecorderTime(*recorder);
        ASSERT_NE(time, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(time->text(), QString("00:03"), 15000);
        recorder->findChild<QPushButton*>("SoundRecorderDialog_CancelBtn")->click();
        QTRY_COMPARE(page->recorder(), nullptr);

        const MappedRecord greeting = control.getGreetingsModel()->records().value(0);
        const QString file = greeting.value("filePath").toString();
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        EXPECT_FALSE(QFileInfo::exists(WEQConfigurationModule::TempGreetingFile()));
        EXPECT_NEAR(greeting.value("duration").toInt(), 3000, 600);
        EXPECT_EQ(Shown(*page, "Duration"), "00:03");
        ASSERT_TRUE(qvoe::ReadAudioFile(file.toStdString(), qvoe::kFileFormatCompressedFile, recorded, error)) << error;

        // Played from the editor; the poll finds its end.
        ASSERT_TRUE(RecordingButton(*page, "m_pPlayButton")->isEnabled());
        RecordingButton(*page, "m_pPlayButton")->click();
        EXPECT_TRUE(RecordingButton(*page, "m_pStopButton")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(RecordingButton(*page, "m_pPlayButton")->isEnabled(), 15000);
        EXPECT_FALSE(RecordingButton(*page, "m_pStopButton")->isEnabled());
        page.reset();
        wav.adaptor.reset(); // the output file is complete once its playout stops
        played = wav.Played(0);
    }
    qvoe::UnregisterWavDevice("wav:mic");

    EXPECT_GT(TestAudio::PhraseCorrelation(phrase, recorded, qvoe::kEngineRate), kSamePhrase);
    EXPECT_GT(TestAudio::PhraseCorrelation(phrase, played, qvoe::kEngineRate), kSamePhrase);
    // Another phrase is told apart.
    const std::string otherFile = home.Path() + "/other.wav";
    ASSERT_TRUE(TestAudio::SpeakPhrase(kOtherPhrase, otherFile, error)) << error;
    std::vector<int16_t> other;
    ASSERT_TRUE(qvoe::ReadAudioFile(otherFile, qvoe::kFileFormatWavFile, other, error)) << error;
    EXPECT_LT(TestAudio::PhraseCorrelation(other, played, qvoe::kEngineRate), kSamePhrase);
}

} // namespace
