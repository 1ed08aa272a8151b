// The stanzas as they are written and read, without a server: presence and
// its PIDF body, messages with chat states and XHTML-IM, multicast
// addresses, IQs with payloads and errors, and text escaped exactly once.
#include "adaptor/xmpp/Context.h"
#include "adaptor/xmpp/IqStanza.h"
#include "adaptor/xmpp/MessageStanza.h"
#include "adaptor/xmpp/PresenceStanza.h"
#include "adaptor/xmpp/XMLElement.h"
#include "testing/pattern/TextPattern.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Strophe::CXMLElement;
using Utils::CStringA;

// The XML text with the attributes of each start tag in name order (the
// library writes them in the order of its hash table).
std::string Canonical(const std::string& text)
{
    // Group 1 is the element's name, group 2 the run of attributes and group 3 the slash of an
    // empty element. The first character after "<" may not be "/", "!" or "?", so end tags,
    // comments and declarations do not match and are copied as they stand.
    const char* const tag = "<([^/!?][^\\s/>]*)((?:\\s+[^\\s=]+=\"[^\"]*\")*)\\s*(/?)>";
    // Captures one name="value" without the space before it, so the spacing is set anew when the
    // tag is put together.
    const char* const attribute = "\\s+([^\\s=]+=\"[^\"]*\")";
    std::string result;
    size_t last = 0;
    for (const TextPattern::Found& found : TextPattern::All(text, tag)) {
        // Copies what lies between the previous tag and this one. It relies on `last` being the
        // end of the previous match.
        result.append(text, last, found.position - last);
        std::vector<std::string> attributes;
        for (const TextPattern::Found& one : TextPattern::All(found[2], attribute))
            attributes.push_back(one[1]);
        // Sorts the whole name="value" texts, so <a type="x" id="y"/> becomes <a id="y"
        // type="x"/>. Expected texts in this file must list their attributes in this order.
        std::sort(attributes.begin(), attributes.end());
        result += "<" + found[1];
        for (const std::string& one : attributes)
            result += " " + one;
        result += found[3] + ">";
        last = found.position + found[0].size();
    }
    // The rest after the last start tag, which is the whole text if no tag matched.
    result.append(text, last, std::string::npos);
    return result;
}

// Written turns a stanza into canonical text and Parsed turns text into an element, so a test can
// go in both directions without a connection. Both use the one context.
class StanzaWriteTest : public ::testing::Test {
protected:
    std::string Written(const Strophe::CStanza& stanza)
    {
        // A stanza that yields no element gives "(none)", which cannot be mistaken for XML in a
        // comparison.
        std::unique_ptr<CXMLElement> element = stanza.CreateXMLElement(&m_context);
        return element ? Canonical(element->ToText().GetString()) : std::string("(none)");
    }
    std::unique_ptr<CXMLElement> Parsed(const char* text)
    {
        std::unique_ptr<CXMLElement> element = Strophe::ParseElement(&m_context, text);
        // An ASSERT macro needs a function returning void, so a failed parse is reported with its
        // text and the empty pointer is still returned.
        EXPECT_TRUE(element) << text;
        return element;
    }

    // A fixture member outlives the locals of a test body, so the elements made from this context
    // are gone before it is.
    Strophe::CContext m_context;
};

// The PIDF body with its changing timestamp left out.
std::string WithoutTimestamps(const std::string& text)
{
    // Removes the element with its tags, not just its value, so expected texts carry no trace of a
    // timestamp.
    return TextPattern::ReplaceAll(text, "<timestamp>[^<]*</timestamp>", "");
}

// Builds a tuple in which just the tested values vary. The id, note and contact are fixed, and the
// "&" in the note makes each written tuple check escaping as well. With the default of -1,
// disposition and retention write no attribute; the default priority 0.8 is written with two
// decimals, as "0.80".
SipEvents::CPresenceTuple Tuple(const wchar_t* classText, int basic, std::initializer_list<int> activities,
                                int disposition = -1, int retention = -1, float priority = 0.8f)
{
    SipEvents::CPresenceTuple tuple;
    tuple.id = L"t1";
    tuple.classText = classText;
    tuple.basicStatus = basic;
    for (int activity : activities)
        tuple.activities.Add(activity);
    tuple.disposition = disposition;
    tuple.retention = retention;
    tuple.priority = priority;
    tuple.note = L"a & b";
    tuple.contact = L"sip:a@b";
    return tuple;
}

TEST_F(StanzaWriteTest, TextIsEscapedOnceOnTheWireAndReadBackUnchanged)
{
    // One text holds "<", "&" and both kinds of quotes, and is used as the id and as the body, so
    // attribute and text escaping are checked together. The apostrophe stays as it is, since
    // attributes are written in double quotes. A second escaping would show as "&amp;lt;".
    const CStringA text = "a<b & 'c' \"d\"";
    Strophe::CMessageStanza message(text, "bob@x.test");
    message.SetId(text);
    EXPECT_EQ(Written(message), "<message id=\"a&lt;b &amp; 'c' &quot;d&quot;\" to=\"bob@x.test\">"
                                "<body>a&lt;b &amp; 'c' &quot;d&quot;</body></message>");
    // Reads back the very text that was written. The getters must return the unescaped original.
    std::unique_ptr<CXMLElement> received = Parsed(Written(message).c_str());
    const Strophe::CMessageStanza read(*received);
    EXPECT_EQ(read.GetBody(), text);
    EXPECT_EQ(read.GetId(), text);
    // A parsed element written again keeps its meaning.
    EXPECT_EQ(Canonical(received->ToText().GetString()), Written(message));
}

TEST_F(StanzaWriteTest, PresenceWritesShowStatusAndPriorityOnlyWhenAvailableAndInRange)
{
    // The rows stand on both sides of the range -128 to 127. A priority of 128 or -129 is left
    // out, not clamped, while show and status are still written. A priority of 0 is a value like
    // the others and is written. The unavailable row has all three set and writes none of them.
    struct Case {
        int type;
        int priority;
        const char* written;
    };
    const Case cases[] = {
        {0, 0, "<presence><show>away</show><status>out</status><priority>0</priority></presence>"},
        {0, -128, "<presence><show>away</show><status>out</status><priority>-128</priority></presence>"},
        {0, 127, "<presence><show>away</show><status>out</status><priority>127</priority></presence>"},
        {0, 128, "<presence><show>away</show><status>out</status></presence>"},
        {0, -129, "<presence><show>away</show><status>out</status></presence>"},
        {Strophe::PresenceTypeUnavailable, 5, "<presence type=\"unavailable\"/>"},
    };
    for (const Case& c : cases) {
        Strophe::CPresenceStanza presence;
        presence.SetPresenceType(c.type);
        presence.SetShow(Strophe::ShowAway);
        presence.SetStatus("out");
        presence.SetPriority(c.priority);
        EXPECT_EQ(Written(presence), c.written) << c.type << " " << c.priority;
    }
}

TEST_F(StanzaWriteTest, PidfBodyWritesTuplesActivitiesAndThePhoneState)
{
    // The activities element depends on status and activities together: open without activities
    // writes none, closed without them writes an offline marker. The values 26 and 40 have no
    // name, and each is written as its own "unknown" element. Disposition and retention become
    // attributes of the activities element, and the one left at -1 is missing. Activity 12 of the
    // "Phone" class shows up twice, as an activity and in the extended state.
    struct Case {
        const char* what;
        SipEvents::CPresenceTuple tuple;
        const char* written;
    };
    const Case cases[] = {
        {"open, no activities: no activities element", Tuple(L"IM", 1, {}, 0, 0, 1.0f),
         "<tuple id=\"t1\"><status><basic>open</basic></status><r:class>IM</r:class><note>a &amp; b</note>"
         "<contact priority=\"1.00\">sip:a@b</contact></tuple>"},
        {"closed, no activities: the offline marker", Tuple(L"IM", 0, {}),
         "<tuple id=\"t1\"><status><basic>closed</basic></status><r:activities><qzqz:offline/></r:activities>"
         "<r:class>IM</r:class><note>a &amp; b</note><contact priority=\"0.80\">sip:a@b</contact></tuple>"},
        {"one activity, retention alone", Tuple(L"IM", 1, {5}, -1, 1),
         "<tuple id=\"t1\"><status><basic>open</basic></status><r:activities qzqz:retention=\"retain\"><r:busy/>"
         "</r:activities><r:class>IM</r:class><note>a &amp; b</note><contact "
         "priority=\"0.80\">sip:a@b</contact></tuple>"},
        {"a value past the names, manual and maximum", Tuple(L"IM", 1, {26, 40}, 1, 2),
         "<tuple id=\"t1\"><status><basic>open</basic></status><r:activities qzqz:disposition=\"manual\" "
         "qzqz:retention=\"remove\"><r:unknown/><r:unknown/></r:activities><r:class>IM</r:class>"
         "<note>a &amp; b</note><contact priority=\"0.80\">sip:a@b</contact></tuple>"},
        {"phone on a call", Tuple(L"Phone", 1, {12}),
         "<tuple id=\"t1\"><status><basic>open</basic></status><r:activities><r:on-the-phone/></r:activities>"
         "<vorn:extended-state xmlns:vorn=\"urn:com:qelto:pidf:rpid:extended\"><vorn:phonestate><vorn:on-a-call/>"
         "</vorn:phonestate></vorn:extended-state><r:class>Phone</r:class><note>a &amp; b</note>"
         "<contact priority=\"0.80\">sip:a@b</contact></tuple>"},
        {"phone in capitals: no extended state", Tuple(L"PHONE", 1, {}),
         "<tuple id=\"t1\"><status><basic>open</basic></status><r:class>PHONE</r:class><note>a &amp; b</note>"
         "<contact priority=\"0.80\">sip:a@b</contact></tuple>"},
    };
    for (const Case& c : cases) {
        Strophe::CPresenceStanza presence;
        // An unavailable presence leaves out show, status and priority, so the stanza holds
        // nothing but its type and the PIDF body. It also shows that the body is written for this
        // type.
        presence.SetPresenceType(Strophe::PresenceTypeUnavailable);
        SipEvents::CRichPresenceEvent rich;
        rich.SetEntity(L"sip:a@b");
        rich.SelectedTuples().Add(c.tuple);
        presence.SetRichPresence(rich);
        presence.SetHasRichPresence(true);
        const std::string written = WithoutTimestamps(Written(presence));
        // The order is the one Canonical produces: ":" sorts before "=", so the prefixed xmlns
        // declarations come before the plain xmlns. The head ends inside the first tuple tag,
        // which makes sure that nothing stands between it and the root.
        const std::string head = "<presence type=\"unavailable\"><presence entity=\"sip:a@b\" "
                                 "xmlns:ep=\"urn:ietf:params:xml:ns:pidf:status:rpid-status\" "
                                 "xmlns:qzqz=\"urn:qelto:com:presence:rpid:availability\" "
                                 "xmlns:r=\"urn:ietf:params:xml:ns:pidf:rpid\" "
                                 "xmlns=\"urn:ietf:params:xml:ns:pidf\"><tuple";
        EXPECT_EQ(written.substr(0, head.size()), head) << c.what;
        // If there is no tuple, find returns npos, and substr would throw on it. Starting at 0
        // makes the comparison fail with the whole text shown instead.
        const size_t tuple = written.find("<tuple");
        // The two end tags close the PIDF root and then the stanza, which have the same element
        // name in different namespaces.
        EXPECT_EQ(written.substr(tuple == std::string::npos ? 0 : tuple),
                  std::string(c.written) + "</presence></presence>")
            << c.what;
    }
}

TEST_F(StanzaWriteTest, ReceivedPresenceHandsItsPidfToTheModelAndReadsNoPriority)
{
    // The outer and inner elements are both called presence, so the PIDF body can be told apart
    // just by its namespace.
    std::unique_ptr<CXMLElement> received = Parsed(
        "<presence from='a@b/r'><show>dnd</show><status>s</status><priority>5</priority>"
        "<presence xmlns='urn:ietf:params:xml:ns:pidf' entity='sip:a@b'><tuple id='t1'><status><basic>open</basic>"
        "</status><note>x &amp; y</note></tuple></presence></presence>");
    const Strophe::CPresenceStanza presence(*received);
    EXPECT_EQ(presence.GetShow(), Strophe::ShowDnd);
    EXPECT_EQ(presence.GetStatus(), "s");
    // The stanza carries a priority of 5, but the value is not taken over from a received presence
    // and the getter stays at 0.
    EXPECT_EQ(presence.GetPriority(), 0);
    EXPECT_TRUE(presence.HasRichPresence());
    const SipEvents::CRichPresenceEvent rich = presence.GetRichPresence();
    EXPECT_EQ(rich.GetEntity(), L"sip:a@b");
    ASSERT_EQ(rich.GetAllTuples().GetCount(), 1u);
    // The entity in the note is decoded once on the way into the model, so the note holds a plain
    // "&".
    EXPECT_EQ(rich.GetAllTuples().GetAt(0)->note, L"x & y");

    // Unknown values do not fail the stanza: the type falls back to available and the show to
    // none. The parsed element is gone at the end of this statement, so the getters below answer
    // from what the stanza itself holds.
    const Strophe::CPresenceStanza odd(*Parsed("<presence type='bogus'><show>busy</show></presence>"));
    EXPECT_EQ(odd.GetShow(), Strophe::ShowNone);
    EXPECT_EQ(odd.GetPresenceType(), Strophe::PresenceTypeAvailable);
    EXPECT_FALSE(odd.HasRichPresence());
}

// With states enabled, a message with a body is written as "active" whatever state is stored: "hi"
// with paused gives active. Without a body the stored state is written, and none gives an empty
// message. With states disabled no state element appears, even though composing is set.
TEST_F(StanzaWriteTest, MessageWritesActiveWithABodyAndTheStoredStateWithout)
{
    struct Case {
        const char* body;
        int state;
        bool enabled;
        const char* written;
    };
    const Case cases[] = {
        {"", Strophe::ChatStateComposing, true,
         "<message><composing xmlns=\"http://jabber.org/protocol/chatstates\"/></message>"},
        {"hi", Strophe::ChatStatePaused, true,
         "<message><body>hi</body><active xmlns=\"http://jabber.org/protocol/chatstates\"/></message>"},
        {"", Strophe::ChatStateNone, true, "<message/>"},
        {"hi", Strophe::ChatStateComposing, false, "<message><body>hi</body></message>"},
    };
    for (const Case& c : cases) {
        Strophe::CMessageStanza message(c.body);
        message.SetChatState(c.state);
        message.SetChatStatesEnabled(c.enabled);
        EXPECT_EQ(Written(message), c.written) << c.body << " " << c.state;
    }
    // Setting the type to none after chat does not clear it, so "chat" is still written. Subject,
    // thread and body are set in one order and written in another, with the body before the
    // thread, so the order of the calls has no effect on the wire.
    Strophe::CMessageStanza typed;
    typed.SetMessageType(Strophe::MessageTypeChat);
    typed.SetMessageType(Strophe::MessageTypeNone);
    typed.SetSubject("s");
    typed.SetThread("t");
    typed.SetBody("b");
    EXPECT_EQ(Written(typed), "<message type=\"chat\"><subject>s</subject><body>b</body><thread>t</thread></message>");
}

// The filter runs on a list of what may stay. Elements outside it go with all their content, as
// the <b> inside <img> shows, and attributes are judged one by one.
TEST_F(StanzaWriteTest, XhtmlKeepsOnlyTheAllowedElementsAndAttributes)
{
    struct Case {
        const char* html;
        const char* body;
    };
    // On a link, href, style and type stay while onclick goes; a javascript: address costs the
    // link its href but not its text. In the first row the text beside the <strong> element is not
    // kept, while text that is the sole content of an element is. The last row has a root other
    // than body, so nothing of it is taken and an empty body is written.
    const Case cases[] = {
        {"<body><p>text <strong>bold</strong></p></body>", "<p><strong>bold</strong></p>"},
        {"<body><p style='color:red' class='x'>a</p><img src='http://x/y.png'><b>inside</b></img><br/></body>",
         "<p style=\"color:red\">a</p><br/>"},
        {"<body><a href='http://x.test/' style='s' type='t' onclick='evil()'>l</a><span style='s' "
         "id='i'>t</span></body>",
         "<a href=\"http://x.test/\" style=\"s\" type=\"t\">l</a><span style=\"s\">t</span>"},
        {"<body><a href='javascript:alert(1)'>l</a><script>x()</script></body>", "<a>l</a>"},
        {"<div><p>a</p></div>", ""},
    };
    for (const Case& c : cases) {
        Strophe::CMessageStanza message("plain");
        message.SetHtmlBody(c.html);
        message.SetHtmlEnabled(true);
        // The expected body gets the XHTML namespace although the input had none. An empty body is
        // written as a self-closed element, hence the two forms.
        const std::string expected =
            std::string("<message><body>plain</body><html xmlns=\"http://jabber.org/protocol/"
                        "xhtml-im\">") +
            (*c.body ? std::string("<body xmlns=\"http://www.w3.org/1999/xhtml\">") + c.body + "</body>"
                     : std::string("<body xmlns=\"http://www.w3.org/1999/xhtml\"/>")) +
            "</html></message>";
        EXPECT_EQ(Written(message), expected) << c.html;
    }
    // Text that does not parse as an element adds no html part, and the message still goes out
    // with its plain body.
    Strophe::CMessageStanza notXml("plain");
    notXml.SetHtmlBody("just text");
    notXml.SetHtmlEnabled(true);
    EXPECT_EQ(Written(notXml), "<message><body>plain</body></message>");
}

// A received state is read as sent: composing stays composing beside a body, whereas writing such
// a message would give "active".
TEST_F(StanzaWriteTest, ReceivedMessageReadsStateDelayAndAFilteredXhtmlBody)
{
    std::unique_ptr<CXMLElement> received =
        Parsed("<message from='a@b/r' type='chat'><body>hi</body><thread>th</thread>"
               "<composing xmlns='http://jabber.org/protocol/chatstates'/>"
               "<x xmlns='jabber:x:delay' stamp='20260101T00:00:00'/><delay xmlns='urn:xmpp:delay' "
               "stamp='2026-01-01T00:00:00Z'/>"
               "<html xmlns='http://jabber.org/protocol/xhtml-im'><body xmlns='http://www.w3.org/1999/xhtml'>"
               "<p>a &lt; b</p><img src='http://tracker/'/><a href='javascript:x()'>l</a></body></html></message>");
    const Strophe::CMessageStanza message(*received);
    EXPECT_EQ(message.GetMessageType(), Strophe::MessageTypeChat);
    EXPECT_EQ(message.GetBody(), "hi");
    EXPECT_EQ(message.GetThread(), "th");
    EXPECT_EQ(message.GetChatState(), Strophe::ChatStateComposing);
    EXPECT_TRUE(message.IsDelayed());
    // Both delay elements are present with differently formed stamps. The one returned is that of
    // urn:xmpp:delay, which also stands second here.
    EXPECT_EQ(message.GetStamp(), "2026-01-01T00:00:00Z");
    // The filter applies to incoming markup too: the image is gone and the link has lost its href.
    // The result is markup, not plain text, so "&lt;" stays escaped.
    EXPECT_EQ(message.GetHtmlBody(), "<body xmlns=\"http://www.w3.org/1999/xhtml\"><p>a &lt; b</p><a>l</a></body>");
    // These flags control writing and are not turned on by what was received. Code that sends a
    // stanza built from a received one has to set them itself to have the state written.
    EXPECT_FALSE(message.IsChatStatesEnabled());
    EXPECT_FALSE(message.IsHtmlEnabled());
}

// Writing addresses takes both the multicast flag and a recipient with a JID; the steps below try
// each without the other.
TEST_F(StanzaWriteTest, MulticastAddressesAreWrittenOnlyWithTheFlagAndRecipients)
{
    Strophe::CMessageStanza message("b");
    // The number 7 is no known address type and is written as "to".
    message.AddRecipient(Strophe::CMulticastRecipient(7, "a@x"));
    // A recipient with an empty JID leaves no address element in the written stanza.
    message.AddRecipient(Strophe::CMulticastRecipient(Strophe::AddressTypeCc, ""));
    EXPECT_EQ(Written(message), "<message><body>b</body></message>");
    message.SetMulticast(true);
    EXPECT_EQ(Written(message), "<message><addresses xmlns=\"http://jabber.org/protocol/address\">"
                                "<address jid=\"a@x\" type=\"to\"/></addresses><body>b</body></message>");
    // The flag without recipients writes no empty addresses element.
    Strophe::CMessageStanza flagOnly("b");
    flagOnly.SetMulticast(true);
    EXPECT_EQ(Written(flagOnly), "<message><body>b</body></message>");
    // A copy carries no recipients.
    EXPECT_TRUE(Strophe::CMessageStanza(message).GetRecipients().empty());

    // The two attributes are matched differently: the type is exact in case, so "Bcc" reads as
    // "to", while "TRUE" is accepted for delivered. A child that is not called address is skipped,
    // which leaves two recipients out of three children.
    const Strophe::CStanza read(*Parsed("<message><addresses xmlns='http://jabber.org/protocol/address'>"
                                        "<address jid='a@x' type='Bcc' delivered='TRUE'/><address jid='b@x' type='cc'/>"
                                        "<other jid='c@x'/></addresses></message>"));
    EXPECT_TRUE(read.IsMulticast());
    // True for the stanza although the second address carries no delivered attribute.
    EXPECT_TRUE(read.IsDelivered());
    ASSERT_EQ(read.GetRecipients().size(), 2u);
    EXPECT_EQ(read.GetRecipients()[0].GetType(), Strophe::AddressTypeTo);
    EXPECT_TRUE(read.GetRecipients()[0].IsDelivered());
    EXPECT_EQ(read.GetRecipients()[1].GetType(), Strophe::AddressTypeCc);
}

TEST_F(StanzaWriteTest, IqCarriesItsPayloadAndAnErrorOnlyWhenOfTypeError)
{
    // An IQ of type error writes an error element even when no details were set: the condition
    // falls back to undefined-condition, and the type attribute is left out.
    Strophe::CIqStanza error(Strophe::IqTypeError, "e1");
    EXPECT_EQ(Written(error), "<iq id=\"e1\" type=\"error\"><error><undefined-condition "
                              "xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/></error></iq>");
    Strophe::CErrorElement details;
    details.SetErrorType(Strophe::ErrorTypeCancel);
    details.SetCondition(Strophe::ErrorConditionServiceUnavailable);
    details.SetErrorText("Feature not implemented");
    // The same details on a result are not written, since the IQ's type decides whether an error
    // goes out.
    Strophe::CIqStanza result(Strophe::IqTypeResult, "r1");
    result.SetError(details);
    EXPECT_EQ(Written(result), "<iq id=\"r1\" type=\"result\"/>");

    // A received IQ: its payload written again into an error reply.
    std::unique_ptr<CXMLElement> received = Parsed("<iq type='get' id='q1'><query xmlns='jabber:iq:version'/></iq>");
    const Strophe::CIqStanza get(*received);
    ASSERT_TRUE(get.GetPayload());
    EXPECT_EQ(get.GetPayload()->GetName(), "query");
    Strophe::CIqStanza reply(Strophe::IqTypeError, get.GetId());
    // The payload belongs to the received IQ. Writing it into the reply must not move it out of
    // that tree, which the last check of this test confirms.
    reply.SetPayload(get.GetPayload());
    // In the reply the payload comes before the error, whatever the order of the setters. The
    // error's own text is written as an element beside the condition.
    reply.SetError(details);
    EXPECT_EQ(Written(reply), "<iq id=\"q1\" type=\"error\"><query xmlns=\"jabber:iq:version\"/><error type=\"cancel\">"
                              "<service-unavailable xmlns=\"urn:ietf:params:xml:ns:xmpp-stanzas\"/><text xmlns=\"urn:"
                              "ietf:params:xml:ns:xmpp-stanzas\">Feature not implemented</text></error></iq>");
    // The received tree is untouched by the reply.
    EXPECT_EQ(Canonical(received->ToText().GetString()),
              "<iq id=\"q1\" type=\"get\"><query xmlns=\"jabber:iq:version\"/></iq>");
}

TEST_F(StanzaWriteTest, ReceivedIqTakesItsFirstNonErrorChildAsPayloadAndReadsTheError)
{
    // The space before <query/> is a text node and the first child, so it becomes the payload, and
    // the query after it is not looked at. Code that expects an element must check IsTextNode
    // first.
    const Strophe::CIqStanza spaced(*Parsed("<iq type='result' id='a'> <query/></iq>"));
    ASSERT_TRUE(spaced.GetPayload());
    EXPECT_TRUE(spaced.GetPayload()->IsTextNode());
    EXPECT_EQ(spaced.GetPayload()->GetText(), " ");

    // The error is the sole child here, and it is left out of the search for a payload, so there
    // is none.
    const Strophe::CIqStanza failed(
        *Parsed("<iq type='error' id='b'><error type='auth'><forbidden "
                "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/><text>no</text></error></iq>"));
    EXPECT_EQ(failed.GetIqType(), Strophe::IqTypeError);
    EXPECT_FALSE(failed.GetPayload());
    EXPECT_EQ(failed.GetError().GetErrorType(), Strophe::ErrorTypeAuth);
    EXPECT_EQ(failed.GetError().GetErrorText(), "no");
    // The type and the text are taken from the received error, but the condition reads as none
    // although <forbidden> is present.
    EXPECT_EQ(failed.GetError().GetCondition(), Strophe::ErrorConditionNone);

    // The type is matched in exact case, so "Result" is not a result.
    EXPECT_EQ(Strophe::CIqStanza(*Parsed("<iq type='Result'/>")).GetIqType(), Strophe::IqTypeNone);
}

TEST_F(StanzaWriteTest, ElementHelpersAddChildrenAndAttributes)
{
    CXMLElement root(&m_context, "x");
    // An empty text still makes a child, written with separate start and end tags, not as a
    // self-closed element.
    root.AddChildWithText(&m_context, "empty", "");
    // Without a name there is no element to create, so the text is dropped and the root stays
    // unchanged.
    root.AddChildWithText(&m_context, "", "dropped");
    root.SetAttribute("a", "1 & 2");
    EXPECT_EQ(root.ToText(), "<x a=\"1 &amp; 2\"><empty></empty></x>");
    // Attributes are compared by their unescaped value, although the wire text above holds
    // "&amp;".
    EXPECT_TRUE(root.AttributeEquals("a", "1 & 2"));
    EXPECT_FALSE(root.HasAttribute("b"));
    EXPECT_FALSE(root.GetChild("none"));
    // An element that was given no name has no XML form, and its text is empty.
    CXMLElement nameless(&m_context);
    EXPECT_EQ(nameless.ToText(), "");
    // The cast picks the constructor that takes a raw stanza pointer. A wrapper around null must
    // still answer: an empty name, and no clone.
    const CXMLElement none(static_cast<xmpp_stanza_t*>(nullptr));
    EXPECT_EQ(none.GetName(), "");
    EXPECT_FALSE(none.Clone());
}

} // namespace
