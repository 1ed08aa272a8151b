#pragma once
// CSessionsManager: the application's list of the station's calls. It owns
// one CSessionStateMachine per connection id, keeps the station's call
// appearances with the call bound to each and their line indexes, one
// PhoneLineAppearance per line, and the conferences the user built.
//
// The list has no lock: every call, queries included, is made under the
// extension controller's ZHSyncLock. Pointers to state machines and
// conference records are valid only while that lock is held; records leave
// as copies. The process has one instance; the extension controller deletes
// it, which clears the accessor.
#include "agent/control/ControlComponents.h"
#include "agent/control/PhoneLineAppearance.h"
#include "agent/control/SessionStateMachine.h"
#include "core/data/LineAppearance.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class CSessionsManager : public ISessionsManager {
public:
    // The one instance, created on first call.
    static CSessionsManager* instance();
    ~CSessionsManager() override;
    CSessionsManager(const CSessionsManager&) = delete;
    CSessionsManager& operator=(const CSessionsManager&) = delete;

    // Lifecycle and lookup. Null (after its log line) for a refused
    // appearance or a connection id already in use.
    CSessionStateMachine* createSession(int callAppearanceId, int connectionId);
    // The machine is kept, marked for removal, while it moves into a
    // conference; the appearance bound to the call is freed in every case.
    void destroySession(int connectionId);
    CSessionStateMachine* getSessionStateMachine(int connectionId) override;
    CSessionStateMachine* getSessionListener(int connectionId);
    QList<ISessionStateMachine*> getSessionStateMachines() override;
    // A record with session and line -1 for an unknown call.
    SessionDetails getSessionDetails(int connectionId);
    QList<SessionDetails> getSessionDetailsList() override;
    // The machine created, or null when the call already had one.
    CSessionStateMachine* updateOrCreateSession(int connectionId, const QString& name, const QString& number,
                                                int connectionState, uint32_t startTime, int callAppearanceId);

    // Queries; "last" is the highest connection id.
    int getActiveCallId() override;
    int getHeldCallId() override;
    int getRingingCallId() override;
    int getOutgoingCallId() override;
    int getWaitConsultCallId();
    bool hasRingingSession() override;
    bool isAllSessionsIdle() override;
    bool isMoreThanOneHeldCall() override;
    bool isSessionHeld(int connectionId);
    bool isActiveCallKXZ() override;
    bool hasWaitConsultSession();
    int getConsultOperationForActiveCall() override;
    bool isConsultTransferSession(int connectionId);
    bool isConsultConferenceSession(int connectionId);
    bool hasConsultTransferSession();
    bool hasSessionWithConsultOperation(int operation);
    std::shared_ptr<OperationDetails::BaseOperationDetails> getPendingSessionOperation(int connectionId);

    // Call appearances and lines.
    // Only the first three appearances are offered; -1 when none is free.
    int getFreeCallAppearanceId() override;
    int getConnectionIdByCallAppearanceId(int callAppearanceId);
    void updateCallAppearanceId(const CLineAppearance& record);
    void clearLineAppearancesIfNotExist(const QList<CLineAppearance>& records);
    void addPhoneLineAppearance(int lineIndex);
    void setLineAppearanceForSession(int connectionId);
    void clearLineAppearanceOfSession(int connectionId);
    // "b=..." goes to line 1; texts without a small letter and "=" first are
    // ignored.
    void updateLineAppearanceDisplay(const QString& display);
    std::shared_ptr<PhoneLineAppearance> getPhoneLineAppearance(int lineIndex);
    // The line index of an appearance; -1 when unknown.
    int getLineIndex(int callAppearanceId);

    // Per-session forwarding; nothing for an unknown call.
    void setConsultTransferNumber(int connectionId, const QString& number);
    void setConsultConferenceNumber(int connectionId, const QString& number);
    void setPendingSessionOperation(int connectionId,
                                    std::shared_ptr<OperationDetails::BaseOperationDetails> operation);
    void setSessionOperation(int connectionId, int operation);
    void setSessionPendingOperationRequestId(int connectionId, int requestId);
    void clearPendingOperation(int connectionId);
    void setSessionFlags(int connectionId, int flags);
    void clearSession(int connectionId);
    void endCall(int connectionId);
    void setSessionHeld(int connectionId);
    void setSessionUnheld(int connectionId);
    void addWorkCodeToSession(int connectionId, const QString& code);

    // Session-wide actions.
    void setActiveSessionToWaitConsult(int kind);
    void stopPlayingGreetings();
    void setConsultOperationOnAllSessions();
    // The station moved to another signaling server.
    void markSessionsMoved();
    void updateSessionAfterConsult(int connectionId);
    void updateSessionAfterCompleteConference(int connectionId);

    // Conferences.
    void addConferenceSession(int conferenceId);
    // Null after an error line for an unknown conference.
    ConferenceSessionDetails* getConferenceRecord(int conferenceId);
    // The details of the first session in the conference; null when none.
    SessionDetails* getConferenceSessionDetails(int conferenceId) override;
    int getConferenceIdBySession(int connectionId);
    void setConferenceSessionId(int conferenceId, int connectionId);
    void moveSessionToConference(int conferenceId, int connectionId);
    void removeConferenceParticipant(int conferenceId, int session);
    void updateConferenceParticipantCount(int count, int conferenceId);
    bool isConferenceCountValid(int conferenceId);
    void prepareForDropSessionFromConference(int participantId);
    void updateConferenceName(int conferenceId, const QString& name);
    void removeConferenceSession(int conferenceId);

private:
    CSessionsManager();

    CSessionStateMachine* find(int connectionId);
    ConferenceSessionDetails* findConference(int conferenceId);
    // The highest connection id whose record or machine matches; -1 when none.
    int lastMatching(const std::function<bool(const CSessionStateMachine&)>& match);
    bool anyMatching(const std::function<bool(const CSessionStateMachine&)>& match);
    // The first session (lowest id) that matches; null when none.
    CSessionStateMachine* firstMatching(const std::function<bool(const SessionDetails&)>& match);

    std::map<int, std::unique_ptr<CSessionStateMachine>> m_sessions;
    std::map<int, int> m_callAppearances;
    std::map<int, int> m_lineIndexes;
    std::map<int, std::unique_ptr<ConferenceSessionDetails>> m_conferences;
    std::map<int, std::shared_ptr<PhoneLineAppearance>> m_lineAppearances;
};
