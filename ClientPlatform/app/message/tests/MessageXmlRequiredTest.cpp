// The required-element checks of the requests: a document that lacks one of
// the names a request requires fails the validating read with code 2 and
// that name; one that lacks any other element passes; nested records report
// their own missing names with the path of the element entered.
#include "core/Markup.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/DriverPowerMemoryMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/MessageFactory.h"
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
