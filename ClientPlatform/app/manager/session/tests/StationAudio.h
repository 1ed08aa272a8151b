#pragma once
// The station's real audio for the end-to-end call tests and the
// mouth-to-ear benchmark: a WAV device of the voice engine that plays a file
// as the microphone (in a loop) and records what the station plays, the
// local audio adaptor over the voice engine, and the media manager over
// both, which the loopback station's session manager then uses
// (CSessionLoopbackStation::UseMediaManager).
//
// The device is registered before the adaptor makes its engines (they copy
// the device list then) and unregistered once the adaptor is gone; the
// recording is complete once Stop returned.
#include "manager/media/MediaManager.h"
#include "media/wrtc/WRTCAudioAdaptor.h"
#include "voiceengine/audio/AudioDevice.h"

#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "testing/BuildSounds.h"
#include "testing/TreePaths.h"

#include <memory>
#include <string>

// The calls' media: plain RTP (null), or SDES SRTP with the media-encryption
// list ("1": AES_CM_128_HMAC_SHA1_80, "2": AES_CM_128_HMAC_SHA1_32, "9"
// plain RTP allowed) and SRTCP encrypted too (baresip states no session
// parameters, so keys offered with UNENCRYPTED_SRTCP would match none of
// its answers); true once the configuration took it.
inline bool UseMediaEncryption(const wchar_t* encryption)
{
    namespace P = Config::Param;
    Config::CConfigurationManager& configuration = *Config::CConfigurationManager::GetInstance();
    return configuration.SetIntParameter(P::EnableSRTP, encryption != nullptr ? 1 : 0) == 0 &&
           configuration.SetIntParameter(P::SRTCPEnabled, encryption != nullptr ? 1 : 0) == 0 &&
           configuration.SetParameter(P::MediaEncryptionParameters,
                                      Utils::CStringW(encryption != nullptr ? encryption : L"9"), false, true) == 0;
}

class CStationAudio {
public:
    CStationAudio() = default;
    ~CStationAudio() { Stop(); }
    CStationAudio(const CStationAudio&) = delete;
    CStationAudio& operator=(const CStationAudio&) = delete;

    // Makes the device "wav:<name>" (input and output files), the adaptor
    // and the media manager with the device as microphone and playback, the
    // calls' audio on 127.0.0.1; false with the reason.
    bool Start(const std::string& name, const std::string& inputWav, const std::string& outputWav, std::string& error)
    {
        m_device = "wav:" + name;
        qvoe::RegisterWavDevice(m_device, inputWav, outputWav);
        TestAudio::UseBuildSounds();
        m_adaptor = WEQMedia::CWRTCAudioAdaptor::GetInstance();
        if (!m_adaptor) {
            error = "the local audio adaptor did not start";
            return false;
        }
        m_media = std::make_unique<Media::CMediaManager>();
        if (m_media->Initialize(m_adaptor.get(), nullptr) != 0 || m_media->GetAudioManager() == nullptr) {
            error = "the media manager did not initialise";
            return false;
        }
        m_media->SetLocalAddress(L"127.0.0.1");
        const Utils::CStringW device = Utils::NarrowToWide(m_device.c_str());
        Media::CAudioManager& audio = *m_media->GetAudioManager();
        if (!audio.SelectDevice(device, Media::AUDIO_DEVICE_PLAYBACK) ||
            !audio.SelectDevice(device, Media::AUDIO_DEVICE_MICROPHONE)) {
            error = "the WAV device " + m_device + " could not be selected";
            return false;
        }
        return true;
    }

    // Ends the media manager and the adaptor and unregisters the device;
    // the recording is then complete. Nothing when not started.
    void Stop()
    {
        if (m_media)
            m_media->Terminate();
        m_media.reset();
        m_adaptor.reset();
        if (!m_device.empty())
            qvoe::UnregisterWavDevice(m_device);
        m_device.clear();
    }

    Media::CMediaManager& Manager() { return *m_media; }
    WEQMedia::CWRTCAudioAdaptor& Adaptor() { return *m_adaptor; }

private:
    std::string m_device;
    std::shared_ptr<WEQMedia::CWRTCAudioAdaptor> m_adaptor;
    std::unique_ptr<Media::CMediaManager> m_media;
};
