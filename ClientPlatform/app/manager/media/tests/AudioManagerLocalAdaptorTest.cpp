// The audio manager over the local adaptor and the voice engine: two calls
// of one station talk to each other over loopback, their codecs and SRTP
// keys negotiated through the manager (each side's offer, the other's
// answer), and a tone each way comes out of the shared WAV playout device.
// Beside an SRTP call, calls that agreed on plain RTP still start and carry
// audio: the adaptor runs each call in SRTP only when that call agreed keys.
#include "AudioManagerFixture.h"

#include "testing/CallAudio.h"
#include "testing/TempDir.h"
#include "media/wrtc/IPCall.h"
#include "media/wrtc/IPSessionsPool.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "voiceengine/audio/AudioDevice.h"

#include <memory>
#include <string>

namespace audiomanagertest {
namespace {

constexpr double kSecureToneA = 700.0;
constexpr double kSecureToneB = 1900.0;
constexpr double kPlainToneA = 1100.0;
constexpr double kPlainToneB = 2600.0;
constexpr int kHeardMs = 1200;

class LocalAdaptorTest : public AudioManagerTest {
protected:
    // A call of this station on 127.0.0.1, its media session id and call
    // session id both id.
    static Utils::CMediaSession Call(int32_t id, bool srtp)
    {
        Utils::CMediaSession session(Utils::MEDIA_SELECT_AUDIO);
        session.mediaSessionId = id;
        session.callSessionId = id;
        Utils::CBaseMediaConnection& audio = *session.GetAudioConnection();
        audio.localAddress = Utils::CHostAddress(L"127.0.0.1", 0);
        audio.protocol = srtp ? Utils::MEDIA_PROTOCOL_SRTP : Utils::MEDIA_PROTOCOL_RTP;
        audio.rxCapabilities.SetSRTPEnabled(srtp);
        return session;
    }
    // What the far end sends: the formats it receives, with the crypto
    // entries of what it sends (its own key).
    static Utils::CMediaCapabilities Answer(const Utils::CBaseMediaConnection& answerer)
    {
        Utils::CMediaCapabilities answer = answerer.rxCapabilities;
        answer.RemoveAllCapabilityCfgs();
        for (unsigned i = 0; i < answerer.txCapabilities.GetCapabilityCfgCount(); ++i)
            answer.AddCapabilityCfg(*answerer.txCapabilities.GetCapabilityCfgAt(static_cast<int>(i)));
        answer.SetSRTPEnabled(answerer.txCapabilities.IsSRTPEnabled());
        return answer;
    }
    // The offer of a, the answer of b and a's taking it in; then both
    // reserve, point at each other and start.
    void Connect(Utils::CMediaSession& a, Utils::CMediaSession& b, bool srtp)
    {
        ASSERT_EQ(manager.GetMediaCapabilities(&a, 0), 0);
        b.GetAudioConnection()->txCapabilities = a.GetAudioConnection()->rxCapabilities;
        ASSERT_EQ(manager.GetMediaCapabilities(&b, 0), 0);
        ASSERT_EQ(manager.ProcessMediaCapabilities(&b, srtp, 0), 0);
        a.GetAudioConnection()->txCapabilities = Answer(*b.GetAudioConnection());
        ASSERT_EQ(manager.ProcessMediaCapabilities(&a, srtp, 0), 0);
        ASSERT_EQ(manager.CreateSession(&a, false), 0);
        ASSERT_EQ(manager.CreateSession(&b, true), 0);
        a.GetAudioConnection()->remoteAddress = b.GetAudioConnection()->localAddress;
        b.GetAudioConnection()->remoteAddress = a.GetAudioConnection()->localAddress;
        EXPECT_EQ(manager.StartSession(&a), 0);
        EXPECT_EQ(manager.StartSession(&b), 0);
    }
    // Each call sends its tone once.
    void Talk(Utils::CMediaSession& a, Utils::CMediaSession& b, const std::string& toneA, const std::string& toneB)
    {
        auto pool = WEQMedia::CIPSessionsPool::Instance();
        const int32_t channelA = pool->Get(a.mediaSessionId)->GetChannelId();
        const int32_t channelB = pool->Get(b.mediaSessionId)->GetChannelId();
        EXPECT_TRUE(calltest::WaitUntilReceiving(channelA, channelB));
        calltest::SendTones(channelA, toneA, channelB, toneB);
    }

    TempDir dir;
};

TEST_F(LocalAdaptorTest, TwoCallsTalkInSrtpAndThenInPlainRtp)
{
    Set(Config::Param::EnableSRTP, L"1");
    Set(Config::Param::MediaEncryptionParameters, L"1,9");
    Set(Config::Param::RtpPortLow, L"31200");
    Set(Config::Param::RtpPortRange, L"100");
    const std::string tones[] = {dir.Path() + "/a.wav", dir.Path() + "/b.wav", dir.Path() + "/c.wav",
                                 dir.Path() + "/d.wav"};
    calltest::WriteToneFile(tones[0], kSecureToneA);
    calltest::WriteToneFile(tones[1], kSecureToneB);
    calltest::WriteToneFile(tones[2], kPlainToneA);
    calltest::WriteToneFile(tones[3], kPlainToneB);
    const std::string output = dir.Path() + "/played.wav";
    const std::string device = "wav:audio-manager";
    // Registered while no engine is alive: engines copy the list.
    qvoe::RegisterWavDevice(device, "", output);
    {
        std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> adaptor = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        const TerminatesOnExit terminates(manager);
        auto hardware = WEQMedia::GetInterface<qvoe::VoEHardware>();
        ASSERT_EQ(hardware->SetPlayoutDevice(calltest::DeviceIndex(*hardware, true, device)), 0);
        ASSERT_EQ(hardware->SetRecordingDevice(calltest::DeviceIndex(*hardware, false, "null")), 0);
        ASSERT_EQ(manager.Initialize(adaptor.get()), 0);
        manager.SetLocalIPAddress(L"127.0.0.1");

        Utils::CMediaSession secureA = Call(1, true), secureB = Call(2, true);
        Connect(secureA, secureB, true);
        const Utils::CCryptoParam* sentByA = secureA.GetAudioConnection()->txCapabilities.FirstCryptoParam();
        const Utils::CCryptoParam* receivedByB = secureB.GetAudioConnection()->rxCapabilities.FirstCryptoParam();
        ASSERT_TRUE(sentByA && receivedByB);
        EXPECT_EQ(*sentByA->keyParams.GetAt(0), *receivedByB->keyParams.GetAt(0));
        EXPECT_NE(*sentByA->keyParams.GetAt(0),
                  *secureB.GetAudioConnection()->txCapabilities.FirstCryptoParam()->keyParams.GetAt(0));
        Talk(secureA, secureB, tones[0], tones[1]);

        // The device writes its file when its playout stops, after the last
        // call: the SRTP calls run on.
        Utils::CMediaSession plainA = Call(3, false), plainB = Call(4, false);
        Connect(plainA, plainB, false);
        Talk(plainA, plainB, tones[2], tones[3]);
        for (Utils::CMediaSession* call : {&secureA, &secureB, &plainA, &plainB})
            EXPECT_EQ(manager.EndSession(call, false, 0), 0);
    }
    qvoe::UnregisterWavDevice(device);
    std::vector<int16_t> played;
    std::string error;
    ASSERT_TRUE(qvoe::ReadAudioFile(output, qvoe::kFileFormatWavFile, played, error)) << error;
    EXPECT_GE(calltest::HeardMs(played, kSecureToneA), kHeardMs);
    EXPECT_GE(calltest::HeardMs(played, kSecureToneB), kHeardMs);
    EXPECT_GE(calltest::HeardMs(played, kPlainToneA), kHeardMs);
    EXPECT_GE(calltest::HeardMs(played, kPlainToneB), kHeardMs);
}

} // namespace
} // namespace audiomanagertest
