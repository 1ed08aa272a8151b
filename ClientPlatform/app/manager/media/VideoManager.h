#pragma once
// Media::CVideoManager: the video half of the media manager. The core has
// no video engine of its own: video exists while a remote video engine has
// registered (CreateRemoteAdaptor), which makes a remote video adaptor for
// its client id; the first one registered is the current adaptor that every
// session operation uses, until it is removed (no other takes its place).
// The manager runs a call's video session (create, start, update, stop,
// end, mute), applies a new negotiation to a running video session
// (UpdateMediaSession), negotiates codecs through the video capability
// manager, lists and selects cameras, and turns the adaptor's reports into
// bus messages.
//
// Video is enabled while an adaptor is available and the parameters
// EnableVideo and UserEnableVideo are both true.
//
// The implementation is split by job: VideoManager.cpp (adaptors, set-up,
// devices, events) and VideoManagerSessions.cpp (sessions, negotiation,
// UpdateMediaSession).
//
// Threads and locks: called on the media manager's listener
// "tMediaManager" (under the media manager's lock); one re-entrant lock
// guards every operation, taken after the media manager's and before the
// adaptor's. The IVideoEventObserver callbacks take no lock.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "manager/media/CommonMediaManager.h"
#include "manager/media/VideoCapabilityManager.h"
#include "media/BaseVideoAdaptor.h"
#include "media/MediaManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Media {

class CRemoteVideoAdaptor;

class CVideoManager : public IVideoManager, public ICommonMediaManager, public IVideoEventObserver {
public:
    // The RTP port range of every remote adaptor.
    static constexpr uint16_t REMOTE_PORT_LOW = 6000;
    static constexpr uint16_t REMOTE_PORT_HIGH = 6010;
    // The device kind of cameras.
    static constexpr int32_t DEVICE_KIND_CAMERA = 1;

    CVideoManager();
    // Terminate.
    ~CVideoManager() override;
    CVideoManager(const CVideoManager&) = delete;
    CVideoManager& operator=(const CVideoManager&) = delete;

    // --- IVideoManager ---
    bool IsVideoEnabled() const override { return IsEnabled(); }
    // 1 without an adaptor.
    int32_t SendVideoKeyFrame(Utils::CMediaSession* session) override;

    // --- ICommonMediaManager ---
    // Nothing to set up: adaptors come with CreateRemoteAdaptor; 0.
    int Initialize(IBaseMediaAdaptor* adaptor) override;
    // Removes every remote adaptor; 0.
    int Terminate() override;
    bool IsEnabled() const override;
    // An adaptor is current or registered.
    bool IsAvailable() const override;
    bool SetLocalIPAddress(const Utils::CStringW& address) override;
    bool SetMediaPortRange(uint16_t low, uint16_t high) override;
    bool SetRTCP(bool enabled) override;
    bool SetOverridingRTPPort(int32_t port) override;
    bool SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp) override;
    // 1 when video is off or has no adaptor.
    int CreateSession(Utils::CMediaSession* session, bool incoming) override;
    int StartSession(Utils::CMediaSession* session) override;
    int ModifySession(Utils::CMediaSession* session) override;
    // The adaptor's result; 1 when the operation did not reach it.
    int StopSession(Utils::CMediaSession* session, int32_t direction);
    // ICommonMediaManager's form names the session by id alone, which a
    // video adaptor cannot stop: 1.
    int StopSession(int32_t sessionId, int32_t value) override;
    int EndSession(Utils::CMediaSession* session, bool retainLocalResources, int32_t retainDevices) override;
    int MuteSession(Utils::CMediaSession* session) override;
    int UnMuteSession(Utils::CMediaSession* session) override;
    int RemoteMuteIndication(Utils::CMediaSession* session) override;
    int RemoteUnMuteIndication(Utils::CMediaSession* session) override;
    bool IsMuted(Utils::CMediaSession* session) override;
    // changed: the video was (re)started or stopped. Config::kResultVoipReserveFailed
    // when a needed restart failed.
    int UpdateMediaSession(Utils::CMediaSession* previous, Utils::CMediaSession* session, bool& changed) override;
    // Video plays no tones: 0.
    int32_t PlayAlert(int32_t alert, bool continuous) override;
    int32_t PlayTone(const Utils::CStringW& fileName, bool continuous) override;
    int32_t PlayTone(int32_t toneKind, int32_t value) override;
    int StopPlay(int32_t playbackId, int32_t value) override;
    int SetAlertTableIndex(int32_t index) override;
    void GetDefaultMediaCapabilities(Utils::CMediaCapabilities& set) override;
    int GetMediaCapabilities(Utils::CMediaSession* session, int32_t value) override;
    int ProcessMediaCapabilities(Utils::CMediaSession* session, bool negotiateSRTP, int32_t value) override;
    int ResetMediaState(Utils::CMediaSession* session) override;
    // A remote video adaptor for the client; false when the client has one
    // or sent no formats.
    bool CreateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId,
                             int32_t senderListenerId) override;
    bool RemoveRemoteAdaptor(int32_t clientId) override;
    bool UpdateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId) override;
    // Cameras only (DEVICE_KIND_CAMERA).
    bool GetDevices(Utils::CArray<Utils::CStringW>& devices, int32_t kind) override;
    bool GetCurrentDevice(Utils::CStringW& name, int32_t kind) override;
    // A camera that cannot be selected falls back to "AUTO".
    bool SelectDevice(const Utils::CStringW& name, int32_t kind) override;
    bool ResetDevice(int32_t kind) override;
    bool Mute(int32_t sessionId) override;
    bool Mute() override;
    bool Unmute(int32_t sessionId) override;
    bool Unmute(bool scRemote) override;
    bool IsAdaptorMuted() override;
    // Takes the configuration's update events.
    void OnMessageReceived(const Msg::CBaseMessage& message) override;
    void GenerateMutedEvent(bool scRemote, int32_t connectionId, int32_t sessionId) override;
    // Video has no SDES SRTP: 0.
    int AddSRTPCapabilities(Utils::CMediaCapabilities& set, int32_t callSessionId) override;
    int ProcessSRTPCapabilities(Utils::CMediaCapabilities& transmit, Utils::CMediaCapabilities& receive,
                                int32_t callSessionId) override;

    // --- cameras ---
    // Releases the camera (selects none) and reports the change; the
    // adaptor's result.
    int ReleaseCaptureDevice();
    // Not supported: 1.
    int AcquireCaptureDevice();

    // --- IVideoEventObserver ---
    void RequestSendVideoFrame(int32_t connectionId, int32_t sessionId) override;
    void OnVideoMuteStateChanged(bool muted) override;
    void OnLocalResolutionChanged(int32_t width, int32_t height) override;
    void OnRemoteResolutionChanged(int32_t width, int32_t height) override;

    // --- remote adaptors ---
    // The index of the client's remote adaptor, or -1.
    int FindRemoteAdaptor(int32_t clientId) const;
    // Nothing outside the list; the current adaptor becomes none when it is
    // this one.
    void RemoveRemoteAdaptorAt(int index);
    // The current adaptor's capabilities with the mapping applied; empty
    // without an adaptor.
    Utils::CMediaCapabilities GetSupportedMediaCapabilities(const Utils::CPayloadTypeCodecMapping& mapping);
    // The current adaptor; null when none.
    IBaseVideoAdaptor* GetCurrentAdaptor() const;

    // Posts the session's video activity; the mute values only when active.
    void SendVideoActivityEvent(const Utils::CMediaSession& session, bool active, bool localMuted = false,
                                bool remoteMuted = false);
    // Applies the video settings to the current adaptor.
    void ProcessVideoConfigurationUpdates();

private:
    // Update of a running session's video.
    int UpdateSession(Utils::CMediaSession& session);
    // (Re)start of UpdateMediaSession.
    int RestartVideo(Utils::CMediaSession& session, bool& changed);
    // The local mute of a running video connection.
    bool IsLocallyMuted(const Utils::CMediaSession& session, const Utils::CBaseMediaConnection& video);
    // Both parts of "enabled with an adaptor".
    bool HasEnabledAdaptor() const { return m_pAdaptor && IsEnabled(); }
    void PostRemoteMuteEvent(const Utils::CMediaSession& session, bool muted);
    void PostResolutionChange(int32_t width, int32_t height, bool remote);

    IBaseVideoAdaptor* m_pAdaptor = nullptr;                            // one of m_remoteAdaptors, or none
    std::vector<std::unique_ptr<CRemoteVideoAdaptor>> m_remoteAdaptors; // in registration order
    mutable com::qelto::sip::ZHSyncLock m_lock;
    CVideoCapabilityManager m_capabilityManager;
    bool m_cameraAcquired = false;
};

} // namespace Media
