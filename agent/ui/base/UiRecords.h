#pragma once
// The records and enumerations that the UI signal hub carries from the
// control side to the UI managers. The hub passes them on unchanged; queued
// delivery copies them, so each is a registered meta-type
// (RegisterUiMetaTypes).
#include "core/data/AgentRecords.h"
#include "core/data/Enumerations.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <cstdint>

// The UI's record of one call session.
struct SessionDetails {
    int callId = -1;
    int conferenceId = -1; // -1: the session belongs to no conference
    int requestId = -1;
    int consultOperation = 0;
    int callState = 0; // 13 waiting for the consult, 6 held, 4 active after a consult
    bool kxz = false;  // the call came through a KXZ
    bool pendingTransferCompletion = false;
    bool pendingConferenceCompletion = false;
    // The call's own bookkeeping, kept by its session state machine.
    int lineId = -1;            // line index of the call
    int sessionOperation = 0;   // SessionOperation pending on the call
    bool outgoing = false;      // placed by the agent
    int consultState = 0;       // held for a consult call of: 1 a transfer, 2 a conference
    bool waitingForConsult = false;
    bool consultHeld = false;   // held while it was an answered consult call
    bool inConference = false;  // added to a conference record
    QStringList workCodes;      // without duplicates, in order of entry
    QString displayName;
    QString remoteName;
    QString remoteAddress;
    uint32_t startTime = 0;     // seconds since 1970 (UTC)
    bool missed = false;        // the ended call was missed
    bool sessionEnded = false;
};

// Pending session operations: the code the hub's screen-pop signal and the
// pending-operation status event carry.
enum SessionOperation : int {
    kSessionOperationNone = 0,
    kSessionOperationTransfer = 1,
    kSessionOperationConference = 2,
};

// The enumerations below are filled by the state machines, the agent
// controller and the UI managers that define their values; the hub only
// passes the codes on.
enum AgentState : int {};
enum UIStationState : int {};
enum ConferenceErrorReason : int {};
enum AgentAllowRegisterType : int {};
enum MessageType : int {};

// The service-observing, no-hold conference and presence records get their
// fields with the managers that fill them. The agent's statistics records
// and error codes are the core's (AgentRecords.h, Enumerations.h).
struct SOInfo {};
struct NHCInfo {};
struct PresenceInfo {};

Q_DECLARE_METATYPE(SessionDetails)
Q_DECLARE_METATYPE(SessionOperation)
Q_DECLARE_METATYPE(AgentState)
Q_DECLARE_METATYPE(UIStationState)
Q_DECLARE_METATYPE(ConferenceErrorReason)
Q_DECLARE_METATYPE(AgentAllowRegisterType)
Q_DECLARE_METATYPE(MessageType)
Q_DECLARE_METATYPE(CAgentQStatsInfo)
Q_DECLARE_METATYPE(CAgentKivmetrInfo)
Q_DECLARE_METATYPE(SOInfo)
Q_DECLARE_METATYPE(NHCInfo)
Q_DECLARE_METATYPE(PresenceInfo)

// Registers every type above under its name; the program's entry calls it
// before the hub is created.
void RegisterUiMetaTypes();
