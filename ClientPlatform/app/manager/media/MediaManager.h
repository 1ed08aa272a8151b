#pragma once
// Media::CMediaManager: the core's one media front. Call control reaches it
// through Media::IMediaManager; it hands each operation to the audio manager
// and the video manager by a media mask (1 audio, 2 video, 3 both: the audio
// manager first, then the video manager), answers the media requests of the
// bus on its listener "tMediaManager", stops the reorder tone and a
// continuous alert when their timers fire, and reports the media of calls to
// the clients that subscribed to it (Msg::CSignalCapabilitiesEvent).
//
// The video manager is created with the audio manager; its remote
// adaptors come when a remote video engine registers.
//
// The implementation is split by job: MediaManager.cpp (set-up, tear-down,
// the media of calls, mute), MediaManagerPlay.cpp (tones, alerts, their
// timers and requests), MediaManagerMessages.cpp (the dispatch of the bus's
// messages and the capability, mute and play-media requests) and
// MediaManagerSignalCaps.cpp (the capability subscriptions and events).
//
// Threads and locks: callers on any thread and the listener's thread take
// the manager's re-entrant lock for the whole of an operation; the audio
// manager is called with it held and takes its own lock after it.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"
#include "core/data/Enumerations.h"
#include "manager/media/AudioManager.h"
#include "manager/media/VideoManager.h"
#include "manager/message/IMessageListenerObserver.h"
#include "manager/message/MessageListener.h"
#include "manager/message/TimerMessage.h"
#include "media/MediaManager.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Msg {
class CBaseRequest;
class CBaseResponse;
class CGetMediaCapabilitiesRequest;
class CMuteMediaRequest;
class CPlayAlertRequest;
class CPlayMediaRequest;
class CPlayToneRequest;
class CRegisterMediaCapabilitiesRequest;
class CSetMediaCapabilitiesRequest;
class CUnMuteMediaRequest;
} // namespace Msg

namespace Media {

class IBaseMediaAdaptor;

// A client that wants the media of calls reported, and of which kinds.
struct CSignalingCapsSubscription {
    int32_t clientId = 0;
    bool video = false;
    bool audio = false;
};

class CMediaManager : public IMediaManager, public IMessageListenerObserver {
public:
    // The type argument of the per-kind operations.
    enum eMediaKind : int32_t { MEDIA_KIND_AUDIO = 1, MEDIA_KIND_VIDEO = 2 };
    // The manager's own timers (the audio manager's are 1 and 3).
    enum eTimerId : int32_t { REORDER_TIMER = 2, ALERT_TIMER = 4 };
    static constexpr unsigned REORDER_TIMEOUT_MS = 2000;
    static constexpr unsigned ALERT_TIMEOUT_MS = 300000;
    // EndSession's result when no manager ended the session; it never
    // reaches a message.
    static constexpr int32_t END_NOT_HANDLED = 10001;

    CMediaManager();
    // Terminate.
    ~CMediaManager() override;
    CMediaManager(const CMediaManager&) = delete;
    CMediaManager& operator=(const CMediaManager&) = delete;

    // --- set-up and tear-down ---
    // Creates and initialises the audio manager with the application's
    // audio adaptor (none: audio stays off until a remote client registers
    // one), then the video manager; then starts "tMediaManager". The first
    // non-zero result of a manager is returned and nothing is started.
    int32_t Initialize(IBaseMediaAdaptor* audioAdaptor, IBaseMediaAdaptor* videoAdaptor);
    // Kind 1 or 2: creates and initialises that manager unless it is there
    // and enabled (0). Other kinds: 1.
    int32_t InitializeMedia(int32_t kind, IBaseMediaAdaptor* adaptor);
    // Terminates and deletes that manager; its Terminate result, else 0.
    int32_t TerminateMedia(int32_t kind);
    // Stops the listener, then terminates video and audio; 0.
    int32_t Terminate();

    CAudioManager* GetAudioManager() override;
    CVideoManager* GetVideoManager() override { return m_videoManager.get(); }
    // The listener's id: the destination of the manager's timers.
    int GetListenerId() const { return m_listener.GetListenerId(); }

    // --- settings of the selected managers: true when one took it ---
    bool SetLocalIPAddress(const Utils::CStringW& address, int32_t mask);
    bool SetMediaPortRange(uint16_t low, uint16_t high, int32_t mask) override;
    bool SetRTCP(bool enabled, int32_t mask);
    bool SetOverridingRTPPort(int32_t port, int32_t mask);
    bool SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp, int32_t mask) override;
    // SetLocalIPAddress for audio and video.
    void SetLocalAddress(const Utils::CStringW& address) override;

    // --- the media of calls ---
    // Stamps the next VoIP resource id into the session (every call takes
    // one), then creates the selected sessions; 1 when none was created.
    int32_t CreateSession(Utils::CMediaSession* session, bool incoming, int32_t mask) override;
    int32_t StartSession(Utils::CMediaSession* session, int32_t mask) override;
    int32_t StopSession(int32_t sessionId, int32_t mask, int32_t value);
    // END_NOT_HANDLED when no manager ended it. Without retainLocalResources
    // and with the audio bit the session's VoIP resource id becomes -1.
    int32_t EndSession(Utils::CMediaSession* session, bool retainLocalResources, int32_t value, int32_t mask) override;
    int32_t UpdateMediaSession(Utils::CMediaSession* previous, Utils::CMediaSession* session, int32_t mask) override;
    int32_t GetMediaCapabilities(Utils::CMediaSession* session, int32_t value, int32_t mask) override;
    // Negotiates with every manager there is: bit 1 when audio succeeded,
    // bit 2 when video did.
    int32_t ProcessMediaCapabilities(Utils::CMediaSession* session, bool negotiateSRTP, int32_t value);
    int32_t NegotiateCapabilities(Utils::CMediaSession* session, bool secure, int32_t mode) override;
    int32_t SelectVideoFormats(Utils::CMediaSession* session) override;
    int32_t ResetMediaState(Utils::CMediaSession* session, int32_t mask) override;
    // Audio only: 1 without an audio manager.
    int32_t UpdateLocalConference(Utils::CMediaSession* session) override;

    // --- mute ---
    int32_t MuteSession(Utils::CMediaSession* session, int32_t mask) override;
    int32_t UnMuteSession(Utils::CMediaSession* session, int32_t mask) override;
    // Mask 3: true only when audio and video are muted.
    bool IsMuted(Utils::CMediaSession* session, int32_t mask) override;
    // One session of the first selected manager; 1 when muted (unmuted), 0 otherwise.
    int32_t Mute(int32_t sessionId, int32_t mask) override;
    int32_t Unmute(int32_t sessionId, int32_t mask) override;
    // Everything of the first selected manager; muting all audio announces
    // it unless muted events are suppressed.
    bool Mute(int32_t mask);
    bool Unmute(int32_t mask);
    int32_t RemoteMuteIndication(Utils::CMediaSession* session, int32_t mask) override;
    int32_t RemoteUnMuteIndication(Utils::CMediaSession* session, int32_t mask) override;
    bool IsAdaptorMuted(int32_t mask) override;
    // Ends a video session keeping its resources, only when the mask
    // selects video alone; true when it ended.
    bool Stop(Utils::CMediaSession* session, int32_t mask);
    bool IsMutedEventSuppressed() const { return m_mutedEventSuppressed; }
    void SetMutedEventSuppressed(bool suppressed) { m_mutedEventSuppressed = suppressed; }
    // The call layer's far-end-hold mute flag is this suppression flag.
    bool GetFarEndHoldMute() const override { return IsMutedEventSuppressed(); }
    void SetFarEndHoldMute(bool muted) override { SetMutedEventSuppressed(muted); }

    // --- tones and alerts: the play id, 0 when nothing plays ---
    // A continuous alert is stopped after ALERT_TIMEOUT_MS unless stopped
    // before. Mask 3 plays nothing.
    int32_t PlayAlert(int32_t alert, bool continuous, int32_t mask) override;
    int32_t PlayTone(const Utils::CStringW& fileName, bool continuous, int32_t mask);
    int32_t PlayTone(int32_t toneKind, int32_t value, int32_t mask) override;
    // Mask 3 stops nothing (1).
    int32_t StopPlay(int32_t playbackId, int32_t mask, int32_t value) override;
    int32_t SetAlertTableIndex(int32_t index, int32_t mask) override;

    // --- devices of one kind (MEDIA_KIND_*): false without its manager ---
    bool GetDevices(Utils::CArray<Utils::CStringW>& devices, int32_t deviceKind, int32_t kind);
    bool GetCurrentDevice(Utils::CStringW& name, int32_t deviceKind, int32_t kind);
    bool SelectDevice(const Utils::CStringW& name, int32_t deviceKind, int32_t kind);

    // --- the capability events of calls ---
    // One subscription per client: a new one replaces the client's last.
    void AddSignalingCapsSubscription(int32_t clientId, bool audio, bool video);

    // --- the listener's messages ---
    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using IMessageListenerObserver::OnMessageReceived;

private:
    // Media types of the messages' lists.
    static constexpr etMEDIA_TYPE MEDIA_TYPE_AUDIO = 0;
    static constexpr etMEDIA_TYPE MEDIA_TYPE_VIDEO = 1;
    // The target id the manager's timers carry.
    static constexpr int TIMER_TARGET = Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS;

    bool AudioSelected(int32_t mask) const { return (mask & MEDIA_FLAG_AUDIO) != 0 && m_audioManager; }
    bool VideoSelected(int32_t mask) const { return (mask & MEDIA_FLAG_VIDEO) != 0 && m_videoManager; }
    // The manager of a per-kind operation (1 audio, 2 video), or null.
    ICommonMediaManager* ManagerOfKind(int32_t kind) const;

    // MuteSession (mute) or UnMuteSession of the audio side.
    int32_t ChangeSessionMute(Utils::CMediaSession* session, int32_t mask, bool mute);
    // Answers the request to its sender.
    void GenerateResponse(const Msg::CBaseRequest& request, Msg::CBaseResponse& response);
    // Posts the session's media to the clients that want the selected kinds.
    void SendSignalCapabilitiesEvent(Utils::CMediaSession* session, int32_t mask);

    // What an alert request played: whether its alert is one this manager
    // plays, whether the response reports the play id of a continuous play,
    // and the audio manager's play id (0 when nothing plays).
    struct CAlertPlay {
        bool known;
        bool continuousId;
        int32_t result;
    };

    // Tones and alerts (MediaManagerPlay.cpp).
    void OnTimer(const Msg::CBaseMessage& timer);
    void OnPlayToneRequest(const Msg::CPlayToneRequest& request);
    void OnPlayAlertRequest(const Msg::CPlayAlertRequest& request);
    CAlertPlay PlayRequestedAlert(const Msg::CPlayAlertRequest& request);

    // Requests (MediaManagerMessages.cpp).
    void DispatchByType(Msg::CBaseMessage& message);
    void OnRegisterMediaCapabilitiesRequest(const Msg::CRegisterMediaCapabilitiesRequest& request);
    void OnSetMediaCapabilitiesRequest(const Msg::CSetMediaCapabilitiesRequest& request);
    void OnGetMediaCapabilitiesRequest(const Msg::CGetMediaCapabilitiesRequest& request);
    void OnGetMuteStateRequest(const Msg::CBaseRequest& request);
    void OnMuteMediaRequest(const Msg::CMuteMediaRequest& request);
    void OnUnMuteMediaRequest(const Msg::CUnMuteMediaRequest& request);
    void OnPlayMediaRequest(const Msg::CPlayMediaRequest& request);

    CMessageListener m_listener;
    mutable com::qelto::sip::ZHSyncLock m_lock;
    std::unique_ptr<CAudioManager> m_audioManager;
    std::unique_ptr<CVideoManager> m_videoManager;
    int32_t m_nextVoipResourceId = 1;
    Utils::CArray<CSignalingCapsSubscription> m_signalingCapsSubscriptions;
    // Read and set without the lock, by the call layer.
    std::atomic<bool> m_mutedEventSuppressed{false};
    Msg::CTimerMessage m_reorderTimer;
    int32_t m_reorderToneId = 0;
    Msg::CTimerMessage m_alertTimer;
    int32_t m_continuousAlertId = 0;
};

} // namespace Media
