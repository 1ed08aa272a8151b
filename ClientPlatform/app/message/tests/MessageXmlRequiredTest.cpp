// The required-element checks of the requests: a document that lacks one of
// the names a request requires fails the validating read with code 2 and
// that name; one that lacks any other element passes; nested records report
// their own missing names with the path of the element entered.
#include "core/xml/Markup.h"
#include "message/MessageFactory.h"
#include "message/tests/CatalogueRegistry.h"
#include "message/tests/MessageXmlTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using MessageXmlTesting::WithoutElementAfter;
using MessageXmlTesting::WithoutRootChild;

namespace {

// A request by its name text, with the names its check requires, in order
// and separated by spaces.
struct SRequired {
    // Passed to CatalogueTesting::Filled to obtain the message under test. The type id is then
    // taken from that message, so the table holds no ids that could get out of step with the
    // classes.
    const wchar_t* request;
    // Matched against tag names exactly and with case, so ContactId, UseProxy and Index must be
    // spelled as the document writes them. The first name must be the one the check reports first.
    // An empty string says that dropping any one root child must still leave a passing document.
    const wchar_t* names;
};

// Splits at whitespace and keeps the order, so "clientId requestId mute" gives three words with
// clientId at the front. An empty text gives an empty vector, which is how an entry without
// required names is recognised later.
std::vector<std::wstring> Words(const wchar_t* text)
{
    // Extraction skips runs of whitespace and fails at the end of the text, which ends the loop
    // below. Extra spaces in a table entry therefore never produce an empty name.
    std::wistringstream stream(text);
    std::vector<std::wstring> words;
    for (std::wstring word; stream >> word;)
        words.push_back(word);
    return words;
}

// The outcome of one validating read, copied into standard strings so that it stays usable after
// the message and the error object are gone, and so that the expectations compare contents rather
// than pointers.
struct SReadResult {
    bool ok;
    int code;
    std::wstring text;
    std::vector<std::wstring> errorPath;
};

// Reads the document into a newly created message with a new error object, so nothing left by an
// earlier read can hide a missing element or leave an old code behind. The type id must be one the
// factory can create, because the message is used without a null check. Both tests pass the id of
// a message that Filled has already returned.
SReadResult ValidatingRead(int typeId, const std::wstring& document)
{
    // The unique_ptr takes over the raw pointer from the factory, so each read frees its message
    // on return. The tests do many reads per entry, one for each root child and more besides.
    std::unique_ptr<Msg::CBaseMessage> message(CMessageFactory::Create(typeId));
    Utils::CSerializationError error;
    // The order inside the braces matters: a braced list is evaluated from left to right, so
    // Deserialize has filled the error before its code and text are copied. Taking the code or
    // text before the call, or passing the three as ordinary function arguments, would lose that
    // guarantee and could record the values from before the read. The path starts empty and is
    // filled below.
    SReadResult result{message->Deserialize(Utils::CStringW(document.c_str()), error), error.code,
                       error.text.GetString(), {}};
    // Copies the path entry by entry in its stored order, which the nested test compares from the
    // outer element to the inner one. A read that entered no element leaves the loop without a
    // pass and the path empty.
    for (unsigned i = 0; i < error.errorPath.GetCount(); ++i)
        result.errorPath.emplace_back(error.errorPath.GetAt(static_cast<int>(i))->GetString());
    return result;
}

// Lists the direct children of the root in document order, without going into nested records. A
// list written as repeated elements yields its tag once per occurrence, so the same tag can appear
// several times in the result.
std::vector<std::wstring> RootChildTags(const std::wstring& document)
{
    XML::CMarkup markup;
    markup.SetDoc(document.c_str());
    // Selects the root element. IntoElem then makes its children the level that FindElem walks;
    // without these two steps the loop would see the root itself instead of the fields of the
    // request.
    markup.FindElem();
    markup.IntoElem();
    std::vector<std::wstring> tags;
    // Each call moves on to the next sibling and returns false after the last one, so a root
    // without children gives an empty list.
    while (markup.FindElem())
        tags.emplace_back(markup.GetTagName().GetString());
    return tags;
}

// Removes a root child however often it occurs. A list can be written as repeated elements, and
// dropping just one of them would leave the name present, so a required name would not count as
// missing. A document without the tag comes back unchanged, and the first test relies on this to
// notice a listed name that was never written.
std::wstring WithoutAll(std::wstring document, const std::wstring& tag)
{
    // Repeats the single removal until a pass changes nothing. With two elements of the tag, the
    // first pass drops one, the second drops the other, and the third returns the same text and
    // ends the loop.
    for (std::wstring less = WithoutRootChild(document, tag); less != document; less = WithoutRootChild(document, tag))
        document = less;
    return document;
}

// The expected result for both sides of the check: a listed name must be reported when dropped,
// and a root child that is not listed must be droppable without an error. Making a field required
// or optional in a listed class therefore needs a change here too. The common clientId and
// requestId are written out in each entry because some requests differ: RegisterApplicationRequest
// needs just requestId, NetworkPingRequest just numAttempts.
const SRequired kRequired[] = {
    {L"CreateSessionRequest", L"clientId requestId"},
    {L"GetSessionListRequest", L"clientId requestId"},
    {L"ChangeSessionMediaCapabilitiesRequest", L"clientId requestId connectionId"},
    {L"SessionMediaActionRequest", L"clientId requestId connectionId"},
    {L"JoinSessionRequest", L"clientId requestId connectionId"},
    {L"EndSessionRequest", L"clientId requestId connectionId"},
    {L"ClearLineAppearanceRequest", L"clientId requestId preservedSession"},
    {L"TransferSessionRequest", L"clientId requestId connectionId"},
    {L"HoldSessionRequest", L"clientId requestId connectionId"},
    {L"UnholdSessionRequest", L"clientId requestId connectionId"},
    {L"AcceptSessionRequest", L"clientId requestId connectionId"},
    {L"DenySessionRequest", L"clientId requestId connectionId denialCode"},
    {L"GetAttributesShownRequest", L"clientId requestId"},
    {L"CallAppearanceInfoRequest", L"clientId requestId"},
    {L"SendInfoMessageRequest", L"clientId requestId"},
    {L"CallSessionInfoListRequest", L"clientId requestId"},
    {L"ShowTextInputIconRequest", L"showIcon"},
    {L"GetConferenceResourceListRequest", L"clientId requestId"},
    {L"CreateConferenceRequest", L"clientId requestId"},
    {L"EndConferenceRequest", L"clientId requestId conferenceId"},
    {L"AcceptConferenceRequest", L"clientId requestId conferenceId"},
    {L"ConferenceHoldRequest", L"clientId requestId conferenceId"},
    {L"ConferenceResumeRequest", L"clientId requestId conferenceId"},
    {L"SplitConferenceRequest", L"clientId requestId conferenceId"},
    {L"MergeConferenceRequest", L"clientId requestId originConferenceId targetConferenceId"},
    {L"TransferConferenceRequest", L"clientId requestId originConferenceId targetConferenceId"},
    {L"ChangeConferenceAttributeRequest", L"clientId requestId conferenceId"},
    {L"MoveSessionToConferenceRequest", L"clientId requestId conferenceId"},
    {L"AddParticipantRequest", L"clientId requestId conferenceId"},
    {L"DropParticipantRequest", L"clientId requestId conferenceId"},
    {L"MuteParticipantRequest", L"clientId requestId conferenceId muteState"},
    {L"HoldParticipantRequest", L"clientId requestId conferenceId holdState"},
    {L"MoveParticipantRequest", L"clientId requestId originConferenceId targetConferenceId"},
    {L"GetParticipantListRequest", L"clientId requestId conferenceId"},
    {L"PromoteParticipantRequest", L"clientId requestId conferenceId"},
    {L"DemoteModeratorRequest", L"clientId requestId conferenceId"},
    {L"ConferenceTypeAvailabilityRequest", L"clientId requestId"},
    {L"RenameParticipantRequest", L"clientId requestId conferenceId"},
    {L"RenameConferenceRequest", L"clientId requestId conferenceId"},
    {L"MuteConferenceRequest", L"clientId requestId conferenceId muteState"},
    {L"SecureConferenceRequest", L"clientId requestId conferenceId state"},
    {L"CreateConferenceSessionRequest", L"clientId requestId sourceSessionId"},
    {L"RegisterMediaCapabilitiesRequest", L"clientId requestId forceAll multiStreamPayload"},
    {L"SetMediaCapabilitiesRequest", L"clientId requestId prompting"},
    {L"GetMediaCapabilitiesRequest", L"clientId requestId"},
    {L"CreateMediaSessionRequest", L"clientId requestId connectionId sessionId"},
    {L"MediaControlRequest", L"clientId requestId"},
    {L"StartMediaSessionRequest", L"clientId requestId connectionId sessionId"},
    {L"UpdateMediaSessionRequest", L"clientId requestId connectionId sessionId"},
    {L"StopMediaSessionRequest", L"clientId requestId connectionId sessionId"},
    {L"TerminateMediaSessionRequest", L"clientId requestId connectionId sessionId"},
    {L"StartMediaRequest", L"clientId requestId"},
    {L"SendVideoKeyFrameRequest", L"clientId requestId connectionId sessionId"},
    {L"RequestSendVideoKeyFrameRequest", L"clientId requestId connectionId sessionId"},
    {L"GetMuteStateRequest", L"clientId requestId"},
    {L"PlayMediaRequest", L"clientId requestId video"},
    {L"StopMediaRequest", L"clientId requestId"},
    {L"PlayRemoteMediaRequest", L"clientId requestId sessionId video"},
    {L"StopRemoteMediaRequest", L"clientId requestId"},
    {L"GetRemoteAdaptorMetricsRequest", L"clientId requestId connectionId sessionId"},
    {L"StartMetricMonitorRequest", L"clientId requestId"},
    {L"MuteMediaRequest", L"clientId requestId"},
    {L"UnMuteMediaRequest", L"clientId requestId"},
    {L"SetQosInfoRequest", L"clientId requestId"},
    {L"PerformVideoFastUpdateRequest", L"clientId requestId sessionId"},
    {L"SendVideoFastUpdateRequest", L"clientId requestId connectionId sessionId"},
    {L"PlayToneRequest", L"clientId requestId audio video"},
    {L"PlayAlertRequest", L"clientId requestId alertValue audio video continuous"},
    {L"EndMetricMonitorRequest", L"clientId requestId continuous"},
    {L"StartSignalCapabilitiesMonitorRequest", L"clientId requestId"},
    {L"EndSignalCapabilitiesMonitorRequest", L"clientId requestId"},
    {L"SetVideoWindowRequest", L"clientId requestId localWindow remoteWindow"},
    {L"GetVideoCameraInfoRequest", L"clientId requestId"},
    {L"SetCameraAcquireModeRequest", L"clientId requestId acquireCamera"},
    {L"SetMediaStateRequest", L"clientId requestId"},
    {L"GetVolumeRequest", L"clientId requestId"},
    {L"SetVolumeRequest", L"clientId requestId volume"},
    {L"MuteRingerRequest", L"clientId requestId mute"},
    {L"GetAudioDevicesRequest", L"clientId requestId"},
    {L"SetAudioDevicesRequest", L"clientId requestId"},
    {L"SetDefaultAudioDeviceRequest", L"clientId requestId"},
    {L"SetAudioOperationalModesRequest", L"clientId requestId handsfreeMode headsetMode"},
    {L"StartAudioMonitorRequest", L"clientId requestId"},
    {L"EndAudioMonitorRequest", L"clientId requestId"},
    {L"StartMonitorMicrophoneLevelRequest", L"clientId requestId"},
    {L"EndMonitorMicrophoneLevelRequest", L"clientId requestId"},
    {L"StartReceiveClarityTestRequest", L"clientId requestId"},
    {L"StartPlaybackTestRequest", L"clientId requestId"},
    {L"EndPlaybackTestRequest", L"clientId requestId"},
    {L"StartBackgroundNoiseTestRequest", L"clientId requestId"},
    {L"EndBackgroundNoiseTestRequest", L"clientId requestId"},
    {L"AudioTuningWizardCompletedRequest", L"clientId requestId"},
    {L"SetAudioDestinationRequest", L"clientId requestId"},
    {L"SetAlertTableIndexRequest", L"clientId requestId alertTableIndex"},
    {L"SetDefaultAlertRequest", L"clientId requestId"},
    {L"MessageWaitingIndicationStatusRequest", L"clientId requestId"},
    {L"GetFeatureListRequest", L"clientId requestId"},
    {L"FeatureInvocationRequest", L"clientId requestId feature"},
    {L"CancelFeatureInvocationRequest", L"clientId requestId feature"},
    {L"PhoneDisplayRequest", L"clientId requestId"},
    {L"RegisterFeatureRequest", L"clientId requestId feature local"},
    {L"UnregisterFeatureRequest", L"clientId requestId"},
    {L"FeatureActionRequest", L"clientId requestId feature"},
    {L"ThrowCustomEventRequest", L"clientId requestId"},
    {L"GetMessageWaitingIndicationRequest", L"clientId requestId"},
    {L"VMMLoginRequest", L"clientId requestId profileId"},
    {L"VMMLogoffRequest", L"clientId requestId"},
    {L"VMMMessageListRequest", L"clientId requestId"},
    {L"VMMDeleteMessageRequest", L"clientId requestId"},
    {L"VMMMessageFileRequest", L"clientId requestId"},
    {L"VMMMessageSetFlagRequest", L"clientId requestId value"},
    {L"SetConferenceSettingsRequest", L""},
    {L"StopIncomingCallRingingSoundRequest", L""},
    {L"PlayWaveFileRequest", L""},
    {L"KivmetrDeactivationRequest", L""},
    {L"VMMSetSettingsRequest", L""},
    // Device and user interface.
    {L"RegisterApplicationRequest", L"requestId"},
    {L"UnregisterApplicationRequest", L"clientId requestId"},
    {L"StartMessageRecordingRequest", L"clientId requestId"},
    {L"StopMessageRecordingRequest", L"clientId requestId"},
    {L"StartupRequest", L"clientId requestId"},
    {L"ApplyDialingRulesRequest", L"clientId requestId"},
    {L"GetHelperAppsRequest", L"clientId requestId"},
    {L"ShowHelperAppRequest", L"clientId requestId"},
    {L"OpenUrlRequest", L"clientId requestId"},
    {L"RefreshResourceRequest", L"clientId requestId"},
    {L"MessageBoxRequest", L"clientId requestId"},
    {L"SetDisplayBacklightRequest", L"clientId requestId enabled"},
    {L"ShutdownRequest", L"clientId requestId"},
    {L"SetAllowedShutdownPriorityRequest", L""},
    {L"UpgradeRequest", L""},
    {L"PushStateRequest", L"clientId requestId"},
    {L"SignalingServiceStatusRequest", L"clientId requestId"},
    {L"PMShowScreenRequest", L"clientId requestId titleID promptID applicationID"},
    {L"ForceControllerSearchRequest", L"clientId requestId"},
    {L"NormalizeNumberRequest", L"clientId requestId"},
    {L"SetPhoneHookModeRequest", L"clientId requestId"},
    {L"RegisterButtonRequest", L"clientId requestId"},
    {L"UnregisterButtonRequest", L"clientId requestId"},
    {L"GetButtonTextRequest", L"clientId requestId"},
    {L"SetButtonTextRequest", L"clientId requestId"},
    {L"PressButtonRequest", L"clientId requestId localGenerated"},
    {L"LoadPageRequest", L"clientId requestId operationId UseProxy WebServerResponseCode"},
    {L"CancelPageRequest", L"clientId requestId"},
    {L"MLSStringRequest", L"clientId requestId mlsStringId"},
    // Presence.
    {L"SetLocalUserPresenceRequest", L"clientId requestId presence"},
    {L"GetPresenceRequest", L"clientId requestId"},
    {L"GetPresenceListRequest", L"clientId requestId"},
    {L"ChangePresenceStatusRequest", L"clientId requestId"},
    {L"PresenceAuthorizationRequest", L"clientId requestId watchers accept"},
    {L"GetPendingWatchersListRequest", L"clientId requestId"},
    {L"GetXMPPIdRequest", L"clientId requestId"},
    {L"SetPresenceNoteRequest", L"clientId requestId"},
    {L"SetPresenceAvailabilityRequest", L"clientId requestId"},
    {L"GetACLListRequest", L"clientId requestId"},
    {L"AddACLEntryRequest", L"clientId requestId"},
    {L"UpdateACLEntryRequest", L"clientId requestId acl"},
    {L"RemoveACLEntryRequest", L"clientId requestId"},
    {L"GetUserPresentityRequest", L"clientId requestId"},
    {L"PublishUserPresenceRequest", L"clientId requestId person"},
    {L"SubscribeForIndividualPresenceRequest", L"clientId requestId"},
    {L"SubscribePresenceRequest", L"clientId requestId"},
    {L"UnsubscribePresenceRequest", L"clientId requestId"},
    {L"SubscribeForIMIdentityRequest", L"clientId requestId"},
    {L"UnsubscribeForIMIdentityRequest", L"clientId requestId"},
    {L"GetCurrentLocalUserPresenceRequest", L"clientId requestId"},
    // Instant messages.
    {L"SendIMMessageRequest", L"clientId requestId"},
    {L"GetInstantMessageContactsRequest", L"clientId requestId"},
    {L"AddInstantMessageContactRequest", L"clientId requestId"},
    {L"RemoveInstantMessageContactRequest", L"clientId requestId"},
    {L"CreateInstantMessageSessionRequest", L"clientId requestId"},
    {L"EndInstantMessageSessionRequest", L"clientId requestId"},
    {L"SendInstantMessageRequest", L"clientId requestId message"},
    {L"SetInstantMessageSessionStateRequest", L"clientId requestId"},
    {L"HandleIMUserReplyRequest", L"clientId requestId ContactId"},
    {L"SetInstantMessagePasswordRequest", L"clientId requestId"},
    {L"AddInstantMessageParticipantsRequest", L"clientId requestId"},
    // User, settings and application.
    {L"GetLdapAttributeListRequest", L"clientId requestId"},
    {L"SetDialableAttributesRequest", L"clientId requestId data"},
    {L"GetDialableAttributesRequest", L"clientId requestId"},
    {L"SetAttributesShownRequest", L"clientId requestId data"},
    {L"VersionInformationRequest", L"clientId requestId"},
    {L"RestartRequest", L"clientId requestId"},
    {L"GetEndpointInfoRequest", L"clientId requestId"},
    {L"GetDebugLogRequest", L"clientId requestId"},
    {L"SetLogMonitoringRequest", L"clientId requestId enabled"},
    {L"ClearApplicationDataRequest", L"clientId requestId"},
    {L"GetSearchDirectoryListRequest", L"clientId requestId"},
    {L"GetSearchDirectoryRequest", L"clientId requestId id"},
    {L"AddSearchDirectoryRequest", L"clientId requestId searchDir"},
    {L"ChangeSearchDirectoryRequest", L"clientId requestId searchDir"},
    {L"DeleteSearchDirectoryRequest", L"clientId requestId id"},
    {L"SetDialingRulesRequest", L"clientId requestId dialingRules"},
    {L"GetQOSSettingsRequest", L"clientId requestId"},
    {L"CreateUserProfileRequest", L"clientId requestId userProfile"},
    {L"DeleteUserProfileRequest", L"clientId requestId profileId"},
    {L"SetProfileInformationRequest", L"clientId requestId data"},
    {L"GetProfileInformationRequest", L"clientId requestId profileId"},
    {L"SetCurrentProfileRequest", L"clientId requestId profileId"},
    {L"GetProfileListRequest", L"clientId requestId"},
    {L"ResetQOSParametersRequest", L"clientId requestId"},
    {L"SetAccessControlSettingsRequest", L"clientId requestId data"},
    {L"GetAccessControlSettingsRequest", L"clientId requestId"},
    {L"SetIMSettingsRequest", L"clientId requestId data"},
    {L"GetIMSettingsRequest", L"clientId requestId"},
    {L"GetClientDataRequest", L"clientId requestId"},
    {L"RemoteDataDownloadRequest", L"clientId requestId"},
    {L"GetSoftphoneSettingsRequest", L"clientId requestId"},
    {L"DownloadConfigFileRequest", L"clientId requestId"},
    {L"GetNetworkAdapterListRequest", L"clientId requestId"},
    {L"SetPermissionLevelRequest", L"clientId requestId"},
    {L"SetSettingsRequest", L"clientId requestId data"},
    {L"GetSettingsRequest", L"clientId requestId"},
    {L"ResetSettingsRequest", L"clientId requestId"},
    {L"SetApplicationDisplayNameRequest", L""},
    {L"TelephonySetSettingsRequest", L""},
    {L"VyrnPortalLoginRequest", L"clientId requestId"},
    {L"VyrnPortalLogoutRequest", L"clientId requestId"},
    {L"GetVyrnPortalListsRequest", L"clientId requestId"},
    {L"GetAllUserModesRequest", L"clientId requestId"},
    {L"UpdateUserModeRequest", L"clientId requestId userMode"},
    {L"ActivateUserModeRequest", L"clientId requestId"},
    {L"SetOutgoingCallSettingsRequest", L"clientId requestId"},
    {L"SetRingPhonesSettingsRequest", L"clientId requestId"},
    {L"SetCallBlockSettingsRequest", L"clientId requestId"},
    {L"GetAllUserAddressesRequest", L"clientId requestId"},
    {L"AddUserAddressRequest", L"clientId requestId userAddress"},
    {L"UpdateUserAddressRequest", L"clientId requestId userAddress"},
    {L"RemoveUserAddressRequest", L"clientId requestId"},
    {L"AddUserAddressToDeviceRequest", L"clientId requestId"},
    {L"AddDeviceForUserModeRequest", L"clientId requestId"},
    {L"ConfigureDeviceForUserModeRequest", L"clientId requestId"},
    // Contacts and search.
    {L"SearchRequest", L"clientId requestId limit"},
    {L"GetContactListRequest", L"clientId requestId"},
    {L"GetContactRequest", L"clientId requestId id"},
    {L"AddContactRequest", L"clientId requestId contact"},
    {L"ChangeContactRequest", L"clientId requestId contact"},
    {L"DeleteContactRequest", L"clientId requestId id"},
    {L"DeleteAllContactsRequest", L"clientId requestId"},
    {L"GetGroupListRequest", L"clientId requestId"},
    {L"SearchContactsRequest", L"clientId requestId"},
    {L"CancelSearchContactsRequest", L"clientId requestId"},
    {L"SearchUserRequest", L"clientId requestId"},
    {L"GetContactDataRulesRequest", L"clientId requestId"},
    {L"ContactListRequest", L""},
    {L"FetchContactDetailsRequest", L"clientId requestId"},
    // History, calendar, one-touch buttons, favorites, labels and pop-ups.
    {L"GetCallHistoryEntriesRequest", L"clientId requestId"},
    {L"GetHistoryNotesRequest", L"clientId requestId callHistoryId"},
    {L"SaveHistoryNotesRequest", L"clientId requestId callHistoryId"},
    {L"DeleteCallHistoryEntriesRequest", L"clientId requestId"},
    {L"ClearPhoneHistoryRequest", L"clientId requestId callHistory"},
    {L"GetIMHistoryRequest", L"clientId requestId date size"},
    {L"GetCalendarEventsRequest", L"clientId requestId count"},
    {L"GetOneTouchButtonListRequest", L"clientId requestId"},
    {L"SetOneTouchButtonListRequest", L"clientId requestId"},
    {L"GetOneTouchButtonRequest", L"clientId requestId buttonId"},
    {L"AddOneTouchButtonRequest", L"clientId requestId oneTouchButton"},
    {L"ChangeOneTouchButtonRequest", L"clientId requestId oneTouchButton"},
    {L"AddFavoriteRequest", L"data position"},
    {L"DeleteFavoriteRequest", L""},
    {L"UpdateFavoritesRequest", L""},
    {L"UpdateLabelRequest", L"clientId requestId buttonId"},
    {L"RestoreDefaultLabelsRequest", L"clientId requestId"},
    {L"DismissAppointmentRequest", L"clientId requestId dismissAllPopUp"},
    {L"SnoozeAppointmentRequest", L"clientId requestId snoozeAllPopUp"},
    {L"ShowAppointmentPopUpRequest", L"clientId requestId Index ConcurrentAppointment EnableReminderTone"},
    // Login, network and certificates.
    {L"LoginRequest", L"clientId requestId profileId"},
    {L"CheckTCDeviceRequest", L"clientId requestId"},
    {L"CancelCheckTCDeviceRequest", L"clientId requestId"},
    {L"LoginStatusRequest", L"clientId requestId"},
    {L"LogoffRequest", L"clientId requestId"},
    {L"CancelSignalingLinkRecoveryRequest", L"clientId requestId"},
    {L"NetworkPingRequest", L"numAttempts"},
    {L"Dot1xCredentialsRequest", L"clientId requestId"},
    {L"ActivateLoginRequest", L"clientId requestId"},
    {L"LoginCompleteRequest", L"returnCode fatalError"},
    {L"SMRedirectRequest", L"returnCode"},
    {L"SMSubscribeRedirectRequest", L"returnCode"},
    {L"UnregistrationCompleteRequest", L"returnCode"},
    {L"LogoffCompleteRequest", L"returnCode"},
    {L"ControllerSearchRequest", L""},
    {L"CancelLoginRequest", L""},
    {L"DhcpDiscoveryRequest", L"clientId requestId"},
    {L"DhcpExtendedRebindRequest", L"clientId requestId"},
    {L"LLDPStartRequest", L"clientId requestId"},
    {L"GetMyCertRequest", L"clientId requestId"},
    {L"GetTrustedCertListRequest", L"clientId requestId"},
    // Diagnostics and logging.
    {L"SendLogMessageRequest", L"clientId requestId logLevel logCategory"},
    {L"AddLogCategoriesRequest", L"clientId requestId"},
    {L"DisplayRequest", L"sessionId isNew appScreen"},
    {L"DisplayCloseRequest", L""},
    {L"DisplayAddRequest", L"type menuItem listItem screen"},
    {L"DisplayModifyRequest", L"type menuItem listItem screen"},
    {L"DisplayDeleteRequest", L"type menuItem listItem screen"},
    {L"DebugRequest", L"attributeValue isPromptResponse"},
    {L"ScriptCommandRequest", L"type subType elementId command"},
    {L"LoadPluginRequest", L""},
    {L"UnloadPluginRequest", L""},
};

} // namespace

// For each entry, writes a filled message, confirms that its document passes, and then reads it
// once per root child with that child gone. A last read without any of the listed names checks
// which one is reported first. For DenySessionRequest, dropping denialCode must fail with the text
// denialCode, while dropping all four names must report clientId.
TEST(MessageXmlRequired, DroppingARequiredNameFailsWithThatName)
{
    // The ASSERT checks in the body return from the whole test, so entries after such a failure
    // are not tried. The EXPECT checks record the failure and go on to the next tag or entry.
    for (const SRequired& entry : kRequired) {
        // A filled message is used rather than a default one because an element can be dropped
        // only if it was written. A list that is empty by default would leave no element to
        // remove.
        const std::unique_ptr<Msg::CBaseMessage> filled = CatalogueTesting::Filled(entry.request);
        ASSERT_NE(filled, nullptr);
        const std::wstring document = filled->Serialize().GetString();
        // Adds the full document to the output of a failure for the rest of this pass, since the
        // entry is otherwise not named in the messages.
        SCOPED_TRACE(document);
        const int typeId = filled->typeId;
        const std::vector<std::wstring> names = Words(entry.names);
        // The intact document has to pass first. If it already lacked something, a failure after a
        // removal would say nothing about the element removed.
        ASSERT_TRUE(ValidatingRead(typeId, document).ok);

        // The tags come from the document and not from the table, so optional elements are tried
        // as well, and a field that became required without an entry shows up as an unexpected
        // failure. A repeated tag is tried once per occurrence with the same result, which costs
        // time but does no harm.
        for (const std::wstring& tag : RootChildTags(document)) {
            const bool required = std::find(names.begin(), names.end(), tag) != names.end();
            // Each removal starts from the intact document, so exactly one tag is missing per read
            // and the reported name can be tied to it.
            const SReadResult result = ValidatingRead(typeId, WithoutAll(document, tag));
            SCOPED_TRACE(tag);
            // Checks both directions at once: a required tag must make the read fail and an
            // optional one must let it pass. For AddFavoriteRequest, dropping data or position
            // must give false, and dropping any other child must give true.
            EXPECT_EQ(!required, result.ok);
            // A passing read must leave the code at 0, so an error set during a read that still
            // returns true is caught as well.
            EXPECT_EQ(required ? Utils::CSerializationError::eREQUIRED_ELEMENT_MISSING : 0, result.code);
            // The tag is a std::wstring, so the empty literal is converted to one and the
            // comparison is by content. A passing read must leave the text empty.
            EXPECT_EQ(required ? tag : L"", result.text);
            // Holds for required and optional tags alike: a name missing directly under the root
            // is reported without a path, because no child element was entered to find it. The
            // nested test covers the paths that are not empty.
            EXPECT_TRUE(result.errorPath.empty());
        }

        // Every name is in the document, and without all of them the first
        // one listed is reported.
        std::wstring bare = document;
        // Strips the listed names one after another from the same copy, so that after the last
        // pass none of them is left. For MergeConferenceRequest that takes four passes, from
        // clientId to targetConferenceId.
        for (const std::wstring& name : names) {
            // Guards the table itself. A misspelled name, or one the document does not write,
            // never turns up in the tag loop above and would go unnoticed there. Here its removal
            // changes nothing, and the equal texts give a failure that shows the name.
            EXPECT_NE(bare, WithoutAll(bare, name)) << "no element " << name;
            bare = WithoutAll(bare, name);
        }
        // Entries with an empty list have no first name, and calling front() on an empty vector is
        // undefined. For them the copy is still the full document, which has already passed.
        if (!names.empty()) {
            // With several names missing at once, the read must report the first one listed, so
            // the check stops at the first gap in its own order. Just that first name is tested
            // here; swapping two later names in an entry would not be noticed.
            EXPECT_EQ(names.front(), ValidatingRead(typeId, bare).text);
        }
    }
}

// Drops one element inside a nested record and expects the same error code as at the root, with
// the inner name as text and the path to the record that lacks it. Each case changes a single
// place in a filled document, so the name and path can come from that place alone.
TEST(MessageXmlRequired, NestedRecordsReportTheirNameAndPath)
{
    // One removal inside a nested record and the error it must cause.
    struct SNested {
        // Looked up through Filled as in the first test. A request may appear more than once, with
        // a different record or a different missing name each time.
        const wchar_t* request;
        const wchar_t* after;  // the element whose content loses the name
        // The bare tag name, without brackets, since it serves both as the element to drop and as
        // the text the error must carry.
        const wchar_t* missing;
        // The elements entered from the root down to the record that lacks the name, outermost
        // first. Neither the root nor the missing name is part of it. A layer3Audio missing from
        // the qosParameters of a userProfile gives userProfile, then qosParameters.
        std::vector<std::wstring> errorPath;
    };
    // The search position and the path are separate things. Both ContactListRequest cases start at
    // contactrequest, but a missing contact is reported with the path contactrequest, while a
    // missing isBuddy belongs one level deeper and adds contact to it. That request has no
    // required names in kRequired, and qosInfo is not listed for SetQosInfoRequest either: a
    // record that may be left out altogether is still checked once it is present.
    const SNested cases[] = {
        {L"StartMediaSessionRequest", L"<mediaInfoTx>", L"localRtpPort", {L"mediaInfoTx"}},
        {L"StartMediaSessionRequest", L"<mediaInfoRx>", L"mediaMaxBitRate", {L"mediaInfoRx"}},
        {L"UpdateMediaSessionRequest", L"<rxMediaInfo>", L"remoteRTCPPort", {L"rxMediaInfo"}},
        {L"RegisterMediaCapabilitiesRequest", L"<mediaFormats>", L"payloadType", {L"mediaFormats"}},
        {L"SetMediaCapabilitiesRequest", L"<mediaFormats>", L"maxBitRate", {L"mediaFormats"}},
        {L"SetQosInfoRequest", L"<qosInfo>", L"rsvpRefreshInterval", {L"qosInfo"}},
        {L"FeatureInvocationRequest", L"<feature>", L"createsSession", {L"feature"}},
        {L"CancelFeatureInvocationRequest", L"<feature>", L"createsSession", {L"feature"}},
        {L"FeatureActionRequest", L"<feature>", L"createsSession", {L"feature"}},
        {L"RegisterFeatureRequest", L"<feature>", L"createsSession", {L"feature"}},
        {L"SetSettingsRequest", L"<data>", L"value", {L"data"}},
        {L"AddSearchDirectoryRequest", L"<searchDir>", L"id", {L"searchDir"}},
        {L"CreateUserProfileRequest", L"<qosParameters>", L"layer3Audio", {L"userProfile", L"qosParameters"}},
        {L"UpdateUserModeRequest", L"<userMode>", L"active", {L"userMode"}},
        {L"SetIMSettingsRequest", L"<data>", L"enableIMHistory", {L"data"}},
        {L"PublishUserPresenceRequest", L"<person>", L"isCalculated", {L"person"}},
        {L"SendInstantMessageRequest", L"<message>", L"isOffline", {L"message"}},
        {L"AddContactRequest", L"<contact>", L"id", {L"contact"}},
        {L"ContactListRequest", L"<contactrequest>", L"contact", {L"contactrequest"}},
        {L"ContactListRequest", L"<contactrequest>", L"isBuddy", {L"contactrequest", L"contact"}},
        {L"AddOneTouchButtonRequest", L"<oneTouchButton>", L"buttonLocation", {L"oneTouchButton"}},
        {L"SetOneTouchButtonListRequest", L"<oneTouchButtons>", L"readOnly", {L"list", L"oneTouchButtons"}},
        {L"UpdateLabelRequest", L"<buttonId>", L"buttonLocation", {L"buttonId"}},
        {L"DisplayAddRequest", L"<menuItem>", L"action", {L"menuItem"}},
        {L"DisplayModifyRequest", L"<listItem>", L"isPassword", {L"listItem"}},
        {L"DisplayRequest", L"<appScreen>", L"listDisplay", {L"appScreen"}},
        {L"AddLogCategoriesRequest", L"<logCategoryList>", L"categoryId", {L"logCategoryList"}},
    };
    for (const SNested& c : cases) {
        // Every record on the way to the missing name has to be written for the removal to find
        // its place, so these cases need a filled message too.
        const std::unique_ptr<Msg::CBaseMessage> filled = CatalogueTesting::Filled(c.request);
        ASSERT_NE(filled, nullptr);
        const std::wstring document = filled->Serialize().GetString();
        // Takes out the named element found after the given opening tag. The starting point
        // matters because the same name can occur elsewhere in a document: id, value and contact
        // are common names, and dropping another one would lead to a different error or none.
        const std::wstring broken = WithoutElementAfter(document, c.after, c.missing);
        SCOPED_TRACE(broken);
        // Equal texts mean that nothing was dropped, for instance because a tag in the case is
        // misspelled. The read would then pass for the wrong reason, so the test stops here
        // instead of reporting a misleading result.
        ASSERT_NE(document, broken);
        const SReadResult result = ValidatingRead(filled->typeId, broken);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(Utils::CSerializationError::eREQUIRED_ELEMENT_MISSING, result.code);
        // The right side is a std::wstring, so the literal pointer is compared by its characters
        // and not by its address.
        EXPECT_EQ(c.missing, result.text);
        // Compares the whole vector, so a missing level, an extra one or a reversed order each
        // fail.
        EXPECT_EQ(c.errorPath, result.errorPath);
    }

    // The property check of a custom event never fails; the window records
    // are checked by name only.
    const auto custom = CatalogueTesting::Filled(L"ThrowCustomEventRequest");
    // This request stays out of the table above because each case there expects a failure, whereas
    // here the read has to succeed with the property's name dropped.
    ASSERT_NE(custom, nullptr);
    const std::wstring customDocument = custom->Serialize().GetString();
    EXPECT_TRUE(ValidatingRead(custom->typeId, WithoutElementAfter(customDocument, L"<property>", L"name")).ok);
    const auto windows = CatalogueTesting::Filled(L"SetVideoWindowRequest");
    ASSERT_NE(windows, nullptr);
    const std::wstring windowDocument = windows->Serialize().GetString();
    // One removal is enough here. The other required names, localWindow among them, are still in
    // the document, so remoteWindow is the one name the check can report, whatever its place in
    // the order.
    EXPECT_EQ(L"remoteWindow", ValidatingRead(windows->typeId, WithoutRootChild(windowDocument, L"remoteWindow")).text);
}
