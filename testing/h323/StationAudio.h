#pragma once
// The station's real audio in the H.323 media tests: the parameter table in
// the process-wide configuration (with SRTP offered when asked), a WAV
// device that plays a tone as the microphone, the voice engine's audio
// adaptor and a media manager over it. The program names the generated
// sounds' folder as QELTO_SOUNDS_ROOT.
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/media/MediaManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "signal/dorvanix/QxASN1.h"
#include "testing/BuildSounds.h"
#include "testing/CallAudio.h"
#include "testing/TempDir.h"
#include "testing/TestConfiguration.h"
#include "testing/TreePaths.h"
#include "voiceengine/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <memory>

namespace TestPeers {

class CStationAudio {
public:
    static constexpr double kToneHz = 1000.0;
    static constexpr const char* kDevice = "wav:h323-station";

    CStationAudio() = default;
    ~CStationAudio()
    {
        if (media)
            media->Terminate();
        media.reset();
        adaptor.reset();
        qvoe::UnregisterWavDevice(kDevice);
    }
    CStationAudio(const CStationAudio&) = delete;
    CStationAudio& operator=(const CStationAudio&) = delete;

    // Test assertions report a failed step (check with ASSERT_NO_FATAL_FAILURE).
    void Start(bool srtp)
    {
        namespace P = Config::Param;
        ASSERT_EQ(QxASN1InitLibrary(), 0u); // as the RAS client's start does
        Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
        ASSERT_TRUE(TestConfig::LoadParameterTable(configuration));
        if (srtp) {
            ASSERT_EQ(configuration.SetIntParameter(P::EnableSRTP, 1), 0);
            ASSERT_EQ(configuration.SetParameter(P::MediaEncryptionParameters, Utils::CStringW(L"1"), false, true), 0);
        }
        calltest::WriteToneFile(folder.Path() + "/tone.wav", kToneHz);
        qvoe::RegisterWavDevice(kDevice, folder.Path() + "/tone.wav", folder.Path() + "/heard.wav");
        TestAudio::UseBuildSounds();
        adaptor = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        ASSERT_TRUE(adaptor);
        media = std::make_unique<Media::CMediaManager>();
        ASSERT_EQ(media->Initialize(adaptor.get(), nullptr), 0);
        ASSERT_NE(media->GetAudioManager(), nullptr);
        const Utils::CStringW device = Utils::NarrowToWide(kDevice);
        ASSERT_TRUE(media->GetAudioManager()->SelectDevice(device, Media::AUDIO_DEVICE_PLAYBACK));
        ASSERT_TRUE(media->GetAudioManager()->SelectDevice(device, Media::AUDIO_DEVICE_MICROPHONE));
    }

    TempDir folder;
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> adaptor;
    std::unique_ptr<Media::CMediaManager> media;
};

} // namespace TestPeers
