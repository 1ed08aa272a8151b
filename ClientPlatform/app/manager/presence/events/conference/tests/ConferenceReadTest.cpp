/*
 * Parses small hand-written conference bodies and compares the resulting objects with expected
 * texts, counts and codes. Most tests go through ReadConference, which parses into a new body and
 * returns its conference; the refusal and prefix tests call parseXML and
 * DetectConferenceInfoPrefixes themselves. The namespace declarations at the head of a document
 * matter as much as its elements, because the prefixes found there decide which child names are
 * read. Many fields are a value paired with a present flag, and the tests pin down how the two
 * combine for empty, unknown and missing input. The tests share only a constant string, so they
 * can run in any order.
 */
#include "manager/presence/events/conference/ConferenceEvent.h"
#include "manager/presence/events/conference/PrefixDetection.h"

#include <gtest/gtest.h>

#include <string>

using namespace SipEvents;
using Utils::CStringW;

namespace {

// A string object and not a pointer, so that the documents below can be joined from it and
// literals with +.
const std::wstring kInfoNs = L"urn:ietf:params:xml:ns:conference-info";

// A document read into a conference; fails the test when it does not read.
CConference_type ReadConference(const std::wstring& document)
{
    // Not fatal, since the function returns a value; a failed parse is reported with the body's
    // own error text and the test goes on.
    CRFC4575ConferenceEvent body;
    EXPECT_TRUE(body.parseXML(document.c_str())) << body.GetError().GetString();
    return body.GetConference();
}

TEST(ConferenceReadTest, RefusesWhatIsNoConferenceInfoDocument)
{
    // The first body lacks its end tag. The third has the right namespace but a prefixed root and
    // is refused all the same: the root is looked up by its bare name, and a declared prefix
    // counts only for the elements below it.
    const struct {
        const wchar_t* body;
        bool notFound; // the root is missing rather than the text no XML
    } cases[] = {
        {L"<conference-info entity=\"a\">", false},
        {L"not xml at all", false},
        {L"<ci:conference-info xmlns:ci=\"urn:ietf:params:xml:ns:conference-info\" entity=\"a\"/>", true},
        {L"<dialog-info entity=\"a\"/>", true},
    };
    for (const auto& c : cases) {
        CRFC4575ConferenceEvent body;
        // Filled beforehand to show that a failed parse empties the conference and does not leave
        // the content of an earlier one in place.
        body.GetConference().entity = L"left over";
        EXPECT_FALSE(body.parseXML(c.body)) << c.body;
        EXPECT_TRUE(body.GetConference().entity.IsEmpty()) << c.body;
        // The exact message, which quotes the whole body after a line break and a space, is fixed
        // only for a missing root. For text that is not well-formed it is enough that there is
        // some message.
        if (c.notFound)
            EXPECT_EQ(CStringW(L"\"conference-info\" Element not found in XML\n ") + c.body, body.GetError());
        else
            EXPECT_FALSE(body.GetError().IsEmpty()) << c.body;
    }
}

TEST(ConferenceReadTest, FindsPrefixesInTheRawText)
{
    // The expected prefixes include the colon, and an empty string means none was found. The case
    // with all five kinds shows that declarations are told apart by how the URI ends:
    // "/zqr-provision/conferences.xsd" gives the schema prefix "cs:", while "/zqr-provision.xsd"
    // gives the extension prefix "kw:".
    const struct {
        std::wstring text;
        const wchar_t* info;
        const wchar_t* xcon;
        const wchar_t* schema;
        const wchar_t* ext;
        const wchar_t* server;
    } cases[] = {
        {L"<conference-info xmlns=\"" + kInfoNs + L"\"/>", L"", L"", L"", L"", L""},
        {L"<conference-info xmlns:ci=\"" + kInfoNs + L"\"/>", L"ci:", L"", L"", L"", L""},
        // Declared as the default namespace as well: no prefix.
        {L"<conference-info xmlns=\"" + kInfoNs + L"\" xmlns:ci=\"" + kInfoNs + L"\"/>", L"", L"", L"", L"", L""},
        // Single quotes are not recognised.
        {L"<conference-info xmlns:ci='" + kInfoNs + L"'/>", L"", L"", L"", L"", L""},
        {L"<conference-info xmlns=\"" + kInfoNs +
             L"\" xmlns:xc=\"urn:ietf:params:xml:ns:xcon-conference-info\" "
             L"xmlns:cs=\"http://ns.test/kw/6/zqr-provision/conferences.xsd\" "
             L"xmlns:kw=\"http://ns.test/kw/6/zqr-provision.xsd\" xmlns:tr=\"http://ns.test/trqs/1.0/trqs.xsd\"/>",
         L"", L"xc:", L"cs:", L"kw:", L"tr:"},
        // Declarations on lines of their own.
        {L"<conference-info\r\n\txmlns=\"" + kInfoNs + L"\"\r\n\txmlns:kw=\"http://ns.test/zqr-provision.xsd\"/>", L"",
         L"", L"", L"kw:", L""},
        // A maker ending with no white space before it has no declaration.
        {L"/trqs.xsd", L"", L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        CRFC4575BaseDefinition prefixes;
        // Detection must also clear what it does not find. Without a reset, the cases that declare
        // no server namespace would still hold this value.
        prefixes.serverExtPrefix = L"stale:";
        DetectConferenceInfoPrefixes(c.text.c_str(), prefixes);
        EXPECT_EQ(CStringW(c.info), prefixes.conferenceInfoPrefix) << c.text;
        EXPECT_EQ(CStringW(c.xcon), prefixes.xconPrefix) << c.text;
        EXPECT_EQ(CStringW(c.schema), prefixes.conferencesSchemaPrefix) << c.text;
        EXPECT_EQ(CStringW(c.ext), prefixes.descriptionExtPrefix) << c.text;
        EXPECT_EQ(CStringW(c.server), prefixes.serverExtPrefix) << c.text;
    }
}

TEST(ConferenceReadTest, BoundPrefixReadsOnlyPrefixedChildren)
{
    // Once a prefix is bound to the conference namespace, bare names are no longer read, at any
    // level shown here: the first users element is passed over, and so is the bare display-text
    // inside the prefixed user.
    const CConference_type conference =
        ReadConference(L"<conference-info xmlns:ci=\"" + kInfoNs +
                       L"\" entity=\"sip:conf@conf.test\">"
                       L"<users><user entity=\"sip:plain@conf.test\"/></users>"
                       L"<ci:users><ci:user entity=\"sip:bound@conf.test\"><ci:display-text>Bound</ci:display-text>"
                       L"<display-text>ignored</display-text></ci:user></ci:users></conference-info>");
    EXPECT_EQ(CStringW(L"ci:"), conference.conferenceInfoPrefix);
    // A count of 1 shows that the bare users element added nothing to the list.
    ASSERT_EQ(1u, conference.users.GetCount());
    EXPECT_EQ(CStringW(L"sip:bound@conf.test"), conference.users.GetAt(0)->entity);
    EXPECT_EQ(CStringW(L"Bound"), conference.users.GetAt(0)->displayText);
}

TEST(ConferenceReadTest, MissingAttributesReadAsUnsetButPresent)
{
    const CConference_type conference = ReadConference(L"<conference-info xmlns=\"" + kInfoNs +
                                                       L"\"><users><user><endpoint/></user></users>"
                                                       L"</conference-info>");
    // An attribute's present flag is true after reading even when the attribute was not there, so
    // it cannot tell the two cases apart. For the state the value -1 does; a missing version reads
    // as 0, the same as a written "0".
    EXPECT_EQ(-1, conference.state);
    EXPECT_TRUE(conference.statePresent);
    EXPECT_EQ(0, conference.version);
    EXPECT_TRUE(conference.versionPresent);
    const CUser_type& user = *conference.users.GetAt(0);
    EXPECT_EQ(-1, user.state);
    EXPECT_TRUE(user.statePresent);
    EXPECT_EQ(-1, user.endpoints.GetAt(0)->state);
    EXPECT_TRUE(user.endpoints.GetAt(0)->statePresent);
    EXPECT_EQ(1, ReadConference(L"<conference-info state=\"partial\" version=\"7\"/>").state);
    EXPECT_EQ(7, ReadConference(L"<conference-info state=\"partial\" version=\"7\"/>").version);
    // Attribute values are compared with case, so "Full" is as unknown as a missing state.
    EXPECT_EQ(-1, ReadConference(L"<conference-info state=\"Full\"/>").state);
}

TEST(ConferenceReadTest, ConferenceDataNeedsTheServerPrefixAndUserDataNone)
{
    // The two feature blocks follow opposite rules. Under the conference state, the data element
    // and its name and value need the server prefix. For a user only the outer element has it, and
    // its children are read by bare names. Each block therefore also holds an entry of the wrong
    // kind that must be skipped.
    const CConference_type conference = ReadConference(
        L"<conference-info xmlns=\"" + kInfoNs +
        L"\" xmlns:tr=\"http://ns.test/trqs/1.0/trqs.xsd\">"
        L"<conference-state><locked>true</locked><tr:extended-conference-features>"
        L"<tr:conference-data><tr:name>lecture</tr:name><tr:value>true</tr:value><tr:value>x</tr:value>"
        L"</tr:conference-data><conference-data><name>video</name></conference-data><tr:unused></tr:unused>"
        L"</tr:extended-conference-features></conference-state>"
        L"<users><user entity=\"sip:ann@conf.test\"><tr:extended-user-features>"
        L"<tr:user-data><tr:name>prefixed</tr:name></tr:user-data>"
        L"<user-data><name>mute</name><value>on</value><tr:value>ignored</tr:value></user-data><unused>4</unused>"
        L"</tr:extended-user-features></user></users></conference-info>");
    const CConference_state_type& state = conference.conferenceState;
    ASSERT_TRUE(conference.conferenceStatePresent && state.extendedFeaturesPresent);
    EXPECT_TRUE(state.locked && state.lockedPresent && !state.activePresent);
    // Only "lecture" is counted, as the "video" entry has no prefix.
    ASSERT_EQ(1u, state.extendedFeatures.data.GetCount());
    const CName_value_type& lecture = *state.extendedFeatures.data.GetAt(0);
    EXPECT_EQ(CStringW(L"lecture"), lecture.name);
    ASSERT_EQ(2u, lecture.values.GetCount());
    EXPECT_EQ(CStringW(L"true"), *lecture.values.GetAt(0));
    // The element is there but empty, which gives -1 together with a true flag. The user block
    // below has the text "4" and gives 4.
    EXPECT_EQ(-1, state.extendedFeatures.unused);
    EXPECT_TRUE(state.extendedFeatures.unusedPresent);

    const CUser_type& user = *conference.users.GetAt(0);
    ASSERT_TRUE(user.extendedFeaturesPresent);
    ASSERT_EQ(1u, user.extendedFeatures.data.GetCount());
    EXPECT_EQ(CStringW(L"mute"), user.extendedFeatures.data.GetAt(0)->name);
    // The user entry has two value elements, but the one with the server prefix is not taken.
    EXPECT_EQ(1u, user.extendedFeatures.data.GetAt(0)->values.GetCount());
    EXPECT_EQ(4, user.extendedFeatures.unused);
}

TEST(ConferenceReadTest, ExecutionWhenNotADateIsPresentButUnset)
{
    // The info elements stand before the status and the methods, so this also shows that the
    // fields of an endpoint are found whatever their order. The first time has blanks around it,
    // which must not keep it from being read.
    const CConference_type conference =
        ReadConference(L"<conference-info><users><user><endpoint entity=\"sip:ann@pc.test\">"
                       L"<joining-info><when> 2026-03-01T10:20:30Z </when><by>sip:focus@conf.test</by></joining-info>"
                       L"<disconnection-info><when>soon</when><reason>left</reason></disconnection-info>"
                       L"<status>connected</status><joining-method>dialed-out</joining-method>"
                       L"<disconnection-method>Booted</disconnection-method>"
                       L"</endpoint></user></users></conference-info>");
    const CEndpoint_type& endpoint = *conference.users.GetAt(0)->endpoints.GetAt(0);
    EXPECT_TRUE(endpoint.joiningInfoPresent && endpoint.joiningInfo.whenPresent);
    // Seconds since 1970 in UTC: 1 March 2026 is day 20513, and 20513 * 86400 + 37230 for 10:20:30
    // gives 1772360430.
    EXPECT_EQ(1772360430, endpoint.joiningInfo.when.GetTime());
    EXPECT_EQ(CStringW(L"sip:focus@conf.test"), endpoint.joiningInfo.by);
    // The flag tells that the element was there, and IsSet tells whether its text was a time. Code
    // that uses the time has to ask IsSet, since the flag is true for "soon" as well.
    EXPECT_TRUE(endpoint.disconnectionInfoPresent && endpoint.disconnectionInfo.whenPresent);
    EXPECT_FALSE(endpoint.disconnectionInfo.when.IsSet());
    EXPECT_EQ(CStringW(L"left"), endpoint.disconnectionInfo.reason);
    EXPECT_FALSE(endpoint.referredPresent);
    EXPECT_EQ(5, endpoint.status);
    EXPECT_EQ(1, endpoint.joiningMethod);
    // "Booted" with a capital matches no known method and gives -1. It cannot give 0, which is the
    // code for "departed".
    EXPECT_EQ(-1, endpoint.disconnectionMethod);
    EXPECT_TRUE(endpoint.disconnectionMethodPresent);
}

TEST(ConferenceReadTest, ListsTakeOnlyTheirEntries)
{
    // Foreign elements are placed beside the entries, one after the only URI entry and one between
    // two users. The second shows that the reader steps over an unknown element and does not stop
    // there.
    const CConference_type conference = ReadConference(
        L"<conference-info><conference-description><keywords>sales weekly</keywords><keywords>q3</keywords>"
        L"<conf-uris><entry><uri>sip:c@conf.test</uri></entry><other><uri>sip:x@conf.test</uri></other>"
        L"</conf-uris><maximum-user-count></maximum-user-count></conference-description>"
        L"<users><user entity=\"a\"/><guest entity=\"b\"/><user entity=\"c\"/></users></conference-info>");
    const CConference_description_type& description = conference.description;
    // One keywords element makes one list item. "sales weekly" is not split at the blank, so the
    // count is 2 and not 3.
    ASSERT_EQ(2u, description.keywords.GetCount());
    EXPECT_EQ(CStringW(L"sales weekly"), *description.keywords.GetAt(0));
    ASSERT_EQ(1u, description.confUris.GetCount());
    EXPECT_EQ(CStringW(L"sip:c@conf.test"), description.confUris.GetAt(0)->uri);
    // An empty user count reads as 0, unlike other empty numbers such as the pass-code duration,
    // which read as -1. Only the flag shows that the element was there.
    EXPECT_EQ(0, description.maximumUserCount);
    EXPECT_TRUE(description.maximumUserCountPresent);
    ASSERT_EQ(2u, conference.users.GetCount());
    EXPECT_EQ(CStringW(L"c"), conference.users.GetAt(1)->entity);
}

TEST(ConferenceReadTest, DescriptionExtensionUsesTheDeclaredExtensionPrefix)
{
    // The extension element itself is found by its local name, even under the prefix "any:" that
    // the document never declares. Its children are stricter and need the declared "kw:", so the
    // bare moderator-required is ignored.
    const CConference_type conference = ReadConference(
        L"<conference-info xmlns=\"" + kInfoNs +
        L"\" xmlns:kw=\"http://ns.test/kw/6/zqr-provision.xsd\">"
        L"<conference-description><conf-uris><entry><uri>sip:c@conf.test</uri>"
        L"<kw:kw-passcode-type>MODERATOR</kw:kw-passcode-type></entry></conf-uris>"
        L"<any:kw-conference-description-ext><kw:attended>true</kw:attended><kw:enabled>yes</kw:enabled>"
        L"<kw:callflow>FLEX</kw:callflow><kw:passcode-duration></kw:passcode-duration>"
        L"<kw:global-id>42</kw:global-id><kw:entry-tone-code>tone</kw:entry-tone-code>"
        L"<kw:organization-name>Sales</kw:organization-name><moderator-required>true</moderator-required>"
        L"<kw:secure-conf-mode>VERIFY</kw:secure-conf-mode>"
        L"</any:kw-conference-description-ext></conference-description></conference-info>");
    ASSERT_TRUE(conference.description.extensionPresent);
    const CKw_conference_description_ext_type& ext = conference.description.extension;
    // In the extension object, the general conference prefix field holds the extension prefix,
    // because that is the one its own children are read with.
    EXPECT_EQ(CStringW(L"kw:"), ext.conferenceInfoPrefix);
    EXPECT_TRUE(ext.attended && ext.attendedPresent);
    // Only the flag tells this from a missing element: "yes" is not accepted as true and reads as
    // false.
    EXPECT_TRUE(!ext.enabled && ext.enabledPresent);
    EXPECT_EQ(1, ext.callflow);
    EXPECT_EQ(-1, ext.passcodeDuration);
    EXPECT_TRUE(ext.passcodeDurationPresent);
    EXPECT_EQ(42, ext.globalId);
    // A text that is no number gives -1, the same value as the empty duration above.
    EXPECT_EQ(-1, ext.entryToneCode);
    EXPECT_TRUE(ext.entryToneCodePresent);
    EXPECT_EQ(CStringW(L"Sales"), ext.organizationName);
    EXPECT_FALSE(ext.moderatorRequiredPresent);
    EXPECT_EQ(2, ext.secureConfMode);
    // The pass-code type in the URI entry is found through the same declared prefix; "MODERATOR"
    // is code 1.
    EXPECT_EQ(1, conference.description.confUris.GetAt(0)->passcodeType);
}

TEST(ConferenceReadTest, SidebarsByValueAreNestedConferences)
{
    // The by-ref list comes after the nested conferences, so the reader must return to the outer
    // level once it has finished with them, or that list would be lost.
    const CConference_type conference = ReadConference(
        L"<conference-info entity=\"sip:main@conf.test\" state=\"full\"><sidebars-by-val>"
        L"<entry entity=\"sip:side1@conf.test\" state=\"partial\"><users><user entity=\"sip:ann@conf.test\"/>"
        L"</users><sidebars-by-val><entry entity=\"sip:side1a@conf.test\" state=\"deleted\"/></sidebars-by-val>"
        L"</entry><entry entity=\"sip:side2@conf.test\"/></sidebars-by-val>"
        L"<sidebars-by-ref><entry><uri>sip:ref@conf.test</uri><display-text>Ref</display-text></entry>"
        L"</sidebars-by-ref></conference-info>");
    // The count is 2 because the sidebar inside the first entry belongs to that entry and is not
    // added to the outer list.
    ASSERT_EQ(2u, conference.sidebarsByVal.GetCount());
    const CConference_type& first = *conference.sidebarsByVal.GetAt(0);
    EXPECT_EQ(CStringW(L"sip:side1@conf.test"), first.entity);
    EXPECT_EQ(1, first.state);
    ASSERT_EQ(1u, first.users.GetCount());
    ASSERT_EQ(1u, first.sidebarsByVal.GetCount());
    EXPECT_EQ(2, first.sidebarsByVal.GetAt(0)->state);
    // A sidebar without a state does not take over the "full" of the conference around it; it
    // reads as -1 like any other missing state.
    EXPECT_EQ(-1, conference.sidebarsByVal.GetAt(1)->state);
    ASSERT_EQ(1u, conference.sidebarsByRef.GetCount());
    EXPECT_EQ(CStringW(L"Ref"), conference.sidebarsByRef.GetAt(0)->displayText);
}

} // namespace
