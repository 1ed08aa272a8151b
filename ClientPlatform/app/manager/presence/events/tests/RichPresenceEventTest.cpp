/*
 * Checks how presence bodies are read, reduced to the tuples worth showing, and written back as
 * PIDF. Two readers work on the same kind of document: parseXML keeps the tuples it read and a
 * selected list with the best per category, while ParseSlots fills one slot per category.
 * ParseRlmi loads a resource list first, and its resources then supply a person's contact when a
 * later body names a matching content id. The selection depends on the instant messaging
 * parameter, which lives in the configuration singleton shared by the tests, so a test that turns
 * it on turns it off again. The build test skips parsing and fills the selected tuples directly.
 */
#include "manager/presence/events/RichPresenceEvent.h"
#include "core/params/ParameterNumbers.h"
#include "testing/TestConfiguration.h"
#include "testing/TestText.h"
#include "manager/config/ConfigurationManager.h"

#include <gtest/gtest.h>

#include <vector>

using SipEvents::CPresenceTuple;
using SipEvents::CRichPresenceEvent;
using Utils::CStringW;

namespace {

// The prefixes rp, dm, av and dc are the ones the test bodies below use, so fragments inside Doc
// must keep to them. The entity matters too: a person element has no contact of its own and falls
// back to this address.
const CStringW kOpen = L"<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
                       L"xmlns:rp=\"urn:ietf:params:xml:ns:pidf:rpid\" "
                       L"xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\" "
                       L"xmlns:av=\"urn:qelto:params:xml:ns:pidf:availability\" "
                       L"xmlns:dc=\"urn:qelto:params:xml:ns:pidf:device-class\" entity=\"sip:2001@pres.test\">";

// Builds an open tuple. The extra markup lands after the contact, still inside the tuple, and
// carries a timestamp or a note. The contact is a parameter because tuples of the class "qelto
// application" are told apart by its text, such as "Note" or "Manual Disposition". Nothing is
// escaped, so arguments must already be valid XML text.
CStringW Tuple(const wchar_t* id, const wchar_t* cls, const wchar_t* priority, const wchar_t* extra = L"",
               const wchar_t* contact = L"sip:2001@pres.test")
{
    CStringW text;
    text.Format(L"<tuple id=\"%ls\"><status><basic>open</basic></status><rp:class>%ls</rp:class>"
                L"<contact priority=\"%ls\">%ls</contact>%ls</tuple>",
                id, cls, priority, contact, extra);
    return text;
}

CStringW Doc(const CStringW& children)
{
    return kOpen + children + L"</presence>";
}

// Reads through GetTupleCount and GetTuple, which see the selected tuples in category order, not
// everything that was parsed; GetAllTuples gives the latter.
std::vector<std::wstring> SelectedIds(CRichPresenceEvent& body)
{
    std::vector<std::wstring> ids;
    for (int i = 0; i < body.GetTupleCount(); ++i)
        ids.push_back(TestText::Str(body.GetTuple(i).id));
    return ids;
}

// The static makes the parameter table load once per process, on the first call, and before the
// parameter is set. The function has to return void, because ASSERT_TRUE leaves it with a plain
// return.
void SetInstantMessaging(bool on)
{
    static const bool loaded = TestConfig::LoadParameterTable(*Config::CConfigurationManager::GetInstance());
    ASSERT_TRUE(loaded);
    Config::CConfigurationManager::GetInstance()->SetIntParameter(Config::Param::InstantMsgEnabled, on ? 1 : 0);
}

// Each row lists tuples in document order and the ids expected after selection. Priority decides
// first, then the timestamp, and a full tie keeps the tuple read first: p1 and p3 share 0.5 and
// 11:00, and p1 stays. When one of two equal tuples lacks a timestamp the earlier tuple also
// stays, whichever of them lacks it.
TEST(RichPresenceEventTest, SelectsTheBestTuplePerCategory)
{
    const wchar_t* t10 = L"<timestamp>2024-01-01T10:00:00Z</timestamp>";
    const wchar_t* t11 = L"<timestamp>2024-01-01T11:00:00Z</timestamp>";
    // The closed tuple has priority 0.9 and the open one 0.2, so a choice by priority alone would
    // take e1; the row expects e2, since open status outranks priority here. The two also differ
    // in letter case, "IM" against "im" and "Open" for open, to show that neither comparison is
    // case-sensitive.
    const CStringW closedOcs = L"<tuple id=\"e1\"><status><basic>closed</basic></status><rp:class>enterprise "
                               L"IM</rp:class><dc:vClass>OCS</dc:vClass><contact priority=\"0.9\">sip:a</contact>"
                               L"</tuple>";
    const CStringW openOcs = L"<tuple id=\"e2\"><status><basic>Open</basic></status><rp:class>enterprise "
                             L"im</rp:class><dc:vClass>OCS</dc:vClass><contact priority=\"0.2\">sip:a</contact>"
                             L"</tuple>";
    const struct {
        const char* name;
        bool im;
        CStringW tuples;
        // Order counts: the phone tuple comes first, then video, manual disposition and note, even
        // when the document has them in another order. An empty list means that no tuple fitted a
        // category, as with the contact "Calendar" or the class "other".
        std::vector<std::wstring> selected;
    } rows[] = {
        {"higher priority wins", false, Tuple(L"p1", L"phone", L"0.5") + Tuple(L"p2", L"phone", L"0.9"), {L"p2"}},
        {"equal priority, later timestamp",
         false,
         Tuple(L"p1", L"phone", L"0.5", t11) + Tuple(L"p2", L"phone", L"0.5", t10) +
             Tuple(L"p3", L"Phone", L"0.5", t11),
         {L"p1"}},
        {"equal priority, later one newer",
         false,
         Tuple(L"p1", L"phone", L"0.5", t10) + Tuple(L"p2", L"phone", L"0.5", t11),
         {L"p2"}},
        {"only the first has a timestamp",
         false,
         Tuple(L"p1", L"phone", L"0.5", t10) + Tuple(L"p2", L"phone", L"0.5"),
         {L"p1"}},
        {"category order",
         false,
         Tuple(L"n", L"qelto application", L"0.5", L"", L"Note") + Tuple(L"v", L"video", L"0.5") +
             Tuple(L"m", L"qelto application", L"0.5", L"", L"Manual Disposition") + Tuple(L"p", L"phone", L"0.5"),
         {L"p", L"v", L"m", L"n"}},
        {"other application contact never selected",
         true,
         Tuple(L"x", L"qelto application", L"0.9", L"", L"Calendar"),
         {}},
        {"open OCS beats closed", true, closedOcs + openOcs, {L"e2"}},
        {"no IM without instant messaging",
         false,
         closedOcs + openOcs + Tuple(L"i", L"internet im", L"0.5") + Tuple(L"u", L"other", L"0.5"),
         {}},
        {"internet IM with instant messaging", true, Tuple(L"i", L"internet im", L"0.5"), {L"i"}},
        {"enterprise IM at equal priority, the later timestamp",
         true,
         Tuple(L"e1", L"enterprise im", L"0.5", t10) + Tuple(L"e2", L"enterprise im", L"0.5", t11) +
             Tuple(L"e3", L"enterprise im", L"0.5", t10),
         {L"e2"}},
        {"enterprise IM at equal priority, a timestamp missing",
         true,
         Tuple(L"e1", L"enterprise im", L"0.5") + Tuple(L"e2", L"enterprise im", L"0.5", t11),
         {L"e1"}},
    };
    for (const auto& row : rows) {
        // The parameter has to be set before the parse, because the selection is made while
        // parsing. A new body per row keeps earlier tuples out of the result.
        SetInstantMessaging(row.im);
        CRichPresenceEvent body;
        ASSERT_TRUE(body.parseXML(Doc(row.tuples))) << row.name;
        EXPECT_EQ(row.selected, SelectedIds(body)) << row.name;
    }
    // The singleton outlives this test, so the parameter would otherwise stay on for the tests
    // that follow.
    SetInstantMessaging(false);
}

// Follows one enterprise IM tuple through the reader, field by field. The priority is the word
// "high" rather than a number, and for this open tuple it ends up as 1.1, above the 0.9 used as a
// high priority elsewhere in these tests.
TEST(RichPresenceEventTest, ReadsTupleFieldsAndBoostsOpenEnterpriseIm)
{
    SetInstantMessaging(true);
    CRichPresenceEvent body;
    // The body starts with a boundary and a MIME header; the reader has to get past them to the
    // XML after the blank line.
    ASSERT_TRUE(body.parseXML(
        L"--boundary\r\nContent-Type: application/pidf+xml\r\n\r\n" +
        Doc(L"<tuple id=\"e\"><status><basic>open</basic></status>"
            L"<rp:activities av:retention=\"Retain\" av:disposition=\"manual\"><rp:on-the-phone/><rp:away/>"
            L"</rp:activities><rp:class>enterprise im</rp:class><dc:vClass>IST</dc:vClass>"
            L"<contact priority=\"high\">sip:e@pres.test</contact><note>lunch</note>"
            L"<timestamp>2024-01-01T10:00:00Z</timestamp></tuple>")));
    // Turned off before the assertions below, since a failing ASSERT ends the test at once. It
    // also shows that the selection is settled by then: the enterprise IM tuple is still there
    // although the parameter is off.
    SetInstantMessaging(false);
    ASSERT_EQ(1, body.GetTupleCount());
    const CPresenceTuple tuple = body.GetTuple(0);
    EXPECT_EQ(CStringW(L"sip:2001@pres.test"), body.GetEntity());
    EXPECT_EQ(1, tuple.basicStatus);
    // Two activities were sent, on-the-phone and away, but one code is kept: 12, that of the
    // first.
    ASSERT_EQ(1u, tuple.activities.GetCount());
    EXPECT_EQ(12, *tuple.activities.GetAt(0));
    EXPECT_EQ(1, tuple.retention);
    EXPECT_EQ(1, tuple.disposition);
    EXPECT_FLOAT_EQ(1.1f, tuple.priority);
    EXPECT_EQ(CStringW(L"IST"), tuple.deviceClass);
    EXPECT_EQ(CStringW(L"lunch"), tuple.note);
    EXPECT_EQ(CStringW(L"2024-01-01T10:00:00Z"), tuple.timestamp);
}

// Prefixes are found by namespace URI, so a sender may choose its own.
TEST(RichPresenceEventTest, FindsNamespacePrefixesInTheStartTag)
{
    CRichPresenceEvent body;
    ASSERT_TRUE(body.parseXML(Doc(L"")));
    EXPECT_EQ(CStringW(L"rp"), body.GetRpidPrefix());
    EXPECT_EQ(CStringW(L"dm"), body.GetDataModelPrefix());
    EXPECT_EQ(CStringW(L"av"), body.GetAvailabilityPrefix());
    EXPECT_EQ(CStringW(L"dc"), body.GetDeviceClassPrefix());

    // The RPID namespace is declared here as the default one, without a prefix, so the prefix
    // reads as empty. The empty availability prefix shows that the values of the document parsed
    // before do not linger in the reused body.
    ASSERT_TRUE(body.parseXML(L"<presence xmlns=\"urn:ietf:params:xml:ns:pidf:rpid\"/>"));
    EXPECT_TRUE(body.GetRpidPrefix().IsEmpty());
    EXPECT_TRUE(body.GetAvailabilityPrefix().IsEmpty());
}

// Element names are compared together with their prefix. A prefixed root is therefore not
// recognised: the parse succeeds, but without tuples or an entity.
TEST(RichPresenceEventTest, PrefixedPidfElementsAreNotRead)
{
    CRichPresenceEvent body;
    // A prefixed root is no "presence" element.
    ASSERT_TRUE(body.parseXML(L"<p:presence xmlns:p=\"urn:ietf:params:xml:ns:pidf\" entity=\"sip:x\">"
                              L"<p:tuple id=\"t\"/></p:presence>"));
    EXPECT_EQ(0u, body.GetAllTuples().GetCount());
    EXPECT_TRUE(body.GetEntity().IsEmpty());
    ASSERT_TRUE(body.parseXML(L"<presence xmlns:p=\"urn:ietf:params:xml:ns:pidf\" entity=\"sip:x\">"
                              L"<p:tuple id=\"t\"><p:status><p:basic>open</p:basic></p:status>"
                              L"<class>phone</class><p:contact priority=\"0.5\">sip:c</p:contact>"
                              L"<p:note>n</p:note><p:timestamp>2024-01-01T10:00:00Z</p:timestamp></p:tuple>"
                              L"</presence>"));
    // Under an unprefixed root the p:tuple is still taken as a tuple, and its unprefixed class is
    // read, as the document declares no RPID prefix. Its p:status, p:contact, p:note and
    // p:timestamp are passed over, which leaves those fields at their defaults: status 0, priority
    // 0 and empty strings.
    ASSERT_EQ(1u, body.GetAllTuples().GetCount());
    const CPresenceTuple& tuple = *body.GetAllTuples().GetAt(0);
    EXPECT_EQ(CStringW(L"phone"), tuple.classText);
    EXPECT_EQ(0, tuple.basicStatus);
    EXPECT_TRUE(tuple.contact.IsEmpty());
    EXPECT_TRUE(tuple.note.IsEmpty());
    EXPECT_TRUE(tuple.timestamp.IsEmpty());
    EXPECT_FLOAT_EQ(0.0f, tuple.priority);
}

// A person element becomes a tuple of class "person" with the fixed priority 0.8 and the
// document's entity as contact. The code comes from the element name or, for rp:other, from its
// text: "in a meeting" gives 11, while "at lunch, dnd" gives 5, the same as the element dnd-now.
// The trailing rp:away adds no second code.
TEST(RichPresenceEventTest, PersonActivities)
{
    const struct {
        const wchar_t* activity;
        int code;
    } rows[] = {
        {L"<rp:on-the-phone/>", 12},
        {L"<rp:dnd-now/>", 5},
        {L"<rp:other>in a meeting</rp:other>", 11},
        {L"<rp:other>at lunch, dnd</rp:other>", 5},
    };
    for (const auto& row : rows) {
        CRichPresenceEvent body;
        ASSERT_TRUE(body.parseXML(Doc(Tuple(L"p", L"phone", L"0.5") + L"<dm:person id=\"me\"><rp:activities>" +
                                      row.activity + L"<rp:away/></rp:activities></dm:person>")));
        ASSERT_EQ(2, body.GetTupleCount()) << row.code;
        // Index 1, because the person follows the phone tuple in the selection.
        const CPresenceTuple person = body.GetTuple(1);
        EXPECT_EQ(CStringW(L"person"), person.classText);
        EXPECT_EQ(CStringW(L"me"), person.id);
        EXPECT_FLOAT_EQ(0.8f, person.priority);
        EXPECT_EQ(CStringW(L"sip:2001@pres.test"), person.contact);
        ASSERT_EQ(1u, person.activities.GetCount());
        EXPECT_EQ(row.code, *person.activities.GetAt(0)) << row.code;
    }
}

// The three resources differ in what they leave out: the first has a name and two instances, the
// second has neither, and the third has an instance but no name. The last cid is escaped, so it
// must read back as <c3>, brackets included.
const CStringW kRlmi = L"<list xmlns=\"urn:ietf:params:xml:ns:rlmi\" uri=\"sip:list@pres.test\" version=\"3\" "
                       L"fullState=\"true\">"
                       L"<resource uri=\"sip:a@pres.test\"><name>Ann</name>"
                       L"<instance id=\"i1\" state=\"active\" cid=\"c1\"/>"
                       L"<instance id=\"i2\" state=\"pending\" cid=\"c2\"/></resource>"
                       L"<resource uri=\"sip:b@pres.test\"/>"
                       L"<resource uri=\"sip:c@pres.test\"><instance id=\"i3\" state=\"active\" cid=\"&lt;c3&gt;\"/>"
                       L"</resource></list>";

// One working resource is filled and copied out for each resource element without being cleared in
// between, so missing parts keep the previous values. The second resource thus repeats "Ann", c2,
// i2 and pending, and the third keeps "Ann" but takes its own instance. Of the first resource's
// two instances the later one, i2, remains.
TEST(RichPresenceEventTest, RlmiWorkingResourceCarriesOver)
{
    CRichPresenceEvent body;
    ASSERT_TRUE(body.ParseRlmi(kRlmi));
    EXPECT_EQ(CStringW(L"true"), body.GetFullState());
    ASSERT_EQ(3u, body.GetResources().GetCount());
    const struct {
        const wchar_t *uri, *name, *cid, *id, *state;
    } rows[] = {
        {L"sip:a@pres.test", L"Ann", L"c2", L"i2", L"pending"},
        {L"sip:b@pres.test", L"Ann", L"c2", L"i2", L"pending"},
        {L"sip:c@pres.test", L"Ann", L"<c3>", L"i3", L"active"},
    };
    for (int i = 0; i < 3; ++i) {
        // A resource is held in the watcher type, so its parts are read through the Resource
        // functions and not through the watcher's field names.
        SipEvents::CWatcher r = *body.GetResources().GetAt(i);
        EXPECT_EQ(CStringW(rows[i].uri), SipEvents::ResourceUri(r)) << i;
        EXPECT_EQ(CStringW(rows[i].name), SipEvents::ResourceName(r)) << i;
        EXPECT_EQ(CStringW(rows[i].cid), SipEvents::ResourceCid(r)) << i;
        EXPECT_EQ(CStringW(rows[i].id), SipEvents::ResourceInstanceId(r)) << i;
        EXPECT_EQ(CStringW(rows[i].state), SipEvents::ResourceState(r)) << i;
    }
}

// The Content-Id header is matched against the cids of the resource list, and the matching
// resource's uri becomes the person's contact. Spaces around the value are dropped, but brackets
// count: <c2> does not match the stored c2, whereas <c3> matches because that cid was stored with
// brackets. The spelling "Content-ID" is not recognised. Without a match the entity is used. The
// second resource also carries c2, by carry-over, yet the first one wins.
TEST(RichPresenceEventTest, PersonContactFromTheResourceOfTheContentId)
{
    const CStringW person = Doc(L"<dm:person id=\"me\"><rp:activities><rp:away/></rp:activities></dm:person>");
    const struct {
        const wchar_t* headers;
        const wchar_t* contact;
    } rows[] = {
        {L"Content-Type: application/pidf+xml\r\nContent-Id:  c2 \r\n\r\n", L"sip:a@pres.test"},
        {L"Content-ID: c2\r\n\r\n", L"sip:2001@pres.test"},
        {L"Content-Id: <c2>\r\n\r\n", L"sip:2001@pres.test"},
        {L"Content-Id: <c3>\r\n\r\n", L"sip:c@pres.test"},
    };
    for (const auto& row : rows) {
        CRichPresenceEvent body;
        // The resource list must be read before the presence body; its resources survive both
        // later parses, which look the content id up in them.
        ASSERT_TRUE(body.ParseRlmi(kRlmi));
        ASSERT_TRUE(body.parseXML(row.headers + person));
        ASSERT_EQ(1, body.GetTupleCount()) << row.headers;
        EXPECT_EQ(CStringW(row.contact), body.GetTuple(0).contact) << row.headers;
        // The same row goes through the slot reader, which has to resolve the contact in the same
        // way.
        ASSERT_TRUE(body.ParseSlots(row.headers + person));
        EXPECT_EQ(CStringW(row.contact), body.GetPersonSlot().contact) << row.headers;
    }
}

// Of two phone tuples the one with priority 0.9 holds the slot, and the enterprise IM tuple gets
// none despite its 0.9. The result does not depend on document order: the note comes first here
// and the person last.
TEST(RichPresenceEventTest, ParseSlots)
{
    CRichPresenceEvent body;
    ASSERT_TRUE(body.ParseSlots(Doc(
        Tuple(L"n1", L"qelto application", L"0.5", L"<note>away till 3</note>", L"Note") +
        Tuple(L"p1", L"phone", L"0.9") + Tuple(L"p2", L"phone", L"0.5") + Tuple(L"v1", L"video", L"0.5") +
        Tuple(L"m1", L"qelto application", L"0.5", L"", L"Manual Disposition") + Tuple(L"x", L"enterprise im", L"0.9") +
        L"<dm:person id=\"me\"><rp:activities><rp:busy/></rp:activities></dm:person>")));
    EXPECT_EQ(CStringW(L"p1"), body.GetPhoneSlot().id);
    EXPECT_EQ(CStringW(L"v1"), body.GetVideoSlot().id);
    EXPECT_EQ(CStringW(L"n1"), body.GetNoteSlot().id);
    EXPECT_EQ(CStringW(L"m1"), body.GetManualDispositionSlot().id);
    // The scratch tuple keeps the note of the tuple read before it.
    EXPECT_EQ(CStringW(L"away till 3"), body.GetManualDispositionSlot().note);
    EXPECT_EQ(CStringW(L"person"), body.GetPersonSlot().classText);
    EXPECT_EQ(CStringW(L"sip:2001@pres.test"), body.GetPersonSlot().contact);
    ASSERT_EQ(1u, body.GetPersonSlot().activities.GetCount());
    EXPECT_EQ(5, *body.GetPersonSlot().activities.GetAt(0));
    // Phone, video, note, manual disposition and person make five.
    EXPECT_EQ(5, body.GetFilledSlotCount());
    // The next body starts from empty slots.
    ASSERT_TRUE(body.ParseSlots(Doc(Tuple(L"v2", L"video", L"0.5"))));
    EXPECT_EQ(1, body.GetFilledSlotCount());
}

// At equal priority the newer timestamp takes the slot, wherever it stands in the document.
// Priority still goes first: p1 with 0.9 at 10:00 beats p2 with 0.5 at 11:00.
TEST(RichPresenceEventTest, SlotsAtEqualPriorityKeepTheNewerTuple)
{
    const wchar_t* t10 = L"<timestamp>2024-01-01T10:00:00Z</timestamp>";
    const wchar_t* t11 = L"<timestamp>2024-01-01T11:00:00Z</timestamp>";
    const struct {
        const char* name;
        CStringW tuples;
        const wchar_t* phone;
    } rows[] = {
        {"newer second", Tuple(L"p1", L"phone", L"0.5", t10) + Tuple(L"p2", L"phone", L"0.5", t11), L"p2"},
        {"older second", Tuple(L"p1", L"phone", L"0.5", t11) + Tuple(L"p2", L"phone", L"0.5", t10), L"p1"},
        {"higher priority first", Tuple(L"p1", L"phone", L"0.9", t10) + Tuple(L"p2", L"phone", L"0.5", t11), L"p1"},
    };
    for (const auto& row : rows) {
        CRichPresenceEvent body;
        ASSERT_TRUE(body.ParseSlots(Doc(row.tuples))) << row.name;
        EXPECT_EQ(std::wstring(row.phone), TestText::Str(body.GetPhoneSlot().id)) << row.name;
    }
}

// Broken XML and absent content are different outcomes. Mismatched or cut-off markup returns
// false, and parseXML leaves an error text; a well-formed document without a presence element
// returns true with nothing selected.
TEST(RichPresenceEventTest, MalformedXmlFailsAndNoPresenceSucceedsEmpty)
{
    CRichPresenceEvent body;
    EXPECT_FALSE(body.parseXML(L"<presence><tuple></presence>"));
    EXPECT_FALSE(body.GetError().IsEmpty());
    EXPECT_FALSE(body.ParseSlots(L"<presence"));
    EXPECT_FALSE(body.ParseRlmi(L"<list><resource></list>"));
    EXPECT_TRUE(body.parseXML(L"<other/>"));
    EXPECT_EQ(0, body.GetTupleCount());
}

// The arguments run hour, minute, second, day, month, year, so At(5) is 2024-03-02T09:30:05Z. A
// fixed clock is what lets build() be compared with literal text.
Utils::CDateTime At(int second)
{
    Utils::CDateTime time;
    time.SetUtc(9, 30, second, 2, 3, 2024, 0);
    return time;
}

TEST(RichPresenceEventTest, BuildWritesTheTuplesAsPidf)
{
    CRichPresenceEvent body;
    body.SetClock([] { return At(5); });
    // With an entity but no tuples, the root is written as a self-closed element.
    body.SetEntity(L"sip:2001@pres.test");
    EXPECT_EQ(
        std::wstring(L"<?xml version=\"1.0\" encoding='UTF-8' ?>\r\n"
                     L"<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
                     L"xmlns:ep=\"urn:ietf:params:xml:ns:pidf:status:rpid-status\" "
                     L"xmlns:r=\"urn:ietf:params:xml:ns:pidf:rpid\" "
                     L"xmlns:qzqz=\"urn:qelto:params:xml:ns:pidf:availability\" "
                     L"xmlns:qzcl=\"urn:qelto:params:xml:ns:pidf:device-class\" entity=\"sip:2001@pres.test\"/>\r\n"),
        TestText::Str(body.build()));

    // Several fields are set to values that must not reach the output as they are: priority 0.1 is
    // written as 0.80, and the 2020 timestamp gives way to the clock's time. Status 2 is written
    // as "closed" and retention 2 as "remove"; the disposition is left unset, so its attribute is
    // missing. The empty device class still yields an empty vClass element.
    CPresenceTuple phone;
    phone.id = L"phone_1";
    phone.basicStatus = 2;
    phone.activities.Add(1);
    phone.activities.Add(31);
    phone.retention = 2;
    phone.classText = L"phone";
    phone.contact = L"sip:2001@pres.test";
    phone.priority = 0.1f;
    phone.timestamp = L"2020-01-01T00:00:00Z";
    // The counterpart to the phone tuple: status 1 is "open", disposition 1 is "manual" and
    // retention 0 is "standard", a value of its own and not an absent one. The note's brackets
    // must come out escaped.
    CPresenceTuple note;
    note.id = L"n";
    note.basicStatus = 1;
    note.activities.Add(26);
    note.activities.Add(29);
    note.disposition = 1;
    note.retention = 0;
    note.note = L"a <b>";
    note.classText = L"qelto application";
    note.deviceClass = L"OCS";
    note.contact = L"Note";
    body.SelectedTuples().Add(phone);
    body.SelectedTuples().Add(note);
    const CStringW first = body.build();
    EXPECT_EQ(
        std::wstring(L"<?xml version=\"1.0\" encoding='UTF-8' ?>\r\n"
                     L"<presence xmlns=\"urn:ietf:params:xml:ns:pidf\" "
                     L"xmlns:ep=\"urn:ietf:params:xml:ns:pidf:status:rpid-status\" "
                     L"xmlns:r=\"urn:ietf:params:xml:ns:pidf:rpid\" "
                     L"xmlns:qzqz=\"urn:qelto:params:xml:ns:pidf:availability\" "
                     L"xmlns:qzcl=\"urn:qelto:params:xml:ns:pidf:device-class\" entity=\"sip:2001@pres.test\">\r\n"
                     L"<tuple id=\"phone_1\">\r\n<status>\r\n<basic>closed</basic>\r\n</status>\r\n"
                     L"<r:activities qzqz:retention=\"remove\">\r\n<r:available/>\r\n"
                     L"<qzqz:do-not-disturb/>\r\n</r:activities>\r\n<r:class>phone</r:class>\r\n"
                     L"<qzcl:vClass/>\r\n<contact priority=\"0.80\">sip:2001@pres.test</contact>\r\n"
                     L"<timestamp>2024-03-02T09:30:05Z</timestamp>\r\n</tuple>\r\n"
                     L"<tuple id=\"n\">\r\n<status>\r\n<basic>open</basic>\r\n</status>\r\n"
                     L"<r:activities qzqz:disposition=\"manual\" qzqz:retention=\"standard\">\r\n"
                     L"<qzqz:out-of-office/>\r\n<qzqz:offline/>\r\n</r:activities>\r\n"
                     L"<note>a &lt;b&gt;</note>\r\n<r:class>qelto application</r:class>\r\n"
                     L"<qzcl:vClass>OCS</qzcl:vClass>\r\n<contact priority=\"0.80\">Note</contact>\r\n"
                     L"<timestamp>2024-03-02T09:30:05Z</timestamp>\r\n</tuple>\r\n</presence>\r\n"),
        TestText::Str(first));
    // Moving the clock by one second should change the two timestamps, one per tuple, and nothing
    // else. Replace returns the number of replacements, and the equality after it shows that
    // build() leaves the tuples as they were.
    body.SetClock([] { return At(6); });
    CStringW second = body.build();
    EXPECT_EQ(2, second.Replace(L"09:30:06Z", L"09:30:05Z"));
    EXPECT_EQ(first, second);
}

} // namespace
