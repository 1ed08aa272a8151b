// Whole documents of call, conference, agent, driver, media, audio, feature
// and voice-mail messages, written out by hand: each message must write
// exactly these bytes, and reading the text back must write it again.
#include "core/data/tests/RecordTesting.h"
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

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Msg;
using RecordTesting::Document;

namespace {

// One row of the table. It holds a function instead of a message, so the message itself is made
// only when the test reaches the row.
struct SGolden {
    std::function<std::unique_ptr<CBaseMessage>()> build;
    std::wstring expected;
};

// Hides the message class behind the base pointer, so rows of different classes fit in one array.
// M has to be named at the call: it cannot be deduced from a lambda, and it is also what gives the
// "auto& m" of the fill functions its type.
template <class M>
std::function<std::unique_ptr<CBaseMessage>()> Build(std::function<void(M&)> fill)
{
    // The fill function is captured by copy because the returned function outlives this call.
    return [fill] {
        auto message = std::make_unique<M>();
        fill(*message);
        return std::unique_ptr<CBaseMessage>(std::move(message));
    };
}

// For rows that set nothing: the expected text then shows the defaults the constructor leaves.
template <class M>
std::function<std::unique_ptr<CBaseMessage>()> Default()
{
    return Build<M>([](M&) {});
}

// Expected elements stand in the order the message writes them. Plain fields are written even at
// their default, an empty text as an empty element. Optional fields that were not set are left
// out, and so are lists without a wrapper element that have no entries; a list with a wrapper
// still writes the empty wrapper.
const SGolden kGoldens[] = {
    // Frame, base parts and call messages.
    {Default<CSCDeviceChangedIPEvent>(), L"<SCDeviceChangedIPEvent xmlns=\"http://www.qelto.com/endpointAPI\"/>\r\n"},
    {Build<CCallAppearanceInfoRequest>([](auto& m) {
         m.clientId = 7;
         // Above 2147483647, so a signed 32-bit field would write a negative number. targetId is
         // left alone here to show its default of -2; CTransferSessionRequest below starts at -1,
         // so the default depends on the class.
         m.requestId = 3000000000u;
     }),
     Document(L"CallAppearanceInfoRequest",
              {L"<clientId>7</clientId>", L"<requestId>3000000000</requestId>", L"<targetId>-2</targetId>"})},
    {Build<CDenySessionRequest>([](auto& m) {
         m.requestId = 2;
         m.targetId = 0;
         m.connectionId = 12;
         m.denialCode = 486;
         // In element text the angle brackets and the ampersand are escaped, while double quotes
         // are written as they are.
         m.reason = L"Busy <here> & \"now\"";
     }),
     Document(L"DenySessionRequest",
              {L"<clientId>0</clientId>", L"<requestId>2</requestId>", L"<targetId>0</targetId>",
               L"<connectionId>12</connectionId>", L"<denialCode>486</denialCode>",
               L"<reason>Busy &lt;here&gt; &amp; \"now\"</reason>"})},
    {Build<CCallAppearanceInfoResponse>([](auto& m) {
         // Shows the response parts, where statusCode and reason follow the ids and there is no
         // targetId. Both lists are empty but have wrapper elements, so they still appear.
         m.requestId = 9;
         m.statusCode = 1;
     }),
     Document(L"CallAppearanceInfoResponse",
              {L"<clientId>0</clientId>", L"<requestId>9</requestId>", L"<statusCode>1</statusCode>", L"<reason/>",
               L"<localCallAppearanceList/>", L"<bridgeCallAppearanceList/>"})},
    {Build<CDeliveredEvent>([](auto& m) {
         // RemoteUserExtension is not filled in, yet its empty element is expected between its
         // neighbours.
         m.connectionId = 5;
         m.remoteUserName = L"Ann";
         m.PAIURL = L"sip:ann@example.org";
         m.RemoteAddress = L"sip:2001@example.org";
         m.PrivacyIdSet = true;
     }),
     Document(L"DeliveredEvent",
              {L"<connectionId>5</connectionId>", L"<remoteUserName>Ann</remoteUserName>",
               L"<PAIURL>sip:ann@example.org</PAIURL>", L"<RemoteUserExtension/>",
               L"<RemoteAddress>sip:2001@example.org</RemoteAddress>", L"<PrivacyIdSet>true</PrivacyIdSet>"})},
    {Build<CCallStateActiveEvent>([](auto& m) { m.clientId = -1; }),
     Document(L"CallStateActiveEvent", {L"<clientId>-1</clientId>"})},
    {Build<CSessionMediaActionRequest>([](auto& m) {
         m.clientId = 1;
         m.requestId = 2;
         m.connectionId = 3;
         // An optional field: Set both stores the value and marks it present, and only then is the
         // element written.
         m.conferenceId.Set(4);
         // Enumerated fields hold a number but travel as a word: 3 is written as "mute".
         m.action = 3;
         // Each entry writes one element, in the order added. 0 becomes "audio" and 1 "video"; -1
         // has no word and becomes an empty element, which keeps the list at three entries when it
         // is read back.
         m.mediaType.Add(0);
         m.mediaType.Add(-1);
         m.mediaType.Add(1);
     }),
     Document(L"SessionMediaActionRequest",
              {L"<clientId>1</clientId>", L"<requestId>2</requestId>", L"<targetId>-2</targetId>",
               L"<connectionId>3</connectionId>", L"<conferenceId>4</conferenceId>", L"<action>mute</action>",
               L"<mediaType>audio</mediaType>", L"<mediaType/>", L"<mediaType>video</mediaType>"})},
    {Build<CTransferSessionRequest>([](auto& m) {
         m.connectionId = 8;
         m.lineAppearanceId = 2;
         // Assigned before transferTarget but written after it: the order of the output belongs to
         // the class and not to the order of the assignments.
         m.displayTransferStatus = false;
         m.transferTarget.Set(L"2002");
         m.consult.Set(true);
     }),
     Document(L"TransferSessionRequest",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>-1</targetId>",
               L"<connectionId>8</connectionId>", L"<lineAppearanceId>2</lineAppearanceId>",
               L"<transferTarget>2002</transferTarget>", L"<displayTransferStatus>false</displayTransferStatus>",
               L"<consult>true</consult>"})},

    // Conference messages.
    {Build<CMuteParticipantRequest>([](auto& m) {
         // Differs from the defaults of -2 and -1 seen above, so reading the document back has to
         // replace the value the constructor gave.
         m.targetId = 0;
         m.conferenceId = 4;
         m.muteState = true;
         // No media type is written as an empty element, and reading that element must give -1
         // again for the second text to match.
         m.mediaType = -1;
     }),
     Document(L"MuteParticipantRequest",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>0</targetId>",
               L"<conferenceId>4</conferenceId>", L"<participantId/>", L"<muteState>true</muteState>",
               L"<mediaType/>"})},
    {Build<CMergeConferenceResponse>([](auto& m) {
         m.originConferenceId = 1;
         m.targetConferenceId = 2;
         // This list has no wrapper: each entry is a failedParticipant element directly under the
         // root.
         m.failedParticipant.Add(Utils::CStringW(L"p1"));
         m.failedParticipant.Add(Utils::CStringW(L"p2"));
     }),
     Document(L"MergeConferenceResponse",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<statusCode>0</statusCode>", L"<reason/>",
               L"<originConferenceId>1</originConferenceId>", L"<targetConferenceId>2</targetConferenceId>",
               L"<failedParticipant>p1</failedParticipant>", L"<failedParticipant>p2</failedParticipant>"})},
    {Build<CNoHoldConferenceEstablishedEvent>([](auto& m) {
         m.conferenceId = 6;
         m.NewParticipantAdded = true;
         // Optional in this event, though it is a plain field in messages such as
         // CDenySessionRequest, hence Set instead of an assignment.
         m.connectionId.Set(7);
         m.remotePartyUri = L"sip:c@d";
     }),
     Document(L"NoHoldConferenceEstablishedEvent",
              {L"<conferenceId>6</conferenceId>", L"<NewParticipantAdded>true</NewParticipantAdded>",
               L"<connectionId>7</connectionId>", L"<remotePartyUri>sip:c@d</remotePartyUri>",
               L"<remotePartyDisplayName/>"})},
    {Build<CSetConferenceSettingsRequest>([](auto& m) {
         m.targetId = 0;
         // Marks the field present without giving it a value, which writes an empty element.
         // Reading must keep that apart from a missing element, or pinCode would vanish from the
         // second text.
         m.pinCode.SetPresent();
     }),
     Document(L"SetConferenceSettingsRequest",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>0</targetId>", L"<pinCode/>"})},

    // Agent, driver and memory events.
    {Default<CAgentStateEvent>(),
     Document(L"AgentStateEvent", {L"<agentID/>", L"<agentLoginState/>", L"<skills/>"})},
    {Build<CMsgPowerManagerConnectRequestEvent>([](auto& m) {
         m.addr = 3;
         // Bytes are written as decimal numbers and not as characters, so 255 takes three digits.
         // The two power_low entries become two elements in the order added.
         m.power_low.Add(uint8_t{1});
         m.power_low.Add(uint8_t{2});
         m.power_typ.Add(uint8_t{255});
         m.state = 0;
     }),
     Document(L"MsgPowerManagerConnectRequestEvent",
              {L"<addr>3</addr>", L"<power_low>1</power_low>", L"<power_low>2</power_low>",
               L"<power_typ>255</power_typ>", L"<state>0</state>"})},
    {Build<CMemoryInfoEvent>([](auto& m) {
         // The largest 32-bit value and, below it, 2 to the power of 31. Passed through a signed
         // 32-bit number they would come out as -1 and -2147483648.
         m.numBytesFree = 4294967295u;
         m.numBlocksFree = 2147483648u;
         m.maxBlockSizeFree = 1;
     }),
     Document(L"MemoryInfoEvent",
              {L"<numBytesFree>4294967295</numBytesFree>", L"<numBlocksFree>2147483648</numBlocksFree>",
               L"<maxBlockSizeFree>1</maxBlockSizeFree>", L"<numBytesAlloc>0</numBytesAlloc>",
               L"<numBlocksAlloc>0</numBlocksAlloc>"})},
    {Build<CMsgModuleL2ToL3ConnectEvent>([](auto& m) {
         m.ModuleID = 7;
         m.Arg = 200;
     }),
     Document(L"MsgModuleL2ToL3ConnectEvent", {L"<ModuleID>7</ModuleID>", L"<Arg>200</Arg>"})},

    // Media messages.
    {Build<CCreateMediaSessionRequest>([](auto& m) { m.targetId = 0; }),
     Document(L"CreateMediaSessionRequest",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>0</targetId>",
               L"<connectionId>-1</connectionId>", L"<sessionId>-1</sessionId>", L"<mediaType/>"})},
    {Build<CPlayRemoteMediaRequest>([](auto& m) {
         m.targetId = 0;
         // Another number that travels as a word: 15 is written as "Ringback".
         m.toneType.Set(15);
         // The session id is unsigned in this message and may exceed the signed range. In
         // CCreateMediaSessionRequest above, the field of the same name is written as -1 by
         // default.
         m.sessionId = 4000000000u;
         m.audio = true;
         m.video = false;
     }),
     Document(L"PlayRemoteMediaRequest",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>0</targetId>",
               L"<toneType>Ringback</toneType>", L"<sessionId>4000000000</sessionId>", L"<audio>true</audio>",
               L"<video>false</video>"})},
    {Build<CStartMediaSessionRequest>([](auto& m) {
         // The received and sent media lists stay empty and have no wrapper, so nothing about them
         // appears in the document.
         m.targetId = 0;
         m.connectionId = 1;
         m.sessionId = 2;
     }),
     Document(L"StartMediaSessionRequest",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>0</targetId>",
               L"<connectionId>1</connectionId>", L"<sessionId>2</sessionId>"})},

    // Audio messages.
    {Build<CGetVolumeRequest>([](auto& m) { m.targetId = 0; }),
     Document(L"GetVolumeRequest",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>0</targetId>", L"<deviceType/>"})},
    {Build<CSetVolumeRequest>([](auto& m) { m.targetId = 0; }),
     Document(L"SetVolumeRequest",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>0</targetId>", L"<deviceType/>",
               L"<volume>-1</volume>"})},
    {Build<CAudioPushStatusEvent>([](auto& m) {
         m.clientId = 3;
         m.requestId = 4;
         // Written as the word "inactive". isTransmit is not touched and still appears as false,
         // since it is a plain field.
         m.status = 1;
         m.information = L"paging";
         m.Priority = 2;
     }),
     Document(L"AudioPushStatusEvent",
              {L"<clientId>3</clientId>", L"<requestId>4</requestId>", L"<status>inactive</status>",
               L"<isTransmit>false</isTransmit>", L"<information>paging</information>", L"<Priority>2</Priority>"})},
    {Build<CGetAudioDevicesResponse>([](auto& m) { m.sideToneEnabled.Set(true); }),
     Document(L"GetAudioDevicesResponse",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<statusCode>0</statusCode>", L"<reason/>",
               L"<playbackList/>", L"<ringerList/>", L"<microphoneList/>",
               L"<sideToneEnabled>true</sideToneEnabled>"})},

    // Feature, message-waiting and voice-mail messages.
    {Build<CGetMessageWaitingIndicationResponse>([](auto& m) { m.messageWaiting = true; }),
     Document(L"GetMessageWaitingIndicationResponse",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<statusCode>0</statusCode>", L"<reason/>",
               L"<message-waiting>true</message-waiting>"})},
    {Build<CMuteAlertIndicationEvent>([](auto& m) { m.muteAlert = true; }),
     Document(L"MuteAlertIndicationEvent", {L"<mute-alert>true</mute-alert>"})},
    {Default<CFeatureStatusEvent>(),
     Document(L"FeatureStatusEvent",
              {L"<fnu/>", L"<pubType/>", L"<status>FEATUREIDLE</status>", L"<address/>", L"<displayInfo/>"})},
    {Build<CVMMMessageSetFlagRequest>([](auto& m) {
         m.targetId = 0;
         m.VMMMessageId = L"m1";
         // Written as the word "private", while the boolean after it is written as true or false.
         m.flag = 1;
         m.value = true;
     }),
     Document(L"VMMMessageSetFlagRequest",
              {L"<clientId>0</clientId>", L"<requestId>0</requestId>", L"<targetId>0</targetId>",
               L"<VMMMessageId>m1</VMMMessageId>", L"<flag>private</flag>", L"<value>true</value>"})},
};

} // namespace

// Each row is checked twice: the message built in code must write the expected text, and a fresh
// message that reads this text must write it again. The second pass catches a field that is
// written but not read, as long as its value in the row differs from the default.
TEST(MessageXmlGolden, MessagesWriteTheseBytesAndReadThemBack)
{
    for (const SGolden& golden : kGoldens) {
        const std::unique_ptr<CBaseMessage> message = golden.build();
        const Utils::CStringW written = message->Serialize();
        // Prints the row's document with a failure, since the assertions below are the same for
        // every row.
        SCOPED_TRACE(golden.expected);
        EXPECT_EQ(golden.expected, std::wstring(written.GetString()));

        // Made by id through the factory, so the row also shows that the message's typeId leads to
        // a class that can read its document. The object is new, so nothing of the first message
        // can hide a field that was not read.
        std::unique_ptr<CBaseMessage> back(CMessageFactory::Create(message->typeId));
        // This assertion and the next end the whole test, so the rows after a failing one are not
        // run.
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->Deserialize(Utils::CStringW(golden.expected.c_str())));
        EXPECT_EQ(golden.expected, std::wstring(back->Serialize().GetString()));
    }
}
