#pragma once
// Media::CAudioManager: the audio half of the media manager. It drives one
// current audio adaptor (the local adaptor the application hands over, or a
// remote client's adaptor): a call's audio session from creation to its end,
// mute with its events, tones, alerts and DTMF, the RTCP monitoring and SDES
// texts, the far end and codecs of the running call written to the
// configuration, devices and volumes with their events and requests, the
// audio settings pushed into the adaptor, the codec offer and the SDES SRTP
// offer and answer.
//
// The implementation is split by job: AudioManager.cpp (adaptor, sessions,
// mute, messages), AudioManagerDevices.cpp (devices, volumes, their events
// and requests), AudioManagerSettings.cpp (configuration pushed into the
// adaptor), AudioManagerCapabilities.cpp (codec offer and intersection) and
// AudioManagerSRTP.cpp (SRTP offer and answer).
//
// SRTP keys belong to one call session: the configurations (with their
// master keys) offered for a call are kept under its call session id, reused
// only for that call's re-offers and answers, and dropped when the call's
// session ends without keeping its resources.
//
// Threads and locks: called from the media manager (under its lock) on its
// listener "tMediaManager", and from whatever thread makes the adaptor
// report a device or volume change. One re-entrant lock guards the adaptor,
// the remote adaptors, the device lists and the SRTP offers; it is taken
// after the media manager's lock and before the adaptor's own.
#include "core/base/Array.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/DeviceRecords.h"
#include "manager/media/CommonMediaManager.h"
#include "media/BaseAudioObserver.h"
#include "media/BaseMediaAdaptor.h"
#include "media/MediaManager.h"
#include "media/srtp/SRTPKeyGeneration.h"

#include <cstdint>
#include <map>

namespace Config {
class CConfigurationManager;
}

namespace Msg {
class CBaseRequest;
class CBaseResponse;
} // namespace Msg

namespace Media {

class CRemoteAudioAdaptor;

class CAudioManager : public IAudioManager, public ICommonMediaManager, public IBaseAudioObserver {
public:
    CAudioManager() = default;
    // Terminate. The adaptor given to Initialize must live until then.
    ~CAudioManager() override;
    CAudioManager(const CAudioManager&) = delete;
    CAudioManager& operator=(const CAudioManager&) = delete;

    // --- ICommonMediaManager ---
    int Initialize(IBaseMediaAdaptor* adaptor) override;
    int Terminate() override;
    bool IsEnabled() const override;
    bool IsAvailable() const override;
    bool SetLocalIPAddress(const Utils::CStringW& address) override;
    bool SetMediaPortRange(uint16_t low, uint16_t high) override;
    bool SetRTCP(bool enabled) override;
    bool SetOverridingRTPPort(int32_t port) override;
    bool SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp) override;
    int CreateSession(Utils::CMediaSession* session, bool incoming) override;
    int StartSession(Utils::CMediaSession* session) override;
    int ModifySession(Utils::CMediaSession* session) override;
    int StopSession(int32_t sessionId, int32_t value) override;
    int EndSession(Utils::CMediaSession* session, bool retainLocalResources, int32_t retainDevices) override;
    int MuteSession(Utils::CMediaSession* session) override;
    int UnMuteSession(Utils::CMediaSession* session) override;
    int RemoteMuteIndication(Utils::CMediaSession* session) override;
    int RemoteUnMuteIndication(Utils::CMediaSession* session) override;
    bool IsMuted(Utils::CMediaSession* session) override;
    int UpdateMediaSession(Utils::CMediaSession* previous, Utils::CMediaSession* session, bool& changed) override;
    int32_t PlayAlert(int32_t alert, bool continuous) override;
    int32_t PlayTone(const Utils::CStringW& fileName, bool continuous) override;
    int32_t PlayTone(int32_t toneKind, int32_t value) override;
    int StopPlay(int32_t playbackId, int32_t value) override;
    int SetAlertTableIndex(int32_t index) override;
    void GetDefaultMediaCapabilities(Utils::CMediaCapabilities& set) override;
    int GetMediaCapabilities(Utils::CMediaSession* session, int32_t value) override;
    int ProcessMediaCapabilities(Utils::CMediaSession* session, bool negotiateSRTP, int32_t value) override;
    int ResetMediaState(Utils::CMediaSession* session) override;
    // Hands the local conference of a session with VoIP resources to the
    // adaptor (a session without gets it when its audio starts); 0, or the
    // adaptor's error.
    int UpdateLocalConference(Utils::CMediaSession* session);
    // A remote audio adaptor for the client, the current adaptor when there
    // is none; false when the client has one or sent no formats.
    bool CreateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId,
                             int32_t senderListenerId) override;
    bool RemoveRemoteAdaptor(int32_t clientId) override;
    bool UpdateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId) override;
    bool GetDevices(Utils::CArray<Utils::CStringW>& devices, int32_t kind) override;
    bool GetCurrentDevice(Utils::CStringW& name, int32_t kind) override;
    bool SelectDevice(const Utils::CStringW& name, int32_t kind) override;
    bool ResetDevice(int32_t kind) override;
    bool Mute(int32_t sessionId) override;
    bool Mute() override;
    bool Unmute(int32_t sessionId) override;
    bool Unmute(bool scRemote) override;
    bool IsAdaptorMuted() override;
    void OnMessageReceived(const Msg::CBaseMessage& message) override;
    void GenerateMutedEvent(bool scRemote, int32_t connectionId, int32_t sessionId) override;
    // 0 configurations added, 1 none, 10 no adaptor.
    int AddSRTPCapabilities(Utils::CMediaCapabilities& set, int32_t callSessionId) override;
    // 0 success, 1 failure, 9 no SRTP match with plain RTP allowed.
    int ProcessSRTPCapabilities(Utils::CMediaCapabilities& transmit, Utils::CMediaCapabilities& receive,
                                int32_t callSessionId) override;

    // --- the audio manager's own operations; the DTMF ones (and IsAvailable,
    // PlayTone) serve the session layer's IAudioManager ---
    int32_t GetVolume(int32_t kind);
    bool SetVolume(int32_t volume, const Utils::CStringW& deviceName, int32_t kind);
    // The adaptor ignores both.
    void SetListenerId(int32_t listenerId, int32_t value);
    int32_t PlayAlertAdvanced(int32_t kind, bool continuous, int32_t value, int32_t device);
    int32_t PlayAudio(const Utils::CStringW& fileName, bool first, bool second, bool third, bool fourth,
                      bool continuous, int32_t last);
    int32_t PlayFeedbackTone(int32_t tone, int32_t repeat);
    int32_t PlayMessageWaitingTone(int32_t tone, int32_t value);
    // Used for every later StartSession and ModifySession; an empty server
    // makes them take the configured one. The adaptors report at their own
    // period.
    void SetRtcpMonitorParameters(const Utils::CStringW& server, int32_t port, int32_t period);
    int32_t PlayDTMF(int32_t tone, int32_t value) override;
    bool SendDTMF(int32_t tone, Utils::CMediaSession* session) override;
    int32_t PlayAndSendDTMF(int32_t tone, int32_t value) override;
    bool QueryAdaptorFlag(bool& flag, int32_t value);
    int32_t QueryAdaptorValue(int32_t value);
    // The adaptor's text of the running call's audio metrics; false without
    // an adaptor or metrics.
    bool GetCurrentSessionAudioMetrics(Utils::CStringA& metrics);

    // --- codec offer ---
    // The station's codec offer: the adaptor's formats filtered and
    // renumbered by configuration, with the given payload types applied.
    Utils::CMediaCapabilities GetSupportedMediaCapabilities(const Utils::CPayloadTypeCodecMapping& pairs);

    // --- remote adaptors ---
    // The index of the remote adaptor of the client, or -1.
    int FindRemoteAdaptor(int32_t clientId);
    // Nothing outside the list; the current adaptor becomes none when it is
    // this one.
    void RemoveRemoteAdaptorByIndex(int index);

    // --- events and responses ---
    void GenerateUnmutedEvent(bool scRemote, int32_t connectionId, int32_t sessionId);
    void GenerateAudioDeviceNameChangedEvent(const Utils::CStringW& name, int32_t kind);
    // kind text "playback", "ringer" or "microphone"; any other posts
    // nothing.
    void GenerateVolumeUpdatedEvent(const Utils::CStringW& kind, int32_t volume);
    // Addresses the response to the request's sender with the status and
    // sends it.
    void GenerateResponse(const Msg::CBaseRequest& request, Msg::CBaseResponse& response, uint32_t status);

    // --- devices and settings ---
    // Rebuilds the playback and microphone lists from the adaptor.
    void UpdateDeviceStructures();
    // Pushes the audio settings of the configuration into the adaptor.
    void ProcessAudioConfigurationUpdates();
    // Pushes the VLAN id, layer-2 priority and DSCP into the adaptor.
    void ProcessNetworkConfigurationUpdates();

    // --- IBaseAudioObserver ---
    void OnPlaybackDeviceChanged(const Utils::CStringW& name) override;
    void OnRecordingDeviceChanged(const Utils::CStringW& name) override;
    void OnPlaybackVolumeChanged(int volume) override;
    void OnRingerVolumeChanged(int volume) override;
    void OnMicrophoneVolumeChanged(int volume) override;

    // Where the SRTP master keys come from.
    // Test seam: RAND_bytes unless set; manager_media_tests
    // (AudioManagerSRTPTest) give their own.
    void SetRandomSource(WEQMedia::RandomSource random) { m_randomSource = random; }

    // The device lists as last rebuilt.
    const Utils::CArray<CDeviceStatus>& GetPlaybackDeviceStatus() const { return m_playbackDevices; }
    const Utils::CArray<CDeviceStatus>& GetMicrophoneDeviceStatus() const { return m_microphoneDevices; }

private:
    // A remote client's adaptor, by the client id that registered it.
    struct CRemoteAdaptorEntry {
        int32_t clientId = -1;
        CRemoteAudioAdaptor* adaptor = nullptr; // owned
    };

    // The SRTP configurations (with keys) offered for one call.
    struct CSRTPOffer {
        Utils::CArray<Utils::CCapabilityCfg> configurations;
        bool capabilityNegotiation = false;
    };

    com::qelto::sip::ZHSyncLockGuard Locked() const { return com::qelto::sip::ZHSyncLockGuard(m_lock); }
    static Config::CConfigurationManager& Configuration();
    // SdpCapNeg; false (logged) when it cannot be read.
    static bool ReadSdpCapNeg();
    // Start (modify false) or modify of the session's audio, under the lock.
    int RunSession(Utils::CMediaSession& session, bool modify);
    // The RTCP monitoring and SDES texts the adaptor gets before a start;
    // a modify always names the SIP user.
    void PassSessionTexts(Utils::CMediaSession& session, bool modify);
    // Writes the running call's far end, ports and codecs to the
    // configuration.
    void StoreCallParameters();
    // Clears the QoS marking of the connection's RTP and RTCP flows.
    void ResetOldFlows(const Utils::CBaseMediaConnection& previous, int32_t callSessionId);
    void PostMuteStateEvent(bool muted, bool scRemote, int32_t connectionId, int32_t sessionId);
    // The request handlers of OnMessageReceived.
    void OnConfigurationUpdated(const Msg::CBaseMessage& message);
    void OnGetVolumeRequest(const Msg::CBaseMessage& message);
    void OnSetVolumeRequest(const Msg::CBaseMessage& message);
    void OnGetAudioDevicesRequest(const Msg::CBaseMessage& message);
    void OnSetAudioDevicesRequest(const Msg::CBaseMessage& message);
    void OnSetDefaultAudioDeviceRequest(const Msg::CBaseMessage& message);
    void OnSetAudioOperationalModesRequest(const Msg::CBaseMessage& message);
    void OnPlayWaveFileRequest(const Msg::CBaseMessage& message);
    // One list of UpdateDeviceStructures.
    void FillDeviceList(Utils::CArray<CDeviceStatus>& list, const wchar_t* type, bool microphone);
    // The SRTP offer made for the call; null when none was.
    const CSRTPOffer* OfferedSRTP(int32_t callSessionId) const;

    IBaseAudioAdaptor* m_pAdaptor = nullptr; // not owned (unless a remote one)
    Utils::CArray<CRemoteAdaptorEntry> m_remoteAdaptors;
    Utils::CArray<CDeviceStatus> m_playbackDevices;
    Utils::CArray<CDeviceStatus> m_microphoneDevices;
    mutable com::qelto::sip::ZHSyncLock m_lock;
    Utils::CStringW m_monitoringServer;
    int32_t m_monitoringPort = 0;
    // The SRTP offers by call session id.
    std::map<int32_t, CSRTPOffer> m_offeredSRTP;
    WEQMedia::RandomSource m_randomSource = nullptr;
};

} // namespace Media
