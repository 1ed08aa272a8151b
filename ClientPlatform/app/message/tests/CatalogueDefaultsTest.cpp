// The defaults that are no plain 0, -1, false or empty text: texts run through
// an enumeration's converter, text defaults, true flags, own fields named like
// base fields, the targets and categories that differ from their neighbours,
// and the field types that differ between like messages.
#include "message/ApplicationMessages.h"
#include "message/AudioMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/DriverPowerMemoryMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/PresenceMessages.h"
#include "message/SearchDebugLogMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

using namespace Msg;

// Local playback ids are signed with -1 for none, remote ones unsigned with 0.
static_assert(std::is_same<decltype(CStopMediaRequest::audioPlaybackId), Utils::COptional<int32_t>>::value, "");
static_assert(std::is_same<decltype(CStopRemoteMediaRequest::audioPlaybackId), Utils::COptional<uint32_t>>::value,
              "");
static_assert(std::is_same<decltype(CPlayRemoteMediaResponse::videoPlaybackId), Utils::COptional<uint32_t>>::value,
              "");
static_assert(std::is_same<decltype(CMsgModuleL3ToL2DisconnectEvent::ModuleID), uint8_t>::value, "");
static_assert(std::is_same<decltype(CVolumeUpdatedEvent::deviceType), Utils::CStringW>::value, "");

TEST(CatalogueDefaults, SpecialValues)
{
    const CMessageBoxRequest box;
    const CShutdownRequest shutdown;
    const CSignalingServiceStatusEvent service;
    const CSetVolumeRequest volume;
    const CFeatureStatusEvent featureStatus;
    const CAvailableServersListEmptyEvent noServers;
    const CDisplayBacklightStatusEvent backlight;
    const CGetPresenceRequest presence;
    const CPlayMediaRequest play;
    const CPlayRemoteMediaRequest playRemote;

    struct Row {
        const char* what;
        long long actual;
        long long expected;
    };
    const Row rows[] = {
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
    for (const Row& row : rows)
        EXPECT_EQ(row.actual, row.expected) << row.what;

    struct TextRow {
        const char* what;
        Utils::CStringW actual;
        const wchar_t* expected;
    };
    const TextRow texts[] = {
        {"set volume: requestor", volume.requestorName.Get(), L"phone"},
        {"set volume response: requestor", CSetVolumeResponse().requestorName.Get(), L"phone"},
        {"emergency calling: audio device", CEmergencyCallingEvent().audioDevice, L"speaker"},
        {"search contacts: directory type", CSearchContactsRequest().directoryType, L"all"},
        {"cancel search: directory type", CCancelSearchContactsRequest().directoryType, L"all"},
        {"search user: directory type", CSearchUserRequest().directoryType, L"all"},
    };
    for (const TextRow& row : texts)
        EXPECT_EQ(row.actual, row.expected) << row.what;
}
