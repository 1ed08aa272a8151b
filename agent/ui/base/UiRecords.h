#pragma once
// The records and enumerations that the UI signal hub carries from the
// control side to the UI managers. The hub passes them on unchanged; queued
// delivery copies them, so each is a registered meta-type
// (RegisterUiMetaTypes).
#include "core/base/StringW.h"
#include "core/data/AgentRecords.h"
#include "core/data/Enumerations.h"
#include "core/data/SessionRecords.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

// A presence as the windows show it; a call's record carries the presence of
// the local contact whose number matched.
struct PresenceInfo {
    int availability = -1; // -1: unknown
    QString note;
    QString userId;
    QString userName;
    QString extraText;
    bool extraFlag1 = false;
    bool extraFlag2 = false;

    bool operator==(const PresenceInfo& other) const;
    bool operator!=(const PresenceInfo& other) const { return !(*this == other); }
};

// The text of a presence state as the contact list and the main window show
// it ("Online", "Away", ...; "Unknown" for a state without one).
QString presenceStateToText(int availability);

// The state of a call as the windows show it (SessionDetails::callState).
enum CallState : int {
    kCallStateAlerting = 1, // a shared-control session in another state
    kCallStateRinging = 2,
    kCallStateInitiated = 3,
    kCallStateActive = 4,
    kCallStateDelivered = 5,
    kCallStateHeld = 6,
    kCallStateIdle = 7,
    kCallStateBridged = 8,
    kCallStateConferenceInitiated = 10,
    kCallStateConsultTransfer = 11,   // the answered consult call of a transfer
    kCallStateConsultConference = 12, // the answered consult call of a conference
    kCallStateWaitConsult = 13,       // held while its consult call is set up
    kCallStateServiceObserving = 14,
    kCallStateCoachingPending = 15,
};

// Pending session operations: the code the hub's screen-pop signal and the
// pending-operation status event carry. The screen pops treat 1, 3 and 7 as
// transfers, 2, 4, 5 and 8 as conferences; 6 has no screen pop.
enum SessionOperation : int {
    kSessionOperationNone = 0,
    kSessionOperationTransfer = 1,   // transfer initiated
    kSessionOperationConference = 2, // conference initiated
    kSessionOperationTransferComplete = 3,
    kSessionOperationConferenceComplete = 4,
    kSessionOperationNoHoldConference = 5,
    kSessionOperationOnResume = 6, // completes when the call is resumed
    kSessionOperationTransferConsultAnswered = 7,
    kSessionOperationConferenceConsultAnswered = 8,
};

// The common base of a call's and a conference's record.
class Session {
public:
    virtual ~Session() = default;
};

// The UI's record of one call session. The session state machine owns one
// and fills it from the core's call events; everyone else works on copies
// (the texts and lists are implicitly shared, so a copy is independent).
struct SessionDetails : public Session {
    // (-1, -1) builds a record that describes no call.
    explicit SessionDetails(int session = -1, int line = -1) : callId(session), lineId(line) {}

    int getSessionId() const { return callId; }
    bool isValid() const { return callId != -1; }
    bool isConference() const { return conferenceId != -1; }
    // A conference name, or "CONFERENCE" (in capitals) in the remote name.
    bool isConferenceCall() const;
    // The remote address before its "@"; the first remote address (cut the
    // same way) when that is empty or holds a ".". May be empty.
    QString getRemotePartyNumber() const;

    int callId;          // connection id; -1: no call
    QString displayName; // remote name, or the matching contact's names
    QString firstName;   // of the local contact whose number matched
    QString lastName;
    QString remoteName;    // as signalled, or the conference name
    QString remoteAddress; // as signalled
    QString initialNumber; // as the agent dialled it; after delivery the remote number
    QString initialRemoteName;
    QString spareText;
    QString kxzName;            // the called KXZ
    QString firstDisplayName;   // remembered at the first update of an outgoing call
    QString firstRemoteAddress; // remembered then too
    QString uuiInfo;            // user-to-user information, without its encoding
    QString collectedDigits;
    QString xkld;
    QString xkld2;
    QString inKxzTime;
    QString zuop;
    int callState = kCallStateIdle;
    int consultOperation = 0; // consult call of: 1 a transfer, 2 a conference; 3 moved to another server
    int sessionOperation = kSessionOperationNone;
    bool outgoing = false;
    int duration = 0;       // seconds
    uint32_t startTime = 0; // seconds since 1970 (UTC)
    bool remote = false;    // a bridged session of another device
    bool spareFlag = false;
    bool missed = false;
    int consultState = 0; // held for a consult call of: 1 a transfer, 2 a conference
    bool consultCall = false;
    QString reasonText;
    bool consultUpdated = false;
    bool waitingForConsult = false;
    bool consultHeld = false;
    bool pendingTransferCompletion = false;   // a screen-pop copy for a transfer
    bool pendingConferenceCompletion = false; // a screen-pop copy for a conference
    bool autoAnswer = false;
    QString operationText; // the number transferred or conferenced to
    bool consultCompleted = false;
    int conferenceId = -1; // -1: the session belongs to no conference
    QString conferenceName;
    bool inConference = false;
    QList<Utils::CStringW> workCodes; // without duplicates, in order of entry
    QList<CQeltoTramelFeature> tramelActions;
    QStringList tramelLabels;
    PresenceInfo presence;
    int requestId = -1; // number of the operation pending on this call
    bool muted = false;
    bool ignored = false; // the alerting call was denied
    bool privacyIdSet = false;
    bool sessionEnded = false;
    int lineId; // the call appearance
};

// The record of one conference: its participants as copies of their call
// records. The sessions manager keeps one per conference id.
struct ConferenceSessionDetails : public Session {
    explicit ConferenceSessionDetails(int conference);

    // A copy of details: first when it is the second participant and the
    // signaling is SIP (or it already belongs to a conference), else last.
    void addParticipant(const SessionDetails& details);
    // By session; -1 removes the last participant.
    void removeParticipant(int session);
    // The count the conference reports; a smaller count than known without a
    // pending drop makes the list untrustworthy and empties it.
    void setPartyCount(int count);
    void clearParticipants();
    // The conference's roster: a party that entered or changed replaces the
    // participant of its number (a call moved in, or an earlier report) or
    // is added last; one that left is removed by its number. Neither
    // offers the last participant for a drop.
    void enterRosterParticipant(const SessionDetails& party);
    void exitRosterParticipant(const QString& number);
    void setName(const QString& text) { name = text; }
    void setConferenceSession(int session) { conferenceSession = session; }

    int conferenceId;
    bool canDropLast = false; // the last participant may be dropped
    int conferenceSession = -1;
    QList<SessionDetails> participants;
    int32_t reserved = 0;
    uint32_t createdTime; // seconds since 1970
    QString name;
    bool participantsKnown = true;
    bool dropPending = false;
    int partyCount = 0;
};

// The agent's work state as the main window shows it.
enum AgentState : int {
    kAgentStateOffline = 0,
    kAgentStateReady = 1,
    kAgentStateBusy = 2,
    kAgentStateAux = 3,
    kAgentStateAuxPending = 4,
    kAgentStateAcw = 5,
    kAgentStateAcwPending = 6,
    kAgentStateDoNotDisturb = 7,
    kAgentStateDoNotDisturbPending = 8,
};
// The station's registration as the main window shows it.
enum UIStationState : int {
    kUIStationUnregistered = 0,
    kUIStationActive = 1,
    kUIStationIdle = 2,
    kUIStationRecovery = 3,
};
// The enumerations below are filled by the controllers and the UI managers
// that define their values; the hub only passes the codes on.
enum ConferenceErrorReason : int {};
enum AgentAllowRegisterType : int {};
enum MessageType : int {};
enum KORPLoginWindowType : int {};

// The service-observing session as the windows see it: state 0 none, 1
// requested (H.323, waiting for the lamp), 2 pending, 3 active; mode 0
// listen-only, 1 listen-talk, 2 coaching, -1 while an H.323 session is
// pending. The agent's statistics records and error codes are the core's
// (AgentRecords.h, Enumerations.h).
struct SOInfo {
    int state = 0;
    QString display;
    QString number;
    bool listenOnly = false;
    bool coaching = false;
    int mode = 0;
};
// The no-hold conference: state 0 none, 1 invoked by this client, 2 the
// server reports it pending; sessionId -1 for none.
struct NHCInfo {
    QString destination;
    int state = 0;
    int sessionId = -1;
    bool errorReported = false;
};

Q_DECLARE_METATYPE(SessionDetails)
Q_DECLARE_METATYPE(SessionOperation)
Q_DECLARE_METATYPE(AgentState)
Q_DECLARE_METATYPE(UIStationState)
Q_DECLARE_METATYPE(ConferenceErrorReason)
Q_DECLARE_METATYPE(AgentAllowRegisterType)
Q_DECLARE_METATYPE(MessageType)
Q_DECLARE_METATYPE(KORPLoginWindowType)
Q_DECLARE_METATYPE(CAgentQStatsInfo)
Q_DECLARE_METATYPE(CAgentKivmetrInfo)
Q_DECLARE_METATYPE(SOInfo)
Q_DECLARE_METATYPE(NHCInfo)
Q_DECLARE_METATYPE(PresenceInfo)

// Registers every type above under its name; the program's entry calls it
// before the hub is created.
void RegisterUiMetaTypes();
