// Two IP calls in one process talk over loopback through the engine, in
// plain RTP and in SRTP with both suites: each call sends a tone of its own
// (a file played as its microphone) and the tone of each must come out of
// the shared playout device, which only the other call's receive can feed.
#include "testing/CallAudio.h"
#include "testing/TempDir.h"
#include "testing/WaitUntil.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/tests/CallSessions.h"
#include "voiceengine/audio/AudioDevice.h"
#include "voiceengine/audio/AudioFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace WEQMedia;
using calltest::DeviceIndex;
using calltest::HeardMs;
using calltest::MakeSession;
using calltest::SessionPlan;

namespace {

constexpr double kToneA = 1000.0;
constexpr double kToneB = 1600.0;

class IPCallAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_toneA = WriteTone("a.wav", kToneA);
        m_toneB = WriteTone("b.wav", kToneB);
    }

    std::string WriteTone(const char* name, double frequency)
    {
        const std::string path = m_dir.Path() + "/" + name;
        calltest::WriteToneFile(path, frequency);
        return path;
    }

    // How a pair of calls is set up and what they exchange.
    struct TalkSetup {
        int32_t suite = 0;     // 0: plain RTP
        bool wrongKey = false; // B receives with a key A does not send with
        int32_t dtmfPayload = -1;
        // Runs once both calls are started; by default each sends its tone
        // once.
        std::function<void(CIPCall& a, CIPCall& b)> exchange;
    };

    // Each call sends its tone once; returns when both are sent.
    void SendTones(CIPCall& a, CIPCall& b)
    {
        calltest::SendTones(a.GetChannelId(), m_toneA, b.GetChannelId(), m_toneB);
    }

    // Runs the two calls on the call engine (no adaptor: it would play sent
    // digits locally) and returns what the playout device played.
    std::vector<int16_t> Talk(const TalkSetup& setup)
    {
        const std::string name = std::to_string(++m_runs);
        const std::string output = m_dir.Path() + "/played-" + name + ".wav";
        const std::string device = "wav:ipcall-" + name;
        // Device modules copy the list when the engine is made: register
        // first, while no engine is alive.
        qvoe::RegisterWavDevice(device, "", output);
        {
            const VoiceEnginePtr engine = GetVoiceEngine();
            auto hardware = GetInterface<qvoe::VoEHardware>();
            EXPECT_EQ(hardware->SetPlayoutDevice(DeviceIndex(*hardware, true, device)), 0);
            EXPECT_EQ(hardware->SetRecordingDevice(DeviceIndex(*hardware, false, "null")), 0);

            SessionPlan a, b;
            a.id = 1;
            b.id = 2;
            a.suite = b.suite = setup.suite;
            a.localKey = 0x11;
            b.remoteKey = setup.wrongKey ? 0x33 : 0x11;
            a.remoteKey = b.localKey = 0x22;
            a.dtmfPayload = b.dtmfPayload = setup.dtmfPayload;
            auto callA = CIPCall::Create(MakeSession(a));
            auto callB = CIPCall::Create(MakeSession(b));
            callA->AllocateLocalResources(Utils::CHostAddress(), 30000, 30100);
            callB->AllocateLocalResources(Utils::CHostAddress(), 30000, 30100);
            // The encryption hooks find a call through the pool.
            auto pool = CIPSessionsPool::Instance();
            pool->Add(callA);
            pool->Add(callB);
            a.remotePort = callB->GetSession().GetAudioConnection()->localAddress.GetPort();
            b.remotePort = callA->GetSession().GetAudioConnection()->localAddress.GetPort();
            Utils::CMediaSession sessionA = MakeSession(a), sessionB = MakeSession(b);
            sessionA.GetAudioConnection()->localAddress = callA->GetSession().GetAudioConnection()->localAddress;
            sessionB.GetAudioConnection()->localAddress = callB->GetSession().GetAudioConnection()->localAddress;
            callA->Start(sessionA, false, setup.suite != 0);
            callB->Start(sessionB, false, setup.suite != 0);

            if (setup.exchange)
                setup.exchange(*callA, *callB);
            else
                SendTones(*callA, *callB);
            callA->End(false, false);
            callB->End(false, false);
            // Read once the receive threads have stopped writing them.
            if (setup.suite) {
                // Both sides' packets crossed the contexts.
                EXPECT_GT(callA->GetSRTPContexts()->receiveSRTP.GetHighestIndex(), 0u);
                EXPECT_EQ(callB->GetSRTPContexts()->receiveSRTP.GetHighestIndex() > 0, !setup.wrongKey);
            }
            pool->Remove(1);
            pool->Remove(2);
        }
        qvoe::UnregisterWavDevice(device);
        std::vector<int16_t> played;
        std::string error;
        EXPECT_TRUE(qvoe::ReadAudioFile(output, qvoe::kFileFormatWavFile, played, error)) << error;
        return played;
    }
    std::vector<int16_t> Talk(int32_t suite, bool wrongKey = false)
    {
        TalkSetup setup;
        setup.suite = suite;
        setup.wrongKey = wrongKey;
        return Talk(setup);
    }

    TempDir m_dir;
    std::string m_toneA, m_toneB;
    int m_runs = 0;
};

} // namespace

TEST_F(IPCallAudioTest, ToneEachWayInPlainRtpAndBothSrtpSuites)
{
    for (const int32_t suite : {0, 1, 2}) {
        const std::vector<int16_t> played = Talk(suite);
        // Most of each two-second tone crossed its call.
        EXPECT_GE(HeardMs(played, kToneA), 1200) << "suite " << suite;
        EXPECT_GE(HeardMs(played, kToneB), 1200) << "suite " << suite;
    }
}

TEST_F(IPCallAudioTest, AWrongSrtpKeyCarriesNoTone)
{
    // B expects a key A does not use: each of A's packets fails its tag and
    // is dropped, so only B's tone plays.
    const std::vector<int16_t> played = Talk(1, true);
    EXPECT_EQ(HeardMs(played, kToneA), 0);
    EXPECT_GE(HeardMs(played, kToneB), 1200);
}

TEST_F(IPCallAudioTest, DigitsReachTheFarEndOutOfBandAndInBand)
{
    // Digit 5 is 770 Hz with 1336 Hz. Out of band: the peer takes
    // telephone events and plays them; in band: it does not, and the digit
    // travels in the audio.
    for (const int32_t dtmfPayload : {101, -1}) {
        TalkSetup setup;
        setup.dtmfPayload = dtmfPayload;
        setup.exchange = [&](CIPCall& a, CIPCall& b) {
            EXPECT_EQ(a.IsOutOfBandDTMF(), dtmfPayload >= 0);
            a.SendDTMF(5, true);
            // The digit plays at B and ends.
            EXPECT_TRUE(TestThreads::WaitUntil([&] { return b.GetSpeechOutputLevel() > 0; }));
            EXPECT_TRUE(TestThreads::WaitUntil([&] { return b.GetSpeechOutputLevel() == 0; }));
        };
        const std::vector<int16_t> played = Talk(setup);
        // Both tones of the 160 ms digit are heard; on a loaded machine the
        // far end may play a shorter stretch of it.
        EXPECT_GE(HeardMs(played, 770.0), 40) << dtmfPayload;
        EXPECT_GE(HeardMs(played, 1336.0), 40) << dtmfPayload;
    }
}
