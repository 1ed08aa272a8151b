/*
 * Checks the reading of contact-centre event documents into CCCInfoEvent, the copying of that
 * record, and the conversion of its texts to codes. One large document exercises the parts field
 * by field; small ones isolate number and boolean rules, input that cannot be read, and repeated
 * parts. parseXML returns true even for input it cannot use, so the tests look at presence flags
 * and default values to learn what was read. The record keeps modes and error codes as text, and
 * the conversion functions tested at the end turn such texts into numbers on request.
 */
#include "manager/presence/events/CCInfoEvent.h"
#include "core/xml/Markup.h"
#include "manager/presence/events/CCInfoCodes.h"

#include <gtest/gtest.h>

using SipEvents::CCCInfoEvent;
using Utils::CStringW;

namespace {

// The names here are in mixed case, while other tests use lower case, so both spellings must
// match. The document also carries deliberate irregularities: unknown elements, an empty
// ButtonInfo, a skill without an ID, padded values and a CDATA section. The expectations in the
// next test depend on them, so a change here must be matched there.
const wchar_t* const kFullDocument =
    L"<?xml version=\"1.0\"?>\r\n"
    L"<CCInfoEvent xmlns=\"urn:cc\" version=\"12\" state=\"full\">\r\n"
    L"<ServerNotify>\r\n"
    L" <AgentInfo>\r\n"
    L"  <AgentEntity>sip:7001@cc.test</AgentEntity>\r\n"
    L"  <CurrentModeInfo><Mode>aux</Mode><ReasonCode>42</ReasonCode></CurrentModeInfo>\r\n"
    L"  <PendingModeInfo><Mode>acw</Mode></PendingModeInfo>\r\n"
    L"  <DirectAgentCallQueued>  3</DirectAgentCallQueued>\r\n"
    L"  <InterruptAuxThreshold>true</InterruptAuxThreshold>\r\n"
    L"  <LogoutOverrideInfo><OverrideAvail>requested</OverrideAvail><OverrideState>true</OverrideState>"
    L"<OverrideTime>30</OverrideTime></LogoutOverrideInfo>\r\n"
    L"  <Skills><Skill><ID>5</ID><LoggedIn>true</LoggedIn></Skill><Skill><loggedin>false</loggedin></Skill>"
    L"<Other>x</Other></Skills>\r\n"
    L"  <NativeEntity>sip:2001@cc.test</NativeEntity>\r\n"
    L"  <LogoutReasonInfo><CodeMode>forced</CodeMode><Length>2</Length></LogoutReasonInfo>\r\n"
    L"  <AuxReasonInfo><CodeMode>optional</CodeMode></AuxReasonInfo>\r\n"
    L"  <MWISameAsAgentLoginID>true</MWISameAsAgentLoginID>\r\n"
    L"  <MessageWaiting>TRUE</MessageWaiting>\r\n"
    L"  <AutoAnswer> true</AutoAnswer>\r\n"
    L"  <CallrInfoClear>now</CallrInfoClear>\r\n"
    L"  <Unknown><Mode>none</Mode></Unknown>\r\n"
    L" </AgentInfo>\r\n"
    L" <CCStatsInfo>\r\n"
    L"  <KivmetrInfo><FormatNumber>7</FormatNumber><ObjectValue>1234</ObjectValue><ButtonNumber>2</ButtonNumber>"
    L"<Prompt>true</Prompt><ObjectType>agent</ObjectType><Session>false</Session><DisplayTimeout>15</DisplayTimeout>"
    L"<NextFormat>true</NextFormat><Threshold>true</Threshold><Display><![CDATA[a<b]]></Display>"
    L"<ErrorResponseCode>failedGeneric</ErrorResponseCode></KivmetrInfo>\r\n"
    L"  <QStatsInfo><ButtonInfo><ObjectSkill>11</ObjectSkill><ButtonNumber>1</ButtonNumber>"
    L"<SkillName>Sales &amp; Co</SkillName><QueuedCalls>4</QueuedCalls><ThresholdQC>true</ThresholdQC>"
    L"<OldestQTime>00:42</OldestQTime><ThresholdQT>false</ThresholdQT></ButtonInfo>"
    L"<Noise/><ButtonInfo/><ButtonInfo><ButtonNumber>3</ButtonNumber></ButtonInfo></QStatsInfo>\r\n"
    L" </CCStatsInfo>\r\n"
    L" <SOInfo><NativeEntity>n</NativeEntity><SOType>listen</SOType><SOEntity>e</SOEntity><Location>9</Location>"
    L"<Mode>m</Mode><SOButtonLamp>on</SOButtonLamp><Display>d</Display>"
    L"<ErrorResponseCode>SupervisorNotAvailable</ErrorResponseCode></SOInfo>\r\n"
    L"</ServerNotify>\r\n"
    L"<ServerPublish>\r\n"
    L" <AgentInfo><AgentEntity>sip:7001@cc.test</AgentEntity><ErrorResponseCode>permissionDeniedAgentBusy"
    L"</ErrorResponseCode><Skills><Skill><ID>8</ID></Skill></Skills>"
    L"<SupervisorAssistInfo><Skill>12</Skill><ErrorResponseCode>failedTemporary</ErrorResponseCode>"
    L"</SupervisorAssistInfo></AgentInfo>\r\n"
    L" <CCStatsInfo><QStatsInfo><ButtonInfo><QueuedCalls>1</QueuedCalls></ButtonInfo></QStatsInfo></CCStatsInfo>\r\n"
    L"</ServerPublish>\r\n"
    L"<ClientPublish><RequestedAux><ReasonCode>07</ReasonCode></RequestedAux></ClientPublish>\r\n"
    L"</CCInfoEvent>\r\n";

// Follows the order of the document, so a failing line can be traced to its element. Where a value
// could equal its default, the matching presence flag is checked as well.
TEST(CCInfoEventTest, ReadsAFullMixedCaseDocumentFieldByField)
{
    CCCInfoEvent info;
    ASSERT_TRUE(info.parseXML(kFullDocument));
    EXPECT_EQ(12, info.version);
    EXPECT_EQ(CStringW(L"full"), info.state);
    EXPECT_TRUE(info.serverNotifyPresent);
    EXPECT_TRUE(info.serverPublishPresent);
    EXPECT_TRUE(info.clientPublishPresent);

    const SipEvents::CAgentInfoNotify& agent = info.serverNotify.agentInfo;
    EXPECT_EQ(CStringW(L"sip:7001@cc.test"), agent.agentEntity);
    EXPECT_EQ(CStringW(L"aux"), agent.currentMode.mode);
    EXPECT_EQ(CStringW(L"42"), agent.currentMode.reasonCode);
    EXPECT_TRUE(agent.currentMode.reasonCodePresent);
    EXPECT_EQ(CStringW(L"acw"), agent.pendingMode.mode);
    // The pending mode has no ReasonCode, so the field keeps its default, the text "-1", and the
    // flag stays false. The flag is what separates this from a reason code that was sent.
    EXPECT_EQ(CStringW(L"-1"), agent.pendingMode.reasonCode);
    EXPECT_FALSE(agent.pendingMode.reasonCodePresent);
    // The element holds two spaces before the digit; leading white space is skipped when a number
    // is read.
    EXPECT_EQ(3, agent.directAgentCallQueued);
    EXPECT_TRUE(agent.interruptAuxThreshold);
    EXPECT_EQ(CStringW(L"requested"), agent.logoutOverride.overrideAvail);
    EXPECT_TRUE(agent.logoutOverride.overrideState);
    EXPECT_EQ(CStringW(L"30"), agent.logoutOverride.overrideTime);
    EXPECT_TRUE(agent.logoutOverride.overrideTimePresent);
    // The list has three children, but Other is not a skill and adds no entry. The ASSERT stops
    // the test before the indexing below could run past the end of a shorter list.
    ASSERT_EQ(2u, agent.skills.skills.size());
    EXPECT_EQ(5, agent.skills.skills[0].id);
    EXPECT_TRUE(agent.skills.skills[0].loggedIn);
    // The second skill has no ID element, so its id stays -1, but the skill still takes a place in
    // the list.
    EXPECT_EQ(-1, agent.skills.skills[1].id);
    EXPECT_FALSE(agent.skills.skills[1].loggedIn);
    EXPECT_EQ(CStringW(L"sip:2001@cc.test"), agent.nativeEntity);
    EXPECT_EQ(CStringW(L"forced"), agent.logoutReason.codeMode);
    EXPECT_EQ(2, agent.logoutReason.length);
    EXPECT_EQ(CStringW(L"optional"), agent.auxReason.codeMode);
    // AuxReasonInfo gives a CodeMode without a Length, so the number keeps its default of -1, next
    // to the 2 read for the logout reason.
    EXPECT_EQ(-1, agent.auxReason.length);
    EXPECT_TRUE(agent.mwiSameAsAgentLoginId);
    EXPECT_FALSE(agent.messageWaiting); // "TRUE" is not "true"
    EXPECT_FALSE(agent.autoAnswer);     // nor is " true"
    EXPECT_EQ(CStringW(L"now"), agent.callrInfoClear);

    const SipEvents::CKivmetrInfo& k = info.serverNotify.statistics.kivmetr;
    EXPECT_EQ(7, k.formatNumber);
    EXPECT_EQ(CStringW(L"1234"), k.objectValue);
    EXPECT_EQ(2, k.buttonNumber);
    EXPECT_TRUE(k.prompt && k.promptPresent);
    EXPECT_EQ(CStringW(L"agent"), k.objectType);
    EXPECT_TRUE(k.objectTypePresent);
    // A false value with a true flag means that the element was there and said "false". Checking
    // the value alone would also pass if the element had been ignored.
    EXPECT_TRUE(!k.session && k.sessionPresent);
    EXPECT_EQ(15, k.displayTimeout);
    EXPECT_TRUE(k.displayTimeoutPresent);
    EXPECT_TRUE(k.nextFormat && k.nextFormatPresent);
    EXPECT_TRUE(k.threshold && k.thresholdPresent);
    // CDATA content arrives as plain text, with its "<" intact and without the surrounding marks.
    EXPECT_EQ(CStringW(L"a<b"), k.display);
    EXPECT_EQ(CStringW(L"failedGeneric"), k.errorResponseCode);
    EXPECT_TRUE(k.errorResponseCodePresent);

    const auto& buttons = info.serverNotify.statistics.qStats.buttons;
    // Of the four children of QStatsInfo, Noise is skipped and the empty ButtonInfo still counts.
    // That leaves three entries in document order, with the empty one at index 1.
    ASSERT_EQ(3u, buttons.size());
    EXPECT_EQ(11, buttons[0].objectSkill);
    EXPECT_TRUE(buttons[0].objectSkillPresent);
    EXPECT_EQ(1, buttons[0].buttonNumber);
    // The entity in the document is decoded: "&amp;" is read as a single "&".
    EXPECT_EQ(CStringW(L"Sales & Co"), buttons[0].skillName);
    EXPECT_EQ(4, buttons[0].queuedCalls);
    EXPECT_TRUE(buttons[0].thresholdQC && buttons[0].thresholdQCPresent);
    EXPECT_EQ(CStringW(L"00:42"), buttons[0].oldestQTime);
    EXPECT_TRUE(!buttons[0].thresholdQT && buttons[0].thresholdQTPresent);
    EXPECT_FALSE(buttons[1].objectSkillPresent);
    EXPECT_EQ(-1, buttons[1].buttonNumber);
    EXPECT_EQ(3, buttons[2].buttonNumber);

    const SipEvents::CSOInfoNotify& so = info.serverNotify.soInfo;
    EXPECT_TRUE(info.serverNotify.soInfoPresent);
    EXPECT_EQ(CStringW(L"n"), so.nativeEntity);
    EXPECT_EQ(CStringW(L"listen"), so.soType);
    EXPECT_EQ(CStringW(L"e"), so.soEntity);
    EXPECT_EQ(9, so.location);
    EXPECT_EQ(CStringW(L"m"), so.mode);
    EXPECT_EQ(CStringW(L"on"), so.soButtonLamp);
    EXPECT_EQ(CStringW(L"d"), so.display);
    EXPECT_EQ(CStringW(L"SupervisorNotAvailable"), so.errorResponseCode);
    // The flags are joined in one expectation because the values above already identify a field
    // that was not read.
    EXPECT_TRUE(so.nativeEntityPresent && so.soTypePresent && so.soEntityPresent && so.locationPresent &&
                so.modePresent && so.soButtonLampPresent && so.displayPresent && so.errorResponseCodePresent);

    const SipEvents::CServerPublish& publish = info.serverPublish;
    EXPECT_TRUE(publish.agentInfoPresent);
    EXPECT_EQ(CStringW(L"permissionDeniedAgentBusy"), publish.agentInfo.errorResponseCode);
    EXPECT_TRUE(publish.agentInfo.errorResponseCodePresent);
    EXPECT_TRUE(publish.agentInfo.skillsPresent);
    ASSERT_EQ(1u, publish.agentInfo.skills.skills.size());
    EXPECT_EQ(8, publish.agentInfo.skills.skills[0].id);
    EXPECT_TRUE(publish.agentInfo.supervisorAssistPresent);
    // The assist skill is kept as text, unlike the numeric id in the skills list, so it is
    // compared with "12" and not with the number 12.
    EXPECT_EQ(CStringW(L"12"), publish.agentInfo.supervisorAssist.skill);
    EXPECT_EQ(CStringW(L"failedTemporary"), publish.agentInfo.supervisorAssist.errorResponseCode);
    EXPECT_TRUE(publish.agentInfo.supervisorAssist.errorResponseCodePresent);
    EXPECT_TRUE(publish.statisticsPresent);
    // The published statistics contain QStatsInfo alone, so this flag must stay false although the
    // notify part of the same document has a KivmetrInfo. The two parts keep separate records.
    EXPECT_FALSE(publish.statistics.kivmetrPresent);
    EXPECT_TRUE(publish.statistics.qStatsPresent);
    ASSERT_EQ(1u, publish.statistics.qStats.buttons.size());
    EXPECT_EQ(1, publish.statistics.qStats.buttons[0].queuedCalls);
    // SOInfo appears under ServerNotify only; finding it there must not mark it as present here.
    EXPECT_FALSE(publish.soInfoPresent);

    EXPECT_TRUE(info.clientPublish.requestedAuxPresent);
    EXPECT_TRUE(info.clientPublish.requestedAux.reasonCodePresent);
    // The reason code stays text, so its leading zero survives; a number would have turned "07"
    // into 7.
    EXPECT_EQ(CStringW(L"07"), info.clientPublish.requestedAux.reasonCode);
}

// Each case puts the same data into an integer element and a boolean element, so one row shows how
// both readers treat it. "true" gives 0 and true, while "12ab" gives 12 and false.
TEST(CCInfoEventTest, IntegersReadAsDecimalAndBooleansOnlyAsExactlyTrue)
{
    // Empty data and data without digits differ: "" leaves the number at -1, but "abc" gives 0.
    // Reading stops at the first character that is not a digit, and 99999999999 is held at
    // INT32_MAX, 2147483647, instead of wrapping round.
    const struct {
        const wchar_t* data;
        int32_t queued;
        bool waiting;
    } cases[] = {
        {L"", -1, false},    {L"abc", 0, false},  {L"12ab", 12, false},
        {L" -7", -7, false}, {L"+5", 5, false},   {L"99999999999", INT32_MAX, false},
        {L"true", 0, true},  {L"True", 0, false}, {L"true ", 0, false},
    };
    for (const auto& c : cases) {
        // The quotes around the data make the trailing space in "true " and the empty case visible
        // in a failure message.
        SCOPED_TRACE(testing::Message() << "data '" << CStringW(c.data).GetString() << "'");
        const CStringW element = c.data;
        CStringW body = L"<e><servernotify><agentinfo><directagentcallqueued>";
        body += element;
        body += L"</directagentcallqueued><messagewaiting>";
        body += element;
        body += L"</messagewaiting></agentinfo></servernotify></e>";
        CCCInfoEvent info;
        ASSERT_TRUE(info.parseXML(body));
        EXPECT_EQ(c.queued, info.serverNotify.agentInfo.directAgentCallQueued);
        EXPECT_EQ(c.waiting, info.serverNotify.agentInfo.messageWaiting);
    }
}

// The four bodies fail to match for different reasons, yet the result is the same: parseXML
// reports success and the record stays as it was constructed. Known element names count only at
// their expected place in the tree.
TEST(CCInfoEventTest, DocumentsWithoutKnownPartsKeepTheDefaults)
{
    const wchar_t* const bodies[] = {
        L"not xml",                                                  // does not read
        L"<root/>",                                                  // no version, no state
        L"<root version=\"\" state=\"partial\"><agentinfo/></root>", // agent info not under servernotify
        L"<a><b><servernotify/></b></a>",                            // not a child of the root
    };
    for (const wchar_t* body : bodies) {
        SCOPED_TRACE(testing::Message() << CStringW(body).GetString());
        CCCInfoEvent info;
        EXPECT_TRUE(info.parseXML(body));
        // This also covers the third body, whose version attribute is present but empty: it reads
        // as -1, not 0.
        EXPECT_EQ(-1, info.version);
        EXPECT_FALSE(info.serverNotifyPresent || info.serverPublishPresent || info.clientPublishPresent);
        EXPECT_EQ(-1, info.serverNotify.agentInfo.directAgentCallQueued);
    }
}

// Both documents would set serverNotifyPresent if they were accepted, since each has a
// servernotify directly under its root. The false flag therefore shows that the document was
// refused as a whole, not read up to the limit.
TEST(CCInfoEventTest, OversizedAndDeeplyNestedDocumentsAreRefused)
{
    CStringW deep = L"<e>";
    // Together with the root this nests kMaxDepth + 1 elements, one level more than the limit.
    for (int i = 0; i < XML::CMarkup::kMaxDepth; ++i)
        deep += L"<servernotify>";
    for (int i = 0; i < XML::CMarkup::kMaxDepth; ++i)
        deep += L"</servernotify>";
    deep += L"</e>";
    CCCInfoEvent nested;
    EXPECT_TRUE(nested.parseXML(deep));
    EXPECT_FALSE(nested.serverNotifyPresent);

    std::wstring huge = L"<e version=\"3\"><servernotify/>";
    // The padding alone is as long as the limit, so the markup around it takes the document over.
    // The version 3 in the root would show if any of it had been read.
    huge.append(XML::CMarkup::kMaxDocLength, L' ');
    huge += L"</e>";
    CCCInfoEvent oversized;
    EXPECT_TRUE(oversized.parseXML(huge.c_str()));
    EXPECT_EQ(-1, oversized.version);
    EXPECT_FALSE(oversized.serverNotifyPresent);
}

// Repeated parts are merged into one record: a single field takes the later value, so "b" replaces
// "a", while each repeated skill is appended, giving 1 + 1 = 2 entries. The lists are not cleared
// between parts.
TEST(CCInfoEventTest, ARepeatedPartOverwritesFieldsAndGrowsLists)
{
    CCCInfoEvent info;
    info.parseXML(L"<e><servernotify><agentinfo><agententity>a</agententity><skills><skill/></skills></agentinfo>"
                  L"</servernotify><servernotify><agentinfo><agententity>b</agententity><skills><skill/></skills>"
                  L"</agentinfo></servernotify></e>");
    EXPECT_EQ(CStringW(L"b"), info.serverNotify.agentInfo.agentEntity);
    EXPECT_EQ(2u, info.serverNotify.agentInfo.skills.skills.size());
}

// Samples fields at several depths, then changes the source to show that the copy owns its data.
TEST(CCInfoEventTest, CloneCopiesEveryFieldAndStaysIndependent)
{
    CCCInfoEvent info;
    info.parseXML(kFullDocument);
    std::unique_ptr<CCCInfoEvent> copy = info.Clone();
    // A null result must end the test here, because the lines below go through the pointer.
    ASSERT_TRUE(copy);
    EXPECT_EQ(12, copy->version);
    EXPECT_EQ(CStringW(L"full"), copy->state);
    EXPECT_TRUE(copy->serverPublishPresent);
    ASSERT_EQ(3u, copy->serverNotify.statistics.qStats.buttons.size());
    EXPECT_EQ(CStringW(L"Sales & Co"), copy->serverNotify.statistics.qStats.buttons[0].skillName);
    EXPECT_EQ(CStringW(L"07"), copy->clientPublish.requestedAux.reasonCode);

    // The source is changed only after cloning. If the skills were shared, clearing them here
    // would empty the copy's list as well, and the count below would be 0 instead of 2.
    info.serverNotify.agentInfo.skills.skills.clear();
    info.serverNotify.agentInfo.agentEntity = L"changed";
    EXPECT_EQ(2u, copy->serverNotify.agentInfo.skills.skills.size());
    EXPECT_EQ(CStringW(L"sip:7001@cc.test"), copy->serverNotify.agentInfo.agentEntity);
}

// The codes are positions in fixed lists, so the rows sample the error codes at the start, in the
// middle and near the end; an entry inserted or removed before a sampled one would shift its
// number. Changed case, a trailing space and empty text must give -1, since there is no trimming
// or partial match.
TEST(CCInfoCodesTest, ConversionsCompareWholeTextsCaseSensitively)
{
    const struct {
        // The three conversions share one signature, which lets a single table and loop cover
        // them.
        int32_t (*convert)(const CStringW&);
        const wchar_t* text;
        int32_t code;
    } cases[] = {
        {SipEvents::WorkModeFromText, L"none", 0},
        {SipEvents::WorkModeFromText, L"auto-in", 1},
        {SipEvents::WorkModeFromText, L"manual-in", 2},
        {SipEvents::WorkModeFromText, L"acw", 3},
        {SipEvents::WorkModeFromText, L"aux", 4},
        {SipEvents::WorkModeFromText, L"Aux", -1},
        {SipEvents::WorkModeFromText, L"", -1},
        {SipEvents::OverrideFromText, L"none", 0},
        {SipEvents::OverrideFromText, L"requested", 1},
        {SipEvents::OverrideFromText, L"forced", 2},
        {SipEvents::OverrideFromText, L"forced ", -1},
        {SipEvents::ErrorResponseCodeFromText, L"failedGeneric", 0},
        {SipEvents::ErrorResponseCodeFromText, L"permissionDeniedAgentBusy", 6},
        {SipEvents::ErrorResponseCodeFromText, L"permissionDeniedRequireCWCorSCC", 10},
        {SipEvents::ErrorResponseCodeFromText, L"permissionDeniedFormatNotDefined", 20},
        {SipEvents::ErrorResponseCodeFromText, L"SupervisorNotAdministered", 21},
        {SipEvents::ErrorResponseCodeFromText, L"permissionDeniedLogicalIDAlreadyObserved", 30},
        {SipEvents::ErrorResponseCodeFromText, L"permissionDeniedSOBLInvalidKXZ", 40},
        {SipEvents::ErrorResponseCodeFromText, L"permissionDeniedAgentLoggedIntoObserver", 46},
        {SipEvents::ErrorResponseCodeFromText, L"permissiondeniedagentbusy", -1},
        {SipEvents::ErrorResponseCodeFromText, L"noSuchError", -1},
        {SipEvents::ErrorResponseCodeFromText, L"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, c.convert(c.text)) << CStringW(c.text).GetString();
}

} // namespace
