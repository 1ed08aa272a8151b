// A greeting played into an answered call, through the program's own
// start-up in this process under Xvfb: a phrase espeak-ng speaks is the
// client's microphone while the greetings page records it as the greeting
// of every incoming call; then the microphone plays a tone, baresip 2000
// calls the station and the agent answers from the call panel. While the
// greeting goes out the microphone button shows muted and is disabled;
// afterwards it is enabled and unmuted again. baresip's recording of the
// call holds the phrase (its loudness envelope) and then the tone.
#include "agent/main/tests/integration/ui/FirstCallProgram.h"

#include "agent/settings/DataFolder.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/models/GreetingsTableModel.h"
#include "agent/ui/config/ComboBoxFrame.h"
#include "agent/ui/config/GreetingAudio.h"
#include "agent/ui/config/GreetingsBridge.h"
#include "agent/ui/config/GreetingsConfigDialog.h"
#include "agent/ui/config/RecordingFrame.h"
#include "agent/ui/config/tests/greetings/GreetingsTesting.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "core/base/TextConversion.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "testing/BusCapture.h"
#include "testing/RequirePeer.h"
#include "testing/ScopedEnv.h"
#include "testing/SignalingAvailable.h"
#include "testing/SpokenPhrase.h"
#include "testing/qt/WindowManager.h"
#include "voiceengine/audio/AudioDevice.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using FirstCallTest::FirstCallAgent;
using FirstCallTest::kClientToneHz;
using FirstCallTest::kPeerMs;

// The data folder's sound device: the phrase is its microphone while the
// greeting is recorded; the call's microphone plays the tone.
constexpr const char* kDevice = "wav:qelto-agent";
constexpr const char* kToneMicrophone = "wav:greeting-call-tone";
constexpr const char* kPhrase = "thank you for calling, one, two, three";
constexpr int kGreetingAll = 3; // "For all incoming calls"
constexpr double kSamePhrase = 0.6;

class GreetingCallProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!TestAudio::SpeakPhrase(kPhrase, Phrase(), error))
            QELTO_PEER_MISSING() << error;
        if (!peers.Start(error))
            QELTO_PEER_MISSING() << error;
        ASSERT_TRUE(home.Write(error)) << error;
        ASSERT_TRUE(TestAudio::WriteTestWav(Tone(),
                                            TestAudio::MakeTone(FirstCallTest::kToneRate, kClientToneHz,
                                                                FirstCallTest::kToneMs, FirstCallTest::kToneAmplitude),
                                            FirstCallTest::kToneRate));
        qvoe::RegisterWavDevice(kDevice, Phrase(), "");
        qvoe::RegisterWavDevice(kToneMicrophone, Tone(), "");
    }
    void TearDown() override
    {
        qvoe::UnregisterWavDevice(kDevice);
        qvoe::UnregisterWavDevice(kToneMicrophone);
    }

    std::string Phrase() const { return scratch.Path() + "/phrase.wav"; }
    std::string Tone() const { return scratch.Path() + "/tone.wav"; }
    std::string Logs() const { return FirstCallTest::ClientLogs(home); }
    static bool Until(const std::function<bool()>& condition, int ms = kPeerMs)
    {
        return QTest::qWaitFor(condition, ms);
    }

    // The greetings page records the greeting from the phrase, for every
    // incoming call, and stores it as the dialog's Save does.
    void RecordGreeting(int& durationMs)
    {
        const std::shared_ptr<GreetingsBridge> bridge = GreetingsBridge::Application();
        GreetingsConfigDialog page(nullptr, nullptr, bridge, GreetingAudio::Application());
        page.show();
        page.onAddGreetingRow();
        const QString group = "ConfigurationDialog_SettingsTab_GreetingsSettings_";
        auto* kxz = page.findChild<QWidget*>(group + "KXZPattren")->findChild<QLineEdit*>();
        QTest::keyClicks(kxz, "any");
        page.findChild<ComboBoxFrame*>(group + "AutoPlay")->setValue(kGreetingAll);
        auto* record = page.findChild<RecordingFrame*>()->findChild<QPushButton*>("m_pRecordButton");
        ASSERT_TRUE(record->isEnabled());
        record->click();
        QWidget* recorder = page.recorder();
        ASSERT_NE(recorder, nullptr);
        QLabel* time = GreetingsTest::RecorderTime(*recorder);
        ASSERT_NE(time, nullptr);
        ASSERT_TRUE(Until([&] { return time->text() == "00:03"; }));
        recorder->findChild<QPushButton*>("SoundRecorderDialog_CancelBtn")->click();
        ASSERT_TRUE(Until([&] { return page.recorder() == nullptr; }));
        const MappedRecord greeting = bridge->getGreetingsModel()->records().value(0);
        durationMs = greeting.value("duration").toInt();
        ASSERT_GT(durationMs, 2000);
        ASSERT_FALSE(bridge->HasEmptyGreetingFields());
        ASSERT_TRUE(bridge->SaveGreetings());
    }

    void Scenario();

    TempDir scratch;
    FirstCallTest::FirstCallPeers peers;
    FirstCallTest::FirstCallHome home;
    ScopedEnv noWavAudio{"QELTO_AGENT_WAV_AUDIO", nullptr};
    ScopedEnv webEngine{"QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu"};
    TestBus::BusCapture bus;
    UIManager* manager = nullptr;
};

void GreetingCallProcessTest::Scenario()
{
    QeltoTest::WindowManager windowManager;
    ASSERT_TRUE(windowManager.Start());
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(Until([&] { return Logs().find("Extension Log-in success") != std::string::npos; })) << Logs();
    ASSERT_TRUE(Until([&] { return TestBus::SignalingAvailable(bus, 1); })) << TestBus::SignalingReports(bus) << Logs();

    int greetingMs = 0;
    ASSERT_NO_FATAL_FAILURE(RecordGreeting(greetingMs));
    ASSERT_TRUE(
        WEQMedia::CWRTCAudioAdaptor::GetInstance()->SetMicrophoneDeviceName(Utils::NarrowToWide(kToneMicrophone)));

    // 2000 calls the station; the agent answers from the panel.
    CWEQMainWindow& window = *manager->mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* microphone = window.findChild<QToolButton*>("MainWindow_BtnMicrophone");
    ASSERT_NE(microphone, nullptr);
    FirstCallAgent& caller = peers.agent2000;
    ASSERT_TRUE(caller.Control().Command("dial", peers.Uri(FirstCallTest::kStationExtension), kPeerMs));
    QToolButton* accept = nullptr;
    ASSERT_TRUE(Until([&] {
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == "CallPanel_AcceptCallBtn" && widget->isVisible() && widget->isEnabled())
                accept = qobject_cast<QToolButton*>(widget);
        return accept != nullptr;
    })) <<
        [] {
            std::string chains;
            for (QWidget* widget : QApplication::allWidgets())
                if (widget->objectName() == "CallPanel_AcceptCallBtn") {
                    for (QWidget* w = widget; w; w = w->parentWidget())
                        chains += w->objectName().toStdString() + (w->isVisible() ? "+ " : "- ") +
                                  (w->isEnabled() ? "" : "(off) ");
                    chains += "\n";
                }
            return chains;
        }();
    QTest::mouseClick(accept, Qt::LeftButton);
    ASSERT_GT(caller.Control().AwaitEvent("CALL_ESTABLISHED", 1, kPeerMs), 0) << caller.Peer().Log() << Logs();

    // The greeting goes out as the microphone: the button shows muted and
    // takes no clicks; afterwards it is the agent's again, unmuted.
    ASSERT_TRUE(Until([&] { return !microphone->isEnabled(); }, 5000)) << Logs();
    EXPECT_TRUE(microphone->isChecked());
    ASSERT_TRUE(Until([&] { return microphone->isEnabled(); }, greetingMs + kPeerMs)) << Logs();
    EXPECT_FALSE(microphone->isChecked());
    EXPECT_FALSE(WEQMedia::CWRTCAudioAdaptor::GetInstance()->IsPlayingGreetingAsMicrophone());
    // Two seconds of the microphone's tone after it.
    QTest::qWait(2000);
    ASSERT_TRUE(caller.Control().Command("hangup", "", kPeerMs));
    ASSERT_GT(caller.Control().AwaitEvent("CALL_CLOSED", 1, kPeerMs), 0) << caller.Peer().Log();

    const std::vector<std::string> received = caller.ReceivedFiles();
    ASSERT_FALSE(received.empty());
    std::vector<int16_t> heard;
    std::vector<int16_t> phrase;
    std::string error;
    ASSERT_TRUE(Until([&] {
        return qvoe::ReadAudioFile(received.back(), qvoe::kFileFormatWavFile, heard, error) &&
               heard.size() > static_cast<size_t>(qvoe::kEngineRate) * (greetingMs + 1000) / 1000;
    })) << error;
    ASSERT_TRUE(qvoe::ReadAudioFile(Phrase(), qvoe::kFileFormatWavFile, phrase, error)) << error;
    const size_t greetingEnd = static_cast<size_t>(qvoe::kEngineRate) * greetingMs / 1000;
    const std::vector<int16_t> greetingPart(heard.begin(), heard.begin() + static_cast<long>(greetingEnd));
    const std::vector<int16_t> afterPart(heard.begin() + static_cast<long>(greetingEnd), heard.end());
    EXPECT_GT(TestAudio::PhraseCorrelation(phrase, greetingPart, qvoe::kEngineRate), kSamePhrase);
    EXPECT_GT(TestAudio::ToneFraction(afterPart, qvoe::kEngineRate, kClientToneHz, FirstCallTest::kHeardDb), 0.5);
}

TEST_F(GreetingCallProcessTest, TheRecordedGreetingGoesOutWithTheMicrophoneMutedThenTheMicrophoneIsBack)
{
    EXPECT_EQ(FirstCallTest::RunProgramHere(peers, manager, [this] { Scenario(); }), 0);
}

} // namespace
