#pragma once
// Media::CRemoteVideoAdaptor: the video adaptor of a video engine in another
// component, reached over the bus (the core has no video engine of its
// own). It serves one session at a time: a session reserves it when it
// starts and gives it back when it stops or ends. Create, start and update
// wait for the engine's answer (CBaseRemoteAdaptor); stop, end, mute and
// key frames are sent without waiting. The engine's session id, learnt at
// create, names the session in every later request.
//
// Results: 0 success, 1 failed (also: the adaptor is held by another
// session), 6 timed out, or the status the engine answered.
//
// Threads and locks: session operations run on the caller's thread (the
// video manager's, under its lock); the engine's answers and capability
// updates (GetMediaCapabilitiesResponse) arrive on the default listener's
// thread. The capability set has a lock of its own for those updates.
#include "core/base/Array.h"
#include "core/data/MediaFormat.h"
#include "manager/media/RemoteAdaptor.h"
#include "media/BaseVideoAdaptor.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

namespace Media {

class CRemoteVideoAdaptor : public IBaseVideoAdaptor, public CBaseRemoteAdaptor {
public:
    // clientId: the engine's client id; destination: its listener id.
    CRemoteVideoAdaptor(int32_t clientId, int32_t destination);
    ~CRemoteVideoAdaptor() override;

    // Replaces the capability formats by the engine's; an empty list gives
    // false and changes nothing.
    bool SetMediaCapabilities(const Utils::CArray<Msg::CMediaFormat>& formats);
    Utils::CMediaCapabilities CopySupportedMediaCapabilities() override;

    // The engine's session id of the media session; -1 before a create
    // succeeded and after the session ended.
    int32_t GetRemoteSessionId(int32_t mediaSessionId) const;
    // The media session that holds the adaptor; -1 when none does.
    int32_t GetReservedSession() const { return m_reservedSession.load(); }
    // Waits in a row that timed out.
    int32_t GetSuccessiveTimeouts() const { return m_successiveTimeouts.load(); }

    // --- IBaseMediaAdaptor ---
    // Starts taking the engine's answers and capability updates; 0.
    int Initialize() override;
    int Terminate() override;
    int CreateSession(const Utils::CMediaSession& session) override;
    // Not supported: 1.
    int ModifySession(const Utils::CMediaSession& /*session*/) override { return 1; }
    int StartSession(const Utils::CMediaSession& session) override;
    int UpdateSession(const Utils::CMediaSession& session) override;
    int EndSession(const Utils::CMediaSession& session, bool retainLocalResources, bool retainDevices) override;
    int MuteSession(const Utils::CMediaSession& session) override;
    int UnMuteSession(const Utils::CMediaSession& session) override;
    bool IsMuted(const Utils::CMediaSession& session) override;
    // The engine does not count its sessions: -1.
    int GetSessionCount() override;
    bool Mute(int32_t /*sessionId*/) override { return true; }
    bool Unmute(int32_t /*sessionId*/) override { return true; }
    // The adaptor-level flag, reported to the video event observer.
    bool Mute() override;
    bool Unmute() override;
    bool IsAdaptorMuted() override { return m_adaptorMuted.load(); }
    uint32_t PlayTone(const Utils::CStringW& /*fileName*/, bool /*continuous*/) override { return 0; }
    uint32_t PlayTone(int /*toneType*/, bool /*continuous*/) override { return 0; }
    int StopPlay(uint32_t /*toneId*/, bool /*retainAudioDevice*/) override { return 0; }

    // --- IBaseVideoAdaptor ---
    int StopSession(const Utils::CMediaSession& session, int32_t direction) override;
    int SendVideoKeyFrame(const Utils::CMediaSession& session) override;
    // The engine lists and selects no camera here: 1, and no name.
    int GetDevices(Utils::CArray<Utils::CStringW>& /*devices*/) override { return 1; }
    int SelectDevice(const Utils::CStringW& /*name*/) override { return 1; }
    Utils::CStringW GetCurrentDevice() override { return Utils::CStringW(); }

    // Takes capability updates of this engine, then matches answers.
    void OnMessageReceived(Msg::CBaseMessage* message) override;
    using CBaseRemoteAdaptor::OnMessageReceived;

private:
    // WaitForResponse with the time-out count and its lines.
    std::unique_ptr<Msg::CBaseResponse> WaitForVideoResponse(Msg::CBaseRequest& request, int responseTypeId,
                                                             const wchar_t* requestName);
    // The checks of stop, update and key frame: the session holds the
    // adaptor and has an engine session id. 0, or 1 after the operation's
    // failure line.
    int CheckHeldSession(const Utils::CMediaSession& session, const wchar_t* operation);
    // Another session (not this one) holds the adaptor.
    bool HeldByAnother(const Utils::CMediaSession& session) const;
    void Release(const Utils::CMediaSession& session);
    void SetRemoteSessionId(int32_t mediaSessionId, int32_t remoteSessionId);
    // Mute (true) or unmute request of the session that holds the adaptor.
    int ChangeMute(const Utils::CMediaSession& session, bool mute);

    std::atomic<int32_t> m_reservedSession{-1};
    std::atomic<bool> m_adaptorMuted{false};
    std::atomic<int32_t> m_successiveTimeouts{0};
    mutable std::mutex m_stateLock;                // guards the capability set and m_remoteSessionIds
    std::map<int32_t, int32_t> m_remoteSessionIds; // by media session id
};

} // namespace Media
