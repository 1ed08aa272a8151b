// The required-element checks of the requests: a document that lacks one of
// the names a request requires fails the validating read with code 2 and
// that name; one that lacks any other element passes; nested records report
// their own missing names with the path of the element entered.
#include "core/xml/Markup.h"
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
#include "message/InstantMessageMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageFactory.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/PresenceMessages.h"
#include "message/SearchDebugLogMessages.h"
#include "message/SettingsMessages.h"
#include "message/UserProfileMessages.h"
#include "message/VideoMessages.h"
#include "message/tests/MessageXmlTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using MessageXmlTesting::WithoutElementAfter;
using MessageXmlTesting::WithoutRootChild;

namespace {

struct SRequired {
    std::shared_ptr<Msg::CBaseMessage> filled;
    std::vector<std::wstring> names;
};

template <class M>
std::shared_ptr<Msg::CBaseMessage> Required()
{
    return std::make_shared<M>(MessageXmlTesting::Filled<M>());
}

struct SReadResult {
    bool ok;
    int code;
    std::wstring text;
    std::vector<std::wstring> errorPath;
};

SReadResult ValidatingRead(int typeId, const std::wstring& document)
{
    std::unique_ptr<Msg::CBaseMessage> message(CMessageFactory::Create(typeId));
    Utils::CSerializationError error;
    SReadResult result{message->Deserialize(Utils::CStringW(document.c_str()), error), error.code,
                       error.text.GetString(), {}};
    for (unsigned i = 0; i < error.errorPath.GetCount(); ++i)
        result.errorPath.emplace_back(error.errorPath.GetAt(static_cast<int>(i))->GetString());
    return result;
}

std::vector<std::wstring> RootChildTags(const std::wstring& document)
{
    XML::CMarkup markup;
    markup.SetDoc(document.c_str());
    markup.FindElem();
    markup.IntoElem();
    std::vector<std::wstring> tags;
    while (markup.FindElem())
        tags.emplace_back(markup.GetTagName().GetString());
    return tags;
}

std::wstring WithoutAll(std::wstring document, const std::wstring& tag)
{
    for (std::wstring less = WithoutRootChild(document, tag); less != document; less = WithoutRootChild(document, tag))
        document = less;
    return document;
}

const SRequired kRequired[] = {
    {Required<Msg::CCreateSessionRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetSessionListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CChangeSessionMediaCapabilitiesRequest>(), {L"clientId", L"requestId", L"connectionId"}},
    {Required<Msg::CSessionMediaActionRequest>(), {L"clientId", L"requestId", L"connectionId"}},
    {Required<Msg::CJoinSessionRequest>(), {L"clientId", L"requestId", L"connectionId"}},
    {Required<Msg::CEndSessionRequest>(), {L"clientId", L"requestId", L"connectionId"}},
    {Required<Msg::CClearLineAppearanceRequest>(), {L"clientId", L"requestId", L"preservedSession"}},
    {Required<Msg::CTransferSessionRequest>(), {L"clientId", L"requestId", L"connectionId"}},
    {Required<Msg::CHoldSessionRequest>(), {L"clientId", L"requestId", L"connectionId"}},
    {Required<Msg::CUnholdSessionRequest>(), {L"clientId", L"requestId", L"connectionId"}},
    {Required<Msg::CAcceptSessionRequest>(), {L"clientId", L"requestId", L"connectionId"}},
    {Required<Msg::CDenySessionRequest>(), {L"clientId", L"requestId", L"connectionId", L"denialCode"}},
    {Required<Msg::CGetAttributesShownRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CCallAppearanceInfoRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSendInfoMessageRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CCallSessionInfoListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CShowTextInputIconRequest>(), {L"showIcon"}},
    {Required<Msg::CGetConferenceResourceListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CCreateConferenceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CEndConferenceRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CAcceptConferenceRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CConferenceHoldRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CConferenceResumeRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CSplitConferenceRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CMergeConferenceRequest>(), {L"clientId", L"requestId", L"originConferenceId", L"targetConferenceId"}},
    {Required<Msg::CTransferConferenceRequest>(), {L"clientId", L"requestId", L"originConferenceId", L"targetConferenceId"}},
    {Required<Msg::CChangeConferenceAttributeRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CMoveSessionToConferenceRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CAddParticipantRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CDropParticipantRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CMuteParticipantRequest>(), {L"clientId", L"requestId", L"conferenceId", L"muteState"}},
    {Required<Msg::CHoldParticipantRequest>(), {L"clientId", L"requestId", L"conferenceId", L"holdState"}},
    {Required<Msg::CMoveParticipantRequest>(), {L"clientId", L"requestId", L"originConferenceId", L"targetConferenceId"}},
    {Required<Msg::CGetParticipantListRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CPromoteParticipantRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CDemoteModeratorRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CConferenceTypeAvailabilityRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CRenameParticipantRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CRenameConferenceRequest>(), {L"clientId", L"requestId", L"conferenceId"}},
    {Required<Msg::CMuteConferenceRequest>(), {L"clientId", L"requestId", L"conferenceId", L"muteState"}},
    {Required<Msg::CSecureConferenceRequest>(), {L"clientId", L"requestId", L"conferenceId", L"state"}},
    {Required<Msg::CCreateConferenceSessionRequest>(), {L"clientId", L"requestId", L"sourceSessionId"}},
    {Required<Msg::CRegisterMediaCapabilitiesRequest>(), {L"clientId", L"requestId", L"forceAll", L"multiStreamPayload"}},
    {Required<Msg::CSetMediaCapabilitiesRequest>(), {L"clientId", L"requestId", L"prompting"}},
    {Required<Msg::CGetMediaCapabilitiesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CCreateMediaSessionRequest>(), {L"clientId", L"requestId", L"connectionId", L"sessionId"}},
    {Required<Msg::CMediaControlRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CStartMediaSessionRequest>(), {L"clientId", L"requestId", L"connectionId", L"sessionId"}},
    {Required<Msg::CUpdateMediaSessionRequest>(), {L"clientId", L"requestId", L"connectionId", L"sessionId"}},
    {Required<Msg::CStopMediaSessionRequest>(), {L"clientId", L"requestId", L"connectionId", L"sessionId"}},
    {Required<Msg::CTerminateMediaSessionRequest>(), {L"clientId", L"requestId", L"connectionId", L"sessionId"}},
    {Required<Msg::CStartMediaRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSendVideoKeyFrameRequest>(), {L"clientId", L"requestId", L"connectionId", L"sessionId"}},
    {Required<Msg::CRequestSendVideoKeyFrameRequest>(), {L"clientId", L"requestId", L"connectionId", L"sessionId"}},
    {Required<Msg::CGetMuteStateRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CPlayMediaRequest>(), {L"clientId", L"requestId", L"video"}},
    {Required<Msg::CStopMediaRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CPlayRemoteMediaRequest>(), {L"clientId", L"requestId", L"sessionId", L"video"}},
    {Required<Msg::CStopRemoteMediaRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetRemoteAdaptorMetricsRequest>(), {L"clientId", L"requestId", L"connectionId", L"sessionId"}},
    {Required<Msg::CStartMetricMonitorRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CMuteMediaRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CUnMuteMediaRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetQosInfoRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CPerformVideoFastUpdateRequest>(), {L"clientId", L"requestId", L"sessionId"}},
    {Required<Msg::CSendVideoFastUpdateRequest>(), {L"clientId", L"requestId", L"connectionId", L"sessionId"}},
    {Required<Msg::CPlayToneRequest>(), {L"clientId", L"requestId", L"audio", L"video"}},
    {Required<Msg::CPlayAlertRequest>(), {L"clientId", L"requestId", L"alertValue", L"audio", L"video", L"continuous"}},
    {Required<Msg::CEndMetricMonitorRequest>(), {L"clientId", L"requestId", L"continuous"}},
    {Required<Msg::CStartSignalCapabilitiesMonitorRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CEndSignalCapabilitiesMonitorRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetVideoWindowRequest>(), {L"clientId", L"requestId", L"localWindow", L"remoteWindow"}},
    {Required<Msg::CGetVideoCameraInfoRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetCameraAcquireModeRequest>(), {L"clientId", L"requestId", L"acquireCamera"}},
    {Required<Msg::CSetMediaStateRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetVolumeRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetVolumeRequest>(), {L"clientId", L"requestId", L"volume"}},
    {Required<Msg::CMuteRingerRequest>(), {L"clientId", L"requestId", L"mute"}},
    {Required<Msg::CGetAudioDevicesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetAudioDevicesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetDefaultAudioDeviceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetAudioOperationalModesRequest>(), {L"clientId", L"requestId", L"handsfreeMode", L"headsetMode"}},
    {Required<Msg::CStartAudioMonitorRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CEndAudioMonitorRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CStartMonitorMicrophoneLevelRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CEndMonitorMicrophoneLevelRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CStartReceiveClarityTestRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CStartPlaybackTestRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CEndPlaybackTestRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CStartBackgroundNoiseTestRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CEndBackgroundNoiseTestRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CAudioTuningWizardCompletedRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetAudioDestinationRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetAlertTableIndexRequest>(), {L"clientId", L"requestId", L"alertTableIndex"}},
    {Required<Msg::CSetDefaultAlertRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CMessageWaitingIndicationStatusRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetFeatureListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CFeatureInvocationRequest>(), {L"clientId", L"requestId", L"feature"}},
    {Required<Msg::CCancelFeatureInvocationRequest>(), {L"clientId", L"requestId", L"feature"}},
    {Required<Msg::CPhoneDisplayRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CRegisterFeatureRequest>(), {L"clientId", L"requestId", L"feature", L"local"}},
    {Required<Msg::CUnregisterFeatureRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CFeatureActionRequest>(), {L"clientId", L"requestId", L"feature"}},
    {Required<Msg::CThrowCustomEventRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetMessageWaitingIndicationRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CVMMLoginRequest>(), {L"clientId", L"requestId", L"profileId"}},
    {Required<Msg::CVMMLogoffRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CVMMMessageListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CVMMDeleteMessageRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CVMMMessageFileRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CVMMMessageSetFlagRequest>(), {L"clientId", L"requestId", L"value"}},
    {Required<Msg::CSetConferenceSettingsRequest>(), {}},
    {Required<Msg::CStopIncomingCallRingingSoundRequest>(), {}},
    {Required<Msg::CPlayWaveFileRequest>(), {}},
    {Required<Msg::CKivmetrDeactivationRequest>(), {}},
    {Required<Msg::CVMMSetSettingsRequest>(), {}},
    // Device and user interface.
    {Required<Msg::CRegisterApplicationRequest>(), {L"requestId"}},
    {Required<Msg::CUnregisterApplicationRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CStartMessageRecordingRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CStopMessageRecordingRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CStartupRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CApplyDialingRulesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetHelperAppsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CShowHelperAppRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::COpenUrlRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CRefreshResourceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CMessageBoxRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetDisplayBacklightRequest>(), {L"clientId", L"requestId", L"enabled"}},
    {Required<Msg::CShutdownRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetAllowedShutdownPriorityRequest>(), {}},
    {Required<Msg::CUpgradeRequest>(), {}},
    {Required<Msg::CPushStateRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSignalingServiceStatusRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CPMShowScreenRequest>(), {L"clientId", L"requestId", L"titleID", L"promptID", L"applicationID"}},
    {Required<Msg::CForceControllerSearchRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CNormalizeNumberRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetPhoneHookModeRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CRegisterButtonRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CUnregisterButtonRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetButtonTextRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetButtonTextRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CPressButtonRequest>(), {L"clientId", L"requestId", L"localGenerated"}},
    {Required<Msg::CLoadPageRequest>(), {L"clientId", L"requestId", L"operationId", L"UseProxy", L"WebServerResponseCode"}},
    {Required<Msg::CCancelPageRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CMLSStringRequest>(), {L"clientId", L"requestId", L"mlsStringId"}},
    // Presence.
    {Required<Msg::CSetLocalUserPresenceRequest>(), {L"clientId", L"requestId", L"presence"}},
    {Required<Msg::CGetPresenceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetPresenceListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CChangePresenceStatusRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CPresenceAuthorizationRequest>(), {L"clientId", L"requestId", L"watchers", L"accept"}},
    {Required<Msg::CGetPendingWatchersListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetXMPPIdRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetPresenceNoteRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetPresenceAvailabilityRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetACLListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CAddACLEntryRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CUpdateACLEntryRequest>(), {L"clientId", L"requestId", L"acl"}},
    {Required<Msg::CRemoveACLEntryRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetUserPresentityRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CPublishUserPresenceRequest>(), {L"clientId", L"requestId", L"person"}},
    {Required<Msg::CSubscribeForIndividualPresenceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSubscribePresenceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CUnsubscribePresenceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSubscribeForIMIdentityRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CUnsubscribeForIMIdentityRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetCurrentLocalUserPresenceRequest>(), {L"clientId", L"requestId"}},
    // Instant messages.
    {Required<Msg::CSendIMMessageRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetInstantMessageContactsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CAddInstantMessageContactRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CRemoveInstantMessageContactRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CCreateInstantMessageSessionRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CEndInstantMessageSessionRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSendInstantMessageRequest>(), {L"clientId", L"requestId", L"message"}},
    {Required<Msg::CSetInstantMessageSessionStateRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CHandleIMUserReplyRequest>(), {L"clientId", L"requestId", L"ContactId"}},
    {Required<Msg::CSetInstantMessagePasswordRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CAddInstantMessageParticipantsRequest>(), {L"clientId", L"requestId"}},
    // User, settings and application.
    {Required<Msg::CGetLdapAttributeListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetDialableAttributesRequest>(), {L"clientId", L"requestId", L"data"}},
    {Required<Msg::CGetDialableAttributesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetAttributesShownRequest>(), {L"clientId", L"requestId", L"data"}},
    {Required<Msg::CVersionInformationRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CRestartRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetEndpointInfoRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetDebugLogRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetLogMonitoringRequest>(), {L"clientId", L"requestId", L"enabled"}},
    {Required<Msg::CClearApplicationDataRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetSearchDirectoryListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetSearchDirectoryRequest>(), {L"clientId", L"requestId", L"id"}},
    {Required<Msg::CAddSearchDirectoryRequest>(), {L"clientId", L"requestId", L"searchDir"}},
    {Required<Msg::CChangeSearchDirectoryRequest>(), {L"clientId", L"requestId", L"searchDir"}},
    {Required<Msg::CDeleteSearchDirectoryRequest>(), {L"clientId", L"requestId", L"id"}},
    {Required<Msg::CSetDialingRulesRequest>(), {L"clientId", L"requestId", L"dialingRules"}},
    {Required<Msg::CGetQOSSettingsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CCreateUserProfileRequest>(), {L"clientId", L"requestId", L"userProfile"}},
    {Required<Msg::CDeleteUserProfileRequest>(), {L"clientId", L"requestId", L"profileId"}},
    {Required<Msg::CSetProfileInformationRequest>(), {L"clientId", L"requestId", L"data"}},
    {Required<Msg::CGetProfileInformationRequest>(), {L"clientId", L"requestId", L"profileId"}},
    {Required<Msg::CSetCurrentProfileRequest>(), {L"clientId", L"requestId", L"profileId"}},
    {Required<Msg::CGetProfileListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CResetQOSParametersRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetAccessControlSettingsRequest>(), {L"clientId", L"requestId", L"data"}},
    {Required<Msg::CGetAccessControlSettingsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetIMSettingsRequest>(), {L"clientId", L"requestId", L"data"}},
    {Required<Msg::CGetIMSettingsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetClientDataRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CRemoteDataDownloadRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetSoftphoneSettingsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CDownloadConfigFileRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetNetworkAdapterListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetPermissionLevelRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetSettingsRequest>(), {L"clientId", L"requestId", L"data"}},
    {Required<Msg::CGetSettingsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CResetSettingsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetApplicationDisplayNameRequest>(), {}},
    {Required<Msg::CTelephonySetSettingsRequest>(), {}},
    {Required<Msg::CVyrnPortalLoginRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CVyrnPortalLogoutRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetVyrnPortalListsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetAllUserModesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CUpdateUserModeRequest>(), {L"clientId", L"requestId", L"userMode"}},
    {Required<Msg::CActivateUserModeRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetOutgoingCallSettingsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetRingPhonesSettingsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetCallBlockSettingsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetAllUserAddressesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CAddUserAddressRequest>(), {L"clientId", L"requestId", L"userAddress"}},
    {Required<Msg::CUpdateUserAddressRequest>(), {L"clientId", L"requestId", L"userAddress"}},
    {Required<Msg::CRemoveUserAddressRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CAddUserAddressToDeviceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CAddDeviceForUserModeRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CConfigureDeviceForUserModeRequest>(), {L"clientId", L"requestId"}},
    // Contacts and search.
    {Required<Msg::CSearchRequest>(), {L"clientId", L"requestId", L"limit"}},
    {Required<Msg::CGetContactListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetContactRequest>(), {L"clientId", L"requestId", L"id"}},
    {Required<Msg::CAddContactRequest>(), {L"clientId", L"requestId", L"contact"}},
    {Required<Msg::CChangeContactRequest>(), {L"clientId", L"requestId", L"contact"}},
    {Required<Msg::CDeleteContactRequest>(), {L"clientId", L"requestId", L"id"}},
    {Required<Msg::CDeleteAllContactsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetGroupListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSearchContactsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CCancelSearchContactsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSearchUserRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetContactDataRulesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CContactListRequest>(), {}},
    {Required<Msg::CFetchContactDetailsRequest>(), {L"clientId", L"requestId"}},
    // History, calendar, one-touch buttons, favorites, labels and pop-ups.
    {Required<Msg::CGetCallHistoryEntriesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetHistoryNotesRequest>(), {L"clientId", L"requestId", L"callHistoryId"}},
    {Required<Msg::CSaveHistoryNotesRequest>(), {L"clientId", L"requestId", L"callHistoryId"}},
    {Required<Msg::CDeleteCallHistoryEntriesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CClearPhoneHistoryRequest>(), {L"clientId", L"requestId", L"callHistory"}},
    {Required<Msg::CGetIMHistoryRequest>(), {L"clientId", L"requestId", L"date", L"size"}},
    {Required<Msg::CGetCalendarEventsRequest>(), {L"clientId", L"requestId", L"count"}},
    {Required<Msg::CGetOneTouchButtonListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CSetOneTouchButtonListRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetOneTouchButtonRequest>(), {L"clientId", L"requestId", L"buttonId"}},
    {Required<Msg::CAddOneTouchButtonRequest>(), {L"clientId", L"requestId", L"oneTouchButton"}},
    {Required<Msg::CChangeOneTouchButtonRequest>(), {L"clientId", L"requestId", L"oneTouchButton"}},
    {Required<Msg::CAddFavoriteRequest>(), {L"data", L"position"}},
    {Required<Msg::CDeleteFavoriteRequest>(), {}},
    {Required<Msg::CUpdateFavoritesRequest>(), {}},
    {Required<Msg::CUpdateLabelRequest>(), {L"clientId", L"requestId", L"buttonId"}},
    {Required<Msg::CRestoreDefaultLabelsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CDismissAppointmentRequest>(), {L"clientId", L"requestId", L"dismissAllPopUp"}},
    {Required<Msg::CSnoozeAppointmentRequest>(), {L"clientId", L"requestId", L"snoozeAllPopUp"}},
    {Required<Msg::CShowAppointmentPopUpRequest>(), {L"clientId", L"requestId", L"Index", L"ConcurrentAppointment", L"EnableReminderTone"}},
    // Login, network and certificates.
    {Required<Msg::CLoginRequest>(), {L"clientId", L"requestId", L"profileId"}},
    {Required<Msg::CCheckTCDeviceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CCancelCheckTCDeviceRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CLoginStatusRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CLogoffRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CCancelSignalingLinkRecoveryRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CNetworkPingRequest>(), {L"numAttempts"}},
    {Required<Msg::CDot1xCredentialsRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CActivateLoginRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CLoginCompleteRequest>(), {L"returnCode", L"fatalError"}},
    {Required<Msg::CSMRedirectRequest>(), {L"returnCode"}},
    {Required<Msg::CSMSubscribeRedirectRequest>(), {L"returnCode"}},
    {Required<Msg::CUnregistrationCompleteRequest>(), {L"returnCode"}},
    {Required<Msg::CLogoffCompleteRequest>(), {L"returnCode"}},
    {Required<Msg::CControllerSearchRequest>(), {}},
    {Required<Msg::CCancelLoginRequest>(), {}},
    {Required<Msg::CDhcpDiscoveryRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CDhcpExtendedRebindRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CLLDPStartRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetMyCertRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CGetTrustedCertListRequest>(), {L"clientId", L"requestId"}},
    // Diagnostics and logging.
    {Required<Msg::CSendLogMessageRequest>(), {L"clientId", L"requestId", L"logLevel", L"logCategory"}},
    {Required<Msg::CAddLogCategoriesRequest>(), {L"clientId", L"requestId"}},
    {Required<Msg::CDisplayRequest>(), {L"sessionId", L"isNew", L"appScreen"}},
    {Required<Msg::CDisplayCloseRequest>(), {}},
    {Required<Msg::CDisplayAddRequest>(), {L"type", L"menuItem", L"listItem", L"screen"}},
    {Required<Msg::CDisplayModifyRequest>(), {L"type", L"menuItem", L"listItem", L"screen"}},
    {Required<Msg::CDisplayDeleteRequest>(), {L"type", L"menuItem", L"listItem", L"screen"}},
    {Required<Msg::CDebugRequest>(), {L"attributeValue", L"isPromptResponse"}},
    {Required<Msg::CScriptCommandRequest>(), {L"type", L"subType", L"elementId", L"command"}},
    {Required<Msg::CLoadPluginRequest>(), {}},
    {Required<Msg::CUnloadPluginRequest>(), {}},
};

} // namespace

TEST(MessageXmlRequired, DroppingARequiredNameFailsWithThatName)
{
    for (const SRequired& entry : kRequired) {
        const std::wstring document = entry.filled->Serialize().GetString();
        SCOPED_TRACE(document);
        const int typeId = entry.filled->typeId;
        ASSERT_TRUE(ValidatingRead(typeId, document).ok);

        for (const std::wstring& tag : RootChildTags(document)) {
            const bool required = std::find(entry.names.begin(), entry.names.end(), tag) != entry.names.end();
            const SReadResult result = ValidatingRead(typeId, WithoutAll(document, tag));
            SCOPED_TRACE(tag);
            EXPECT_EQ(!required, result.ok);
            EXPECT_EQ(required ? Utils::CSerializationError::eREQUIRED_ELEMENT_MISSING : 0, result.code);
            EXPECT_EQ(required ? tag : L"", result.text);
            EXPECT_TRUE(result.errorPath.empty());
        }

        // Every name is in the document, and without all of them the first
        // one listed is reported.
        std::wstring bare = document;
        for (const std::wstring& name : entry.names) {
            EXPECT_NE(bare, WithoutAll(bare, name)) << "no element " << name;
            bare = WithoutAll(bare, name);
        }
        if (!entry.names.empty()) {
            EXPECT_EQ(entry.names.front(), ValidatingRead(typeId, bare).text);
        }
    }
}

TEST(MessageXmlRequired, NestedRecordsReportTheirNameAndPath)
{
    struct SNested {
        std::shared_ptr<Msg::CBaseMessage> filled;
        const wchar_t* after;  // the element whose content loses the name
        const wchar_t* missing;
        std::vector<std::wstring> errorPath;
    };
    const SNested cases[] = {
        {Required<Msg::CStartMediaSessionRequest>(), L"<mediaInfoTx>", L"localRtpPort", {L"mediaInfoTx"}},
        {Required<Msg::CStartMediaSessionRequest>(), L"<mediaInfoRx>", L"mediaMaxBitRate", {L"mediaInfoRx"}},
        {Required<Msg::CUpdateMediaSessionRequest>(), L"<rxMediaInfo>", L"remoteRTCPPort", {L"rxMediaInfo"}},
        {Required<Msg::CRegisterMediaCapabilitiesRequest>(), L"<mediaFormats>", L"payloadType", {L"mediaFormats"}},
        {Required<Msg::CSetMediaCapabilitiesRequest>(), L"<mediaFormats>", L"maxBitRate", {L"mediaFormats"}},
        {Required<Msg::CSetQosInfoRequest>(), L"<qosInfo>", L"rsvpRefreshInterval", {L"qosInfo"}},
        {Required<Msg::CFeatureInvocationRequest>(), L"<feature>", L"createsSession", {L"feature"}},
        {Required<Msg::CCancelFeatureInvocationRequest>(), L"<feature>", L"createsSession", {L"feature"}},
        {Required<Msg::CFeatureActionRequest>(), L"<feature>", L"createsSession", {L"feature"}},
        {Required<Msg::CRegisterFeatureRequest>(), L"<feature>", L"createsSession", {L"feature"}},
        {Required<Msg::CSetSettingsRequest>(), L"<data>", L"value", {L"data"}},
        {Required<Msg::CAddSearchDirectoryRequest>(), L"<searchDir>", L"id", {L"searchDir"}},
        {Required<Msg::CCreateUserProfileRequest>(), L"<qosParameters>", L"layer3Audio", {L"userProfile", L"qosParameters"}},
        {Required<Msg::CUpdateUserModeRequest>(), L"<userMode>", L"active", {L"userMode"}},
        {Required<Msg::CSetIMSettingsRequest>(), L"<data>", L"enableIMHistory", {L"data"}},
        {Required<Msg::CPublishUserPresenceRequest>(), L"<person>", L"isCalculated", {L"person"}},
        {Required<Msg::CSendInstantMessageRequest>(), L"<message>", L"isOffline", {L"message"}},
        {Required<Msg::CAddContactRequest>(), L"<contact>", L"id", {L"contact"}},
        {Required<Msg::CContactListRequest>(), L"<contactrequest>", L"contact", {L"contactrequest"}},
        {Required<Msg::CContactListRequest>(), L"<contactrequest>", L"isBuddy", {L"contactrequest", L"contact"}},
        {Required<Msg::CAddOneTouchButtonRequest>(), L"<oneTouchButton>", L"buttonLocation", {L"oneTouchButton"}},
        {Required<Msg::CSetOneTouchButtonListRequest>(), L"<oneTouchButtons>", L"readOnly", {L"list", L"oneTouchButtons"}},
        {Required<Msg::CUpdateLabelRequest>(), L"<buttonId>", L"buttonLocation", {L"buttonId"}},
        {Required<Msg::CDisplayAddRequest>(), L"<menuItem>", L"action", {L"menuItem"}},
        {Required<Msg::CDisplayModifyRequest>(), L"<listItem>", L"isPassword", {L"listItem"}},
        {Required<Msg::CDisplayRequest>(), L"<appScreen>", L"listDisplay", {L"appScreen"}},
        {Required<Msg::CAddLogCategoriesRequest>(), L"<logCategoryList>", L"categoryId", {L"logCategoryList"}},
    };
    for (const SNested& c : cases) {
        const std::wstring document = c.filled->Serialize().GetString();
        const std::wstring broken = WithoutElementAfter(document, c.after, c.missing);
        SCOPED_TRACE(broken);
        ASSERT_NE(document, broken);
        const SReadResult result = ValidatingRead(c.filled->typeId, broken);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(Utils::CSerializationError::eREQUIRED_ELEMENT_MISSING, result.code);
        EXPECT_EQ(c.missing, result.text);
        EXPECT_EQ(c.errorPath, result.errorPath);
    }

    // The property check of a custom event never fails; the window records
    // are checked by name only.
    const auto custom = Required<Msg::CThrowCustomEventRequest>();
    const std::wstring customDocument = custom->Serialize().GetString();
    EXPECT_TRUE(ValidatingRead(custom->typeId, WithoutElementAfter(customDocument, L"<property>", L"name")).ok);
    const auto windows = Required<Msg::CSetVideoWindowRequest>();
    const std::wstring windowDocument = windows->Serialize().GetString();
    EXPECT_EQ(L"remoteWindow", ValidatingRead(windows->typeId, WithoutRootChild(windowDocument, L"remoteWindow")).text);
}
