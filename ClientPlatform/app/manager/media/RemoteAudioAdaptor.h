#pragma once
// Media::CRemoteAudioAdaptor: the audio adaptor of a media engine in
// another component (a remote client that registered its media
// capabilities). Every session operation, mute, play and stop becomes a
// request to the engine's listener, and the caller waits for the answer
// (CBaseRemoteAdaptor, at most its wait time). The engine runs every
// session itself: this adaptor keeps no session of its own.
//
// Results of the session operations: 0 success, 1 failed, 6 timed out, or
// the status the engine answered. Plays return the engine's playback id, 0
// when nothing plays.
//
// Threads and locks: operations run on the caller's thread and block it
// while they wait; the engine's answers arrive on the default listener's
// thread. The adaptor-muted flag and the capabilities are changed by the
// audio manager under its lock.
#include "core/base/Array.h"
#include "core/base/StringW.h"
#include "core/data/MediaFormat.h"
#include "manager/media/RemoteAdaptor.h"
#include "media/BaseMediaAdaptor.h"

#include <atomic>
#include <cstdint>

namespace Msg {
class CPlayMediaRequest;
class CPlayRemoteMediaRequest;
class CStopMediaRequest;
class CStopRemoteMediaRequest;
} // namespace Msg

namespace Media {

class CRemoteAudioAdaptor : public IBaseAudioAdaptor, public CBaseRemoteAdaptor {
public:
    // Directions of StopSession.
    enum eStopDirection : int32_t { STOP_TRANSMIT = 1, STOP_RECEIVE = 2, STOP_BOTH = 3 };

    // clientId: the engine's client id; destination: its listener id.
    CRemoteAudioAdaptor(int32_t clientId, int32_t destination);
    ~CRemoteAudioAdaptor() override;

    // Replaces the capability formats by the engine's and notes telephone
    // events (codec 23); an empty list gives false and changes nothing.
    bool SetMediaCapabilities(const Utils::CArray<Msg::CMediaFormat>& formats);

    // --- IBaseMediaAdaptor ---
    // Starts taking the engine's answers (media-session messages); 0.
    int Initialize() override;
    int Terminate() override;
    // Keeps the SRTP flags and configurations of the set.
    void AddSRTPCapabilities(const Utils::CMediaCapabilities& capabilities) override;
    int CreateSession(const Utils::CMediaSession& session) override;
    int StartSession(const Utils::CMediaSession& session) override;
    // Nothing is sent: 0.
    int ModifySession(const Utils::CMediaSession& session) override;
    int UpdateSession(const Utils::CMediaSession& session) override;
    // Retaining local resources only stops the media in both directions.
    int EndSession(const Utils::CMediaSession& session, bool retainLocalResources, bool retainAudioDevices) override;
    // Mute the engine's audio as a whole: 0 when it answered success.
    int MuteSession(const Utils::CMediaSession& session) override;
    int UnMuteSession(const Utils::CMediaSession& session) override;
    bool IsMuted(const Utils::CMediaSession& session) override;
    int GetSessionCount() override { return 0; }
    bool Mute(int32_t /*sessionId*/) override { return true; }
    bool Unmute(int32_t /*sessionId*/) override { return true; }
    bool Mute() override;
    // Clears the flag; gives the resulting mute state (false).
    bool Unmute() override;
    bool IsAdaptorMuted() override { return m_adaptorMuted.load(); }

    // --- tones ---
    int PlayAlert(int32_t type, bool continuous) override;
    uint32_t PlayTone(const Utils::CStringW& fileName, bool continuous) override;
    uint32_t PlayTone(int toneType, bool continuous) override;
    int StopPlay(uint32_t toneId, bool retainAudioDevice) override;

    // --- IBaseAudioAdaptor ---
    uint32_t PlayAlertAdvanced(int alert, bool continuous, int alertIndex, int device) override;
    int PlayFeedbackTone(int /*tone*/, int /*value*/, int /*repeat*/) override { return 0; }
    int PlayMessageWaitingTone(int /*tone*/, int /*value*/) override { return 0; }
    // Digits are the tones 23 ("DtmfZero") to 38 ("DtmfD").
    uint32_t PlayDTMF(int toneCode, int durationMs) override;
    bool SendDTMF(int toneCode, const Utils::CMediaSession& session) override;
    uint32_t PlayAndSendDTMF(int /*toneCode*/, int /*durationMs*/) override { return 0; }
    Utils::CStringW GetFarEndAudioAddress() override { return Utils::CStringW(); }
    int32_t QueryValue(int32_t /*value*/, int32_t /*second*/) override { return 0; }

    // --- the requests, with the engine's answer ---
    // direction: eStopDirection; any other value stops both.
    int StopSession(const Utils::CMediaSession& session, int32_t direction);
    // playbackId: the engine's, -1 when it gave none.
    int PlayMedia(Msg::CPlayMediaRequest& request, int32_t& playbackId);
    int StopMedia(Msg::CStopMediaRequest& request);
    int PlayRemoteMedia(Msg::CPlayRemoteMediaRequest& request, int32_t& playbackId);
    int StopRemoteMedia(Msg::CStopRemoteMediaRequest& request);

    // The text of a tone kind for the log.
    static const wchar_t* ToneTypeName(int toneType);

private:
    // Plays a tone (etTONE_TYPE), or the file when the tone is -1; the
    // playback id, 0 when nothing plays.
    uint32_t PlayAudio(int32_t tone, const Utils::CStringW& filePath, bool continuous, int32_t duration);
    // Mute (true) or unmute of the engine's audio; 0 on success.
    int ChangeMute(bool mute);

    std::atomic<bool> m_adaptorMuted{false};
};

} // namespace Media
