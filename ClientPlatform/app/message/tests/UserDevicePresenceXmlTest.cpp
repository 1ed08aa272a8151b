// Documents of the user, settings, presence, instant-message and device
// messages: the defaults that reach the text, converter words, wrappers that
// share an item name, flagged elements read from empty elements, the
// numbers read with the zero default, and the required-element checks with
// their nested record checks.
#include "core/data/tests/RecordTesting.h"
#include "message/ApplicationMessages.h"
#include "message/CallMiscMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/InstantMessageMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"
#include "message/UserProfileMessages.h"
#include "message/tests/MessageXmlTesting.h"

#include <gtest/gtest.h>

using MessageXmlTesting::ReadBody;
using MessageXmlTesting::Validated;
using MessageXmlTesting::Written;
using RecordTesting::Document;

namespace {

// Pins the XML text of many message classes by writing default or changed messages and by reading
// small bodies back. Written gives a message's text, ReadBody builds a message from child
// elements, and Validated reports the outcome of a checked read as one text. The tests share no
// state, only this macro. It expands to three separate list items rather than one string, so it
// works only inside a braced list, and it holds the base elements of a request in the order they
// are written.
#define REQUEST_BASE L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>-2</targetId>"

} // namespace

// Each expectation compares the whole document, so a changed default, a reordered element or an
// additional one fails here. Optional elements that are not set must leave no trace in the text.
TEST(UserDevicePresenceXml, DefaultsThatReachTheDocument)
{
    // Empty wrapped lists still write their wrapper element, while the unset maxConferenceParties,
    // which a later test reads from this same event, is absent.
    EXPECT_EQ(Written(Msg::CCapabilitiesUpdatedEvent()),
              Document(L"CapabilitiesUpdatedEvent",
                       {L"<dialPlan/>", L"<ztlFeatureButtons/>", L"<ztlFNUFeatures/>", L"<proxyServices/>",
                        L"<presenceServices/>", L"<listOfNumberFormatRules/>",
                        L"<BridgeApprAvailable>false</BridgeApprAvailable>"}));
    EXPECT_EQ(Written(Msg::CMessageBoxRequest()),
              Document(L"MessageBoxRequest",
                       {REQUEST_BASE, L"<text/>", L"<titleText/>", L"<subTitleText/>", L"<infoTitleText/>",
                        L"<promptText/>", L"<type>ok</type>", L"<locked>false</locked>",
                        L"<adjustSoftkey>false</adjustSoftkey>", L"<category>local</category>",
                        L"<EnhancedCategory/>", L"<textAlignment>alignCenter</textAlignment>"}));
    EXPECT_EQ(Written(Msg::CPMShowScreenRequest()),
              Document(L"PMShowScreenRequest", {REQUEST_BASE, L"<titleID>-1</titleID>", L"<promptID>-1</promptID>",
                                                L"<applicationID>-1</applicationID>", L"<type>ok</type>"}));
    // Not every flag starts as false: a default shutdown request asks for a forced logoff and a
    // reboot, so a sender that wants neither has to clear both.
    EXPECT_EQ(Written(Msg::CShutdownRequest()),
              Document(L"ShutdownRequest", {REQUEST_BASE, L"<forceLogoff>true</forceLogoff>",
                                            L"<waitUntilIdle>false</waitUntilIdle>", L"<reboot>true</reboot>",
                                            L"<clear>false</clear>"}));
    EXPECT_EQ(Written(Msg::CSetAllowedShutdownPriorityRequest()),
              Document(L"SetAllowedShutdownPriorityRequest", {REQUEST_BASE}));
    // The event also has a signalingManagerList, but that list has no wrapper, so while it is
    // empty nothing in the text shows it.
    EXPECT_EQ(Written(Msg::CSignalingServiceStatusEvent()),
              Document(L"SignalingServiceStatusEvent",
                       {L"<status>unavailable</status>", L"<primary>true</primary>", L"<ZTLCapable>true</ZTLCapable>",
                        L"<failover>false</failover>", L"<callStateActive>true</callStateActive>",
                        L"<ActiveSMId>-1</ActiveSMId>"}));
    // This event carries its own clientId and requestId, which start at -1 and not at the 0 of a
    // request, and it has no targetId, so REQUEST_BASE would not fit.
    EXPECT_EQ(Written(Msg::CDisplayBacklightStatusEvent()),
              Document(L"DisplayBacklightStatusEvent",
                       {L"<clientId>-1</clientId>", L"<requestId>-1</requestId>", L"<enabled>true</enabled>"}));
    EXPECT_EQ(Written(Msg::CEmergencyCallingEvent()),
              Document(L"EmergencyCallingEvent", {L"<requestor/>", L"<audioDevice>speaker</audioDevice>"}));
    EXPECT_EQ(Written(Msg::CRegisterApplicationRequest()),
              Document(L"RegisterApplicationRequest", {REQUEST_BASE, L"<applicationName/>"}));
    EXPECT_EQ(Written(Msg::CGetPresenceRequest()),
              Document(L"GetPresenceRequest", {REQUEST_BASE, L"<subscribe>true</subscribe>"}));
    EXPECT_EQ(Written(Msg::CSetPresenceAvailabilityRequest()),
              Document(L"SetPresenceAvailabilityRequest",
                       {REQUEST_BASE, L"<automatic>true</automatic>", L"<availability/>"}));
    EXPECT_EQ(Written(Msg::CSubscribePresenceRequest()), Document(L"SubscribePresenceRequest", {REQUEST_BASE}));
    EXPECT_EQ(Written(Msg::CRestartRequest()), Document(L"RestartRequest", {REQUEST_BASE}));
    // The response shares clientId and requestId with the requests but goes on with statusCode and
    // reason where they have targetId, so its first elements are spelled out here.
    EXPECT_EQ(Written(Msg::CGetQOSSettingsResponse()),
              Document(L"GetQOSSettingsResponse", {L"<clientId>0</clientId>", L"<requestId>0</requestId>",
                                                   L"<statusCode>0</statusCode>", L"<reason/>"}));
    EXPECT_EQ(Written(Msg::CIMSessionCreatedEvent()),
              Document(L"IMSessionCreatedEvent",
                       {L"<connectionId>-1</connectionId>", L"<mediaType>im</mediaType>", L"<remoteAddress/>",
                        L"<remoteUserName/>", L"<subject/>", L"<lineAppearanceId>-1</lineAppearanceId>",
                        L"<remoteSession>false</remoteSession>", L"<propertyList/>",
                        L"<emergencyCall>false</emergencyCall>", L"<editDialing>false</editDialing>",
                        L"<outgoing>true</outgoing>", L"<missed>false</missed>", L"<xmppId/>", L"<instantMsg/>"}));
    EXPECT_EQ(Written(Msg::CSendIMMessageRequest()), Document(L"SendIMMessageRequest", {REQUEST_BASE, L"<message/>"}));
}

// Converter words are compared exactly, with case, blanks and underscores, whereas an element name
// is found in any case. A text outside the field's words reads as -1 instead of failing the read.
TEST(UserDevicePresenceXml, ConverterWordsAreExactWhileElementNamesMatchInAnyCase)
{
    Msg::CConfigurationUpdatedEvent config;
    config.configCategory = 24;
    EXPECT_NE(Written(config).find(L"<configCategory>QprSnmpData</configCategory>"), std::wstring::npos);
    // The upper-case element name still leads to 24, because only the word inside it has to match
    // exactly.
    EXPECT_EQ(ReadBody<Msg::CConfigurationUpdatedEvent>(L"<CONFIGCATEGORY>QprSnmpData</CONFIGCATEGORY>").configCategory, 24);
    // The element name is right here, so the -1 comes from the word alone.
    EXPECT_EQ(ReadBody<Msg::CConfigurationUpdatedEvent>(L"<configCategory>audioalert</configCategory>").configCategory, -1);

    Msg::CSetCallBlockSettingsRequest block;
    // Zero is a real choice in this field and means NonVip; the word None belongs to 2. Code that
    // treats 0 as "nothing blocked" would be wrong.
    block.block = 0;
    EXPECT_NE(Written(block).find(L"<block>NonVip</block>"), std::wstring::npos);
    block.block = 2;
    EXPECT_NE(Written(block).find(L"<block>None</block>"), std::wstring::npos);
    Msg::CSetOutgoingCallSettingsRequest station;
    station.stationMode = 2;
    EXPECT_NE(Written(station).find(L"<stationMode>ThisComputer</stationMode>"), std::wstring::npos);
    Msg::CGetAccessControlSettingsRequest access;
    access.accessType = 1;
    EXPECT_NE(Written(access).find(L"<accessType>im</accessType>"), std::wstring::npos);

    Msg::CChangePresenceStatusRequest action;
    // This word contains a blank. The blank is part of the word, so the spelling with an
    // underscore further down reads as -1.
    action.PresenceAction = 2;
    EXPECT_NE(Written(action).find(L"<PresenceAction>lock off</PresenceAction>"), std::wstring::npos);
    EXPECT_EQ(ReadBody<Msg::CChangePresenceStatusRequest>(L"<presenceaction>lock off</presenceaction>").PresenceAction, 2);
    EXPECT_EQ(ReadBody<Msg::CChangePresenceStatusRequest>(L"<PresenceAction>lock_off</PresenceAction>").PresenceAction, -1);

    // The connection type words stand under "ConnectionStage", the stage
    // words under "ConnectionStatus".
    const auto crossed = ReadBody<Msg::CPresenceConnectionStatusUpdateEvent>(
        L"<ConnectionStage>publish</ConnectionStage><ConnectionStatus>Started</ConnectionStatus>");
    // Both fields give 0 because each text is the first word of the converter that its element
    // really uses.
    EXPECT_EQ(crossed.ConnectionStage, 0);
    EXPECT_EQ(crossed.ConnectionStatus, 0);
    const auto swapped = ReadBody<Msg::CPresenceConnectionStatusUpdateEvent>(
        L"<ConnectionStage>Started</ConnectionStage><ConnectionStatus>publish</ConnectionStatus>");
    // With the two texts exchanged neither converter knows its word, which proves that the word
    // sets are separate and that the crossing is deliberate to the format.
    EXPECT_EQ(swapped.ConnectionStage, -1);
    EXPECT_EQ(swapped.ConnectionStatus, -1);

    EXPECT_EQ(ReadBody<Msg::CCreateInstantMessageSessionRequest>(L"<IMType>CannedIM</IMType>").IMType, 1);
    // The word "im" is valid for accessType above, but IMType has its own set, so the same text is
    // unknown here.
    EXPECT_EQ(ReadBody<Msg::CCreateInstantMessageSessionRequest>(L"<IMType>im</IMType>").IMType, -1);
    EXPECT_EQ(ReadBody<Msg::CSetInstantMessageSessionStateRequest>(L"<sessionState>composing</sessionState>").sessionState, 2);
    EXPECT_EQ(ReadBody<Msg::CSetInstantMessageSessionStateRequest>(L"<sessionState>Composing</sessionState>").sessionState,
              -1);

    // A button text that is no button word appends -1, written back empty.
    const auto press = ReadBody<Msg::CPressButtonRequest>(L"<button>nonsense</button><localGenerated>true</localGenerated>");
    ASSERT_EQ(press.button.GetCount(), 1u);
    EXPECT_EQ(*press.button.GetAt(0), -1);
    // The searched text spans two lines, so it also fixes that localGenerated directly follows the
    // last button.
    EXPECT_NE(Written(press).find(L"<button/>\r\n<localGenerated>true</localGenerated>"), std::wstring::npos);
}

TEST(UserDevicePresenceXml, WrappersListsAndFlaggedElementsRead)
{
    // Each wrapper fills its own list; items outside a wrapper and other
    // children of a wrapper are skipped.
    const auto capabilities = ReadBody<Msg::CCapabilitiesUpdatedEvent>(
        L"<proxyServices><proxyServer><address>p1</address></proxyServer></proxyServices>"
        L"<proxyServer><address>stray</address></proxyServer>"
        L"<presenceServices><proxyServer/><proxyServer/></presenceServices>"
        L"<DIALPLAN><ENTRY>9</ENTRY><other>x</other><entry>0</entry></DIALPLAN>"
        L"<maxConferenceParties/>");
    // One entry, not two: the proxyServer named "stray" stands directly under the root and belongs
    // to no wrapper.
    EXPECT_EQ(capabilities.proxyServices.GetCount(), 1u);
    // An empty item element still counts as an entry, so two of them give two records with default
    // contents.
    EXPECT_EQ(capabilities.presenceServices.GetCount(), 2u);
    // The wrapper and its first entry are matched despite their upper case, and the child "other"
    // takes up no index. The entries are therefore "9" at 0 and "0" at 1.
    ASSERT_EQ(capabilities.dialPlan.GetCount(), 2u);
    EXPECT_EQ(*capabilities.dialPlan.GetAt(1), L"0");
    // An empty flagged element sets the flag and keeps -1, written back.
    EXPECT_TRUE(capabilities.maxConferenceParties.IsSet());
    EXPECT_NE(Written(capabilities).find(L"<maxConferenceParties>-1</maxConferenceParties>"), std::wstring::npos);

    const auto registration = ReadBody<Msg::CRegisterApplicationRequest>(L"<supportsAllReflection>true</supportsAllReflection>");
    EXPECT_TRUE(registration.supportsAllReflection.IsSet());
    EXPECT_FALSE(registration.supportsPresenceReflection.IsSet());
    // Only the flag that was read returns to the text. The unset supportsPresenceReflection is
    // left out altogether, not written as false.
    EXPECT_EQ(Written(registration), Document(L"RegisterApplicationRequest",
                                              {REQUEST_BASE, L"<applicationName/>",
                                               L"<supportsAllReflection>true</supportsAllReflection>"}));

    // The two lists of an authorization are read wherever their items stand.
    const auto authorization = ReadBody<Msg::CPresenceAuthorizationRequest>(
        L"<accept>true</accept><watchers/><accept>false</accept><watchers/><watchers/>");
    EXPECT_EQ(authorization.watchers.GetCount(), 3u);
    // The five children alternate between the two kinds, yet each list collects its own items in
    // document order: true and then false here, beside three watchers.
    ASSERT_EQ(authorization.accept.GetCount(), 2u);
    EXPECT_TRUE(*authorization.accept.GetAt(0));

    // The response has no "ActiveSMId": such a child is skipped.
    Msg::CSignalingServiceStatusEvent event;
    // The entries are left at their defaults, since only their number is compared after the
    // transfer.
    event.signalingManagerList.Add(CSignalingManagerInformation());
    event.signalingManagerList.Add(CSignalingManagerInformation());
    Msg::CSignalingServiceStatusResponse response;
    // The response reads a document whose root is named after the event and still succeeds, so the
    // root's name does not decide whether a read passes.
    ASSERT_TRUE(response.Deserialize(event.Serialize()));
    EXPECT_EQ(response.signalingManagerList.GetCount(), 2u);
    EXPECT_EQ(Written(response).find(L"ActiveSMId"), std::wstring::npos);

    const auto subscribe = ReadBody<Msg::CGetPresenceRequest>(L"<subscribe>True</subscribe>");
    // The default of this field is true, as the empty body below shows. "True" with a capital is
    // not the word "true", so the element that is present turns the field to false instead of
    // leaving the default.
    EXPECT_FALSE(subscribe.subscribe);
    EXPECT_TRUE(ReadBody<Msg::CGetPresenceRequest>(L"").subscribe);
}

TEST(UserDevicePresenceXml, NumbersReadWithTheZeroDefault)
{
    // Two empty numeric elements in one body show both rules side by side: duration falls to 0,
    // contactId to -1. Which one applies depends on the field, not on the document.
    const auto presence = ReadBody<Msg::CSubscribePresenceRequest>(L"<duration/><contactId/>");
    EXPECT_TRUE(presence.duration.IsSet());
    EXPECT_EQ(presence.duration.Get(), 0u);
    EXPECT_EQ(presence.contactId.Get(), -1);
    // Since the flag was set by the empty element, the number is written back as an explicit 0, so
    // the round trip changes the text.
    EXPECT_NE(Written(presence).find(L"<duration>0</duration>"), std::wstring::npos);

    EXPECT_EQ(ReadBody<Msg::CDateTimeInfoEvent>(L"<dateTime/>").dateTime, 0u);
    const auto page = ReadBody<Msg::CPageStatusEvent>(L"<errorCode/><subCode>4000000000</subCode>");
    EXPECT_EQ(page.errorCode, 0u);
    // 4000000000 lies above 2147483647, the largest signed 32-bit number, but below 4294967295, so
    // the value survives only if it is read as unsigned.
    EXPECT_EQ(page.subCode, 4000000000u);
}

// Beyond the names of each request (see the required-name table): every
// entry read is checked inside every list element, lists may be empty, the
// records whose check always passes need only their element, and names match
// in any case.
TEST(UserDevicePresenceXml, NestedChecksOverListsAndRecords)
{
    // The first data element passes, since an empty value element is enough. The second has no
    // value at all, and the outcome names the missing element first and then where it was missed.
    EXPECT_EQ(Validated<Msg::CSetSettingsRequest>(
                  L"<clientId/><requestId/><data><name>a</name><value/></data><data><name>b</name></data>"),
              "value at data");
    // Neither data element has a name and the read still passes, so value is what this record
    // requires.
    EXPECT_EQ(Validated<Msg::CSetSettingsRequest>(
                  L"<CLIENTID/><RequestId/><data><value/></data><data><Value>1</Value></data>"),
              "ok");
    // Only the two identifiers are needed here; a list without any item is no missing element.
    EXPECT_EQ(Validated<Msg::CGetSettingsRequest>(L"<clientId/><requestId/>"), "ok");
    EXPECT_EQ(Validated<Msg::CAddUserAddressRequest>(L"<clientId/><requestId/><userAddress/>"), "ok");
    EXPECT_EQ(Validated<Msg::CPublishUserPresenceRequest>(
                  L"<clientId/><requestId/><PERSON><isCalculated/></PERSON><device/><device/>"),
              "ok");
    // The first presence satisfies the check and the second does not, so checking cannot stop
    // after one good entry.
    EXPECT_EQ(Validated<Msg::CSetLocalUserPresenceRequest>(
                  L"<clientId/><requestId/><presence><channelData/></presence><presence/>"),
              "channelData at presence");
    EXPECT_EQ(Validated<Msg::CHandleIMUserReplyRequest>(L"<clientid/><requestid/><contactid>3</contactid>"), "ok");
    // Even clientId and requestId may be absent for this request, unlike the requests above that
    // supply them.
    EXPECT_EQ(Validated<Msg::CUpgradeRequest>(L""), "ok");
}
