// Round trips, default documents and copies of the records.
#include "core/data/AgentRecords.h"
#include "core/data/ButtonRecords.h"
#include "core/data/FeatureRecords.h"
#include "core/data/LineAppearance.h"
#include "core/data/MediaInformation.h"
#include "core/data/SessionRecords.h"
#include "core/data/UserToUserInformation.h"
#include "core/data/tests/RecordTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using RecordTesting::ExpectRoundTrip;

namespace {

// Puts the call, feature, agent, button and media records through three kinds of check: round
// trips of filled and default records, exact documents of default records, and copies that must
// not share data with their source. FilledFeature and VideoFormat build the two largest samples;
// the round trip table and the copy test draw on them. The round trips rely on ExpectRoundTrip,
// which reads with validation, so a default record must also write whatever its reader requires.
// The last test looks at a read that fails and at what it leaves in the record.
const std::wstring kNs = L" xmlns=\"http://www.qelto.com/endpointAPI\"";

CFeature FilledFeature()
{
    CFeature f;
    f.fnu = L"aux-work";
    f.pubType.Set(L"kiv-display");
    f.state = L"flutter";
    f.createsSession = true;
    f.orderPriority = 4;
    f.location.Set(12);
    f.requiredAttributeList.Add(Utils::CStringW(L"reason"));
    f.requiredAttributeList.Add(Utils::CStringW(L"skill"));
    CFeatureAttribute set;
    set.name = L"reason";
    // The first attribute has a value that is set but empty, the second has none. The two differ
    // just in the flag, which has to survive writing, reading and copying.
    set.value.Set(Utils::CStringW());
    CFeatureAttribute unset;
    unset.name = L"skill";
    f.attributeList.Add(set);
    f.attributeList.Add(unset);
    // The angle brackets are part of the label and must be escaped, or the reader would see a tag.
    f.secondaryLabel.Set(L"Aux <2>");
    // The payload is markup kept as plain text. It has to be written escaped and come back as the
    // same string, not be parsed as child elements of the feature.
    f.PUBPayload = L"<formatNumber>3</formatNumber>";
    f.ringState = 2;
    f.idleState = 0;
    CFeatureCallInfo call;
    call.call_id = L"17";
    call.calling_num = L"+49 30 1234";
    f.callInfoList.Add(call);
    f.Cancel = true;
    f.isDefaultLabel = true;
    return f;
}

Msg::CMediaFormat VideoFormat()
{
    Msg::CMediaFormat format;
    format.payloadType = 34;
    format.codec = 27;
    format.codecString = L"H263";
    format.maxBitRate = 384000;
    Msg::CVideoFormat& video = format.videoFormat.Value();
    // Value gives access to the nested record without touching its flag, so the format has to be
    // marked as present separately. The reference taken above still points into the format, so the
    // changes below reach it.
    format.videoFormat.SetPresent();
    video.isTxCodec = true;
    video.subType = 2;
    Msg::CH263Format h263;
    h263.qcifMPI = 1;
    h263.cifMPI = 2;
    Msg::CCustomMPI custom;
    custom.mpi = 3;
    custom.xMax = 352;
    custom.yMax = 288;
    h263.customMPI.Set(custom);
    // A 0 in a list is an entry like others and must not be dropped as if it meant nothing; the
    // list has to come back as 0, 3.
    h263.annexes.Add(0);
    h263.annexes.Add(3);
    h263.RFC.Add(1);
    h263.errorCompensation = true;
    video.h263.Set(h263);
    Msg::CH264Format h264;
    h264.profile = 9;
    h264.level = 16;
    // The two parts joined by a comma are stored as one text, and the comma and equals signs have
    // to come back unchanged.
    h264.nearSpropParameterSets = L"Z0IACpZTBYmI,aMljiA==";
    video.h264.Set(h264);
    return format;
}

} // namespace

TEST(Records, RoundTrips)
{
    // Each case pairs a name with a function that builds its records when called. Nothing is
    // serialized while the table is set up, so failures occur inside the loop, where the name is
    // known.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"feature with lists, nested records and optionals set", [] { ExpectRoundTrip(FilledFeature()); }},
        {"default feature", [] { ExpectRoundTrip(CFeature()); }},
        {"feature list",
         [] {
             CFeatureList list;
             list.feature.Add(FilledFeature());
             // A default feature follows a filled one, so values left over from reading the first
             // would show up in the second.
             list.feature.Add(CFeature());
             list.state = L"partial";
             list.labelUpdate = true;
             list.connectionId = 3;
             ExpectRoundTrip(list);
         }},
        {"line appearance",
         [] {
             CLineAppearance line;
             line.id = 2;
             line.owner.Set(L"sip:4711@example.com");
             // Location 0 is set on purpose: a writer that took 0 for unset would lose it, and the
             // comparison would fail.
             line.location.Set(0);
             line.state = 12;
             line.midCallOptions.Add(0);
             line.midCallOptions.Add(9);
             line.availableFeatures.Add(Utils::CStringW(L"transfer"));
             ExpectRoundTrip(line);
         }},
        {"generic call session with user-to-user data",
         [] {
             CGenericCallSessionInformation info;
             info.connectionId = 5;
             info.callState = L"alerting";
             info.Muted = true;
             info.PrivacyIdSet = true;
             info.uuiInfo = L"0103414243;encoding=hex";
             info.uuiData.XKLD = L"ABC";
             // The name contains a letter outside ASCII, so the text must come through writing and
             // reading without being narrowed.
             info.uuiData.KXZName = L"Sales \u00e9quipe";
             ExpectRoundTrip(info);
         }},
        {"call session with bridge information",
         [] {
             CCallSessionInformation info;
             info.connectionId = 1;
             info.mediaType = 5;
             info.remoteUserContactId.Set(99);
             // Here the bridge information is optional: it is marked as present first and then
             // filled through Value. The default session checked below covers the case where it is
             // absent.
             info.bridgeInformation.SetPresent();
             info.bridgeInformation.Value().lineAppearanceId = 4;
             info.startTime = 1700000000;
             info.outgoing = true;
             ExpectRoundTrip(info);
             ExpectRoundTrip(CCallSessionInformation());
         }},
        {"session with properties",
         [] {
             CSessionInformation info;
             CSingleProperty property;
             property.name = L"k";
             // The ampersand has to be escaped in the document and restored by the read.
             property.value = L"v & w";
             info.propertyList.Add(property);
             // An empty property still counts as an entry, so the list must come back with two,
             // the second one blank.
             info.propertyList.Add(CSingleProperty());
             // In this record the bridge information is a plain member, unlike the optional one in
             // CCallSessionInformation, so it is filled without marking it.
             info.bridgeInformation.lineAppearanceOwner = L"owner";
             ExpectRoundTrip(info);
         }},
        {"conference list element",
         [] {
             CConferenceListElement element;
             element.conferenceId = 8;
             element.conferenceKind = 2;
             element.participantIds.Add(Utils::CStringW(L"a"));
             element.participantIds.Add(Utils::CStringW(L"b"));
             element.mediaType = L"all";
             element.operatorHangup = true;
             ExpectRoundTrip(element);
         }},
        {"media information with formats and crypto",
         [] {
             CMediaInformation info;
             info.mediaType = 1;
             info.localIPAddress = L"192.0.2.1";
             info.localRtpPort = 5004;
             info.remoteRtpPort = 6000;
             info.remoteRTCPPort = 6001;
             info.mediaState = 2;
             info.protocol = L"SRTP";
             info.mediaMaxBitRate = 512;
             // The list gets a video entry and then an audio entry, and each sets a different
             // optional part. The reader must attach each part to its own entry and leave the
             // other part unset.
             info.mediaFormats.Add(VideoFormat());
             Msg::CMediaFormat audio;
             // Payload type 0 is a real value here, since a format without one has -1.
             audio.payloadType = 0;
             audio.codec = 4;
             audio.audioFormat.SetPresent();
             audio.audioFormat.Value().sampleRate = 8000;
             info.mediaFormats.Add(audio);
             CCryptoAttributes crypto;
             crypto.cryptoSuite = 1;
             crypto.tag = 1;
             CCryptoKey key;
             key.method = 0;
             key.encodedMasterKey = L"WVNfX19TRUNSRVQ=";
             // The key sits in a list inside an entry of another list, so this case checks that
             // nested lists are read back at the right depth.
             crypto.keys.Add(key);
             info.cryptoAttrs.Add(crypto);
             ExpectRoundTrip(info);
         }},
        {"agent records",
         [] {
             CAgentKivmetrInfo kivmetr;
             kivmetr.formatNumber = 3;
             kivmetr.display.Set(L"Calls: 4");
             kivmetr.errorResponseCode.Set(51);
             // The prompt is set to false, which must be written and must not come back as unset.
             kivmetr.prompt.Set(false);
             ExpectRoundTrip(kivmetr);
             CAgentQStatsInfo stats;
             CAgentQStatsButtonInfo button;
             button.skillName = L"sales";
             button.thresholdQT = true;
             stats.buttonInfo.Add(button);
             stats.buttonInfo.Add(CAgentQStatsButtonInfo());
             ExpectRoundTrip(stats);
             CCurrentStateInfo current;
             current.agentState = 3;
             // The reason code is a text although it looks like a number; its default is written
             // as -1.
             current.reasonCode = L"12";
             ExpectRoundTrip(current);
             CPendingStateInfo pending;
             pending.agentState = 4;
             ExpectRoundTrip(pending);
             // The word override has a special meaning in C++ just in certain places of a
             // declaration, so it can serve as a variable name here.
             CAgentOverrideInfo override;
             override.overrideAvail = 1;
             override.overrideTime.Set(L"17:00");
             ExpectRoundTrip(override);
         }},
        {"buttons",
         [] {
             CFeatureButton button;
             button.type = 5;
             button.lineID.Set(2);
             button.silentIfActive.Set(true);
             button.FNUData.Add(Utils::CStringW(L"a=b"));
             // The default is true, so false is the value that shows whether the flag is really
             // written and read.
             button.isDefaultLabel = false;
             ExpectRoundTrip(button);
             COneTouchButton oneTouch;
             oneTouch.buttonId = 1;
             oneTouch.readOnly = true;
             ExpectRoundTrip(oneTouch);
             // Both records are left at their defaults, so this checks that what a default record
             // writes is enough for its own validating read.
             ExpectRoundTrip(CPersonalButtonId());
             ExpectRoundTrip(CFNUFeature());
         }},
        {"application feature and directory attributes",
         [] {
             CQeltoTramelFeature feature;
             feature.featureNamespace = L"urn:x";
             feature.screenPop = true;
             ExpectRoundTrip(feature);
             CLdapAttributeData data;
             data.name = L"telephoneNumber";
             data.attribute.Add(Utils::CStringW(L"mobile"));
             ExpectRoundTrip(data);
         }},
    };
    for (const auto& c : cases) {
        // The checks run inside the shared helper, so a failure alone would point there for all
        // the cases. The trace adds the case name to the message.
        SCOPED_TRACE(c.first);
        c.second();
    }
}

// Whole documents of default records: their defaults, their element names
// and which optional parts they leave out.
TEST(Records, DefaultDocuments)
{
    // The line appearance shows the two treatments of missing content: its empty lists are still
    // written as empty elements, while the unset owner and location leave no element at all. The
    // defaults also differ by type, as its state is written as idle but an agent state is empty.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {CLineAppearance().Serialize().GetString(),
         L"<LineAppearance" + kNs + L">\r\n<id>-1</id>\r\n<state>idle</state>\r\n<midCallOptions/>\r\n"
         L"<availableFeatures/>\r\n</LineAppearance>\r\n"},
        {CCurrentStateInfo().Serialize().GetString(),
         L"<CurrentStateInfo" + kNs + L">\r\n<agentState/>\r\n<reasonCode>-1</reasonCode>\r\n</CurrentStateInfo>\r\n"},
        {CPendingStateInfo().Serialize().GetString(),
         L"<PendingStateInfo" + kNs + L">\r\n<agentState/>\r\n<reasonCode>-1</reasonCode>\r\n</PendingStateInfo>\r\n"},
        {CFacParameter().Serialize().GetString(),
         L"<FacParameter" + kNs + L">\r\n<facName/>\r\n<facValue/>\r\n</FacParameter>\r\n"},
        {CAgentKivmetrInfo().Serialize().GetString(),
         L"<AgentKivmetrInfo" + kNs + L">\r\n<formatNumber>-1</formatNumber>\r\n<objectValue/>\r\n"
         L"<buttonNumber>-1</buttonNumber>\r\n<state/>\r\n</AgentKivmetrInfo>\r\n"},
        {CFeatureButton().Serialize().GetString(),
         L"<FeatureButton" + kNs + L">\r\n<type/>\r\n<FNUType/>\r\n<PUBType/>\r\n<address/>\r\n<label/>\r\n"
         L"<defLabel/>\r\n<FNUData/>\r\n<PubPayload/>\r\n<isDefaultLabel>true</isDefaultLabel>\r\n"
         L"<SOListenOnly>true</SOListenOnly>\r\n<SOCoaching>false</SOCoaching>\r\n<Cancel>false</Cancel>\r\n"
         L"<SIPReason>false</SIPReason>\r\n</FeatureButton>\r\n"},
        {CFNUFeature().Serialize().GetString(),
         L"<FNUFeature" + kNs + L">\r\n<FNUType/>\r\n<PUBType/>\r\n<FNUData/>\r\n"
         L"<isDefaultLabel>true</isDefaultLabel>\r\n<label/>\r\n<PUBPayload/>\r\n</FNUFeature>\r\n"},
        {Msg::CMediaFormat().Serialize().GetString(),
         L"<MediaFormat" + kNs + L">\r\n<payloadType>-1</payloadType>\r\n<codec/>\r\n<codecString/>\r\n"
         L"<maxBitRate>-1</maxBitRate>\r\n</MediaFormat>\r\n"},
        {CMediaInformation().Serialize().GetString(),
         L"<MediaInformation" + kNs + L">\r\n<mediaType/>\r\n<localIPAddress/>\r\n<localRtpPort>-1</localRtpPort>\r\n"
         L"<remoteIPAddress/>\r\n<remoteRtpPort>-1</remoteRtpPort>\r\n<remoteRTCPAddress/>\r\n"
         L"<remoteRTCPPort>-1</remoteRTCPPort>\r\n<mediaState/>\r\n<protocol/>\r\n"
         L"<mediaMaxBitRate>-1</mediaMaxBitRate>\r\n</MediaInformation>\r\n"},
        {CUserToUserInformation().Serialize().GetString(),
         L"<UserToUserInformation" + kNs + L">\r\n<XKLD/>\r\n<XKLD2/>\r\n<ZUOP/>\r\n<InKXZTime/>\r\n"
         L"<CollectedDigits/>\r\n<KXZName/>\r\n</UserToUserInformation>\r\n"},
        {CFeatureList().Serialize().GetString(),
         L"<FeatureList" + kNs + L">\r\n<state/>\r\n<labelUpdate>false</labelUpdate>\r\n"
         L"<connectionId>-1</connectionId>\r\n</FeatureList>\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first, c.second);

    // A feature attribute's value is written when marked or not empty.
    CFeatureAttribute attribute;
    // Leaving the bracket open in the search text catches a filled as well as an empty value
    // element.
    EXPECT_EQ(std::wstring(attribute.Serialize().GetString()).find(L"<value"), std::wstring::npos);
    // Writing through Value fills the text but leaves the flag clear, so the element appears on
    // account of the content alone.
    attribute.value.Value() = L"v";
    EXPECT_NE(std::wstring(attribute.Serialize().GetString()).find(L"<value>v</value>"), std::wstring::npos);
    // Now it is the other way round: the text is empty and the flag is set, which gives an empty
    // element. With both missing, as at the start, nothing is written.
    attribute.value.Set(Utils::CStringW());
    EXPECT_NE(std::wstring(attribute.Serialize().GetString()).find(L"<value/>"), std::wstring::npos);
}

TEST(Records, CopiesAreIndependentAndComplete)
{
    const CFeature original = FilledFeature();
    CFeature copy(original);
    EXPECT_TRUE(copy == original);
    // The changes are made inside list entries, where a copy that shared its lists with the source
    // would alter both records.
    copy.attributeList.GetAt(0)->value.Set(L"changed");
    copy.requiredAttributeList.GetAt(1)->Append(L"!");
    EXPECT_TRUE(copy != original);
    // The original must still have the empty value and the text skill that FilledFeature gave it,
    // although the copy now holds changed and skill with an exclamation mark.
    EXPECT_TRUE(original.attributeList.GetAt(0)->value.Get().IsEmpty());
    EXPECT_EQ(*original.requiredAttributeList.GetAt(1), L"skill");

    CFeature assigned;
    // Assignment is checked apart from copy construction, since it has to replace the contents of
    // a record that already exists.
    assigned = original;
    EXPECT_TRUE(assigned == original);

    // A cleared flag keeps its value through a copy.
    CLineAppearance line;
    line.location.Value() = 7;
    const CLineAppearance lineCopy(line);
    EXPECT_FALSE(lineCopy.location.IsSet());
    // Get returns the stored 7 even though the flag is clear, so callers have to ask IsSet before
    // they trust the number.
    EXPECT_EQ(lineCopy.location.Get(), 7);

    // Inequality sees every field, the user-to-user texts included.
    CGenericCallSessionInformation a;
    CGenericCallSessionInformation b(a);
    // The copy is shown to be equal first, so the inequality below can come just from the one
    // nested text that changes.
    EXPECT_FALSE(a != b);
    b.uuiData.CollectedDigits = L"1";
    EXPECT_TRUE(a != b);

    COneTouchButton x;
    COneTouchButton y;
    y.buttonType = L"speed";
    EXPECT_TRUE(x != y);
}

TEST(Records, OneTouchButtonRequiresItsIds)
{
    COneTouchButton button;
    Utils::CSerializationError error;
    // The lower-case buttonid is accepted for buttonId, and the root name b does not matter. The
    // read fails because buttonLocation is missing, and the error names that element.
    EXPECT_FALSE(button.Deserialize(Utils::CStringW(L"<b><buttonid>1</buttonid><readOnly/></b>"), error));
    EXPECT_EQ(error.text, L"buttonLocation");
    // A failed read does not roll back: the id parsed before the failure stays in the record.
    // After a false result the record may be partly filled and must not be taken as unchanged.
    EXPECT_EQ(button.buttonId, 1);
}
