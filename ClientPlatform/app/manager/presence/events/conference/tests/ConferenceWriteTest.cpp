/*
 * Builds conference documents from records and compares the text with literal expectations, down
 * to quotes, line ends and element order. Most tests fill a record, pass it to Built and check
 * either the whole document or a part cut out by Slice. The record's presence flags decide which
 * optional attributes and elements appear, while its prefix fields decide how element names are
 * written. Some tests also run the parser, to see what a parsed record writes back or whether a
 * built document can be read again.
 */
#include "manager/presence/events/conference/ConferenceEvent.h"

#include "core/xml/Markup.h"

#include <gtest/gtest.h>

#include <string>

using namespace SipEvents;
using Utils::CStringW;

namespace {

// Whole-document comparisons start with this text, so its mixed quote styles and the space before
// the closing mark are part of the expected output.
const std::wstring kHeader = L"<?xml version=\"1.0\" encoding='UTF-8' ?>\r\n";
// The start tag is left open so that a test can append the attributes it expects, then close it
// with ">" or "/>".
const std::wstring kRootStart = L"<conference-info xmlns=\"urn:ietf:params:xml:ns:conference-info\"";

// Works on a copy, since the record is assigned into a fresh event body before build() runs. A
// test can therefore change its record and call this again without one result affecting the next.
std::wstring Built(const CConference_type& conference)
{
    CRFC4575ConferenceEvent body;
    body.GetConference() = conference;
    const CStringW text = body.build();
    // The length is passed explicitly, so the comparison covers the full built text and would not
    // stop at an embedded null character.
    return std::wstring(text.GetString(), static_cast<size_t>(text.GetLength()));
}

// The text between the first occurrence of `from` and the end of the first
// `to` after it.
std::wstring Slice(const std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    // Both ends are included in the result. In "x<a>1</a>y" with "<a>" and "</a>", start is 1 and
    // end is 5, so 5 + 4 - 1 = 8 characters are taken: "<a>1</a>". If either mark is not found the
    // result is empty, which fails the comparison instead of throwing from substr.
    const size_t start = text.find(from);
    const size_t end = start == std::wstring::npos ? start : text.find(to, start);
    return end == std::wstring::npos ? std::wstring() : text.substr(start, end + to.size() - start);
}

// With nothing set, entity is still written as an empty attribute, while state and version are
// left out because their flags are false.
TEST(ConferenceWriteTest, DefaultConferenceIsAChildlessRoot)
{
    EXPECT_EQ(kHeader + kRootStart + L" entity=\"\"/>\r\n", Built(CConference_type()));
}

TEST(ConferenceWriteTest, AttributesFollowTheirRules)
{
    // The record comes from the parser here because a parsed record differs from a default one:
    // the input gives no state or version, yet both are written for the root.
    CRFC4575ConferenceEvent read;
    ASSERT_TRUE(read.parseXML(L"<conference-info entity=\"sip:c@conf.test\"><users><user>"
                              L"<endpoint><display-text>PC</display-text></endpoint></user></users>"
                              L"</conference-info>"));
    const std::wstring text = Built(read.GetConference());
    // A state read as missing is written back empty; the version as read.
    EXPECT_NE(std::wstring::npos, text.find(kRootStart + L" entity=\"sip:c@conf.test\" state=\"\" version=\"0\">"));
    EXPECT_NE(std::wstring::npos, text.find(L"<user entity=\"\" state=\"\">"));
    // An endpoint without an entity gets no entity attribute, unlike the user above, whose empty
    // entity is written.
    EXPECT_NE(std::wstring::npos, text.find(L"<endpoint state=\"\">"));

    CConference_type conference;
    // The version is written as an unsigned 32-bit number, so -2 becomes 4294967296 - 2 =
    // 4294967294.
    conference.version = -2;
    conference.versionPresent = true;
    conference.state = 2;
    conference.statePresent = true;
    EXPECT_EQ(kHeader + kRootStart + L" entity=\"\" state=\"deleted\" version=\"4294967294\"/>\r\n", Built(conference));
}

// Setting descriptionPresent alone is enough to produce these six children, in this order. Empty
// texts and empty lists both collapse to a self-closing element.
TEST(ConferenceWriteTest, EmptyDescriptionStillWritesItsFixedElements)
{
    CConference_type conference;
    conference.descriptionPresent = true;
    EXPECT_EQ(kHeader + kRootStart +
                  L" entity=\"\">\r\n<conference-description>\r\n<display-text/>\r\n"
                  L"<subject/>\r\n<free-text/>\r\n<conf-uris/>\r\n<service-uris/>\r\n<available-media/>\r\n"
                  L"</conference-description>\r\n</conference-info>\r\n",
              Built(conference));
}

// The prefix appears on the description, host-info, state, active, call-info, users, user and
// endpoint elements. Inner elements such as display-text, uris and sip stay without it, so the
// slices check parent and children together.
TEST(ConferenceWriteTest, ConferencePrefixGoesOnTheStandardElementsItOwns)
{
    CConference_type conference;
    // The prefix carries its own colon; the writer puts it directly before the element name.
    conference.conferenceInfoPrefix = L"ci:";
    conference.descriptionPresent = true;
    conference.description.subject = L"Weekly";
    conference.hostInfoPresent = true;
    conference.hostInfo.displayText = L"Host";
    CUri_type hostUri;
    hostUri.uri = L"sip:host@conf.test";
    conference.hostInfo.uris.Add(hostUri);
    conference.conferenceStatePresent = true;
    conference.conferenceState.activePresent = true;
    conference.conferenceState.active = true;
    CEndpoint_type endpoint;
    endpoint.callInfoPresent = true;
    // Setting one field is enough to show that the neighbouring texts, display-text and the two
    // tags, are written even when empty.
    endpoint.callInfo.sip.callId = L"abc";
    CUser_type user;
    user.endpoints.Add(endpoint);
    conference.users.Add(user);

    const std::wstring text = Built(conference);
    EXPECT_NE(std::wstring::npos, text.find(L"<ci:conference-description>\r\n<display-text/>\r\n<subject>Weekly"));
    EXPECT_EQ(L"<ci:host-info>\r\n<display-text>Host</display-text>\r\n<web-page/>\r\n<uris>\r\n<entry>\r\n"
              L"<uri>sip:host@conf.test</uri>\r\n<display-text/>\r\n<purpose/>\r\n</entry>\r\n"
              L"</uris>\r\n</ci:host-info>",
              Slice(text, L"<ci:host-info>", L"</ci:host-info>"));
    EXPECT_EQ(L"<ci:conference-state>\r\n<ci:active>true</ci:active>\r\n</ci:conference-state>",
              Slice(text, L"<ci:conference-state>", L"</ci:conference-state>"));
    EXPECT_EQ(L"<ci:call-info>\r\n<sip>\r\n<display-text/>\r\n<call-id>abc</call-id>\r\n<from-tag/>\r\n"
              L"<to-tag/>\r\n</sip>\r\n<unused/>\r\n</ci:call-info>",
              Slice(text, L"<ci:call-info>", L"</ci:call-info>"));
    EXPECT_NE(std::wstring::npos, text.find(L"<ci:users>\r\n<ci:user entity=\"\">\r\n<ci:endpoint>\r\n"));
    // Such a document does not read back: its root declares the default
    // namespace while the children carry the prefix.
    CRFC4575ConferenceEvent reread;
    // The parse still succeeds, so the return value alone does not show that users were read; the
    // count below does.
    ASSERT_TRUE(reread.parseXML(text.c_str()));
    EXPECT_EQ(0u, reread.GetConference().users.GetCount());
}

TEST(ConferenceWriteTest, ExtendedConferenceFeaturesAreTheLastChildOfTheState)
{
    // The two passes place the features after three scalar elements and then with none before
    // them, so their position and line breaks must not depend on earlier siblings.
    for (bool scalars : {true, false}) {
        CConference_type conference;
        conference.conferenceStatePresent = true;
        CConference_state_type& state = conference.conferenceState;
        // The count is set in both passes but written in the first one only, because the flag
        // decides, not the value. Likewise active and locked appear as "false" once their flags
        // are set.
        state.userCount = 3;
        state.userCountPresent = state.activePresent = state.lockedPresent = scalars;
        // This prefix applies to the features element and to the data, name and value elements
        // inside it, but not to the enclosing conference-state.
        state.serverExtPrefix = L"trqs:";
        state.extendedFeaturesPresent = true;
        CName_value_type entry;
        entry.name = L"lecture";
        entry.values.Add(L"true");
        state.extendedFeatures.data.Add(entry);
        const std::wstring features =
            L"<trqs:extended-conference-features>\r\n<trqs:conference-data>\r\n<trqs:name>lecture</trqs:name>\r\n"
            L"<trqs:value>true</trqs:value>\r\n</trqs:conference-data>\r\n</trqs:extended-conference-features>\r\n";
        const std::wstring scalarText =
            scalars ? L"<user-count>3</user-count>\r\n<active>false</active>\r\n<locked>false</locked>\r\n" : L"";
        EXPECT_EQ(kHeader + kRootStart + L" entity=\"\">\r\n<conference-state>\r\n" + scalarText + features +
                      L"</conference-state>\r\n</conference-info>\r\n",
                  Built(conference));
    }
}

// The first endpoint is a default one and must shrink to "<endpoint/>"; the second has an entity
// and a medium. The medium's empty id is written all the same, so the two attributes follow
// different rules.
TEST(ConferenceWriteTest, EndpointEntityOnlyWhenSet)
{
    CConference_type conference;
    CUser_type user;
    user.endpoints.Add(CEndpoint_type());
    CEndpoint_type named;
    named.entity = L"sip:pc@conf.test";
    CMedia_type medium;
    medium.type = L"audio";
    medium.statusPresent = true;
    medium.status = 9; // outside the vocabulary: an empty status
    named.media.Add(medium);
    user.endpoints.Add(named);
    conference.users.Add(user);
    const std::wstring text = Built(conference);
    EXPECT_NE(std::wstring::npos,
              text.find(L"<users>\r\n<user entity=\"\">\r\n<endpoint/>\r\n<endpoint entity=\"sip:pc@conf.test\">\r\n"
                        L"<media id=\"\">\r\n<type>audio</type>\r\n<status/>\r\n</media>\r\n</endpoint>"));
}

// A prefix that would make an ill-formed element name, here through a space or a quote, causes the
// element to be dropped together with its content. The rest of the document must stay readable.
TEST(ConferenceWriteTest, PrefixThatIsNoNameLeavesItsElementsOut)
{
    CRFC4575ConferenceEvent body;
    CConference_type& conference = body.GetConference();
    conference.conferenceInfoPrefix = L"a b:";
    conference.conferenceStatePresent = true;
    conference.users.Add(CUser_type());
    conference.descriptionPresent = true;
    conference.description.descriptionExtPrefix = L"x\"y:";
    conference.description.extensionPresent = true;
    const CStringW text = body.build();
    XML::CMarkup xml;
    // Parsing the result proves more than a text search would: the document is still well formed,
    // and its root has no child although three parts were set.
    ASSERT_TRUE(xml.SetDoc(text));
    ASSERT_TRUE(xml.FindElem(L"conference-info"));
    EXPECT_FALSE(xml.FindChildElem());

    // Only the extension is left out when only its prefix is no name.
    conference.conferenceInfoPrefix.Empty();
    // The reference still points at the body's own record, so the description, state and user set
    // above are kept and only the conference prefix has changed.
    const std::wstring written = Built(conference);
    EXPECT_NE(std::wstring::npos,
              written.find(L"<available-media/>\r\n</conference-description>\r\n<conference-state/>"));
}

} // namespace
