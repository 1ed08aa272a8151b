#pragma once
// Control::CConferenceSessionBase: what every conference kind shares. It
// holds the legs (in the order of joining), the focus call of the server
// kinds, the conference id (a process-wide counter from 1 unless an id is
// given), URI, mode and state, the collaborators (the session manager as
// conference observer, session observer and session helper, and its signal
// interface) and one held-back request. Every operation a kind does not
// replace answers "method not supported" (5) or its neutral value. It runs
// on the session manager's thread and takes no lock.
#include "core/base/HostAddress.h"
#include "core/base/StringW.h"
#include "core/data/ConferenceRecords.h"
#include "manager/conference/ConferenceLeg.h"
#include "manager/session/SessionNeighbours.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Control {

class IConferenceSessionObserver;
class ISessionObserver;
class ISessionHelper;

class CConferenceSessionBase : public CBaseConferenceSession {
public:
    // An explicit id of -1 takes the next id of the counter.
    CConferenceSessionBase(IConferenceSessionObserver* conferenceObserver, ISessionObserver* sessionObserver,
                           ISessionHelper* sessionHelper, int32_t explicitId = -1);
    ~CConferenceSessionBase() override;

    CConferenceSessionBase(const CConferenceSessionBase&) = delete;
    CConferenceSessionBase& operator=(const CConferenceSessionBase&) = delete;

    // For tests, which share the process: the next id handed out.
    static void ResetConferenceIdCounter(int32_t next = 1);

    // --- the session list's view ---
    int32_t GetConferenceId() const override { return m_conferenceId; }
    Utils::CStringW GetConferenceURI() const override { return m_conferenceURI; }
    int32_t GetConferenceState() const override { return m_state; }
    ISignalInterface* GetSignalInterface() const override { return m_signalInterface; }
    bool HasLine(int32_t line) const override { return FindLegByLine(line) != nullptr; }
    CCallSessionBase* GetHostCallSession() const override;
    CCallSessionBase* GetSessionForLineAppearance(int32_t lineAppearanceId,
                                                  const Utils::CStringW& owner) const override;

    // --- the operations, with the defaults of the base ---
    // 0 with every collaborator present, else 10.
    int32_t Start(const Utils::CHostAddress& localMediaAddress) override;
    int32_t End(int32_t dropAllParticipants) override;
    int32_t Hold(int32_t flag) override;
    int32_t Unhold() override;
    void SetConferenceState(int32_t state) override { m_state = state; }
    bool HasParticipant(int32_t sessionId) const override { return FindLegBySessionId(sessionId) != nullptr; }
    void RemoveConferenceLeg(int32_t sessionId) override { RemoveLeg(sessionId); }
    int32_t GetLineAppearanceId() const override { return -1; }
    Utils::CStringW GetLineAppearanceOwner() const override { return Utils::CStringW(); }
    bool IsCallPreserved() const override { return m_callPreserved; }
    void SetCallPreserved(bool preserved) override { m_callPreserved = preserved; }
    // True when a focus call exists and its audio runs secured.
    bool IsAudioSecure() const override;
    Utils::CBaseMediaConnection* GetAudioConnection() override;
    void SignalingLinkFailed() override {}
    void SignalingLinkRecovered() override {}
    void OnSignalingEvent(const Msg::CSignalBaseEvent&) override {}
    int32_t AddParticipant(const Utils::CStringW& remoteURL, const Utils::CStringW& remoteDisplayName,
                           CCallSession*& session) override;
    void SetResumeSessionId(int32_t sessionId) override { m_resumeSessionId = sessionId; }
    void SetResumeConferenceId(int32_t conferenceId) override { m_resumeConferenceId = conferenceId; }
    // At most one request is held: a second replaces (and frees) the first.
    void QueuePendingRequest(const Msg::CBaseMessage& request) override;
    void JoinFailed(int32_t) override {}
    int32_t AddParticipant(const Utils::CStringW& phoneNumber) override;
    int32_t MuteParticipants(const Utils::CArray<Utils::CStringW>& participantIds, bool mute) override;
    int32_t HoldParticipant(const Utils::CStringW& participantId, bool hold) override;
    int32_t MoveParticipants(CBaseConferenceSession& origin,
                             const Utils::CArray<Utils::CStringW>& participantIds) override;
    int32_t GetParticipantList(Utils::CArray<CConferenceParticipant>& participants) override;
    int32_t PromoteParticipant(const Utils::CStringW& participantId) override;
    int32_t DemoteModerator(const Utils::CStringW& moderatorId) override;
    int32_t RenameParticipant(const Utils::CStringW& participantId, const Utils::CStringW& name) override;
    int32_t Split(const Utils::CArray<Utils::CStringW>& participants) override;
    int32_t Merge(CBaseConferenceSession& origin) override;
    int32_t Rename(const Utils::CStringW& name) override;
    int32_t Mute(bool mute) override;
    int32_t Secure(bool secure) override;
    void OnEventDigitPressed(int32_t) override {}
    void MuteVideo() override {}
    int32_t GetStartTime() const override { return m_startTime; }
    Utils::CArray<Utils::CStringW> GetParticipantIds() const override;
    int32_t SetLectureMode(bool on) override;
    int32_t SetContinueAfterModeratorHangup(bool on) override;
    int32_t SetLock(bool on) override;
    int32_t SetVideo(bool on) override;
    int32_t SetEntryExitTones(bool on) override;
    void UpdateConferenceData(const CConferenceResource&) override {}
    int32_t JoinParticipant(CCallSession* session, int32_t flag) override;
    int32_t DropParticipant(const Utils::CStringW& participantId) override;
    int32_t DropParticipant(int32_t connectionId) override;
    std::unique_ptr<Msg::CBaseMessage> TakePendingRequest() override { return std::move(m_pendingRequest); }
    bool IsAdvanced() const override { return false; }
    int32_t GetAdvancedType() const override { return -1; }
    void EndOnServer() override {}
    bool AcceptsPromotion() const override { return false; }
    void GiveUpFocusCall() override {}
    void SetConferenceRecord(const CConference&) override {}
    // The focus call's session id; -1 without a focus call.
    int32_t GetFocusSessionId() const override;
    void OnEventDigitReleased(int32_t) override {}
    bool ProcessMediaAction(int32_t, int32_t) override { return false; }

    // --- what the kinds share ---
    const std::vector<CConferenceLeg>& GetLegs() const { return m_legs; }
    virtual void AppendLegEntry(const CConferenceLeg&) {}
    // The focus call of the server kinds; null for the others.
    virtual CCallSession* GetFocusSession() const { return nullptr; }
    // Removes the leg of the call session (later legs move up); false when
    // there is none. The call is not ended.
    bool RemoveLeg(int32_t sessionId);
    CCallSession* FindLegBySessionId(int32_t sessionId) const;
    CCallSession* FindLegByLine(int32_t lineNumber) const;
    int FindLegIndex(int32_t sessionId) const;
    // The contact kept under the address's user part: its id (the name
    // "first last", or the one that is set), or -1 leaving the name alone.
    static int32_t LookUpContactName(const Utils::CStringW& address, Utils::CStringW& name);
    // Offers a leg call the conference made itself the station's media at
    // the conference's local media address: audio, and video when asked.
    void PrepareLegMedia(CCallSession& call, bool withVideo) const;
    int32_t GetConferenceMode() const { return m_conferenceMode; }
    int32_t GetResumeSessionId() const { return m_resumeSessionId; }
    int32_t GetResumeConferenceId() const { return m_resumeConferenceId; }

protected:
    std::vector<CConferenceLeg> m_legs;
    CCallSession* m_focusCall = nullptr;
    int32_t m_conferenceId;
    Utils::CStringW m_conferenceURI;
    int32_t m_conferenceMode = 0;
    int32_t m_state = 0;
    Utils::CStringW m_text;
    CConferenceResource m_resource;
    IConferenceSessionObserver* m_conferenceObserver;
    ISessionObserver* m_sessionObserver;
    ISessionHelper* m_sessionHelper;
    ISignalInterface* m_signalInterface = nullptr;
    int32_t m_startTime;
    bool m_callPreserved = false;
    std::unique_ptr<Msg::CBaseMessage> m_pendingRequest;
    int32_t m_resumeSessionId = -1;
    int32_t m_resumeConferenceId = -1;
    Utils::CHostAddress m_localMediaAddress; // given to Start
};

} // namespace Control
