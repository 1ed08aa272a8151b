// Whole conference-information documents, written here from the RFC 4575
// schema (a full conference, a partial update, sidebars), read, written
// and read again with the same meaning; and the description extension
// written and read back with and without a prefix.
#include "manager/presence/events/conference/ConferenceEvent.h"
#include "manager/presence/events/conference/PrefixDetection.h"

#include "core/xml/Markup.h"

#include <gtest/gtest.h>

#include <string>

using namespace SipEvents;
using Utils::CStringW;

namespace {

// Most checks in the test reach entries by position, such as the second available medium or the
// second role of the first user, so entries added here belong at the end of their list. The
// optional elements are spread unevenly on purpose of coverage: the video medium has no
// display-text, and the second user has a cascaded-focus but no roles.
const wchar_t* const kFullConference = LR"(<?xml version="1.0" encoding="UTF-8"?>
<conference-info xmlns="urn:ietf:params:xml:ns:conference-info"
    entity="sips:team42@conf.example.test" state="full" version="1">
  <conference-description>
    <display-text>Team call</display-text>
    <subject>Release &amp; planning</subject>
    <free-text>Bring the figures</free-text>
    <keywords>release</keywords>
    <keywords>planning</keywords>
    <conf-uris>
      <entry><uri>tel:+15550100</uri><display-text>Dial-in</display-text><purpose>participation</purpose></entry>
      <entry><uri>sips:team42@conf.example.test</uri><purpose>participation</purpose></entry>
    </conf-uris>
    <service-uris>
      <entry><uri>http://conf.example.test/team42</uri><purpose>web-page</purpose></entry>
    </service-uris>
    <maximum-user-count>50</maximum-user-count>
    <available-media>
      <entry label="10234"><display-text>Audio</display-text><type>audio</type><status>sendrecv</status></entry>
      <entry label="10235"><type>video</type><status>recvonly</status></entry>
    </available-media>
  </conference-description>
  <host-info>
    <display-text>Sales group</display-text>
    <web-page>http://www.example.test/sales</web-page>
    <uris><entry><uri>sip:sales@example.test</uri></entry></uris>
  </host-info>
  <conference-state>
    <user-count>2</user-count>
    <active>true</active>
    <locked>false</locked>
  </conference-state>
  <users>
    <user entity="sip:ann@example.test" state="full">
      <display-text>Ann</display-text>
      <associated-aors><entry><uri>mailto:ann@example.test</uri><display-text>mail</display-text></entry>
      </associated-aors>
      <roles><entry>participant</entry><entry>presenter</entry></roles>
      <languages>en</languages>
      <languages>de</languages>
      <endpoint entity="sip:ann@pc1.example.test">
        <display-text>Ann's desk</display-text>
        <referred><when>2026-05-04T09:00:00Z</when><reason>invited</reason><by>sip:bob@example.test</by></referred>
        <status>connected</status>
        <joining-method>dialed-out</joining-method>
        <joining-info><when>2026-05-04T09:00:12Z</when><by>sip:team42@conf.example.test</by></joining-info>
        <media id="1">
          <display-text>main audio</display-text><type>audio</type><label>10234</label><src-id>432424</src-id>
          <status>sendrecv</status>
        </media>
        <call-info><sip><display-text>full</display-text><call-id>9f8e7d@pc1.example.test</call-id>
          <from-tag>ft1</from-tag><to-tag>tt1</to-tag></sip></call-info>
      </endpoint>
    </user>
    <user entity="sip:cy@example.test" state="full">
      <display-text>Cy</display-text>
      <cascaded-focus>sip:cyconf@other.example.test</cascaded-focus>
      <endpoint entity="sip:cy@phone.example.test">
        <status>on-hold</status>
        <joining-method>dialed-in</joining-method>
        <media id="2"><type>audio</type><status>inactive</status></media>
      </endpoint>
    </user>
  </users>
</conference-info>
)";

// Has no conference-description and no conference-state, which lets the test check that a missing
// element stays missing after writing. The second user is an empty element with nothing but
// attributes and still counts as a user.
const wchar_t* const kPartialUpdate = LR"(<conference-info xmlns="urn:ietf:params:xml:ns:conference-info"
    entity="sips:team42@conf.example.test" state="partial" version="2">
  <users>
    <user entity="sip:ann@example.test" state="partial">
      <endpoint entity="sip:ann@pc1.example.test" state="partial">
        <status>disconnected</status>
        <disconnection-method>departed</disconnection-method>
        <disconnection-info><when>2026-05-04T09:42:00Z</when><reason>BYE</reason></disconnection-info>
      </endpoint>
    </user>
    <user entity="sip:cy@example.test" state="deleted"/>
  </users>
</conference-info>
)";

// The by-ref entry is a plain URI entry, while the by-val entry carries the attributes and
// children of a whole conference and is read into the same type as the outer one.
const wchar_t* const kSidebars = LR"(<conference-info xmlns="urn:ietf:params:xml:ns:conference-info"
    entity="sips:team42@conf.example.test" state="full" version="5">
  <sidebars-by-ref>
    <entry><uri>sips:team42-side1@conf.example.test</uri><display-text>Side talk</display-text></entry>
  </sidebars-by-ref>
  <sidebars-by-val>
    <entry entity="sips:team42-side2@conf.example.test" state="full">
      <conference-description><subject>Coaching</subject></conference-description>
      <users><user entity="sip:ann@example.test"><endpoint entity="sip:ann@pc1.example.test">
        <status>muted-via-focus</status></endpoint></user></users>
    </entry>
  </sidebars-by-val>
</conference-info>
)";

// Puts the conference into a new body before writing, so the text depends on the conference alone
// and on nothing that an earlier parse left in a body.
CStringW BuiltFrom(const CConference_type& conference)
{
    CRFC4575ConferenceEvent body;
    body.GetConference() = conference;
    return body.build();
}

// Reads the document, writes it, reads that again and checks that the
// second reading writes the same document: nothing read is lost or changed
// by writing. The second reading is returned.
CConference_type RoundTrip(const wchar_t* document)
{
    // The checks in this function are EXPECT and not ASSERT because a fatal googletest assertion
    // can stand only in a function returning void. After a failed reading the function therefore
    // goes on and still returns a conference.
    CRFC4575ConferenceEvent first;
    EXPECT_TRUE(first.parseXML(document)) << first.GetError().GetString();
    const CStringW written = BuiltFrom(first.GetConference());
    CRFC4575ConferenceEvent second;
    EXPECT_TRUE(second.parseXML(written)) << second.GetError().GetString();
    // Compares text with text, which spares a field-by-field comparison of the types. An element
    // that the first reading skips is in neither text, so this line cannot show it; the field
    // checks in the tests cover that side.
    EXPECT_EQ(written, BuiltFrom(second.GetConference()));
    return second.GetConference();
}

TEST(ConferenceDocumentsTest, FullConferenceReadsBackWithTheSameMeaning)
{
    // Kept in a local for the whole test, since the references taken below point into its lists.
    const CConference_type conference = RoundTrip(kFullConference);
    EXPECT_EQ(CStringW(L"sips:team42@conf.example.test"), conference.entity);
    // The state is held as a number: "full" is 0, "partial" is 1 and "deleted" is 2. As 0 is a
    // real value, it must not be taken for "not given".
    EXPECT_EQ(0, conference.state);
    EXPECT_EQ(1, conference.version);

    const CConference_description_type& description = conference.description;
    EXPECT_EQ(CStringW(L"Team call"), description.displayText);
    // The document has "&amp;" here. The reader yields the plain character and the writer has to
    // escape it again, or the second reading would fail or give another text.
    EXPECT_EQ(CStringW(L"Release & planning"), description.subject);
    EXPECT_EQ(CStringW(L"Bring the figures"), description.freeText);
    EXPECT_EQ(2u, description.keywords.GetCount());
    // Fatal, unlike the plain checks around it, because the next lines index into the list and
    // would make no sense with another count.
    ASSERT_EQ(2u, description.confUris.GetCount());
    EXPECT_EQ(CStringW(L"Dial-in"), description.confUris.GetAt(0)->displayText);
    EXPECT_EQ(CStringW(L"web-page"), description.serviceUris.GetAt(0)->purpose);
    EXPECT_EQ(50, description.maximumUserCount);
    ASSERT_EQ(2u, description.availableMedia.GetCount());
    EXPECT_EQ(CStringW(L"10235"), description.availableMedia.GetAt(1)->label);
    // Media status numbers seen in this test: "recvonly" is 0, "sendrecv" is 2 and "inactive" is
    // 3. The same numbering serves the available media of the description and the media of an
    // endpoint.
    EXPECT_EQ(0, description.availableMedia.GetAt(1)->status);
    EXPECT_FALSE(description.extensionPresent);

    EXPECT_EQ(CStringW(L"http://www.example.test/sales"), conference.hostInfo.webPage);
    EXPECT_EQ(CStringW(L"sip:sales@example.test"), conference.hostInfo.uris.GetAt(0)->uri);
    EXPECT_TRUE(conference.conferenceState.active && !conference.conferenceState.locked);
    EXPECT_EQ(2, conference.conferenceState.userCount);

    ASSERT_EQ(2u, conference.users.GetCount());
    const CUser_type& ann = *conference.users.GetAt(0);
    EXPECT_EQ(CStringW(L"Ann"), ann.displayText);
    EXPECT_EQ(CStringW(L"mailto:ann@example.test"), ann.associatedAors.GetAt(0)->uri);
    ASSERT_EQ(2u, ann.roles.GetCount());
    EXPECT_EQ(CStringW(L"presenter"), *ann.roles.GetAt(1));
    EXPECT_EQ(CStringW(L"de"), *ann.languages.GetAt(1));
    const CEndpoint_type& desk = *ann.endpoints.GetAt(0);
    EXPECT_EQ(CStringW(L"Ann's desk"), desk.displayText);
    EXPECT_EQ(CStringW(L"invited"), desk.referred.reason);
    // Formats the time in UTC with the layout used in the document, so the result equals the
    // source text whatever time zone the test machine is set to.
    EXPECT_EQ(CStringW(L"2026-05-04T09:00:00Z"), desk.referred.when.FormatUtc(L"%Y-%m-%dT%H:%M:%SZ"));
    // Endpoint status has a numbering of its own: "on-hold" is 4, "connected" is 5,
    // "muted-via-focus" is 6 and "disconnected" is 8. For the joining method on the next line,
    // "dialed-in" is 0 and "dialed-out" is 1.
    EXPECT_EQ(5, desk.status);
    EXPECT_EQ(1, desk.joiningMethod);
    EXPECT_EQ(CStringW(L"sip:team42@conf.example.test"), desk.joiningInfo.by);
    const CMedia_type& audio = *desk.media.GetAt(0);
    EXPECT_EQ(CStringW(L"1"), audio.id);
    EXPECT_EQ(CStringW(L"432424"), audio.srcId);
    EXPECT_EQ(2, audio.status);
    EXPECT_TRUE(desk.callInfoPresent);
    EXPECT_EQ(CStringW(L"9f8e7d@pc1.example.test"), desk.callInfo.sip.callId);
    EXPECT_EQ(CStringW(L"tt1"), desk.callInfo.sip.toTag);

    const CUser_type& cy = *conference.users.GetAt(1);
    EXPECT_EQ(CStringW(L"sip:cyconf@other.example.test"), cy.cascadedFocus);
    EXPECT_EQ(4, cy.endpoints.GetAt(0)->status);
    EXPECT_EQ(0, cy.endpoints.GetAt(0)->joiningMethod);
    EXPECT_EQ(3, cy.endpoints.GetAt(0)->media.GetAt(0)->status);
}

TEST(ConferenceDocumentsTest, PartialUpdateReadsBackWithTheSameMeaning)
{
    const CConference_type conference = RoundTrip(kPartialUpdate);
    EXPECT_EQ(1, conference.state);
    EXPECT_EQ(2, conference.version);
    // The values come from the second reading, so this also shows that the writer leaves out an
    // absent part. Had it written an empty element instead, the flag would be true here.
    EXPECT_FALSE(conference.descriptionPresent || conference.conferenceStatePresent);
    ASSERT_EQ(2u, conference.users.GetCount());
    const CEndpoint_type& endpoint = *conference.users.GetAt(0)->endpoints.GetAt(0);
    EXPECT_EQ(1, endpoint.state);
    EXPECT_EQ(8, endpoint.status);
    // "departed" is code 0, so the number alone looks like an untouched field; the check of the
    // status and of the reason text beside it shows that the element was read.
    EXPECT_EQ(0, endpoint.disconnectionMethod);
    EXPECT_EQ(CStringW(L"BYE"), endpoint.disconnectionInfo.reason);
    EXPECT_FALSE(endpoint.joiningMethodPresent || endpoint.callInfoPresent);
    // The deleted user keeps its place in the list with state 2. Reading a partial document does
    // not apply it to anything; the entry is only reported.
    EXPECT_EQ(2, conference.users.GetAt(1)->state);
}

TEST(ConferenceDocumentsTest, SidebarsReadBackWithTheSameMeaning)
{
    const CConference_type conference = RoundTrip(kSidebars);
    ASSERT_EQ(1u, conference.sidebarsByRef.GetCount());
    EXPECT_EQ(CStringW(L"Side talk"), conference.sidebarsByRef.GetAt(0)->displayText);
    ASSERT_EQ(1u, conference.sidebarsByVal.GetCount());
    // The nested conference is reached through the same fields as the outer one, so a change to
    // how conferences are read or written shows up here as well.
    const CConference_type& side = *conference.sidebarsByVal.GetAt(0);
    EXPECT_EQ(CStringW(L"sips:team42-side2@conf.example.test"), side.entity);
    EXPECT_EQ(CStringW(L"Coaching"), side.description.subject);
    EXPECT_EQ(6, side.users.GetAt(0)->endpoints.GetAt(0)->status);
}

// A conference whose description carries every kind of extension field and
// a conference URI with a pass-code type.
CConference_type WithExtension(const wchar_t* prefix)
{
    // The prefix is given with its colon, as in "zqr_provision:", because it is put directly in
    // front of element names; an empty string gives names without a prefix. The present flags are
    // set by hand here, a job the reader does for a parsed conference.
    CConference_type conference;
    conference.descriptionPresent = true;
    CConference_description_type& description = conference.description;
    description.descriptionExtPrefix = prefix;
    CUri_type uri;
    uri.uri = L"tel:+15550100";
    // The URI has a prefix field of its own and needs the same value as the description, since its
    // pass-code type is written as an extension element too.
    uri.descriptionExtPrefix = prefix;
    // Code 2 is written as "CO-CHAIR", the text the test looks for.
    uri.passcodeType = 2;
    uri.passcodeTypePresent = true;
    description.confUris.Add(uri);
    description.extensionPresent = true;
    CKw_conference_description_ext_type& ext = description.extension;
    ext.attended = ext.attendedPresent = true;
    // Only the flag is set and the value is left at its initial state. This gives the case of a
    // field that is present and false, which must not be confused with one that is absent.
    ext.enabledPresent = true;
    ext.callflow = 1;
    ext.callflowPresent = true;
    ext.globalId = 77;
    ext.globalIdPresent = true;
    ext.exitToneCode = 4;
    ext.exitToneCodePresent = true;
    ext.secureConfMode = 2;
    ext.secureConfModePresent = true;
    ext.coChairPasscode = L"1234";
    return conference;
}

// Returns void so that it can use a fatal assertion. That assertion leaves only this helper, and
// the calling test continues with its next line.
void ExpectExtension(const CConference_type& conference)
{
    ASSERT_TRUE(conference.description.extensionPresent);
    const CKw_conference_description_ext_type& ext = conference.description.extension;
    EXPECT_TRUE(ext.attended && ext.attendedPresent);
    EXPECT_TRUE(!ext.enabled && ext.enabledPresent);
    EXPECT_EQ(1, ext.callflow);
    EXPECT_EQ(77, ext.globalId);
    EXPECT_EQ(4, ext.exitToneCode);
    EXPECT_EQ(2, ext.secureConfMode);
    EXPECT_EQ(CStringW(L"1234"), ext.coChairPasscode);
    // Fields that WithExtension never marked must come back as absent, so the writer may not emit
    // them with a default value.
    EXPECT_FALSE(ext.moderatorRequiredPresent || ext.welcomeMsgPresent || ext.entryToneCodePresent);
}

TEST(ConferenceDocumentsTest, DescriptionExtensionReadsBackFromABuiltBody)
{
    // The empty prefix covers extension elements written with bare names, the other one covers
    // names bound to a declared namespace. Both must give the same values when read.
    for (const wchar_t* prefix : {L"", L"zqr_provision:"}) {
        const CStringW written = BuiltFrom(WithExtension(prefix));
        const std::wstring text = written.GetString();
        // Held as a string object because two wide literals or pointers cannot be joined with +.
        const std::wstring p = prefix;
        // Fixes the exact layout: the empty media list is still written, the extension follows it
        // directly, "attended" is its first child, and lines end in CR LF. With the second prefix
        // the end of the searched text is "<zqr_provision:attended>true</zqr_provision:attended>"
        // and a line break.
        EXPECT_NE(std::wstring::npos,
                  text.find(L"<available-media/>\r\n<" + p + L"kw-conference-description-ext>\r\n<" + p +
                            L"attended>true</" + p + L"attended>\r\n"))
            << prefix;
        EXPECT_NE(std::wstring::npos, text.find(L"<" + p + L"kw-passcode-type>CO-CHAIR<")) << prefix;
        // The five texts are always written.
        EXPECT_NE(std::wstring::npos, text.find(L"<" + p + L"notification/>")) << prefix;
        CRFC4575ConferenceEvent reread;
        ASSERT_TRUE(reread.parseXML(written));
        // Nothing hands the prefix to the new body; it has to be found again from the namespace
        // declaration in the written text. For the empty prefix there is none to find and the
        // field stays empty.
        EXPECT_EQ(CStringW(prefix), reread.GetConference().descriptionExtPrefix);
        ExpectExtension(reread.GetConference());
        ASSERT_EQ(1u, reread.GetConference().description.confUris.GetCount());
        EXPECT_EQ(2, reread.GetConference().description.confUris.GetAt(0)->passcodeType);
    }
    // The namespace is declared on the description element and not on the root. The declaration
    // has to be in the text, or the reading above could not recover the prefix.
    EXPECT_NE(std::wstring::npos,
              std::wstring(BuiltFrom(WithExtension(L"zqr_provision:")).GetString())
                  .find(L"<conference-description xmlns:zqr_provision=\"http://www.qelto.com/kw/6.0.0.0.1/"
                        L"zqr-provision.xsd\">"));
}

TEST(ConferenceDocumentsTest, ConferenceWrittenInsideAnotherDocumentReadsBack)
{
    // As a request carries it: a "confInfo" element inside a document whose
    // root declares the prefixes, the conference written there with them.
    XML::CMarkup request;
    // The attributes are set while the root is still the current element. IntoElem then moves
    // inside it, so that confInfo becomes its child; the second IntoElem does the same for what
    // the conference writes.
    request.AddElem(L"ccmp:ccmpRequest");
    request.SetElemAttrib(L"xmlns:info", L"urn:ietf:params:xml:ns:conference-info");
    request.SetElemAttrib(L"xmlns:zqr_provision", L"http://www.qelto.com/kw/6.0.0.0.1/zqr-provision.xsd");
    request.SetElemAttrib(L"xmlns:trqs", L"http://www.qelto.com/trqs/1.0/trqs.xsd");
    request.IntoElem();
    request.AddElem(L"confInfo");
    request.IntoElem();
    CConference_type sent = WithExtension(L"zqr_provision:");
    // The prefixes set on the conference must match the names declared on the root, here "info:"
    // for xmlns:info and "trqs:" for xmlns:trqs. The writer uses them as given.
    sent.conferenceInfoPrefix = L"info:";
    sent.entity = L"sips:team42@conf.example.test";
    sent.conferenceStatePresent = true;
    sent.conferenceState.serverExtPrefix = L"trqs:";
    sent.conferenceState.extendedFeaturesPresent = true;
    CName_value_type tones;
    tones.name = L"tones";
    tones.values.Add(L"false");
    sent.conferenceState.extendedFeatures.data.Add(tones);
    sent.writeXML(request);
    const CStringW text = request.GetDoc();

    XML::CMarkup response;
    // Each step needs the one before it: FindElem selects the root, IntoElem enters it, and the
    // named search then runs among its children. The && chain stops at the first step that fails.
    ASSERT_TRUE(response.SetDoc(text));
    ASSERT_TRUE(response.FindElem() && response.IntoElem() && response.FindElem(L"confInfo"));
    response.IntoElem();
    CConference_type received;
    // Has to run before readXML, which looks elements up by the prefixes already stored in the
    // conference. parseXML sees to this for a body of its own, but here readXML is called
    // directly. The text passed is the whole document, because the declarations stand on its root
    // and not inside confInfo.
    DetectConferenceInfoPrefixes(text, received);
    EXPECT_EQ(CStringW(L"info:"), received.conferenceInfoPrefix);
    received.readXML(response);
    EXPECT_EQ(CStringW(L"sips:team42@conf.example.test"), received.entity);
    // The description's own children are written without a prefix, so of
    // them only the extension, found by its name, reads back here.
    ExpectExtension(received);
    // Shows that the server prefix found in the text also reaches the conference state, since
    // these entries are read only under that prefix.
    ASSERT_EQ(1u, received.conferenceState.extendedFeatures.data.GetCount());
    EXPECT_EQ(CStringW(L"tones"), received.conferenceState.extendedFeatures.data.GetAt(0)->name);
}

} // namespace
