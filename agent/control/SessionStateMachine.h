#pragma once
// CSessionStateMachine: one call session of the station on the application
// side. The sessions manager creates it for a connection id and owns it; the
// extension controller registers it as a listener of the station's events.
// It keeps the call's SessionDetails record, announces every change through
// the UI signal hub and publishes the call's state to the core. Used under
// the extension controller's lock only; the greeting delay runs on a thread
// of its own.
#include "agent/control/ControlComponents.h"
#include "agent/control/ExtensionEventListener.h"
#include "agent/control/PhoneLineAppearance.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Values the sessions compare settings and log levels with.
namespace SessionValues {
constexpr int kLogError = 3;
constexpr int kMyComputerMode = 1;
constexpr int kDeskPhoneMode = 2;
constexpr int kH323Signaling = 1;
constexpr int kSipSignaling = 2;
} // namespace SessionValues

class CSessionStateMachine : public CBaseExtensionEventListener, public ISessionStateMachine {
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
    SessionDetails& mutableSessionDetails() { return m_SessionDetails; }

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
    void setSessionToHoldAfterConsultFailed() override;
    // Sets the call state after a consult step: consult operation 0, no
    // longer waiting; announced.
    void updateSessionAfterConsult(int callState) override;
    void clearWaitConsult();
    void markServerChanged();
    void resetConsultOperation();
    void setInConference();
    void addWorkCode(const QString& code);
    void setLineAppearance(std::shared_ptr<PhoneLineAppearance> lineAppearance);
    std::shared_ptr<PhoneLineAppearance> getLineAppearance() const { return m_lineAppearance; }

    // The station's call events; each acts only on this session's own
    // connection id.
    void CallInitiated(const Msg::CSessionCreatedEvent& event) override;
    void IncomingCall(const Msg::CIncomingSessionEvent& event) override;
    void CallDelivered(const Msg::CDeliveredEvent& event) override;
    void CallEstablished(const Msg::CEstablishedEvent& event) override;
    void CallUpdated(const Msg::CSessionUpdatedEvent& event) override;
    void CallEnded(const Msg::CSessionEndedEvent& event) override;
    void CallHeld(const Msg::CHeldEvent& event) override;
    void CallUnheld(const Msg::CUnheldEvent& event) override;
    void ConferenceEnded(const Msg::CConferenceEndedEvent& event) override;
    void SessionMovedToConference(const Msg::CMoveSessionToConferenceResponse& response) override;
    void MuteStateChanged(const Msg::CMuteStateEvent& event) override;
    // After the sessions manager handed the text to the line displays.
    void PhoneDisplayChanged(const Msg::CPhoneDisplayEvent& event) override;
    void SessionDenied(const Msg::CSessionDeniedEvent& event) override;

    // The user-to-user data of the call (SIP only): uuiData may be null.
    void setAdditionalCallInfo(const QString& uuiInfo, const QString& rawUuiInfo, const QString& collectedDigits,
                               const CUserToUserInformation* uuiData);
    // The last digits of the number that make an extension: the smallest
    // length of setting 323 (5 when it names none).
    static QString lastExtensionDigits(const QString& number);

    // The call ended (also when the calls are cleared): idle, ended, removed
    // from the windows.
    void CallEnd(bool missed);
    // Held or resumed without an event (a whole conference).
    using CBaseExtensionEventListener::CallHeld;
    using CBaseExtensionEventListener::CallUnheld;
    void CallHeld();
    void CallUnheld();
    // The call data of the core's call-session list.
    void applySessionInfo(const QString& name, const QString& address, int connectionState, uint32_t startTime,
                          bool isNew);
    // Forgets the call's data: a record of this session and line only.
    void clearSession();

    // Plays the call's greeting into the call and to the agent.
    void StartPlayingGreetings();
    void StopPlayingGreetings() override;
    // The id of the greeting's local play-back; 0 while none plays.
    int greetingPlayId() const { return m_greetingPlayId; }

private:
    // Sends the call's state to the core's other parts (type 289).
    void publishSessionInfo();
    void updateDisplayName();
    void setNameFromLocalContact();
    // The answered consult call of a transfer or a conference.
    void checkConsultTargets();
    void startGreetingOnAnswer(int previousState);
    // With m_mutex held.
    void playGreetingLocked();
    // Ends the delay thread without letting it start the greeting; true when
    // it was still waiting.
    bool stopGreetingThread();
    bool ownEvent(const char* text, int connectionId) const;
    // The part that created and incoming calls share.
    template <class Event>
    void callDetailsArrived(const Event& event);
    void raiseUpdate();
    void raiseAdd();
    void raiseRemove();
    int activeCallState() const;

    QString m_greetingFilePath;
    // The delay thread; its wait ends early when a stop cancels it.
    std::unique_ptr<std::thread> m_pGreetingThread;
    // Guards the greeting thread's state and the greeting start.
    std::mutex m_mutex;
    std::condition_variable m_greetingWake;
    bool m_greetingCancelled = false;
    bool m_greetingThreadDone = false;
    int m_lineId;
    int m_sessionId;
    SessionDetails m_SessionDetails;
    int m_state = Idle;
    QString m_transferTarget = "-1";
    QString m_conferenceTarget = "-1";
    QString m_calledKxz;
    int m_greetingPlayId = 0;
    std::shared_ptr<PhoneLineAppearance> m_lineAppearance;
    std::shared_ptr<OperationDetails::BaseOperationDetails> m_pendingOperation;
    int m_moveState = 0;
};
