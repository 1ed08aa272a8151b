#pragma once
// What the session layer uses of the media manager: audio and video sessions
// of calls, tones and alerts, mute. Media flags: 1 audio, 2 video, 3 both.
// Implemented by the media subsystem; tests use a fake.
#include "core/base/StringW.h"

#include <cstdint>

namespace Utils {
class CMediaSession;
}

namespace Media {

// Media flags passed with each operation.
enum eMediaFlags : int32_t { MEDIA_FLAG_AUDIO = 1, MEDIA_FLAG_VIDEO = 2, MEDIA_FLAG_BOTH = 3 };

// Tone kinds of PlayTone.
enum eToneKind : int32_t {
    TONE_REORDER = 0,
    TONE_BUSY = 1,
    TONE_CONGESTION = 2,
    TONE_DIAL = 3,
    TONE_PUBLIC_DIAL = 4,
    TONE_RINGBACK = 5,
    TONE_AUTO_ANSWER = 6,
    TONE_ERROR = 8,
    TONE_CALL_COVERAGE = 13,
};

class IAudioManager {
public:
    virtual ~IAudioManager() = default;

    // False while the audio or hands-free device cannot be used.
    virtual bool IsAvailable() const = 0;
    virtual int32_t PlayTone(int32_t toneKind, int32_t value) = 0;
    // Plays a key tone (23 to 34) and sends it in the active call; the play
    // id, 0 on failure.
    virtual int32_t PlayAndSendDTMF(int32_t tone, int32_t value) = 0;
    // Plays a key tone locally only; the play id, 0 on failure.
    virtual int32_t PlayDTMF(int32_t tone, int32_t value) = 0;
    // Sends a key tone in the media session; true when sent.
    virtual bool SendDTMF(int32_t tone, Utils::CMediaSession* session) = 0;
};

class IVideoManager {
public:
    virtual ~IVideoManager() = default;

    virtual bool IsVideoEnabled() const = 0;
    // 0 on success.
    virtual int32_t SendVideoKeyFrame(Utils::CMediaSession* session) = 0;
};

class IMediaManager {
public:
    virtual ~IMediaManager() = default;

    // None while audio is not ready.
    virtual IAudioManager* GetAudioManager() = 0;
    virtual IVideoManager* GetVideoManager() = 0;
    // The local address the audio and video streams use.
    virtual void SetLocalAddress(const Utils::CStringW& address) = 0;
    // The UDP ports the selected streams use; true when a manager took it.
    virtual bool SetMediaPortRange(uint16_t low, uint16_t high, int32_t flags) = 0;
    // The marking of the selected streams' packets (VLAN id, 802.1p
    // priority, DSCP); true when a manager took it.
    virtual bool SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp, int32_t flags) = 0;

    // --- media sessions of calls: 0 or an error code ---
    // Sets the session's VoIP resource id.
    virtual int32_t CreateSession(Utils::CMediaSession* session, bool incoming, int32_t flags) = 0;
    virtual int32_t StartSession(Utils::CMediaSession* session, int32_t flags) = 0;
    virtual int32_t EndSession(Utils::CMediaSession* session, bool retainLocalResources, int32_t value,
                               int32_t flags) = 0;
    // Applies a new negotiation to running streams.
    virtual int32_t UpdateMediaSession(Utils::CMediaSession* previous, Utils::CMediaSession* session,
                                       int32_t flags) = 0;
    virtual int32_t GetMediaCapabilities(Utils::CMediaSession* session, int32_t mode, int32_t flags) = 0;
    // Result bits of the negotiation.
    virtual int32_t NegotiateCapabilities(Utils::CMediaSession* session, bool secure, int32_t mode) = 0;
    // The video engine's choice for a session's video connection: its
    // transmit formats (what the far end receives) narrowed to those its
    // receive formats (this station's, from GetMediaCapabilities) match, in
    // the far end's order. 0 when at least one is left, else 1 (also
    // without video).
    virtual int32_t SelectVideoFormats(Utils::CMediaSession* session) = 0;
    virtual int32_t ResetMediaState(Utils::CMediaSession* session, int32_t flags) = 0;
    // The station's own conference mixes the session's audio with that of
    // the other sessions of its localConference (-1: no longer): each party
    // hears the others too. A session that runs no audio yet joins the mix
    // when it starts.
    virtual int32_t UpdateLocalConference(Utils::CMediaSession* session) = 0;

    // --- mute ---
    virtual int32_t MuteSession(Utils::CMediaSession* session, int32_t flags) = 0;
    virtual int32_t UnMuteSession(Utils::CMediaSession* session, int32_t flags) = 0;
    virtual bool IsMuted(Utils::CMediaSession* session, int32_t flags) = 0;
    virtual int32_t Mute(int32_t resourceId, int32_t flags) = 0;
    virtual int32_t Unmute(int32_t resourceId, int32_t flags) = 0;
    virtual int32_t RemoteMuteIndication(Utils::CMediaSession* session, int32_t flags) = 0;
    virtual int32_t RemoteUnMuteIndication(Utils::CMediaSession* session, int32_t flags) = 0;
    virtual bool IsAdaptorMuted(int32_t adaptorKind) = 0;
    virtual bool GetFarEndHoldMute() const = 0;
    virtual void SetFarEndHoldMute(bool muted) = 0;

    // --- tones and alerts: a tone id, negative on failure ---
    virtual int32_t PlayTone(int32_t toneKind, int32_t value, int32_t flags) = 0;
    // The alert sound of the ring mode, once or repeated until stopped.
    virtual int32_t PlayAlert(int32_t ringMode, bool loop, int32_t flags) = 0;
    virtual int32_t StopPlay(int32_t toneId, int32_t flags, int32_t value) = 0;
    virtual int32_t SetAlertTableIndex(int32_t index, int32_t flags) = 0;
};

} // namespace Media
