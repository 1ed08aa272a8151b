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
// guards the sounds map and the players' use by the play, stop and volume
// operations. A call that ends without keeping its resources is let go on
// the call ender's thread (CallEnder.h), which the adaptor starts when it
// initialises and stops first when it goes.
#include "core/base/Array.h"
#include "media/MediaSession.h"
#include "media/wrtc/AudioLevels.h"
#include "media/wrtc/CallEnder.h"
#include "media/wrtc/CallStatistics.h"
#include "media/wrtc/VoiceEngineHolder.h"
#include "media/wrtc/WEQAudioAdaptor.h"
#include "media/wrtc/WRTCSound.h"
#include "voiceengine/audio/ProcessingModes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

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

    // Sessions, SRTP capabilities and call statistics (WRTCAudioSessions.cpp,
    // WRTCAudioCallSettings.cpp, WRTCAudioStatistics.cpp). A session's call
    // lives in the sessions pool under its media session id. The int
    // operations return 0, a clientplatform_error's code (23: no such
    // session) or 1; the bool ones false on failure.
    // A new local address means the network changed: the next call's CNAME
    // asks for this host's address again.
    void SetLocalIPAddress(const Utils::CStringW& address) override;
    int CreateSession(const Utils::CMediaSession& session) override;
    int StartSession(const Utils::CMediaSession& session) override;
    int ModifySession(const Utils::CMediaSession& session) override;
    int UpdateSession(const Utils::CMediaSession& session) override;
    // Without retainLocalResources the call leaves the pool; the adaptor's
    // SRTP configurations (and so their master keys) go with the last call.
    int EndSession(const Utils::CMediaSession& session, bool retainLocalResources, bool retainAudioDevices) override;
    int MuteSession(const Utils::CMediaSession& session) override;
    int UnMuteSession(const Utils::CMediaSession& session) override;
    bool IsMuted(const Utils::CMediaSession& session) override;
    // The call's channel joins the engine's local conference of that number.
    int SetLocalConference(const Utils::CMediaSession& session) override;
    bool Mute(int32_t sessionId) override;
    // Leaves the call muted while the adaptor is muted.
    bool Unmute(int32_t sessionId) override;
    // Mute-all: every call in the pool, and every call started later.
    bool Mute() override;
    bool Unmute() override;
    bool IsAdaptorMuted() override;

    void AddSRTPCapabilities(const Utils::CMediaCapabilities& capabilities) override;
    void InitializeSRTP();
    void DeleteSRTP();
    void SetSRTP(bool enabled) override;
    void SetSDESParamValues(const Utils::CStringW& cname, const Utils::CStringW& phone,
                            const Utils::CStringW& tool) override;
    // An empty server switches monitoring off; a name is resolved to its
    // first IPv4 address.
    void SetRtcpMonitorParameters(const Utils::CStringW& server, int32_t port) override;
    // The QoS values for a new call from configuration, stored in the base's
    // DSCP and layer-2 priority.
    void LoadQoSSettings();
    // The offered formats: G.711 µ-law and A-law, G.729 in its four codec
    // forms; telephone events supported. Run by the constructor.
    void SetUpMediaCaps();

    // Over the started calls, in session-id order: the last one's value.
    int GetCryptoType();
    void GetQoSParameters(int& dscp, int& tag);
    int GetSpeechOutputLevel();
    void GetAudioLevels(CAudioLevels& levels);
    CAudioStatistics GetAudioStatistics();
    // The RTCP statistics of the last started call (in session-id order).
    void GetRTCPReport(CCallStatistics& statistics);
    // Every started call's statistics text, each followed by separator.
    Utils::CStringA GetRTCPReport(const Utils::CStringA& separator);

    // Devices, volumes and voice processing (WRTCAudioDevices.cpp,
    // WRTCAudioVolumes.cpp). Lists hold the engine's device names in its
    // index order; a selection turns the name into the engine's index first.
    bool GetPlaybackDevices(Utils::CArray<Utils::CStringW>& devices) override;
    bool GetPlaybackDevices(Utils::CArray<Utils::CStringW>& devices, bool ignored);
    bool GetMicrophoneDevices(Utils::CArray<Utils::CStringW>& devices) override;
    bool GetMicrophoneDevices(Utils::CArray<Utils::CStringW>& devices, bool ignored);
    bool GetRingerDevices(Utils::CArray<Utils::CStringW>& devices) override;
    bool GetRingerDevices(Utils::CArray<Utils::CStringW>& devices, bool ignored);
    // The names last selected successfully.
    Utils::CStringW GetPlaybackDeviceName() override;
    Utils::CStringW GetMicrophoneDeviceName() override;
    Utils::CStringW GetRingerDeviceName() override;
    bool SetMicrophoneDeviceName(const Utils::CStringW& name) override;
    bool SetPlaybackDeviceName(const Utils::CStringW& name) override;
    bool SetRingerDeviceName(const Utils::CStringW& name, bool separate) override;
    bool SetPlayDeviceToDefault(Utils::CStringW& name);
    bool SetRecDeviceToDefault(Utils::CStringW& name);
    bool SetRingDeviceToDefault(Utils::CStringW& name);
    // Volumes are 0..255 (255: full); others are refused.
    int GetPlaybackVolume() override;
    int GetRingerVolume() override;
    void SetPlaybackVolume(int volume) override;
    void SetRingerVolume(int volume) override;
    int GetMicrophoneVolume() override;
    void SetMicrophoneVolume(int volume) override;
    // Throw wrtc_error when the engine refuses.
    void SetAutoGainControl(int mode, bool enabled);
    void SetEchoCancelation(int mode, bool enabled);
    void SetNoiseSupression(int mode, bool enabled);
    static qvoe::NsModes ConvertNsMode(int mode);
    int GetSpeechInputLevel();
    void StartMichrophoneTest(const Utils::CStringW& ignored = Utils::CStringW(), int ignoredToo = 0);
    void StopMichrophoneTest();
    // kind 0 playback (and ringer), 1 microphone. Throws audio_error when
    // the list cannot be read or holds no such device.
    int GetAudioDeviceIndex(const Utils::CStringW& name, int kind);
    // The index of name in devices as the audio layer matches names: on
    // ALSA (3) the first entry containing it, counted from 1; else the
    // first equal entry, counted from 0. -1 when none matches.
    static int MatchDeviceName(const Utils::CArray<Utils::CStringW>& devices, const Utils::CStringW& name,
                               int audioLayer);

    // Tones, alerts, DTMF and sound files (WRTCAudioSounds.cpp). A play
    // operation returns the tone id of the sound player it used, or 0 when
    // nothing plays.
    std::shared_ptr<CWRTCSound> GetSound(const VoiceEnginePtr& engine);
    // The player of the tone id, or null.
    std::shared_ptr<CWRTCSound> FindSound(uint32_t toneId);
    float GetVolumeScale(bool playback);
    uint32_t PlayAlertAdvanced(int alert, bool continuous, int alertIndex, int unused) override;
    uint32_t PlayTone(const Utils::CStringW& fileName, bool continuous) override;
    uint32_t PlayTone(int toneType, bool continuous) override;
    uint32_t PlayDTMF(int toneCode, int durationMs) override;
    uint32_t PlayAudio(const Utils::CStringW& path, bool first, bool second, bool third, bool fourth, bool continuous,
                       int last) override;
    uint32_t PlayAudioFromPath(const Utils::CStringW& path, bool first, bool second, bool third, bool fourth,
                               bool continuous, int last);
    // 0 when the player was found and stopped, 1 when none has the id.
    int StopPlay(uint32_t toneId, bool retainAudioDevice) override;
    bool IsPlaying(uint32_t toneId);
    // Sends the digit (tone codes 23..34) into every call; session unused.
    bool SendDTMF(int toneCode, const Utils::CMediaSession& session) override;
    uint32_t PlayAndSendDTMF(int toneCode, int durationMs) override;
    int PlayFeedbackTone(int, int, int) override;
    int PlayMessageWaitingTone(int, int) override;
    void SetAlertTableIndex(int index) override;
    void SetAlertTablePage(int page);
    // Greetings and recordings: a player's wrtc_error reaches the caller.
    int StartRecordingMic(const Utils::CStringW& fileName);
    int StopRecordingMic();
    void StartPlayingGreetingAsMicrophone(const Utils::CStringW& path);
    bool IsPlayingGreetingAsMicrophone();
    int StopPlayingGreetingAsMicrophone();
    int GetFileDuration(const Utils::CStringW& fileName, int& durationMs);

    // Engine trace routing into the "WebRTCLog" log (WRTCAudioTrace.cpp).
    void SetWebRTCLogLevel(int level);
    int EnableWebRTCTrace(bool enable);
    void FlushWebRTCTraces();
    void StopWebRTCTraces();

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
    std::shared_ptr<qvoe::VoERTP_RTCP> m_rtpRtcp;
    CVoEObserver m_observer;
    bool m_observerRegistered = false;
    // Ends the calls EndSession takes out of the pool.
    CCallEnder m_callEnder;
    std::map<uint32_t, std::shared_ptr<CWRTCSound>> m_sounds;
    std::recursive_mutex m_soundsLock;
    int32_t m_audioLayer = qvoe::kAudioPlatformDefault;
    int32_t m_defaultDeviceIndex = -1;
    Utils::CStringW m_lastRequestURL;

    // Sessions and calls.
    void SetMuteOnEveryCall(bool mute);
    bool m_adaptorMuted = false;
    bool m_monitoringEnabled = false;
    Utils::CStringW m_monitoringServer;
    int32_t m_monitoringPort = 0;
    Utils::CStringW m_sdesCname, m_sdesPhone, m_sdesTool;
    // Devices, volumes and sounds.
    // On ALSA, plays and stops "test.wav" so that a new device opens.
    void PlayAndStopTestTone();
    // Fills the playback or microphone list; false after its ERR line.
    bool GetDevices(const char* method, bool playback, Utils::CArray<Utils::CStringW>& devices);
    // The name of the default device of the kind (empty for the default
    // communication device, which the engine lists under no name).
    bool DefaultDeviceName(const char* method, Utils::CStringW& name, int kind);
    int32_t m_playbackVolume = 255;
    int32_t m_ringerVolume = 255;
    Utils::CStringW m_playbackDeviceName;
    Utils::CStringW m_microphoneDeviceName;
    Utils::CStringW m_ringerDeviceName;
    bool m_separateRingerDevice = true;
    // This host's address in the calls' RTCP CNAME, asked for once per
    // local address (see SetLocalIPAddress).
    Utils::CStringW m_localIPAddressText;
    // "sip:<user id>@<address>" for SIP, else "exs<account>@<address>".
    Utils::CStringA RtcpCname();
};

} // namespace WEQMedia
