#pragma once
// Media::ICommonMediaManager: what the media manager asks of each of its
// medium managers (audio, and video later) in the same form: the adaptor,
// a call's media session from creation to its end, mute, tones and alerts,
// codec and SRTP negotiation, remote adaptors, devices and the messages the
// media manager hands on. Result codes: 0 success, 1 failed, 10 no adaptor,
// 528 VoIP resources not reserved; adaptor results are passed through.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/MediaFormat.h"
#include "manager/message/BaseMessage.h"
#include "media/MediaCapabilities.h"

#include <cstdint>

namespace Utils {
class CBaseMediaConnection;
class CMediaSession;
} // namespace Utils

namespace Media {

class IBaseMediaAdaptor;

// Device kinds of the device and volume operations; any other value means
// playback.
enum eAUDIO_DEVICE_KIND : int32_t {
    AUDIO_DEVICE_PLAYBACK = 0,
    AUDIO_DEVICE_MICROPHONE = 1,
    AUDIO_DEVICE_RINGER = 2,
};

class ICommonMediaManager {
public:
    virtual ~ICommonMediaManager() = default;

    // --- the adaptor ---
    // 0, also for no adaptor (one may come later); 1 when the adaptor is not
    // of this medium or cannot be set up.
    virtual int Initialize(IBaseMediaAdaptor* adaptor) = 0;
    virtual int Terminate() = 0;
    // An adaptor is set.
    virtual bool IsEnabled() const = 0;
    virtual bool IsAvailable() const = 0;
    virtual bool SetLocalIPAddress(const Utils::CStringW& address) = 0;
    virtual bool SetMediaPortRange(uint16_t low, uint16_t high) = 0;
    virtual bool SetRTCP(bool enabled) = 0;
    virtual bool SetOverridingRTPPort(int32_t port) = 0;
    virtual bool SetQoS(int32_t vlanId, int32_t layer2Priority, int32_t dscp) = 0;

    // --- a call's media session ---
    virtual int CreateSession(Utils::CMediaSession* session, bool incoming) = 0;
    virtual int StartSession(Utils::CMediaSession* session) = 0;
    virtual int ModifySession(Utils::CMediaSession* session) = 0;
    virtual int StopSession(int32_t sessionId, int32_t value) = 0;
    // retainLocalResources keeps the call's port for a later start;
    // retainDevices (non-zero) keeps the sound devices open.
    virtual int EndSession(Utils::CMediaSession* session, bool retainLocalResources, int32_t retainDevices) = 0;
    virtual int MuteSession(Utils::CMediaSession* session) = 0;
    virtual int UnMuteSession(Utils::CMediaSession* session) = 0;
    virtual int RemoteMuteIndication(Utils::CMediaSession* session) = 0;
    virtual int RemoteUnMuteIndication(Utils::CMediaSession* session) = 0;
    virtual bool IsMuted(Utils::CMediaSession* session) = 0;
    // Applies the new negotiation of a running call; changed tells whether
    // the media had to be (re)started.
    virtual int UpdateMediaSession(Utils::CMediaSession* previous, Utils::CMediaSession* session, bool& changed) = 0;

    // --- tones and alerts: the adaptor's play id ---
    virtual int32_t PlayAlert(int32_t alert, bool continuous) = 0;
    virtual int32_t PlayTone(const Utils::CStringW& fileName, bool continuous) = 0;
    virtual int32_t PlayTone(int32_t toneKind, int32_t value) = 0;
    virtual int StopPlay(int32_t playbackId, int32_t value) = 0;
    virtual int SetAlertTableIndex(int32_t index) = 0;

    // --- negotiation ---
    virtual void GetDefaultMediaCapabilities(Utils::CMediaCapabilities& set) = 0;
    virtual int GetMediaCapabilities(Utils::CMediaSession* session, int32_t value) = 0;
    virtual int ProcessMediaCapabilities(Utils::CMediaSession* session, bool negotiateSRTP, int32_t value) = 0;
    virtual int ResetMediaState(Utils::CMediaSession* session) = 0;

    // --- remote adaptors, by the client id that registered them ---
    virtual bool CreateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId,
                                     int32_t senderListenerId) = 0;
    virtual bool RemoveRemoteAdaptor(int32_t clientId) = 0;
    virtual bool UpdateRemoteAdaptor(const Utils::CArray<Msg::CMediaFormat>& formats, int32_t clientId) = 0;

    // --- devices (eAUDIO_DEVICE_KIND) ---
    virtual bool GetDevices(Utils::CArray<Utils::CStringW>& devices, int32_t kind) = 0;
    virtual bool GetCurrentDevice(Utils::CStringW& name, int32_t kind) = 0;
    virtual bool SelectDevice(const Utils::CStringW& name, int32_t kind) = 0;
    virtual bool ResetDevice(int32_t kind) = 0;

    // --- mute of one session or of the whole adaptor ---
    virtual bool Mute(int32_t sessionId) = 0;
    virtual bool Mute() = 0;
    virtual bool Unmute(int32_t sessionId) = 0;
    // Unmutes everything; scRemote marks the event as caused by a desk
    // phone's shared control.
    virtual bool Unmute(bool scRemote) = 0;
    virtual bool IsAdaptorMuted() = 0;

    // A message the media manager hands on, on its listener thread.
    virtual void OnMessageReceived(const Msg::CBaseMessage& message) = 0;
    virtual void GenerateMutedEvent(bool scRemote, int32_t connectionId, int32_t sessionId) = 0;

    // --- SRTP of one call session (its connection id) ---
    // Adds the SRTP configurations of the call's offer to the set.
    virtual int AddSRTPCapabilities(Utils::CMediaCapabilities& set, int32_t callSessionId) = 0;
    // Picks the SRTP configuration and keys of the call from the far end's
    // transmit set and this station's receive set.
    virtual int ProcessSRTPCapabilities(Utils::CMediaCapabilities& transmit, Utils::CMediaCapabilities& receive,
                                        int32_t callSessionId) = 0;
};

} // namespace Media
