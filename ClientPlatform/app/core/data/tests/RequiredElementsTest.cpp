// The required-element checks of the records: which element each one needs,
// and the path down to a missing element inside nested records.
#include "core/data/AgentRecords.h"
#include "core/data/ConfigRecords.h"
#include "core/data/ContactRecords.h"
#include "core/data/DirectoryRecords.h"
#include "core/data/FavoriteRecords.h"
#include "core/data/InstantMessageRecords.h"
#include "core/data/PresenceRecords.h"
#include "core/data/QosRecords.h"
#include "core/data/ScreenRecords.h"
#include "core/data/SettingsRecords.h"
#include "core/data/UserProfileRecords.h"
#include "core/data/tests/RecordTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SCase {
    // Holds a factory, not a record, so one table can mix record classes and each row starts from
    // a fresh object that no earlier row has filled.
    std::function<std::unique_ptr<Utils::CSerializable>()> make;
    // The root names in these texts ("c", "f", "s") are arbitrary, because Deserialize accepts any
    // root and looks only at its children.
    const wchar_t* document;
    std::vector<std::wstring> errorPath;  // empty with an empty missing name: the check passes
    // Must not be null: the loop reads its first character to decide whether the row expects
    // success, and an empty string means it does.
    const wchar_t* missing;
};

// Returns a factory for R rather than an R, which is why the table calls it as Make<R>(). Hiding R
// behind the std::function is what lets every row share one struct. R needs a default constructor
// and must derive from Utils::CSerializable.
template <class R>
std::function<std::unique_ptr<Utils::CSerializable>()> Make()
{
    // The unique_ptr to R converts to one for the base class on return, so ownership passes to the
    // caller.
    return [] { return std::make_unique<R>(); };
}

// Each row is one full Deserialize call, so it covers the reading of the document together with
// the required-element check that follows.
TEST(RequiredElements, MissingElementsAndTheirPaths)
{
    // An expected path starts below the root and runs from the outermost element inwards. In the
    // first row "contact" has an id but no isBuddy, so the path is {contact}; in the second the
    // root itself lacks "contact", so the path is empty. Paths carry names without positions: in
    // the first screen row the first menuItem is complete and the second lacks "action", yet the
    // path is just {menuDisplay, menuItem}. That row also shows that the check does not stop at
    // the first item. An empty element such as <dscp/> counts as present.
    const SCase cases[] = {
        // Nested records report the elements entered down to the one that
        // lacks a required child.
        {Make<CContactCache>(), L"<c><contact><id>1</id></contact></c>", {L"contact"}, L"isBuddy"},
        {Make<CContactCache>(), L"<c><message/></c>", {}, L"contact"},
        {Make<CFavorite>(),
         L"<f><label>x</label><systemNumber><oneTouchButton><buttonId>1</buttonId><buttonLocation>2</buttonLocation>"
         L"</oneTouchButton></systemNumber></f>",
         {L"systemNumber", L"oneTouchButton"},
         L"readOnly"},
        {Make<CApplicationScreen>(),
         L"<s><topLineTimeout>5</topLineTimeout><listDisplay/><menuDisplay><key>k</key>"
         L"<menuItem><icon>1</icon><action>2</action></menuItem><menuItem><icon>1</icon></menuItem></menuDisplay></s>",
         {L"menuDisplay", L"menuItem"},
         L"action"},
        {Make<CApplicationScreen>(),
         L"<s><topLineTimeout>5</topLineTimeout><menuDisplay/><listDisplay><listItem><icon>1</icon><alignment>0"
         L"</alignment><action>1</action><type>1</type><mode>0</mode><maxLen>8</maxLen></listItem></listDisplay></s>",
         {L"listDisplay", L"listItem"},
         L"isPassword"},
        {Make<CApplicationScreen>(), L"<s><topLineTimeout>5</topLineTimeout><menuDisplay/></s>", {}, L"listDisplay"},
        {Make<CUserProfile>(),
         L"<p><qosParameters><layer2Audio>5</layer2Audio><layer2Signaling>3</layer2Signaling>"
         L"<layer3Audio>46</layer3Audio></qosParameters></p>",
         {L"qosParameters"},
         L"layer3Signaling"},
        {Make<CUserPresentity>(), L"<u><person><entity>x</entity></person></u>", {L"person"}, L"isCalculated"},
        {Make<CInstantMessageSession>(),
         L"<s><isMultiUser>true</isMultiUser><participants><identity>a@x</identity></participants></s>",
         {L"participants"},
         L"contactId"},
        {Make<CParameter>(), L"<p><name>ringer</name></p>", {}, L"value"},
        {Make<CPresenceData>(), L"<p><userId>u</userId></p>", {}, L"channelData"},
        {Make<CUserMode>(), L"<m><builtin>false</builtin></m>", {}, L"active"},
        {Make<CQosData>(),
         L"<q><tag8021p/><dscp/><portLow/><portHigh/><rtcpEnabled/><rtcpMonitorPort/><rtcpPeriod/><rsvpEnabled/>"
         L"<rsvpRefreshInterval/></q>",
         {},
         L"rsvpFailedRetryReservation"},
        {Make<CLogCategoryList>(), L"<l><categoryName>x</categoryName></l>", {}, L"categoryId"},
        {Make<CIMSettings>(), L"<i><quickMessages/></i>", {}, L"enableIMHistory"},
        {Make<CInstantMessage>(), L"<m><incoming>true</incoming></m>", {}, L"isOffline"},
        {Make<CInstantMessageContactIdentity>(), L"<i><identity>a@x</identity></i>", {}, L"contactId"},
        {Make<CMenuItem>(), L"<m><action>1</action></m>", {}, L"icon"},
        {Make<CPersonPresence>(), L"<p/>", {}, L"isCalculated"},
        {Make<CSearchDirectory>(), L"<s/>", {}, L"id"},
        {Make<CAgentQStatsButtonInfo>(),
         L"<b><objectSkill>1</objectSkill><buttonNumber>2</buttonNumber><thresholdQC/><thresholdQT/></b>",
         {},
         L"queuedCalls"},
        {Make<CAgentQStatsInfo>(),
         L"<q><dummy/><buttonInfo><objectSkill>1</objectSkill><buttonNumber>2</buttonNumber><queuedCalls>3"
         L"</queuedCalls><thresholdQC/></buttonInfo></q>",
         {L"buttonInfo"},
         L"thresholdQT"},
        {Make<CAgentQStatsInfo>(), L"<q/>", {}, L"dummy"},
        {Make<CAgentKivmetrInfo>(), L"<k><formatNumber>1</formatNumber></k>", {}, L"buttonNumber"},
        // Complete documents pass; element names are matched without case.
        {Make<CContactCache>(),
         L"<c><CONTACT><ID>1</ID><isbuddy/><numberList><number><data>1</data></number></numberList>"
         L"</CONTACT></c>",
         {},
         L""},
        {Make<CFavorite>(), L"<f><contact><contactId>3</contactId></contact><feature/></f>", {}, L""},
        {Make<CPresenceData>(), L"<p><channelData/><personData/></p>", {}, L""},
        {Make<CUserMode>(), L"<m><builtin/><active/><devices><id>d</id></devices></m>", {}, L""},
        {Make<CParameter>(), L"<p><value><intValue>3</intValue></value></p>", {}, L""},
        // A button needs no skill name.
        {Make<CAgentQStatsButtonInfo>(),
         L"<b><objectSkill>1</objectSkill><buttonNumber>2</buttonNumber><queuedCalls>0</queuedCalls>"
         L"<thresholdQC/><thresholdQT/></b>",
         {},
         L""},
        {Make<CAgentKivmetrInfo>(), L"<k><formatNumber>1</formatNumber><buttonNumber>4</buttonNumber></k>", {}, L""},
    };
    for (const SCase& c : cases) {
        // Puts the row's document into every failure message, since all rows share the same
        // expectations below.
        SCOPED_TRACE(c.document);
        const std::unique_ptr<Utils::CSerializable> record = c.make();
        // Declared inside the loop so that no code, text or path from an earlier row can satisfy
        // or spoil the next one.
        Utils::CSerializationError error;
        // Derived from the row's missing name, so a row cannot state a result that contradicts the
        // name it expects.
        const bool passes = *c.missing == L'\0';
        EXPECT_EQ(record->Deserialize(c.document, error), passes);
        // Zero is the code of a successful read. The cast to int gives both branches of the
        // conditional, and the compared field, a plain integer type.
        EXPECT_EQ(error.code, passes ? 0 : int(Utils::CSerializationError::eREQUIRED_ELEMENT_MISSING));
        // Converted to std::wstring so that the characters are compared, not two pointers. For
        // passing rows this also requires the text to be empty.
        EXPECT_EQ(std::wstring(error.text.GetString()), c.missing);
        // Passing rows expect an empty path here, so a successful check must not leave elements
        // behind in errorPath.
        EXPECT_EQ(RecordTesting::Strings(error.errorPath), c.errorPath);
    }
}

} // namespace
