// A local conference on loopback: the station's engine talks to two
// parties' engines over one channel each, every engine with a WAV device
// that plays a tone of its own as the microphone (the parties' devices also
// record what they play). With both station channels in one conference each
// party hears the station's tone and the other party's, never its own;
// without it (or taken out again) a party hears the station alone.
#include "testing/TempDir.h"
#include "testing/ToneDetector.h"
#include "testing/WaitUntil.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioOps.h"
#include "voiceengine/tests/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qvoe;
using enginetest::Engine;
using TestThreads::WaitUntil;

namespace {

// Far enough apart that each stands alone when a party hears two at once.
constexpr double kStationHz = 1000.0;
constexpr double kFirstHz = 500.0;
constexpr double kSecondHz = 1600.0;
constexpr double kConferenceHeardDb = -35.0;
// Packets each party takes in before the call ends (20 ms each).
constexpr uint64_t kConferencePackets = 150;

class EngineConferenceTest : public ::testing::Test {
protected:
    std::string Tone(const char* name, double frequency)
    {
        const std::string path = m_dir.Path() + "/" + name + ".wav";
        std::vector<int16_t> samples(static_cast<size_t>(kEngineRate) * 6);
        ToneGenerator(kEngineRate, static_cast<float>(frequency), 0.0f, 10)
            .Generate(samples.data(), samples.size(), false);
        std::string error;
        EXPECT_TRUE(WriteWavFile(path, samples, error)) << error;
        return path;
    }

    // What the two parties played: the station's channels join conference
    // 1 when `conference` is set, and leave it again once audio flows when
    // `leave` is set too.
    struct Heard {
        std::vector<int16_t> first, second;
    };
    Heard Run(bool conference, bool leave)
    {
        const std::string name = std::string("wav:conference-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 (conference ? "-mixed" : "-apart") + (leave ? "-left" : "");
        const std::string firstPlayed = m_dir.Path() + "/first-played.wav";
        const std::string secondPlayed = m_dir.Path() + "/second-played.wav";
        RegisterWavDevice(name + "-station", Tone("station", kStationHz), "");
        RegisterWavDevice(name + "-first", Tone("first", kFirstHz), firstPlayed);
        RegisterWavDevice(name + "-second", Tone("second", kSecondHz), secondPlayed);
        {
            Engine station, first, second;
            station.UseDevices(name + "-station", "null");
            first.UseDevices(name + "-first", name + "-first");
            second.UseDevices(name + "-second", name + "-second");
            int stationChannels[2] = {};
            int partyChannels[2] = {};
            Engine* parties[2] = {&first, &second};
            for (int i = 0; i < 2; ++i) {
                partyChannels[i] = parties[i]->Channel("PCMU");
                stationChannels[i] = station.Channel("PCMU", parties[i]->LocalPort(partyChannels[i]));
                EXPECT_EQ(parties[i]->base->SetSendDestination(partyChannels[i], station.LocalPort(stationChannels[i]),
                                                               "127.0.0.1"),
                          0);
                if (conference)
                    EXPECT_EQ(station.base->SetLocalConference(stationChannels[i], 1), 0);
            }
            for (int i = 0; i < 2; ++i)
                for (Engine* engine : {&station, parties[i]}) {
                    const int channel = engine == &station ? stationChannels[i] : partyChannels[i];
                    EXPECT_EQ(engine->base->StartReceive(channel), 0);
                    EXPECT_EQ(engine->base->StartPlayout(channel), 0);
                    EXPECT_EQ(engine->base->StartSend(channel), 0);
                }
            const auto received = [&](int i, uint64_t packets) {
                std::shared_ptr<Channel> channel = parties[i]->Impl().Find(partyChannels[i]);
                return WaitUntil([&] { return channel->Receiver().Stats().packetsReceived >= packets; });
            };
            if (leave) {
                EXPECT_TRUE(received(0, 10));
                for (int channel : stationChannels)
                    EXPECT_EQ(station.base->SetLocalConference(channel, -1), 0);
            }
            for (int i = 0; i < 2; ++i) {
                EXPECT_TRUE(received(i, kConferencePackets)) << i;
                EXPECT_EQ(parties[i]->base->StopPlayout(partyChannels[i]), 0);
            }
        }
        for (const char* device : {"-station", "-first", "-second"})
            UnregisterWavDevice(name + device);
        Heard heard;
        std::string error;
        EXPECT_TRUE(ReadAudioFile(firstPlayed, kFileFormatWavFile, heard.first, error)) << error;
        EXPECT_TRUE(ReadAudioFile(secondPlayed, kFileFormatWavFile, heard.second, error)) << error;
        return heard;
    }

    TempDir m_dir;
};

// The share of 20 ms windows from 600 ms on (past both jitter buffers'
// start and the conference feed's) that hold the tone.
double HeardShare(const std::vector<int16_t>& played, double frequency)
{
    return TestAudio::ToneFraction(played, kEngineRate, frequency, kConferenceHeardDb, 600);
}

} // namespace

TEST_F(EngineConferenceTest, EachPartyHearsTheStationAndTheOtherPartyButNotItself)
{
    const Heard heard = Run(true, false);
    EXPECT_GE(HeardShare(heard.first, kStationHz), 0.8);
    EXPECT_GE(HeardShare(heard.first, kSecondHz), 0.8);
    EXPECT_LE(HeardShare(heard.first, kFirstHz), 0.05);
    EXPECT_GE(HeardShare(heard.second, kStationHz), 0.8);
    EXPECT_GE(HeardShare(heard.second, kFirstHz), 0.8);
    EXPECT_LE(HeardShare(heard.second, kSecondHz), 0.05);
}

TEST_F(EngineConferenceTest, OutsideAConferenceOrAfterLeavingItAPartyHearsTheStationAlone)
{
    for (bool leave : {false, true}) {
        const Heard heard = Run(leave, leave);
        EXPECT_GE(HeardShare(heard.first, kStationHz), 0.8) << leave;
        EXPECT_LE(HeardShare(heard.first, kSecondHz), 0.05) << leave;
        EXPECT_GE(HeardShare(heard.second, kStationHz), 0.8) << leave;
        EXPECT_LE(HeardShare(heard.second, kFirstHz), 0.05) << leave;
    }
}

TEST_F(EngineConferenceTest, AnUnknownChannelOrAConferenceBelowMinusOneIsRefused)
{
    Engine engine;
    const int channel = engine.Channel();
    EXPECT_EQ(engine.base->SetLocalConference(channel + 1, 1), -1);
    EXPECT_EQ(engine.base->LastError(), VE_CHANNEL_NOT_VALID);
    EXPECT_EQ(engine.base->SetLocalConference(channel, -2), -1);
    EXPECT_EQ(engine.base->LastError(), VE_INVALID_ARGUMENT);
    EXPECT_EQ(engine.base->SetLocalConference(channel, 0), 0);
    EXPECT_EQ(engine.base->SetLocalConference(channel, -1), 0);
}
