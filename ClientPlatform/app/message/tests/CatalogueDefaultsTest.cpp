// The defaults of the catalogue's messages that are no plain 0, -1, false or
// empty text: texts run through an enumeration's converter, text defaults,
// true flags, own fields named like base fields, the targets and categories
// that differ from their neighbours, and the field types that differ between
// like messages.
#include "message/ApplicationMessages.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/DriverPowerMemoryMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/PresenceMessages.h"
#include "message/SearchDebugLogMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

using namespace Msg;

namespace {

// One table row: a label for the failure text, the value read from a fresh message and the value
// it must have. Signed, unsigned and boolean fields all widen to long long, so true becomes 1 and
// -1 stays -1. An unsigned 32-bit field with all bits set would become 4294967295 and not pass as
// -1.
struct SDefault {
    const char* what;
    long long actual;
    long long expected;
};

// The text counterpart of SDefault. Both texts are owned strings, so a row may be filled from
// GetString on a temporary message: the characters are copied before that message is destroyed.
struct STextDefault {
    const char* what;
    std::wstring actual;
    std::wstring expected;
};

// The numbers expected once a default text has gone through its converter. They are written out
// here, so renumbering an enumeration makes the rows fail. Two of the four are 0 and look the same
// as a zeroed field; only kIm and kBasic show by themselves that a conversion took place.
constexpr long long kAudio = 0;        // media type "audio"
constexpr long long kIm = 4;           // media type "im"
constexpr long long kBasic = 1;        // conference type "basic"
constexpr long long kParticipant = 0;  // participation mode "participant"

} // namespace

// Local playback ids are signed with -1 for none, remote ones unsigned with 0.
static_assert(std::is_same<decltype(CStopMediaRequest::audioPlaybackId), Utils::COptional<int32_t>>::value, "");
// The test is on the exact type, so a change of signedness stops the build. It matters because the
// value for no playback is 0 here, while the local id uses -1, which an unsigned field cannot hold
// as such.
static_assert(std::is_same<decltype(CStopRemoteMediaRequest::audioPlaybackId), Utils::COptional<uint32_t>>::value,
              "");
// The video id of a remote playback follows the same unsigned rule as the audio id.
static_assert(std::is_same<decltype(CPlayRemoteMediaResponse::videoPlaybackId), Utils::COptional<uint32_t>>::value,
              "");
// A single unsigned byte, holding 0 to 255; widening the field would fail here even though its
// default stayed equal.
static_assert(std::is_same<decltype(CMsgModuleL3ToL2DisconnectEvent::ModuleID), uint8_t>::value, "");
// The device type is carried as text in this event, not as an enumeration number, so it must not
// be compared with a numeric constant.
static_assert(std::is_same<decltype(CVolumeUpdatedEvent::deviceType), Utils::CStringW>::value, "");

// Reads the defaults straight after construction, before anything has set a field. A row that
// fails means that a sender which leaves the field alone now sends something else.
TEST(CatalogueDefaults, SpecialDefaultsOfCallsConferencesAndLogin)
{
    // Messages that serve several rows are made once and are const, so no row can disturb the
    // next. The others are built as temporaries inside their row, where the number is copied out
    // at once.
    const CCreateConferenceRequest createConference;
    const CCreateSessionRequest createSession;
    const CTransferSessionRequest transfer;
    const CIncomingConferenceEvent incomingConference;
    // Here mediaType is optional, with -1 behind a clear flag, so an update can leave the media
    // type unstated. In CSessionCreatedEvent the field of the same name is plain and starts as
    // audio.
    const CSessionUpdatedEvent sessionUpdated;
    const CSessionCreatedEvent sessionCreated;
    // Starts with media type 4 where the ordinary session event starts with 0, and counts as
    // outgoing unless told otherwise.
    const CIMSessionCreatedEvent imSession;
    // Both forceLogoff and userLogoff start as true, so a request for a gentler logoff has to
    // clear them explicitly.
    const CLogoffRequest logoff;
    const CCallStateActiveEvent callStateActive;
    // Declares clientId and requestId of its own, both -1, next to a base clientId of 0. Setting
    // one clientId leaves the other as it was, so the row for the base field needs the qualified
    // name.
    const CSessionMediaUpdatedEvent mediaUpdated;
    const CMoveSessionToConferenceRequest moveToConference;

    // An optional field takes two rows, one for the stored value and one for the flag:
    // conferenceId gives -1 from Get while IsSet is false, so reading the value alone does not
    // tell whether it was set. Target ids need care too, as they do not share one default:
    // creating or joining a session starts with -1, while ending a session or conference starts
    // with -2.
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
    // EXPECT lets the loop run on after a mismatch, so one run lists every wrong default by its
    // label.
    for (const SDefault& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;

    // The first three defaults are the character 0 and not empty texts, so a test for emptiness
    // does not recognise an unfilled field. The last row shows a mediaType that is text and starts
    // empty, unlike the numeric mediaType of CCreateConferenceRequest.
    const STextDefault texts[] = {
        {"CreateConferenceRequest.bridgeName", createConference.bridgeName.GetString(), L"0"},
        {"CreateConferenceRequest.phoneNumber", createConference.phoneNumber.GetString(), L"0"},
        {"CreateConferenceRequest.conferenceCode", createConference.conferenceCode.GetString(), L"0"},
        {"CreateConferenceSessionRequest.mediaType", CCreateConferenceSessionRequest().mediaType.GetString(), L""},
    };
    for (const STextDefault& row : texts)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}

// Applies the same table method to message boxes, services, volume, media, presence, timers and
// voice mail. It adds rows where the request and the response of one operation differ.
TEST(CatalogueDefaults, SpecialValues)
{
    // Has two separate categories: the base's message category, 2, and boxCategory, which
    // describes the box and starts at 0. Its converted fields also show what a converter does with
    // a text it does not know: EnhancedCategory becomes -1, while the known texts give 0 or 1.
    const CMessageBoxRequest box;
    // A request sent with nothing filled in asks for both a forced logoff and a reboot. The
    // priority of 100 lies behind a clear flag, so it can be read but does not count as set.
    const CShutdownRequest shutdown;
    // The status starts as unavailable, yet primary and callStateActive start as true. A handler
    // has to look at the status itself and not infer it from these flags.
    const CSignalingServiceStatusEvent service;
    // Its requestor is checked in two tables: the clear flag among the numbers, the text phone
    // among the texts further down.
    const CSetVolumeRequest volume;
    const CFeatureStatusEvent featureStatus;
    // Its own targetId of -1 hides the base's -2. Code that holds the event through a base
    // reference reads -2, which is what the cast in its row reproduces.
    const CAvailableServersListEmptyEvent noServers;
    // Has the same split for clientId, -1 in the event and 0 in the base. Its enabled flag starts
    // as true, whereas the request that sets the backlight starts with false, so a sender must set
    // it to switch the light on.
    const CDisplayBacklightStatusEvent backlight;
    // Subscribes by default; a sender that wants no subscription has to clear the flag. No expiry
    // is set, and -1 is the value behind the clear flag.
    const CGetPresenceRequest presence;
    // Audio is on and video off from the start, so playing video takes an explicit flag.
    const CPlayMediaRequest play;
    const CPlayRemoteMediaRequest playRemote;

    // Several rows guard values that look like slips but must stay. Getting media capabilities
    // uses category 22 and setting them 14; the voice-mail settings request uses 17 and its
    // response 42, while both MLS string messages use 41. The text stopped converts to 1, not 0.
    // The primary flag for message waiting is true in the event and false in the status response,
    // and cancelling a feature invocation keeps target -1 while registering a feature uses -2.
    const SDefault rows[] = {
        {"message box: message category", box.category, 2},
        {"message box: own box category from \"local\"", box.boxCategory, 0},
        {"message box: type from \"ok\"", box.type, 0},
        {"message box: enhanced category from an unknown text", box.EnhancedCategory, -1},
        {"message box: alignment from \"alignCenter\"", box.textAlignment, 1},
        {"message box: priority", box.priority.Get(), 5},
        {"message box: priority flag", box.priority.IsSet(), false},
        {"shutdown: priority", shutdown.priority.Get(), 100},
        {"shutdown: priority flag", shutdown.priority.IsSet(), false},
        {"shutdown: forceLogoff", shutdown.forceLogoff, true},
        {"shutdown: reboot", shutdown.reboot, true},
        {"shutdown started: reboot", CShutdownStartedEvent().reboot, true},
        {"service status: status from \"unavailable\"", service.status, 0},
        {"service status: primary", service.primary, true},
        {"service status: ZTLCapable", service.ZTLCapable, true},
        {"service status: failover", service.failover, false},
        {"service status: callStateActive", service.callStateActive, true},
        {"service status: ActiveSMId", service.ActiveSMId, -1},
        {"service status response: callStateActive", CSignalingServiceStatusResponse().callStateActive, true},
        {"set volume: requestor flag", volume.requestorName.IsSet(), false},
        {"feature status: status from \"FEATUREIDLE\"", featureStatus.status, 0},
        {"feature status: location", featureStatus.location.Get(), -1},
        {"feature invocation: target", CFeatureInvocationRequest().targetId, -1},
        {"cancel feature invocation: target", CCancelFeatureInvocationRequest().targetId, -1},
        {"deactivation: target", CKivmetrDeactivationRequest().targetId, -1},
        {"feature action: target", CFeatureActionRequest().targetId, -1},
        {"register feature: target", CRegisterFeatureRequest().targetId, -2},
        {"no servers: own target", noServers.targetId, -1},
        {"no servers: base target", static_cast<const CBaseMessage&>(noServers).targetId, -2},
        {"backlight status: own client id", backlight.clientId, -1},
        {"backlight status: base client id", static_cast<const CBaseMessage&>(backlight).clientId, 0},
        {"backlight status: enabled", backlight.enabled, true},
        {"set backlight: enabled", CSetDisplayBacklightRequest().enabled, false},
        {"play tone: repeat", CPlayToneRequest().repeat, 1},
        {"play media: audio", play.audio, true},
        {"play media: video", play.video, false},
        {"play remote media: audio", playRemote.audio, true},
        {"play remote media: session", playRemote.sessionId, 0},
        {"stop media: playback id", CStopMediaRequest().audioPlaybackId.Get(), -1},
        {"stop remote media: playback id", CStopRemoteMediaRequest().audioPlaybackId.Get(), 0},
        {"signal capabilities monitor: video", CStartSignalCapabilitiesMonitorRequest().videoEnabled, true},
        {"signal capabilities monitor: audio", CStartSignalCapabilitiesMonitorRequest().audioEnabled, false},
        {"get media capabilities: category", CGetMediaCapabilitiesRequest().category, 22},
        {"media capabilities response: category", CGetMediaCapabilitiesResponse().category, 22},
        {"set media capabilities: category", CSetMediaCapabilitiesRequest().category, 14},
        {"delete favorite: updateRequested", CDeleteFavoriteRequest().updateRequested, true},
        {"get presence: subscribe", presence.subscribe, true},
        {"get presence: expires", presence.expires.Get(), -1},
        {"get presence: expires flag", presence.expires.IsSet(), false},
        {"presence availability: automatic", CSetPresenceAvailabilityRequest().automatic, true},
        {"cache timer: state from \"stopped\"", CQPRCacheTimerEvent().TimerState, 1},
        {"cache timer: enableSoftkey", CQPRCacheTimerEvent().enableSoftkey, true},
        {"credential prompt: registered", CShowExchangeCredPromptEvent().registered, true},
        {"message waiting event: primary", CMessageWaitingIndicationEvent().primaryMessageWaitingAddress, true},
        {"message waiting status: primary", CMessageWaitingIndicationStatusResponse().IsPrimaryMWIaddress, false},
        {"voice-mail settings request: category", CVMMSetSettingsRequest().category, 17},
        {"voice-mail settings response: category", CVMMSetSettingsResponse().category, 42},
        {"MLS string request: category", CMLSStringRequest().category, 41},
        {"MLS string response: category", CMLSStringResponse().category, 41},
        {"send log message: addTimeStamp", CSendLogMessageRequest().addTimeStamp, true},
    };
    for (const SDefault& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;

    // Holds the actual text by value, because several rows read it from a temporary message that
    // is gone once the row is built. The expected side can remain a pointer, since string literals
    // live as long as the program.
    struct TextRow {
        const char* what;
        Utils::CStringW actual;
        const wchar_t* expected;
    };
    // Searching contacts, cancelling that search and searching users all start with the directory
    // type all. The requestor rows read a text whose flag is clear in the request, so Get must
    // return the default without the flag.
    const TextRow texts[] = {
        {"set volume: requestor", volume.requestorName.Get(), L"phone"},
        {"set volume response: requestor", CSetVolumeResponse().requestorName.Get(), L"phone"},
        {"emergency calling: audio device", CEmergencyCallingEvent().audioDevice, L"speaker"},
        {"search contacts: directory type", CSearchContactsRequest().directoryType, L"all"},
        {"cancel search: directory type", CCancelSearchContactsRequest().directoryType, L"all"},
        {"search user: directory type", CSearchUserRequest().directoryType, L"all"},
    };
    // Goes on after a mismatch like the loops above, so all wrong texts appear in one run.
    for (const TextRow& row : texts)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}
