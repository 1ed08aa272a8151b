// The defaults of the call, conference and login messages that differ from
// the plain -1 / false / empty rule, or that come from an enumeration's text.
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/LoginMessages.h"

#include <gtest/gtest.h>

#include <string>

using namespace Msg;

namespace {

// One row of the numeric table. The wide signed type takes ids, bools and enumeration values
// alike, and an unsigned 32-bit 4294967295 stays distinct from -1. Rows are brace-initialized, so
// a 64-bit unsigned field would not compile here without a cast.
struct SDefault {
    // Printed on failure, since all rows share one EXPECT line. The suffix "set" marks a row on
    // the presence of an optional, and "base" one on the member inherited from CBaseMessage.
    const char* what;
    long long actual;
    long long expected;
};

// Rows own their text as std::wstring, so a value taken from a temporary message outlives it, and
// the comparison looks at characters rather than pointer addresses.
struct STextDefault {
    const char* what;
    std::wstring actual;
    std::wstring expected;
};

// These are plain numbers, not lookups in the enumeration tables, so a default that moves to
// another value fails its row. Audio and participant are both 0 but belong to different
// enumerations, hence separate names.
constexpr long long kAudio = 0;        // media type "audio"
constexpr long long kIm = 4;           // media type "im"
// Neither 0 nor -1, so a conference type that was merely zeroed or left at the usual -1 fails its
// row.
constexpr long long kBasic = 1;        // conference type "basic"
constexpr long long kParticipant = 0;  // participation mode "participant"

} // namespace

// Nothing is assigned to any message here; the rows read what default construction leaves behind.
// Some messages are temporaries inside a row, which works because the row copies the value out.
TEST(CatalogueDefaults, SpecialDefaultsOfCallsConferencesAndLogin)
{
    // A const object without an initializer needs a class with its own default constructor or with
    // initializers for its members; otherwise this does not compile.
    const CCreateConferenceRequest createConference;
    // Its conferenceId is checked twice: Get() gives -1 while IsSet() is false. Value and presence
    // are separate, so both have to hold.
    const CCreateSessionRequest createSession;
    const CTransferSessionRequest transfer;
    const CIncomingConferenceEvent incomingConference;
    // Here mediaType is an optional, unset and -1, whereas the created event below holds a plain
    // field that starts as audio.
    const CSessionUpdatedEvent sessionUpdated;
    const CSessionCreatedEvent sessionCreated;
    const CIMSessionCreatedEvent imSession;
    // Both forceLogoff and userLogoff start as true, so a caller who wants either one off has to
    // clear it.
    const CLogoffRequest logoff;
    // The event declares a clientId that hides the inherited one. The plain name reaches the
    // event's own field, -1, and the qualified name the base's, 0. Code holding a CBaseMessage
    // reference sees the base field, and setting one leaves the other unchanged.
    const CCallStateActiveEvent callStateActive;
    const CSessionMediaUpdatedEvent mediaUpdated;
    const CMoveSessionToConferenceRequest moveToConference;

    // Bools convert to 0 or 1, so an expected true is compared as 1. Watch targetId, which has two
    // defaults: -1 in requests such as CreateSessionRequest and JoinSessionRequest, but -2 in
    // EndSessionRequest, EndConferenceRequest and CancelCheckTCDeviceRequest.
    const SDefault rows[] = {
        {"CreateConferenceRequest.targetId", createConference.targetId, -1},
        {"CreateConferenceRequest.lineAppearanceId", createConference.lineAppearanceId, 0},
        {"CreateConferenceRequest.mediaType", createConference.mediaType, kAudio},
        {"CreateSessionRequest.targetId", createSession.targetId, -1},
        {"CreateSessionRequest.mediaType", createSession.mediaType, kAudio},
        {"CreateSessionRequest.HoldReason", createSession.HoldReason, 0},
        {"CreateSessionRequest.observingUALineId", createSession.observingUALineId, -1},
        {"CreateSessionRequest.conferenceId", createSession.conferenceId.Get(), -1},
        {"CreateSessionRequest.conferenceId set", createSession.conferenceId.IsSet(), false},
        {"JoinSessionRequest.targetId", CJoinSessionRequest().targetId, -1},
        {"JoinSessionRequest.type", CJoinSessionRequest().type, kAudio},
        {"AcceptSessionRequest.type", CAcceptSessionRequest().type, kAudio},
        {"TransferSessionRequest.targetId", transfer.targetId, -1},
        {"TransferSessionRequest.displayTransferStatus", transfer.displayTransferStatus, true},
        {"TransferSessionRequest.transferTarget set", transfer.transferTarget.IsSet(), false},
        {"TransferSessionResponse.displayTransferStatus", CTransferSessionResponse().displayTransferStatus, true},
        {"EndSessionRequest.targetId", CEndSessionRequest().targetId, -2},
        {"ChangeSessionMediaCapabilitiesRequest.action", CChangeSessionMediaCapabilitiesRequest().action, -1},
        {"MoveSessionToConferenceRequest.targetId", moveToConference.targetId, -1},
        {"MoveSessionToConferenceRequest.displayConferenceStatus", moveToConference.displayConferenceStatus, true},
        {"CreateConferenceSessionRequest.targetId", CCreateConferenceSessionRequest().targetId, -1},
        {"EndConferenceRequest.targetId", CEndConferenceRequest().targetId, -2},
        {"CreateConferenceResponse.conferenceType", CCreateConferenceResponse().conferenceType, kBasic},
        {"IncomingConferenceEvent.conferenceType", incomingConference.conferenceType, kBasic},
        {"IncomingConferenceEvent.conferenceAdvancedType", incomingConference.conferenceAdvancedType, -1},
        {"IncomingConferenceEvent.conferenceParticipationMode", incomingConference.conferenceParticipationMode, kParticipant},
        {"IncomingConferenceEvent.mediaType", incomingConference.mediaType, kAudio},
        {"ConferenceResourcesAvailableEvent.conferenceType", CConferenceResourcesAvailableEvent().conferenceType, kBasic},
        {"SessionUpdatedEvent.mediaType", sessionUpdated.mediaType.Get(), -1},
        {"SessionUpdatedEvent.mediaType set", sessionUpdated.mediaType.IsSet(), false},
        {"SessionCreatedEvent.mediaType", sessionCreated.mediaType, kAudio},
        {"SessionCreatedEvent.outgoing", sessionCreated.outgoing, true},
        {"SessionCreatedEvent.CorrelatedSessionId", sessionCreated.CorrelatedSessionId, -1},
        {"IncomingSessionFailedEvent.mediaType", CIncomingSessionFailedEvent().mediaType, kAudio},
        {"TransferSessionStatusEvent.displayTransferStatus", CTransferSessionStatusEvent().displayTransferStatus, true},
        {"IMSessionCreatedEvent.mediaType", imSession.mediaType, kIm},
        {"IMSessionCreatedEvent.outgoing", imSession.outgoing, true},
        {"IMSessionCreatedEvent.missed", imSession.missed, false},
        {"OODReferCommandEvent.command", COODReferCommandEvent().command, -1},
        {"LogoffRequest.forceLogoff", logoff.forceLogoff, true},
        {"LogoffRequest.userLogoff", logoff.userLogoff, true},
        {"LogoffRequest.unregistered", logoff.unregistered, false},
        {"LogoffStartedEvent.userLogoff", CLogoffStartedEvent().userLogoff, true},
        {"RegistrationStateChangeEvent.ActiveID", CRegistrationStateChangeEvent().ActiveID, true},
        {"CheckTCDeviceRequest.targetId", CCheckTCDeviceRequest().targetId, -1},
        {"CancelCheckTCDeviceRequest.targetId", CCancelCheckTCDeviceRequest().targetId, -2},
        {"LoginStatusEvent.statusCode", CLoginStatusEvent().statusCode, 0},
        {"LoginStatusEvent.StatusCodeSpecified", CLoginStatusEvent().StatusCodeSpecified, false},
        // Events with a client id of their own keep the base's apart.
        {"CallStateActiveEvent.clientId", callStateActive.clientId, -1},
        {"CallStateActiveEvent base clientId", callStateActive.CBaseMessage::clientId, 0},
        {"SessionMediaUpdatedEvent.clientId", mediaUpdated.clientId, -1},
        {"SessionMediaUpdatedEvent.requestId", mediaUpdated.requestId, -1},
        {"SessionMediaUpdatedEvent base clientId", mediaUpdated.CBaseMessage::clientId, 0},
        {"LoginActivatedEvent.clientId", CLoginActivatedEvent().clientId, -1},
    };
    // EXPECT rather than ASSERT, so one wrong default does not hide the rows after it.
    for (const SDefault& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;

    // Three of these texts start as "0", so testing them for emptiness does not tell whether they
    // were given. The mediaType in the last row is a text field, unlike the numeric ones in the
    // table above, and so belongs here.
    const STextDefault texts[] = {
        {"CreateConferenceRequest.bridgeName", createConference.bridgeName.GetString(), L"0"},
        {"CreateConferenceRequest.phoneNumber", createConference.phoneNumber.GetString(), L"0"},
        {"CreateConferenceRequest.conferenceCode", createConference.conferenceCode.GetString(), L"0"},
        {"CreateConferenceSessionRequest.mediaType", CCreateConferenceSessionRequest().mediaType.GetString(), L""},
    };
    for (const STextDefault& row : texts)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}
