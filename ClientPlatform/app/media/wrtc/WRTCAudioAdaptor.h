#pragma once
// WEQMedia::CWRTCAudioAdaptor: the local audio adaptor, driving the voice
// engine inside the client's process. One adaptor exists while anybody holds
// it (GetInstance); it owns the ringer engine and holds the process-wide
// call engine, which its calls and sounds hold too. The engine observer
// writes engine errors and passes them to the process's error callback.
//
// Threads and locks: GetInstance serialises the adaptor's creation and
// destruction with a process-wide mutex; the error callback has a mutex of
// its own (it runs on engine threads); the sounds lock is recursive and
// guards the sounds map.
#include "media/wrtc/VoiceEngineHolder.h"
#include "media/wrtc/WEQAudioAdaptor.h"
#include "media/wrtc/WRTCSound.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace WEQMedia {

class CWRTCAudioAdaptor : public IWEQAudioAdaptor {
public:
    // The adaptor, built and initialised when none is alive. Throws
    // audio_error "Can not initialize audio adaptor" (and keeps none) when
    // initialisation fails.
    static std::shared_ptr<CWRTCAudioAdaptor> GetInstance();
    // The engine's audio layer → the device index the adaptor hands the
    // engine for "the default device": 0 for layer 4, 1 for layer 3, else -1
    // (the default communication device).
    static int DefaultDeviceIndex(int audioLayer);

    ~CWRTCAudioAdaptor() override;
    CWRTCAudioAdaptor(const CWRTCAudioAdaptor&) = delete;
    CWRTCAudioAdaptor& operator=(const CWRTCAudioAdaptor&) = delete;

    int Initialize() override;
    int GetSessionCount() override;

    void SetErrorCallback(ErrorCallback callback) override;
    int GetNumOfPlayoutDevices(int& devices) override;
    int GetNumOfRecordingDevices(int& devices) override;
    bool GetVoiceEngineVersion(Utils::CStringA& version) override;
    Utils::CStringW GetLastRequestURL() override { return m_lastRequestURL; }
    void SetUseDirectSound(int useDirectSound) override;
    bool IsWaveAudioLayer() override { return m_audioLayer == qvoe::kAudioWindowsWave; }

    int GetDefaultDeviceIndex() const { return m_defaultDeviceIndex; }

    class CVoEObserver : public qvoe::VoiceEngineObserver {
    public:
        // Writes the error and hands its code to the error callback.
        void CallbackOnError(int channel, int errCode) override;
        virtual ~CVoEObserver() = default;
    };

private:
    CWRTCAudioAdaptor();
    // Lets go of the engines in the order destruction needs, the observer
    // deregistered first; also after a failed initialisation.
    void ReleaseEngines();

    VoiceEnginePtr m_engine;
    std::shared_ptr<qvoe::VoEBase> m_base;
    VoiceEnginePtr m_ringerEngine;
    std::shared_ptr<qvoe::VoEVolumeControl> m_volume;
    std::shared_ptr<qvoe::VoEHardware> m_hardware;
    std::shared_ptr<qvoe::VoEAudioProcessing> m_audioProcessing;
    CVoEObserver m_observer;
    bool m_observerRegistered = false;
    std::map<uint32_t, std::shared_ptr<CWRTCSound>> m_sounds;
    std::recursive_mutex m_soundsLock;
    int32_t m_audioLayer = qvoe::kAudioPlatformDefault;
    int32_t m_defaultDeviceIndex = -1;
    Utils::CStringW m_lastRequestURL;
};

} // namespace WEQMedia
