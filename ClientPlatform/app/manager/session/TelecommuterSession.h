#pragma once
// Control::CTelecommuterSession: telecommuter mode, the agent's voice on a
// remote phone. The session keeps one call to the remote phone (the line)
// and attaches every customer call (a participant) to it by shuffling
// media: the SDP of one leg is offered to the other with re-INVITEs, so
// that media flow between the remote phone and the far end while the client
// only signals. A leg that cannot take an offer now is answered 491.
//
// The manager owns the session: the session reports its end through
// ITelecommuterObserver::TelecommuterSessionEnded and never deletes itself.
// It holds the calls it works on without owning them; a call that leaves is
// forgotten (RemoveParticipant, ClearTCLine) before it is deleted.
#include "core/base/HostAddress.h"
#include "core/base/StringW.h"
#include "manager/config/ResultCodes.h"
#include "manager/session/SessionNeighbours.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Msg {
class CSignalBaseEvent;
class CCreateSessionRequest;
class CAcceptSessionRequest;
class CUnholdSessionRequest;
class CConferenceResumeRequest;
} // namespace Msg

namespace Control {

class ISessionHelper;
class ISessionObserver;
class ITelecommuterObserver;
class IDialingRules;

// One customer call of the telecommuter session.
struct CTelecommuterParticipant {
    int32_t sessionId = -1;
    CCallSession* session = nullptr; // none once the call was removed
    int32_t shuffleState = 0;        // CTelecommuterSession::eShuffleState
    bool ending = false;             // ended by the session already
};

class CTelecommuterSession : public ITelecommuterSession {
public:
    // The shuffle state of the session and of each participant.
    enum eShuffleState : int32_t {
        SHUFFLE_IDLE = 0,      // line not connected yet / participant new
        SHUFFLE_CONNECTED = 1, // line / participant connected
        SHUFFLE_SHUFFLING = 2, // the line (participant) was re-offered
        SHUFFLE_SHUFFLED = 3,  // a re-offer to the other leg is outstanding
        SHUFFLE_STABLE = 4,    // both legs agree
    };
    // What waits for the line's renegotiation.
    enum ePendingOperation : int32_t {
        PENDING_NONE = 0,
        PENDING_CREATE = 1,
        PENDING_ANSWER = 2,
        PENDING_UNHOLD = 3,
        PENDING_UNHOLD_CONFERENCE = 4,
    };
    // Media results besides 0 (done) and 1 (failed).
    static constexpr int32_t kNothingToDo = Config::kResultNotFound;
    static constexpr int32_t kDelayed = Config::kResultLineStateMismatch;

    // `dialingRules` (may be none) turns the configured number into the
    // number dialed.
    CTelecommuterSession(ITelecommuterObserver* observer, ISessionObserver* sessionObserver, ISessionHelper* helper,
                         IDialingRules* dialingRules = nullptr);
    ~CTelecommuterSession() override;
    CTelecommuterSession(const CTelecommuterSession&) = delete;
    CTelecommuterSession& operator=(const CTelecommuterSession&) = delete;

    // ===== TelecommuterSession.cpp: members, participants, ending =====
    void Start(const Utils::CHostAddress& mediaAddress);
    // The line (isTCLine) or a participant joins: 0, or 1 for a second line.
    int32_t JoinParticipant(CCallSession* session, bool isTCLine);
    void RemoveParticipant(int32_t sessionId) override;
    void End();
    void Cleanup(int32_t sessionId);
    bool OwnsLine(int32_t uaLineId) const;
    CCallSession* FindParticipantSession(int32_t sessionId) const;
    // The first participant call in state "active" (or "ringing" when it
    // counts), or none.
    CCallSession* GetActiveParticipantSession(bool ringingCounts) const;
    int32_t GetParticipantCount() const override { return static_cast<int32_t>(m_participants.size()); }
    const CTelecommuterParticipant* GetParticipant(int32_t index) const;
    void ClearTCLine() override;
    void ProcessSessionEndedEvent(const Msg::CSessionEndedEvent& event);
    void OnSessionEndedEvent(const Msg::CSessionEndedEvent& event) override { ProcessSessionEndedEvent(event); }

    int32_t GetTelecommuterState() const { return m_telecommuterState; }
    int32_t GetTCLineSessionId() const { return m_tcLineSessionId; }
    bool IsForceShuffle() const { return m_forceShuffle; }
    bool IsWaitingForMediaAccept() const { return m_waitingForMediaAccept; }

    // The port.
    bool HasLine(int32_t line) const override { return OwnsLine(line); }
    void OnSignalingEvent(const Msg::CSignalBaseEvent& event) override;
    CCallSession* GetCallSession() const override { return m_tcLine; }
    void Stop() override { End(); }
    int32_t GetCallState() const override { return m_shuffleState; }
    const Msg::CCreateSessionRequest* GetCreateRequest() const override { return m_createRequest.get(); }
    void SetCreateRequest(const Msg::CCreateSessionRequest& request) override;
    Utils::CStringW GetPendingDialString() const override;
    void SetPendingDialString(const Utils::CStringW& digits) override;
    Utils::CStringW GetTelecommuterNumber() const override { return m_telecommuterNumber; }
    void SetWaitingForHold(bool waiting) override { m_waiting = waiting; }
    void SetPendingOperation(int32_t operation) override { m_pendingOperation = operation; }
    void SetLocalAddresses(const Utils::CHostAddress& signalingAddress,
                           const Utils::CHostAddress& mediaAddress) override;
    void SetCallSession(CCallSession* call) override { JoinParticipant(call, true); }
    void SetPendingIncomingSession(CCallSession* session) override { m_pendingIncoming = session; }
    void HandOverSession(CCallSession* session) override { JoinParticipant(session, false); }
    CCallSession* GetPendingIncomingSession() const override { return m_pendingIncoming; }
    void SetAcceptRequest(const Msg::CAcceptSessionRequest& request) override;
    const Msg::CAcceptSessionRequest* GetAcceptRequest() const override { return m_acceptRequest.get(); }
    void SetUnholdRequest(const Msg::CUnholdSessionRequest& request) override;
    const Msg::CUnholdSessionRequest* GetUnholdRequest() const override { return m_unholdRequest.get(); }
    // Interface kept: the conference resume request a session may keep.
    void SetResumeConferenceRequest(const Msg::CConferenceResumeRequest& request) override;
    const Msg::CConferenceResumeRequest* GetResumeConferenceRequest() const override
    {
        return m_resumeConferenceRequest.get();
    }
    void SetAnswerThroughControlSessionId(int32_t sessionId) override { m_answerThroughControlId = sessionId; }
    int32_t GetAnswerThroughControlSessionId() const override { return m_answerThroughControlId; }
    void SetCTIUnholdRequest(int32_t sessionId, const Utils::CStringW& text1, const Utils::CStringW& text2) override;
    int32_t GetCTIUnholdSessionId() const override { return m_ctiUnholdSessionId; }
    Utils::CStringW GetCTIUnholdText1() const override { return m_ctiUnholdText1; }
    Utils::CStringW GetCTIUnholdText2() const override { return m_ctiUnholdText2; }
    void SetUnholdMode(int32_t mode) override { m_unholdMode = mode; }
    int32_t GetUnholdMode() const override { return m_unholdMode; }
    bool IsWaitingForHold() const override { return m_waiting; }
    int32_t GetPendingOperation() const override { return m_pendingOperation; }

    // ===== TelecommuterEvents.cpp: the signal events of the line and the participants =====
    void OnTelecommuterSessionEvent(const Msg::CSignalBaseEvent& event);
    void OnParticipantEvent(const Msg::CSignalBaseEvent& event, int32_t index);

    // ===== TelecommuterShuffle.cpp: media shuffling =====
    int32_t StartMediaShuffle(bool processUnheld);
    int32_t MediaShuffle();
    int32_t ProcessMediaOffer(bool fromParticipant);
    int32_t ProcessMediaQuery(bool fromParticipant);
    int32_t ProcessUnheldEvent(const Msg::CUnheldEvent& event) override;

private:
    // TelecommuterSession.cpp
    int32_t FindParticipantIndex(int32_t sessionId) const;
    CTelecommuterParticipant* FindActiveParticipant(bool ringingCounts);
    void RemoveParticipantAt(size_t index);
    // Ends every participant call not ended yet and empties the list.
    void EndAllParticipants();
    // Ends one of its calls; a call that finished is reported removed.
    void EndCall(CCallSession& call);
    // Ends the line once.
    void EndTCLine();
    // The line is over: forget it and report the end.
    void ReportEnded();
    Utils::CStringW StateName() const;

    // TelecommuterEvents.cpp
    void OnTCLineMediaChange();
    void OnTCLineOfferOrConnect(int typeId);
    void RunPendingOperation();
    void OnTCLineError(int32_t responseCode);
    void OnTCLineDisconnect();
    void OnParticipantMediaChange(CTelecommuterParticipant& participant);
    void OnParticipantOfferOrConnect(CTelecommuterParticipant& participant);
    // True when the error ended the participant (the caller goes on as for
    // a disconnect).
    bool OnParticipantError(CTelecommuterParticipant& participant, int32_t responseCode);
    void OnParticipantGone();

    // TelecommuterShuffle.cpp
    // The checks every media operation starts with: the active participant,
    // or none with `result` 8 or 54.
    CTelecommuterParticipant* ShuffleParticipant(const wchar_t* operation, int32_t& result);
    bool IsTCLineActive() const;
    static void Deny491(CCallSession* leg);

    // Fields in the order of the data model.
    int32_t m_shuffleState = SHUFFLE_IDLE;
    CCallSession* m_tcLine = nullptr;
    int32_t m_tcLineSessionId = -1;
    bool m_ended = false;
    Utils::CStringW m_telecommuterNumber;
    CCallSession* m_pendingIncoming = nullptr;
    bool m_retryShuffle = false;
    bool m_forceShuffle = false;
    bool m_waiting = false;
    bool m_waitingForMediaAccept = false;
    int32_t m_unholdMode = 0;
    int32_t m_pendingOperation = PENDING_NONE;
    int32_t m_answerThroughControlId = -1;
    int32_t m_ctiUnholdSessionId = -1;
    Utils::CStringW m_ctiUnholdText1;
    Utils::CStringW m_ctiUnholdText2;
    std::vector<CTelecommuterParticipant> m_participants;
    int32_t m_telecommuterId = 0;
    int32_t m_telecommuterState = 0;
    ITelecommuterObserver* m_observer;
    ISessionObserver* m_sessionObserver;
    ISessionHelper* m_helper;
    std::unique_ptr<Msg::CCreateSessionRequest> m_createRequest;
    std::unique_ptr<Msg::CAcceptSessionRequest> m_acceptRequest;
    std::unique_ptr<Msg::CUnholdSessionRequest> m_unholdRequest;
    std::unique_ptr<Msg::CConferenceResumeRequest> m_resumeConferenceRequest;
    // The addresses the manager gave at the start.
    Utils::CHostAddress m_localSignalingAddress;
    Utils::CHostAddress m_localMediaAddress;
};

} // namespace Control
