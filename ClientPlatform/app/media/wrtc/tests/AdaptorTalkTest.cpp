// Two media sessions of one adaptor talk over loopback, in plain RTP and in
// SRTP with both suites keyed from their capability sets: after a re-offer
// (ModifySession, UpdateSession), which may move both remote ports onto a
// relay, each sends a tone of its own, and both tones must come out of the
// shared playout device.
#include "testing/CallAudio.h"
#include "testing/TempDir.h"
#include "testing/UdpRelay.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/tests/CallSessions.h"
#include "voiceengine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace WEQMedia;

namespace {

constexpr double kTalkToneA = 700.0;
constexpr double kTalkToneB = 1900.0;

class AdaptorTalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        calltest::WriteToneFile(m_toneA, kTalkToneA);
        calltest::WriteToneFile(m_toneB, kTalkToneB);
    }

    // What the playout device played while the two sessions talked; the
    // tones are sent after the re-offer. With movePorts the re-offer sends
    // each side's RTP to a relay's port in place of the other side's.
    std::vector<int16_t> Talk(int32_t suite, bool movePorts = false)
    {
        const std::string name = std::to_string(++m_runs);
        const std::string output = m_dir.Path() + "/adaptor-played-" + name + ".wav";
        const std::string device = "wav:adaptor-" + name;
        // Registered while no engine is alive: engines copy the list.
        qvoe::RegisterWavDevice(device, "", output);
        {
            auto adaptor = CWRTCAudioAdaptor::GetInstance();
            auto hardware = GetInterface<qvoe::VoEHardware>();
            EXPECT_EQ(hardware->SetPlayoutDevice(calltest::DeviceIndex(*hardware, true, device)), 0);
            EXPECT_EQ(hardware->SetRecordingDevice(calltest::DeviceIndex(*hardware, false, "null")), 0);
            adaptor->SetMediaPortRange(31000, 31100);

            const auto [a, b] = calltest::TalkingPlans(suite);
            Utils::CMediaSession sessionA = calltest::MakeSession(a), sessionB = calltest::MakeSession(b);
            EXPECT_EQ(adaptor->CreateSession(sessionA), 0);
            EXPECT_EQ(adaptor->CreateSession(sessionB), 0);
            calltest::FaceEachOther(sessionA, sessionB);
            adaptor->SetSRTP(suite != 0);
            EXPECT_EQ(adaptor->StartSession(sessionA), 0);
            EXPECT_EQ(adaptor->StartSession(sessionB), 0);
            auto pool = CIPSessionsPool::Instance();
            const int32_t channelA = pool->Get(1)->GetChannelId();
            const int32_t channelB = pool->Get(2)->GetChannelId();
            // The re-offer comes once both streams run (under SRTP: once
            // both sides decrypted packets, as the engine then knows their
            // codec), and keeps the keys.
            EXPECT_TRUE(calltest::WaitUntilReceiving(channelA, channelB));
            TestPeers::CUdpRelay relay(sessionB.GetAudioConnection()->localAddress.GetPort(), {});
            if (movePorts) {
                EXPECT_NE(relay.Port(), 0);
                sessionA.GetAudioConnection()->remoteAddress = Utils::CHostAddress(L"127.0.0.1", relay.Port());
                sessionB.GetAudioConnection()->remoteAddress = Utils::CHostAddress(L"127.0.0.1", relay.Port());
            }
            EXPECT_EQ(adaptor->ModifySession(sessionA), 0);
            EXPECT_EQ(adaptor->UpdateSession(sessionB), 0);
            EXPECT_EQ(pool->Get(1)->GetChannelId(), channelA);
            calltest::SendTones(channelA, m_toneA, channelB, m_toneB);
            if (movePorts) {
                EXPECT_GT(relay.TowardB().sent, 50) << "suite " << suite;
                EXPECT_GT(relay.TowardA().sent, 50) << "suite " << suite;
            }
            EXPECT_EQ(adaptor->EndSession(sessionA, false, false), 0);
            EXPECT_EQ(adaptor->EndSession(sessionB, false, false), 0);
            adaptor->SetSRTP(false);
        }
        qvoe::UnregisterWavDevice(device);
        std::vector<int16_t> played;
        std::string error;
        EXPECT_TRUE(qvoe::ReadAudioFile(output, qvoe::kFileFormatWavFile, played, error)) << error;
        return played;
    }

    TempDir m_dir;
    const std::string m_toneA = m_dir.Path() + "/adaptor-a.wav";
    const std::string m_toneB = m_dir.Path() + "/adaptor-b.wav";
    int m_runs = 0;
};

} // namespace

TEST_F(AdaptorTalkTest, ToneEachWayAfterAReofferInPlainRtpAndBothSrtpSuites)
{
    for (const int32_t suite : {0, 1, 2}) {
        const std::vector<int16_t> played = Talk(suite);
        EXPECT_GE(calltest::HeardMs(played, kTalkToneA), 1200) << "suite " << suite;
        EXPECT_GE(calltest::HeardMs(played, kTalkToneB), 1200) << "suite " << suite;
    }
}

TEST_F(AdaptorTalkTest, AReofferThatMovesTheRemotePortsKeepsSrtpStreamsDecodable)
{
    // The contexts keep their roll-over counters and indices across the
    // move, so each side still authenticates and decrypts the other.
    for (const int32_t suite : {1, 2}) {
        const std::vector<int16_t> played = Talk(suite, true);
        EXPECT_GE(calltest::HeardMs(played, kTalkToneA), 1200) << "suite " << suite;
        EXPECT_GE(calltest::HeardMs(played, kTalkToneB), 1200) << "suite " << suite;
    }
}
