// The greeting of an answered call, played from a WAV file of the greetings
// folder through the real audio adaptor on the engine's WAV device: at once,
// after the delay, stopped during the delay, from the device-services
// server's sub-folder too, refused outside the folder or outside the
// computer's audio.
#include "SessionsTesting.h"

#include "agent/settings/DataFolder.h"
#include "media/wrtc/tests/AdaptorOnWavDevices.h"
#include "testing/ScopedEnv.h"
#include "testing/StoredConfiguration.h"
#include "testing/TempDir.h"
#include "testing/TestWav.h"
#include "testing/ToneDetector.h"
#include "testing/TreePaths.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <filesystem>
#include <memory>

namespace SessionsTest {
namespace {

constexpr double kGreetingHz = 800.0;
constexpr int kGreetingMs = 600;

class SessionGreetingsTest : public SessionsFixture {
protected:
    static void SetUpTestSuite()
    {
        SessionsFixture::SetUpTestSuite();
        static TempDir home;
        static ScopedEnv homeEnv("QELTO_AGENT_HOME", home.Path().c_str());
    }
    // The greeting delay is an application setting: the tests run on a
    // configuration with the application's settings, and the program's
    // table comes back for the other tests.
    void SetUp() override
    {
        Config::CConfigurationManager::GetInstance()->Terminate();
        const std::string spec = WEQConfigurationModule::DataFolder().toStdString() + "/config-spec.xml";
        std::filesystem::create_directories(WEQConfigurationModule::DataFolder().toStdString());
        std::filesystem::copy_file(TestTree::SourcePath("config/config-spec.xml"), spec,
                                   std::filesystem::copy_options::overwrite_existing);
        m_stored = std::make_unique<TestConfig::StoredConfiguration>(true);
        ASSERT_TRUE(m_stored->Started());
        m_sip = std::make_unique<TestConfig::ScopedParameter>(1, 2);
        m_computer = std::make_unique<TestConfig::ScopedParameter>(169, 1);
        SessionsFixture::SetUp();
        ASSERT_TRUE(m_wav.adaptor->SetPlaybackDeviceName(adaptortest::AdaptorOnWavDevices::WideDeviceName(0)));
        ASSERT_TRUE(m_wav.adaptor->SetMicrophoneDeviceName(L"null"));
        services.audio = m_wav.adaptor;
        const QString folder = WEQConfigurationModule::GreetingsFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        // Greetings are the engine's own WAV files (8 kHz mu-law).
        qvoe::FileRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.OpenFile((folder + "/hello.wav").toStdString(), 0, error)) << error;
        const std::vector<int16_t> tone = TestAudio::MakeTone(qvoe::kEngineRate, kGreetingHz, kGreetingMs, 8000);
        ASSERT_TRUE(recorder.Write(tone.data(), tone.size()));
        ASSERT_TRUE(recorder.Close());
        services.greetings["Sales"] = "hello.wav";
    }
    void TearDown() override
    {
        delete CSessionsManager::instance();
        services.audio.reset();
        SessionsFixture::TearDown();
        m_computer.reset();
        m_sip.reset();
        m_stored.reset();
        ASSERT_TRUE(TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance()));
    }

    // An incoming call through the KXZ "Sales", answered.
    CSessionStateMachine& Answered(int connectionId)
    {
        CSessionStateMachine* machine = sessions->createSession(-1, connectionId);
        EXPECT_NE(machine, nullptr);
        Msg::CIncomingSessionEvent incoming;
        incoming.connectionId = connectionId;
        incoming.redirectReason.Set(8);
        incoming.redirectName.Set(L"Sales");
        machine->IncomingCall(incoming);
        Msg::CEstablishedEvent established;
        established.connectionId = connectionId;
        machine->CallEstablished(established);
        return *machine;
    }

    std::unique_ptr<TestConfig::StoredConfiguration> m_stored;
    std::unique_ptr<TestConfig::ScopedParameter> m_sip;
    std::unique_ptr<TestConfig::ScopedParameter> m_computer;
    adaptortest::AdaptorOnWavDevices m_wav{1};
};

TEST_F(SessionGreetingsTest, WithoutADelayTheGreetingPlaysAtOnceIntoTheCallAndToTheAgent)
{
    TestConfig::ScopedParameter delay(829, 0);
    CSessionStateMachine& machine = Answered(1);
    // Played before the established event returned, on this thread.
    ASSERT_EQ(static_cast<int>(ui.greetingMutes.size()), 1);
    EXPECT_NEAR(ui.greetingMutes.at(0), kGreetingMs, 60);
    EXPECT_EQ(ui.greetingDelays, 0);
    EXPECT_TRUE(m_wav.adaptor->IsPlayingGreetingAsMicrophone());
    // The agent's device has played it to its end.
    const uint32_t played = static_cast<uint32_t>(machine.greetingPlayId());
    ASSERT_NE(played, 0u);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !m_wav.adaptor->IsPlaying(played); }));
    machine.StopPlayingGreetings();
    EXPECT_FALSE(m_wav.adaptor->IsPlayingGreetingAsMicrophone());
    EXPECT_EQ(ui.greetingStops, 1);
    EXPECT_EQ(machine.greetingPlayId(), 0);
    EXPECT_GT(TestAudio::ToneLevelDb(m_wav.Played(0), qvoe::kEngineRate, kGreetingHz), -40.0);
}

TEST_F(SessionGreetingsTest, AfterTheDelayTheGreetingStartsOnTheDelayThread)
{
    TestConfig::ScopedParameter delay(829, 300);
    Answered(1);
    EXPECT_EQ(ui.greetingDelays, 1);
    EXPECT_EQ(static_cast<int>(ui.greetingMutes.size()), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.greetingMutes.empty(); }, 10000));
    EXPECT_TRUE(m_wav.adaptor->IsPlayingGreetingAsMicrophone());
    // Ending the call stops it before the record says so.
    Msg::CSessionEndedEvent ended;
    ended.connectionId = 1;
    sessions->getSessionStateMachine(1)->CallEnded(ended);
    EXPECT_FALSE(m_wav.adaptor->IsPlayingGreetingAsMicrophone());
    EXPECT_EQ(ui.greetingStops, 1);
    EXPECT_TRUE(LoggedLine("Need to update microphone state on UI"));
}

TEST_F(SessionGreetingsTest, ACallEndedDuringTheDelayPlaysNothing)
{
    TestConfig::ScopedParameter delay(829, 3000);
    CSessionStateMachine& machine = Answered(1);
    ASSERT_EQ(ui.greetingDelays, 1);
    Msg::CSessionEndedEvent ended;
    ended.connectionId = 1;
    machine.CallEnded(ended);
    EXPECT_EQ(ui.greetingStops, 1);
    machine.StopPlayingGreetings();
    EXPECT_EQ(ui.greetingStops, 1);
    // The stop joined the delay thread: whatever it raised is queued now.
    QCoreApplication::processEvents();
    EXPECT_EQ(static_cast<int>(ui.greetingMutes.size()), 0);
    EXPECT_FALSE(m_wav.adaptor->IsPlayingGreetingAsMicrophone());
}

TEST_F(SessionGreetingsTest, AGreetingOutsideTheFolderOrTheComputersAudioIsNotPlayed)
{
    TestConfig::ScopedParameter delay(829, 0);
    services.greetings["Sales"] = "../hello.wav";
    Answered(1);
    EXPECT_TRUE(LoggedLine("Greeting file name refused: ../hello.wav"));
    services.greetings["Sales"] = "/tmp/hello.wav";
    Answered(2);
    EXPECT_TRUE(LoggedLine("Greeting file name refused: /tmp/hello.wav"));
    services.greetings["Sales"] = WEQConfigurationModule::GreetingsFolder() + "/../Greetings-other/hello.wav";
    Answered(3);
    EXPECT_TRUE(LoggedLine("Greetings-other/hello.wav"));
    EXPECT_EQ(static_cast<int>(ui.greetingMutes.size()), 0);
    // The whole path of a file in the folder, as the greetings page stores
    // a recording, plays.
    services.greetings["Sales"] = WEQConfigurationModule::GreetingsFolder() + "/hello.wav";
    Answered(4);
    EXPECT_EQ(static_cast<int>(ui.greetingMutes.size()), 1);
    m_wav.adaptor->StopPlayingGreetingAsMicrophone();
    ui.greetingMutes.clear();

    // The device-services server's greetings: files of the sub-folder
    // "KORP", named by their absolute paths.
    const QString korp = WEQConfigurationModule::GetKorpGreetingsFolder();
    ASSERT_TRUE(QDir().mkpath(korp));
    ASSERT_TRUE(QFile::copy(WEQConfigurationModule::GreetingsFolder() + "/hello.wav", korp + "/hello.lbc"));
    services.greetings["Sales"] = QDir(korp).absoluteFilePath("hello.lbc");
    Answered(5);
    ASSERT_EQ(static_cast<int>(ui.greetingMutes.size()), 1);
    EXPECT_NEAR(ui.greetingMutes.at(0), kGreetingMs, 60);
    sessions->getSessionStateMachine(5)->StopPlayingGreetings();
    ui.greetingMutes.clear();

    services.greetings["Sales"] = "hello.wav";
    for (int mode : {2, 3}) {
        TestConfig::ScopedParameter loginMode(169, mode);
        Answered(10 + mode);
    }
    EXPECT_TRUE(LoggedLine("Greetings are not supported in current login mode"));
    EXPECT_EQ(static_cast<int>(ui.greetingMutes.size()), 0);

    // An outgoing call was not alerting before it was established.
    CSessionStateMachine* outgoing = sessions->createSession(-1, 20);
    Msg::CEstablishedEvent established;
    established.connectionId = 20;
    outgoing->CallEstablished(established);
    EXPECT_EQ(static_cast<int>(ui.greetingMutes.size()), 0);
    EXPECT_FALSE(m_wav.adaptor->IsPlayingGreetingAsMicrophone());
}

} // namespace
} // namespace SessionsTest
