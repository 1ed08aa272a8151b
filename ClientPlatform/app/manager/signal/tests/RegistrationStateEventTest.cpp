// Reading registration-information documents: the fields of registrations
// and contacts, the number rules, and the documents that do not parse.
#include "manager/signal/RegistrationStateEvent.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using SipEvents::CRegistrationContact;
using SipEvents::CRegistrationStateEvent;
using Utils::CStringW;

const CRegistrationContact& RegInfoContactAt(const CRegistrationStateEvent& record, int index)
{
    return *record.contacts.GetAt(index);
}

TEST(RegistrationStateEvent, FullDocumentWithTwoRegistrations)
{
    CRegistrationStateEvent record;
    ASSERT_TRUE(record.Parse(
        L"<?xml version=\"1.0\"?>\r\n"
        L"<reginfo xmlns=\"urn:ietf:params:xml:ns:reginfo\" version=\"7\" state=\"full\">\r\n"
        L" <registration aor=\"sip:alice@corp.test\" id=\"a7\" state=\"active\">\r\n"
        L"  <contact id=\"c1\" state=\"active\" event=\"registered\" duration-registered=\"25\" expires=\"0x1E\""
        L" q=\"0.8\" callid=\"cid@host\" cseq=\"42\">\r\n"
        L"   <uri>sip:alice@192.0.2.10:5070;transport=tcp</uri>\r\n"
        L"   <display-name>Alice A.</display-name>\r\n"
        L"   <unknown-param name=\"reg-id\">&lt;2&gt;</unknown-param>\r\n"
        L"   <unknown-param name=\"+sip.instance\">&lt;urn:uuid:0001&gt;</unknown-param>\r\n"
        L"   <unknown-param name=\"other\">9</unknown-param>\r\n"
        L"  </contact>\r\n"
        L"  <ignored/>\r\n"
        L" </registration>\r\n"
        L" <registration aor=\"sip:bob@corp.test\" id=\"b8\" state=\"terminated\">\r\n"
        L"  <contact state=\"terminated\" event=\"probation\" retry-after=\"30\" expires=\"12a\">\r\n"
        L"   <uri>sip:bob@192.0.2.11</uri>\r\n"
        L"   <unknown-param name=\"reg-id\">none</unknown-param>\r\n"
        L"  </contact>\r\n"
        L" </registration>\r\n"
        L"</reginfo>\r\n"));

    EXPECT_FALSE(record.partial);
    EXPECT_EQ(CStringW(L"7"), record.version);
    // The last registration's attributes, the contacts of both.
    EXPECT_EQ(CStringW(L"sip:bob@corp.test"), record.aor);
    EXPECT_EQ(CStringW(L"b8"), record.id);
    EXPECT_EQ(CRegistrationStateEvent::REGISTRATION_TERMINATED, record.registrationState);
    ASSERT_EQ(2u, record.contacts.GetSize());

    const CRegistrationContact& first = RegInfoContactAt(record, 0);
    EXPECT_EQ(CStringW(L"sip:alice@192.0.2.10:5070;transport=tcp"), first.uri);
    EXPECT_EQ(CStringW(L"Alice A."), first.displayName);
    EXPECT_EQ(CStringW(L"c1"), first.id);
    EXPECT_EQ(CRegistrationContact::STATE_ACTIVE, first.state);
    EXPECT_EQ(CRegistrationContact::EVENT_REGISTERED, first.event);
    EXPECT_EQ(25, first.durationRegistered);
    EXPECT_EQ(30, first.expires) << "hexadecimal with 0x";
    EXPECT_EQ(-1, first.retryAfter);
    EXPECT_EQ(CStringW(L"0.8"), first.q);
    EXPECT_EQ(CStringW(L"cid@host"), first.callId);
    EXPECT_EQ(CStringW(L"42"), first.cseq);
    EXPECT_EQ(2, first.regId) << "only the digits of the text";
    EXPECT_EQ(CStringW(L"<urn:uuid:0001>"), first.instance);

    const CRegistrationContact& second = RegInfoContactAt(record, 1);
    EXPECT_EQ(CStringW(L"sip:bob@192.0.2.11"), second.uri);
    EXPECT_EQ(CRegistrationContact::STATE_TERMINATED, second.state);
    EXPECT_EQ(CRegistrationContact::EVENT_PROBATION, second.event);
    EXPECT_EQ(30, second.retryAfter);
    EXPECT_EQ(-1, second.expires) << "not a number";
    EXPECT_EQ(-1, second.durationRegistered) << "absent";
    EXPECT_EQ(-1, second.regId) << "no digits";
    EXPECT_TRUE(second.displayName.IsEmpty());
}

TEST(RegistrationStateEvent, AttributeValuesAreReadExactly)
{
    struct Row {
        const wchar_t* rootState;
        bool partial;
        const wchar_t* registrationState;
        int32_t registration;
        const wchar_t* contactState;
        int32_t state;
        const wchar_t* event;
        int32_t eventNumber;
    } rows[] = {
        {L" state=\"partial\"", true, L"init", CRegistrationStateEvent::REGISTRATION_INIT, L"active", 1, L"registered",
         1},
        {L"", true, L"active", CRegistrationStateEvent::REGISTRATION_ACTIVE, L"terminated", 2, L"created", 2},
        {L" state=\"Full\"", true, L"Active", CRegistrationStateEvent::REGISTRATION_NONE, L"Active", 0, L"refreshed",
         3},
        {L" state=\"full\"", false, L"", CRegistrationStateEvent::REGISTRATION_NONE, L"", 0, L"shortened", 4},
        {L"", true, L"terminated", CRegistrationStateEvent::REGISTRATION_TERMINATED, L"x", 0, L"expired", 5},
        {L"", true, L"", 0, L"", 0, L"deactivated", 6},
        {L"", true, L"", 0, L"", 0, L"unregistered", 8},
        {L"", true, L"", 0, L"", 0, L"rejected", 9},
        {L"", true, L"", 0, L"", 0, L"Registered", 0},
    };
    for (const Row& row : rows) {
        CStringW text;
        text.Format(L"<reginfo%ls><registration aor=\"sip:a@b\" state=\"%ls\">"
                    L"<contact state=\"%ls\" event=\"%ls\"><uri>sip:a@c</uri></contact>"
                    L"</registration></reginfo>",
                    row.rootState, row.registrationState, row.contactState, row.event);
        CRegistrationStateEvent record;
        ASSERT_TRUE(record.Parse(text)) << row.event;
        EXPECT_EQ(row.partial, record.partial) << row.event;
        EXPECT_EQ(row.registration, record.registrationState) << row.event;
        ASSERT_EQ(1u, record.contacts.GetSize());
        EXPECT_EQ(row.state, RegInfoContactAt(record, 0).state) << row.event;
        EXPECT_EQ(row.eventNumber, RegInfoContactAt(record, 0).event) << row.event;
    }
}

TEST(RegistrationStateEvent, DocumentsThatDoNotParse)
{
    struct Row {
        const char* what;
        const wchar_t* text;
        bool parses;
        unsigned contacts;
    } rows[] = {
        {"empty text", L"", false, 0},
        {"not XML", L"registration state: active", false, 0},
        {"unclosed element", L"<reginfo><registration aor=\"sip:a@b\"><contact>", false, 0},
        {"mismatched end tag", L"<reginfo><registration></reginfo></registration>", false, 0},
        {"another root", L"<dialog-info><registration/></dialog-info>", false, 0},
        {"prefixed root", L"<r:reginfo xmlns:r=\"urn:ietf:params:xml:ns:reginfo\"/>", false, 0},
        {"no registration", L"<reginfo version=\"0\" state=\"full\"/>", true, 0},
        {"probation without retry-after after a good contact",
         L"<reginfo><registration><contact event=\"registered\"><uri>sip:a@c</uri></contact>"
         L"<contact event=\"probation\"><uri>sip:a@d</uri></contact>"
         L"<contact event=\"registered\"><uri>sip:a@e</uri></contact></registration></reginfo>",
         false, 1},
        {"probation with an empty retry-after",
         L"<reginfo><registration><contact event=\"probation\" retry-after=\"\"/></registration></reginfo>", false, 0},
        {"probation with a retry-after that is not a number",
         L"<reginfo><registration><contact event=\"probation\" retry-after=\"soon\"/></registration></reginfo>", true,
         1},
    };
    for (const Row& row : rows) {
        CRegistrationStateEvent record;
        EXPECT_EQ(row.parses, record.Parse(row.text)) << row.what;
        EXPECT_EQ(row.contacts, record.contacts.GetSize()) << row.what;
    }
    CRegistrationStateEvent record;
    ASSERT_TRUE(record.Parse(
        L"<reginfo><registration><contact event=\"probation\" retry-after=\"soon\"/></registration></reginfo>"));
    EXPECT_EQ(-1, RegInfoContactAt(record, 0).retryAfter);
}

// A display name that arrived as bytes widened one by one is decoded again
// with the process's locale; plain text stays as it is.
TEST(RegistrationStateEvent, DisplayNameAboveAsciiIsDecodedWithTheLocale)
{
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_ALL, "C.UTF-8"));
    struct Row {
        const wchar_t* written; // the element's text, character references resolved
        const wchar_t* expected;
    } rows[] = {
        {L"Ren&#xC3;&#xA9;", L"Ren\u00E9"},           // UTF-8 of é, one character per byte
        {L"Ren&#xC3;&#xA9;&#x263A;", L"Ren\u00E9"},   // a character above 255 is dropped
        {L"Plain &#x80; name", L"Plain \u0080 name"}, // nothing above 128: unchanged
        {L"Bad &#xFF;&#xFE;", L"Bad \u00FF\u00FE"},   // not convertible: kept
    };
    for (const Row& row : rows) {
        CStringW text;
        text.Format(L"<reginfo><registration><contact><display-name>%ls</display-name></contact>"
                    L"</registration></reginfo>",
                    row.written);
        CRegistrationStateEvent record;
        ASSERT_TRUE(record.Parse(text));
        EXPECT_EQ(CStringW(row.expected), RegInfoContactAt(record, 0).displayName);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
