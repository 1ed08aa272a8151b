// A ringing team button's alert through the real media manager: the
// feature manager's play and stop requests cross the bus to the media
// manager over the local audio adaptor, whose ring plays into the voice
// engine's WAV device; the ring's frequencies are found in what the device
// recorded, and the media manager's answers give the alert's tone id.
#include "manager/ztl/tests/FeatureTestKit.h"

#include "testing/TempDir.h"
#include "testing/ToneDetector.h"
#include "testing/WaitUntil.h"
#include "manager/message/tests/BusTestSupport.h"
#include "manager/session/tests/StationAudio.h"
#include "media/wrtc/VoiceEngineHolder.h"
#include "media/wrtc/WRTCSound.h"
#include "message/MediaSessionMessages.h"
#include "voiceengine/audio/AudioFile.h"

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr const wchar_t* kRingingMember = L"sip:2002@pbx.test";
// The team ring of ring type 1: ringinside.wav, 660 + 880 Hz for a second.
constexpr double kRingLowHz = 660.0;
constexpr double kRingHighHz = 880.0;
constexpr double kNoRingHz = 440.0;
// Each sine is written at -16 dBFS.
constexpr double kRingHeardDb = -20.0;

class TeamAlertAudio : public FeatureManagerFixture {
protected:
    void SetUp() override
    {
        FeatureManagerFixture::SetUp();
        std::string error;
        m_output = m_folder.Path() + "/played.wav";
        ASSERT_TRUE(m_audio.Start("ztl-alert", "", m_output, error)) << error;
        // Alerts play on the ringer.
        ASSERT_TRUE(m_audio.Manager().GetAudioManager()->SelectDevice(L"wav:ztl-alert", Media::AUDIO_DEVICE_RINGER));
        // The feature manager sends from the recording listener, which the
        // media manager's answers return to.
        m_station.SetCategories(bustest::Categories({Msg::MSG_CATEGORY_MEDIA_SESSION}));
        GetMessageManager()->AddMessageListener(&m_station);
        ASSERT_TRUE(manager.Initialize(&presence, &sessions, &signal, nullptr, m_station.GetListenerId()));
        ASSERT_EQ(0, parameters.Set(Config::Param::TeamButtonRingTypeUserSelection, -1));
        ASSERT_EQ(0, parameters.Set(Config::Param::TeamButtonRingType, 1));
        CBaseFeature team = Feature(L"team", kRingingMember);
        team.location.Set(3);
        ASSERT_TRUE(manager.AddFeature(team, CFeatureManager::MODE_NONE));
        manager.EnableAlerting(true);
    }
    void TearDown() override
    {
        GetMessageManager()->RemoveMessageListener(&m_station);
        m_audio.Stop();
        timers.TakePosted();
    }
    // The media manager's answer to the request of the id, handed to the
    // feature manager as the session manager does; false after the limit.
    bool AwaitAnswer(unsigned requestId)
    {
        std::shared_ptr<Msg::CPlayAlertResponse> found;
        TestThreads::WaitUntil(
            [&] {
                for (const Msg::MessagePtr& message : m_station.Messages())
                    if (auto answer = std::dynamic_pointer_cast<Msg::CPlayAlertResponse>(message))
                        if (answer->requestId == requestId)
                            found = answer;
                return found != nullptr;
            },
            10s);
        if (found)
            manager.OnPlayAlertResponse(*found);
        return found != nullptr;
    }
    // The level the engine measures at the output of the tone's player.
    unsigned OutputLevel(uint32_t toneId)
    {
        std::shared_ptr<WEQMedia::CWRTCSound> sound = m_audio.Adaptor().FindSound(toneId);
        if (!sound)
            return 0;
        unsigned level = 0;
        WEQMedia::GetInterface<qvoe::VoEVolumeControl>(sound->GetEngine())
            ->GetSpeechOutputLevel(sound->GetChannelId(), level);
        return level;
    }

    using CBaseFeature = Control::CBaseFeature;
    using CFeatureManager = Control::CFeatureManager;
    CParameterScope parameters;
    TempDir m_folder;
    std::string m_output;
    CStationAudio m_audio;
    bustest::CRecordingListener m_station;
};

TEST_F(TeamAlertAudio, TheRingPlaysIntoTheDeviceUntilItIsStopped)
{
    manager.GetFeatureList().FindByNameAndAddress(L"team", kRingingMember)->ringState = 1;
    manager.UpdateTeamButtonRingState(false);
    ASSERT_EQ(Utils::CStringW(L"team"), manager.GetAlertingFeature());
    ASSERT_TRUE(AwaitAnswer(manager.GetAlertRequestId())) << "the media manager answers the play request";
    EXPECT_GT(manager.GetAlertToneId(), 0) << "a continuous ring has a tone id";
    // One ring of the cadence: sounding, then silent.
    const uint32_t tone = static_cast<uint32_t>(manager.GetAlertToneId());
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return OutputLevel(tone) > 0; }, 10s)) << "the ring sounds";
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return OutputLevel(tone) == 0; }, 10s)) << "and pauses";

    manager.StopAlerting(L"team");
    ASSERT_TRUE(AwaitAnswer(manager.GetAlertRequestId()));
    m_audio.Stop();
    std::vector<int16_t> played;
    std::string error;
    ASSERT_TRUE(qvoe::ReadAudioFile(m_output, qvoe::kFileFormatWavFile, played, error)) << error;
    // Both sines of the ring at their level; a frequency of no ring well below.
    EXPECT_GT(TestAudio::ToneLevelDb(played, qvoe::kEngineRate, kRingLowHz), kRingHeardDb);
    EXPECT_GT(TestAudio::ToneLevelDb(played, qvoe::kEngineRate, kRingHighHz), kRingHeardDb);
    EXPECT_LT(TestAudio::ToneLevelDb(played, qvoe::kEngineRate, kNoRingHz), kRingHeardDb - 15.0);
}

} // namespace
