// The log form of documents: which contents are masked, and that nothing
// else changes.
#include "core/data/ConferenceRecords.h"
#include "core/data/LogRedaction.h"
#include "core/data/ScreenRecords.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Redacted(const wchar_t* document)
{
    return Utils::RedactXmlForLog(Utils::CStringW(document)).GetString();
}

} // namespace

TEST(LogRedaction, MasksWholeContentOfSecretElements)
{
    struct SCase {
        const wchar_t* document;
        const wchar_t* logged;
    };
    const SCase cases[] = {
        // A secret-named wrapper hides its children, however deep.
        {L"<r><moderatorPassword><value>s1</value><more><x>s2</x></more></moderatorPassword><n>1</n></r>",
         L"<r><moderatorPassword>****</moderatorPassword><n>1</n></r>"},
        {L"<r><password>a<!-- c -->b<![CDATA[<x>]]>c</password></r>", L"<r><password>****</password></r>"},
        // Conference pass codes.
        {L"<r><pinCode>1234</pinCode><moderatorCode>55</moderatorCode><participantCode>66</participantCode>"
         L"<conferenceModeratorCode>7</conferenceModeratorCode><conferenceParticipantCount>3"
         L"</conferenceParticipantCount></r>",
         L"<r><pinCode>****</pinCode><moderatorCode>****</moderatorCode><participantCode>****</participantCode>"
         L"<conferenceModeratorCode>****</conferenceModeratorCode><conferenceParticipantCount>3"
         L"</conferenceParticipantCount></r>"},
        // The input of a password item, with the flag before or after it;
        // the input of any other item stays.
        {L"<r><listItem><input>hunter2</input><isPassword>true</isPassword></listItem>"
         L"<listItem><IsPassword> TRUE </IsPassword><INPUT>pw</INPUT></listItem>"
         L"<listItem><input>visible</input><isPassword>false</isPassword></listItem><input>top</input></r>",
         L"<r><listItem><input>****</input><isPassword>****</isPassword></listItem>"
         L"<listItem><IsPassword>****</IsPassword><INPUT>****</INPUT></listItem>"
         L"<listItem><input>visible</input><isPassword>****</isPassword></listItem><input>top</input></r>"},
        // The value of a name-value pair that names a secret (a feature
        // attribute); other pairs stay.
        {L"<r><attribute><name>qelto-zq-agent-id</name><value>4711</value></attribute><attribute><name> "
         L"qelto-zq-agent-password </name><value>918273</value></attribute></r>",
         L"<r><attribute><name>qelto-zq-agent-id</name><value>4711</value></attribute><attribute><name> "
         L"qelto-zq-agent-password </name><value>****</value></attribute></r>"},
        // A secret never closed is masked to the end; tags in comments,
        // CDATA sections and attribute values are no elements.
        {L"<r><password>abc<b>x</b>", L"<r><password>****"},
        {L"<r><!-- <password> --><a t=\"<password>\">x</a><![CDATA[<password>]]><password/><password></password></r>",
         L"<r><!-- <password> --><a t=\"<password>\">x</a><![CDATA[<password>]]><password/><password></password></r>"},
        // A stray end tag closes nothing; one of an outer element closes the
        // elements left open inside it.
        {L"<r><password>s</x>t</password><a><ha1>h</a><n>1</n></r>",
         L"<r><password>****</password><a><ha1>****</a><n>1</n></r>"},
        {L"<?xml version=\"1.0\"?><!DOCTYPE r><r>plain</r>", L"<?xml version=\"1.0\"?><!DOCTYPE r><r>plain</r>"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Redacted(c.document), c.logged) << std::wstring(c.document);
}

TEST(LogRedaction, RecordLogFormsHideCodesAndPasswordInput)
{
    CListItem item;
    item.input = L"hunter2";
    item.label = L"PIN";
    item.isPassword = true;
    std::wstring logged = item.SerializeForLog().GetString();
    EXPECT_EQ(logged.find(L"hunter2"), std::wstring::npos) << logged;
    EXPECT_NE(logged.find(L"<label>PIN</label>"), std::wstring::npos) << logged;
    item.isPassword = false;
    EXPECT_NE(std::wstring(item.SerializeForLog().GetString()).find(L"hunter2"), std::wstring::npos);

    CApplicationScreen screen;
    item.isPassword = true;
    screen.listDisplay.listItems.Add(item);
    logged = screen.SerializeForLog().GetString();
    EXPECT_EQ(logged.find(L"hunter2"), std::wstring::npos) << logged;

    CConference conference;
    conference.conferenceURI = L"sip:conf@example.test";
    conference.conferenceModeratorCode.Set(L"4711");
    conference.conferenceParticipantCode.Set(L"0815");
    logged = conference.SerializeForLog().GetString();
    EXPECT_EQ(logged.find(L"4711"), std::wstring::npos) << logged;
    EXPECT_EQ(logged.find(L"0815"), std::wstring::npos) << logged;
    EXPECT_NE(logged.find(L"sip:conf@example.test"), std::wstring::npos) << logged;
}
