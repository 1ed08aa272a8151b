// The gatekeeper's accepted SRTP pair starts the station's real audio: the
// voice engine plays a tone file as the microphone, the media manager sends
// it as SRTP to the gatekeeper's sink, which decrypts it with the keys the
// gatekeeper sent and finds the tone.
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/h323/h245/H245Controller.h"
#include "manager/media/MediaManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "media/wrtc/WRTCSound.h"
#include "testing/CallAudio.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/ToneDetector.h"
#include "testing/TreePaths.h"
#include "testing/h323/AesCryptoSession.h"
#include "testing/h323/FastStartAnswer.h"
#include "testing/h323/RtpSink.h"
#include "voiceengine/audio/AudioDevice.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

constexpr double kFsmToneHz = 1000.0;

class FastStartMediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace P = Config::Param;
        ASSERT_EQ(QxASN1InitLibrary(), 0u); // as the RAS client's start does
        Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
        ASSERT_TRUE(TestConfig::LoadParameterTable(configuration));
        ASSERT_EQ(configuration.SetIntParameter(P::EnableSRTP, 1), 0);
        ASSERT_EQ(configuration.SetParameter(P::MediaEncryptionParameters, Utils::CStringW(L"1"), false, true), 0);
        calltest::WriteToneFile(folder.Path() + "/tone.wav", kFsmToneHz);
        qvoe::RegisterWavDevice(kDevice, folder.Path() + "/tone.wav", folder.Path() + "/heard.wav");
        WEQMedia::CWRTCSound::SetInstallationRoot(TestTree::BuildPath(QELTO_SOUNDS_ROOT));
        adaptor = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        ASSERT_TRUE(adaptor);
        media = std::make_unique<Media::CMediaManager>();
        ASSERT_EQ(media->Initialize(adaptor.get(), nullptr), 0);
        ASSERT_NE(media->GetAudioManager(), nullptr);
        const Utils::CStringW device = Utils::NarrowToWide(kDevice);
        ASSERT_TRUE(media->GetAudioManager()->SelectDevice(device, Media::AUDIO_DEVICE_PLAYBACK));
        ASSERT_TRUE(media->GetAudioManager()->SelectDevice(device, Media::AUDIO_DEVICE_MICROPHONE));
    }

    void TearDown() override
    {
        if (media)
            media->Terminate();
        media.reset();
        adaptor.reset();
        qvoe::UnregisterWavDevice(kDevice);
    }

    static constexpr const char* kDevice = "wav:h245-station";
    TempDir folder;
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> adaptor;
    std::unique_ptr<Media::CMediaManager> media;
};

TEST_F(FastStartMediaTest, TheGatekeepersSrtpPairStartsRtpThatItsSinkDecryptsToTheTone)
{
    TestPeers::CAesCryptoSession session;
    TestPeers::CRtpSink sink;
    ASSERT_NE(sink.Port(), 0);
    H245::CH245Controller controller;
    controller.SetFacilitySender([](const std::vector<std::vector<uint8_t>>&) {});
    H245::SAudioSettings settings;
    settings.localAddress = L"127.0.0.1";
    settings.srtp = true;
    ASSERT_TRUE(controller.Initialize(false, media.get(), settings));
    controller.setCryptoSession(&session);
    ASSERT_TRUE(controller.openMediaInResources(0x0100007F, 0x0100007F, 0x0100007F));

    asn1per::Value setup = asn1per::Value::Of(asn1per::BuiltInSchema(), "H323-MESSAGES", "Setup-UUIE");
    asn1per::Value& proposal = setup.Set("fastStart");
    ASSERT_TRUE(controller.prepareFastStartProposal(proposal));
    TestPeers::SFastStartKeys forward, reverse;
    for (int i = 0; i < 16; ++i)
        forward.masterKey[i] = static_cast<uint8_t>(0xA0 + i), reverse.masterKey[i] = static_cast<uint8_t>(0x50 + i);
    for (int i = 0; i < 14; ++i)
        forward.masterSalt[i] = static_cast<uint8_t>(0x10 + i), reverse.masterSalt[i] = static_cast<uint8_t>(0x30 + i);
    asn1per::Value answer = setup;
    ASSERT_TRUE(TestPeers::CFastStartAnswer::Answer(proposal, true, 0x7F000001, sink.Port(), session.GetEncrypter(),
                                                    forward, reverse, answer.Set("fastStart")));
    sink.UseSrtp(forward.masterKey, forward.masterSalt);
    ASSERT_EQ(controller.processFastStart(answer.At("fastStart"), false), 0);

    EXPECT_GE(sink.Collect(100, 15000), 100);
    EXPECT_EQ(sink.Undecryptable(), 0);
    ASSERT_FALSE(sink.PayloadTypes().empty());
    EXPECT_EQ(sink.PayloadTypes().front(), 0);
    EXPECT_GT(TestAudio::ToneLevelDb(sink.Samples(), 8000, kFsmToneHz), calltest::kHeardDb);
    controller.Audio().StopMedia(false);
    controller.closeMediaInResources();
}

} // namespace
