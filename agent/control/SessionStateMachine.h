#pragma once
// CSessionStateMachine: one call session of the station on the application
// side. The sessions manager creates it for a connection id and owns it; it
// keeps the call's SessionDetails record and announces every change through
// the UI signal hub. Used under the extension controller's lock only.
#include "agent/control/ControlComponents.h"
#include "agent/control/PhoneLineAppearance.h"

#include <QString>

#include <memory>

// Values the sessions compare settings and log levels with.
namespace SessionValues {
constexpr int kLogError = 3;
constexpr int kMyComputerMode = 1;
constexpr int kDeskPhoneMode = 2;
constexpr int kH323Signaling = 1;
constexpr int kSipSignaling = 2;
} // namespace SessionValues

class CSessionStateMachine : public ISessionStateMachine {
public:
    // m_state, with the words the log and the published state use.
    enum eState : int {
        Established = 0,
        RemoteAlerting = 1,
        Bridged = 2,
        Held = 3,
        Idle = 4,
        Alerting = 5,
    };
    // Bits of the flags word (m_moveState).
    enum eMoveFlags : int {
        kMovingToConference = 2,
        kRemovalDeferred = 4,
    };

    CSessionStateMachine(int lineIndex, int connectionId);
    ~CSessionStateMachine() override;
    CSessionStateMachine(const CSessionStateMachine&) = delete;
    CSessionStateMachine& operator=(const CSessionStateMachine&) = delete;

    int getState() const override { return m_state; }
    // "established", "remote alerting", ... for the log.
    static const char* stateName(int state);
    int getSessionId() const { return m_sessionId; }
    int getLineIndex() const { return m_lineId; }
    // The KXZ the call came through; empty when none.
    QString getCalledKxz() const { return m_calledKxz; }
    const SessionDetails& sessionDetails() const { return m_SessionDetails; }

    QString getTransferTarget() const { return m_transferTarget; }
    QString getConferenceTarget() const { return m_conferenceTarget; }
    void setTransferTarget(const QString& number) { m_transferTarget = number; }
    void setConferenceTarget(const QString& number) { m_conferenceTarget = number; }

    int getSessionFlags() const { return m_moveState; }
    void setSessionFlags(int flags) { m_moveState = flags; }

    // Pending operations, numbered by one process-wide counter from 1; an
    // empty operation gets request id -1.
    void setPendingSessionOperation(std::shared_ptr<OperationDetails::BaseOperationDetails> operation) override;
    void setSessionPendingOperationRequestId(int id);
    std::shared_ptr<OperationDetails::BaseOperationDetails> getPendingSessionOperation() const;
    void setSessionOperation(int operation) override;
    void clearPendingOperation();

    // Consult bookkeeping.
    void setSessionToWaitConsult(int kind) override;
    void setSessionToHoldAfterConsultFailed();
    // Sets the call state after a consult step: consult operation 0, no
    // longer waiting; announced.
    void updateSessionAfterConsult(int callState);
    void clearWaitConsult();
    void markServerChanged();
    void resetConsultOperation();
    void setInConference();
    void addWorkCode(const QString& code);
    void setLineAppearance(std::shared_ptr<PhoneLineAppearance> lineAppearance);
    std::shared_ptr<PhoneLineAppearance> getLineAppearance() const { return m_lineAppearance; }

    // The call ended (also when the calls are cleared): idle, ended, removed
    // from the windows.
    void CallEnd(bool missed);
    // Held or resumed without an event (a whole conference).
    void CallHeld();
    void CallUnheld();
    // The call data of the core's call-session list.
    void applySessionInfo(const QString& name, const QString& address, int connectionState, uint32_t startTime,
                          bool isNew);
    // Forgets the call's data: a record of this session and line only.
    void clearSession();

    void StopPlayingGreetings() override;

private:
    void raiseUpdate();
    void raiseAdd();
    void raiseRemove();
    int activeCallState() const;

    int m_lineId;
    int m_sessionId;
    SessionDetails m_SessionDetails;
    int m_state = Idle;
    QString m_transferTarget = "-1";
    QString m_conferenceTarget = "-1";
    QString m_calledKxz;
    std::shared_ptr<PhoneLineAppearance> m_lineAppearance;
    std::shared_ptr<OperationDetails::BaseOperationDetails> m_pendingOperation;
    int m_moveState = 0;
};
