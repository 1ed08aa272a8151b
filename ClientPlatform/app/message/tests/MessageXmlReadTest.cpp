// How particular messages read outside documents: the number forms whose
// empty element reads as 0, bytes, lists that several element names fill,
// flags set by empty elements, the response base's exact names, and the log
// form of messages that carry a password.
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/DriverPowerMemoryMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/MediaSessionMessages.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Msg;

namespace {

// Reads a document into a newly made message, so fields the document does not name keep their
// defaults. The root is called R throughout: Deserialize does not compare it with the message's
// name. A failed read is reported but the message is still returned, because the fatal assertions
// of GoogleTest cannot be used in a function that returns a value.
template <class M>
M Read(const wchar_t* document)
{
    M message;
    EXPECT_TRUE(message.Deserialize(Utils::CStringW(document))) << document;
    return message;
}

// Copies a list into a vector, so that a test can compare all entries and their order in one
// expectation.
template <class T>
std::vector<T> Items(const Utils::CArray<T>& list)
{
    std::vector<T> out;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        out.push_back(*list.GetAt(static_cast<int>(i)));
    return out;
}

} // namespace

// An empty number element reads as 0 in some fields and as -1 in others, and the field's name does
// not tell which: audioPlaybackId gives 0 in CStopRemoteMediaRequest and -1 in CStopMediaRequest.
TEST(MessageXmlRead, EmptyNumbersReadAsZeroOrMinusOneByForm)
{
    const auto remote = Read<CPlayRemoteMediaRequest>(L"<R><sessionId/><duration/></R>");
    EXPECT_EQ(0u, remote.sessionId);
    const auto stopRemote = Read<CStopRemoteMediaRequest>(L"<R><audioPlaybackId/></R>");
    // An empty element is enough to mark an optional field as present; videoPlaybackId, which the
    // document lacks, stays unset.
    EXPECT_TRUE(stopRemote.audioPlaybackId.IsSet());
    EXPECT_EQ(0u, stopRemote.audioPlaybackId.Get());
    EXPECT_FALSE(stopRemote.videoPlaybackId.IsSet());
    const auto stop = Read<CStopMediaRequest>(L"<R><audioPlaybackId/></R>");
    EXPECT_EQ(-1, stop.audioPlaybackId.Get());
    EXPECT_EQ(0u, Read<CXmlRingToneParsedEvent>(L"<R><index/></R>").index);
    EXPECT_EQ(0u, Read<CPlayMediaRequest>(L"<R><duration/></R>").duration.Get());

    // Unsigned figures keep their value above the signed range.
    const auto memory = Read<CMemoryInfoEvent>(
        L"<R><numBytesFree/><numBlocksFree>4294967295</numBlocksFree><maxBlockSizeFree>2147483648</maxBlockSizeFree>"
        L"<numBytesAlloc>12</numBytesAlloc></R>");
    EXPECT_EQ(0u, memory.numBytesFree);
    EXPECT_EQ(4294967295u, memory.numBlocksFree);
    EXPECT_EQ(2147483648u, memory.maxBlockSizeFree);
    EXPECT_EQ(12u, memory.numBytesAlloc);
}

// Values that do not fit a byte are cut and not refused: 300 is 256 + 44 and leaves 44, and -1
// leaves 255. An empty element still adds an entry, with the value 0.
TEST(MessageXmlRead, BytesKeepTheirLowEightBits)
{
    const auto info = Read<CMsgModuleL3InfoEvent>(
        L"<R><ModuleID>300</ModuleID><L3Info>300</L3Info><L3Info>-1</L3Info><L3Info/><L3Info>7</L3Info></R>");
    EXPECT_EQ(44, info.ModuleID);
    EXPECT_EQ((std::vector<uint8_t>{44, 255, 0, 7}), Items(info.L3Info));
    // The cut value is what gets written, so the original 300 is lost after one read.
    EXPECT_NE(
        std::wstring::npos,
        TestText::Str(info.Serialize()).find(L"<L3Info>44</L3Info>\r\n<L3Info>255</L3Info>\r\n<L3Info>0</L3Info>"));

    // Interleaved power figures go to the list of their own name.
    const auto power = Read<CMsgPowerManagerPowerStatusEvent>(
        L"<R><power_low>1</power_low><POWER_CONS>2</POWER_CONS><power_low>3</power_low><power_typ>4</power_typ></R>");
    // The POWER_CONS element between them does not break up the list: 1 and 3 stay in document
    // order.
    EXPECT_EQ((std::vector<uint8_t>{1, 3}), Items(power.power_low));
    EXPECT_EQ((std::vector<uint8_t>{2}), Items(power.power_cons));
    EXPECT_TRUE(Items(power.power_save).empty());
    EXPECT_EQ((std::vector<uint8_t>{4}), Items(power.power_typ));
}

TEST(MessageXmlRead, AgentStateFlagsAndSkills)
{
    const auto agent = Read<CAgentStateEvent>(
        L"<R><agentWorkMode>ACW</agentWorkMode><directAgentCallQueued/><messageWaiting/>"
        L"<skills><SKILL><id>1</id></SKILL><other><id>9</id></other></skills>"
        L"<Skills><skill><id>2</id></skill></Skills></R>");
    // The word gives no known value, so the field holds -1 but still counts as present.
    EXPECT_TRUE(agent.agentWorkMode.IsSet());
    EXPECT_EQ(-1, agent.agentWorkMode.Get());
    // Both elements are empty and both fields become present, but the number reads as -1 and the
    // boolean as false.
    EXPECT_TRUE(agent.directAgentCallQueued.IsSet());
    EXPECT_EQ(-1, agent.directAgentCallQueued.Get());
    EXPECT_TRUE(agent.messageWaiting.IsSet());
    EXPECT_FALSE(agent.messageWaiting.Get());
    EXPECT_FALSE(agent.autoAnswer.IsSet());
    // The entries of both skills wrappers are collected in one list, and the element named "other"
    // is passed over along with its id.
    ASSERT_EQ(2u, agent.skills.GetCount());
    EXPECT_EQ(1, agent.skills.GetAt(0)->id);
    EXPECT_EQ(2, agent.skills.GetAt(1)->id);
    // A present field holding -1 is written as an empty element, so its presence survives although
    // the word read is gone.
    EXPECT_NE(std::wstring::npos, TestText::Str(agent.Serialize()).find(L"<agentLoginState/>\r\n<agentWorkMode/>\r\n"));
}

TEST(MessageXmlRead, ListsAreReadByTheirOwnNamesOnly)
{
    const auto start = Read<CStartMediaSessionRequest>(
        L"<R><mediaInfoTx><localRtpPort>1</localRtpPort></mediaInfoTx><mediaInfoRx><localRtpPort>2</localRtpPort>"
        L"</mediaInfoRx><MEDIAINFOTX><localRtpPort>3</localRtpPort></MEDIAINFOTX><txMediaInfo/></R>");
    ASSERT_EQ(1u, start.mediaInfoRx.GetCount());
    EXPECT_EQ(2, start.mediaInfoRx.GetAt(0)->localRtpPort);
    // Two and not three: txMediaInfo is not a name this request knows. The entries keep document
    // order across the mediaInfoRx between them.
    ASSERT_EQ(2u, start.mediaInfoTx.GetCount());
    EXPECT_EQ(1, start.mediaInfoTx.GetAt(0)->localRtpPort);
    EXPECT_EQ(3, start.mediaInfoTx.GetAt(1)->localRtpPort);

    // Here the names are the other way round. The update request takes rxMediaInfo and txMediaInfo
    // and ignores the two names that the start request reads; the empty rxMediaInfo still adds an
    // entry.
    const auto update = Read<CUpdateMediaSessionRequest>(L"<R><mediaInfoRx/><mediaInfoTx/><rxMediaInfo/></R>");
    EXPECT_EQ(0u, update.txMediaInfo.GetCount());
    EXPECT_EQ(1u, update.rxMediaInfo.GetCount());

    // Items outside their wrapper are not list entries.
    const auto appearances = Read<CCallAppearanceInfoResponse>(
        L"<R><lineAppearance><id>1</id></lineAppearance><bridgeCallAppearanceList><lineappearance/>"
        L"<LineAppearance/></bridgeCallAppearanceList></R>");
    EXPECT_EQ(0u, appearances.localCallAppearanceList.GetCount());
    // Empty items count as entries, and their names match in any case.
    EXPECT_EQ(2u, appearances.bridgeCallAppearanceList.GetCount());

    // Media type words are compared exactly; each element adds an entry.
    const auto usb = Read<CUSBDeviceChangeEvent>(
        L"<R><mediaTypesChanged>audio</mediaTypesChanged><mediaTypesChanged>Audio</mediaTypesChanged></R>");
    EXPECT_EQ((std::vector<int32_t>{0, -1}), Items(usb.mediaTypesChanged));
}

TEST(MessageXmlRead, PresenceFlagsAndNames)
{
    const auto devices = Read<CGetAudioDevicesResponse>(L"<R><sideToneEnabled>true</sideToneEnabled></R>");
    EXPECT_TRUE(devices.sideToneEnabled.IsSet());
    EXPECT_TRUE(devices.sideToneEnabled.Get());
    EXPECT_FALSE(devices.enableRingerDevice.IsSet() || devices.playbackAudioMuted.IsSet() ||
                 devices.recordingAudioMuted.IsSet() || devices.ringerAudioMuted.IsSet() ||
                 devices.sideToneAvailable.IsSet());

    // Built by hand and not through Read, because the default has to be seen before the document
    // replaces it. "phone" is there from the start.
    CSetVolumeRequest volume;
    EXPECT_EQ(L"phone", TestText::Str(volume.requestorName.Get()));
    ASSERT_TRUE(volume.Deserialize(Utils::CStringW(L"<R><requestorName>qpr</requestorName></R>")));
    EXPECT_TRUE(volume.requestorName.IsSet());
    EXPECT_EQ(L"qpr", TestText::Str(volume.requestorName.Get()));

    // The hyphenated name matches only itself; names without one match in
    // any case.
    EXPECT_FALSE(Read<CGetMessageWaitingIndicationResponse>(L"<R><messagewaiting>true</messagewaiting></R>")
                     .messageWaiting);
    // The hyphen is part of the name and must be there, while capitals make no difference. The
    // status response below has a field named without a hyphen and takes the same word that was
    // ignored above.
    EXPECT_TRUE(Read<CGetMessageWaitingIndicationResponse>(L"<R><MESSAGE-WAITING>true</MESSAGE-WAITING></R>")
                    .messageWaiting);
    EXPECT_TRUE(Read<CMessageWaitingIndicationStatusResponse>(L"<R><messagewaiting>true</messagewaiting></R>")
                    .MessageWaiting);
}

TEST(MessageXmlRead, ResponseBaseNamesAreExactRequestBaseNamesAnyCase)
{
    const auto response = Read<CHoldSessionResponse>(
        L"<R><ClientId>5</ClientId><statuscode>3</statuscode><requestId>4294967295</requestId>"
        L"<CONNECTIONID>8</CONNECTIONID></R>");
    // ClientId and statuscode differ from the base names only in case, yet both are ignored and
    // the fields keep 0. connectionId belongs to the response itself and not to its base, so
    // CONNECTIONID is accepted.
    EXPECT_EQ(0u, response.clientId);
    EXPECT_EQ(0u, response.statusCode);
    EXPECT_EQ(4294967295u, response.requestId);
    EXPECT_EQ(8, response.connectionId);

    // The same ClientId that the response ignored is read by the request.
    const auto request = Read<CHoldSessionRequest>(L"<R><ClientId>5</ClientId><TARGETID>1</TARGETID></R>");
    EXPECT_EQ(5u, request.clientId);
    EXPECT_EQ(1, request.targetId);

    // An event's own "clientId" is signed and read like any of its fields.
    EXPECT_EQ(-1, Read<CCallStateIdleEvent>(L"<R><CLIENTID>-1</CLIENTID></R>").clientId);
}

TEST(MessageXmlRead, PasswordsTravelButAreNotLogged)
{
    CVMMLoginRequest login;
    login.username = L"ann";
    login.password = L"s3cret";
    CVMMResourceChangeEvent change;
    // Optional here but a plain field in the login request, so both kinds are covered.
    change.password.Set(L"0ther");
    EXPECT_NE(std::wstring::npos, TestText::Str(login.Serialize()).find(L"<password>s3cret</password>"));
    EXPECT_EQ(std::wstring::npos, TestText::Str(login.SerializeForLog()).find(L"s3cret"));
    // The other fields must stay in the log form; without this check, an empty log text would pass
    // the one above.
    EXPECT_NE(std::wstring::npos, TestText::Str(login.SerializeForLog()).find(L"<username>ann</username>"));
    EXPECT_EQ(std::wstring::npos, TestText::Str(change.SerializeForLog()).find(L"0ther"));
}
