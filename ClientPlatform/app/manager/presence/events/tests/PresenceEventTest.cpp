// The XPIDF presence body: the bytes it writes and how its reader differs
// from its writer.
#include "manager/presence/events/PresenceEvent.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace {

using SipEvents::CPresenceEvent;

Utils::CStringW Build(const wchar_t* farEnd, const wchar_t* local, int32_t stateCode, float priority = 0.8f)
{
    CPresenceEvent body;
    body.SetFarEndURI(farEnd);
    body.SetLocalURI(local);
    body.SetBasicStatus(stateCode);
    body.SetSubstatus(stateCode);
    body.SetPriority(priority);
    return body.build();
}

TEST(PresenceEventTest, BuildWritesTheDocument)
{
    CPresenceEvent::SetAtomId(41);
    EXPECT_EQ(std::wstring(L"<?xml version=\"1.0\"?>\n<!DOCTYPE presence\n"
                           L"PUBLIC \"-//IETF//DTD RFCxxxx XPIDF 1.0//EN\" \"xpidf.dtd\">\n"
                           L"<presence>\r\n"
                           L"<presentity uri=\"sip:2001@corp.test;method=SUBSCRIBE\"/>\r\n"
                           L"<atom id=\"42\">\r\n"
                           L"<address uri=\"sip:2002@corp.test;user=ip\" priority=\"0.800000\">\r\n"
                           L"<status status=\"open\"/>\r\n"
                           L"<msnsubstatus substatus=\"online\"/>\r\n"
                           L"</address>\r\n"
                           L"</atom>\r\n"
                           L"</presence>\r\n"),
              TestText::Str(Build(L"2001@corp.test", L"2002@corp.test", 0)));
    EXPECT_EQ(42, CPresenceEvent::GetAtomId());
}

TEST(PresenceEventTest, SchemesPriorityAndSubstatusAsWritten)
{
    const struct {
        const wchar_t* farEnd;
        const wchar_t* local;
        int32_t stateCode;
        float priority;
        const wchar_t* presentity;
        const wchar_t* address;
        const wchar_t* status;
        const wchar_t* substatus;
    } cases[] = {
        {L"sips:1@h", L"sip:2@h", 2, 0.5f, L"sips:1@h;method=SUBSCRIBE", L"sip:2@h;user=ip", L"closed", L"away"},
        {L"1@h", L"sips:2@h", 4, 1.0f, L"sip:1@h;method=SUBSCRIBE", L"sips:2@h;user=ip", L"closed", L"onthephone"},
        {L"1@h", L"2@h", 5, 0.8f, nullptr, nullptr, L"closed", L"onaconference"},
        {L"1@h", L"2@h", 6, 0.8f, nullptr, nullptr, L"closed", L"busy"},
        {L"1@h", L"2@h", 9, 0.8f, nullptr, nullptr, L"closed", L"onaconferencecall"},
        {L"1@h", L"2@h", 10, 0.8f, nullptr, nullptr, L"closed", L"donotdisturb"},
        {L"1@h", L"2@h", 1, 0.8f, nullptr, nullptr, L"closed", L"offline"},
        {L"1@h", L"2@h", 3, 0.8f, nullptr, nullptr, L"closed", L"offline"},
        {L"1@h", L"2@h", 7, 0.8f, nullptr, nullptr, L"closed", L"offline"},
        {L"1@h", L"2@h", 8, 0.8f, nullptr, nullptr, L"closed", L"offline"},
        {L"1@h", L"2@h", -1, 0.8f, nullptr, nullptr, L"closed", L"offline"},
    };
    for (const auto& row : cases) {
        const std::wstring text = TestText::Str(Build(row.farEnd, row.local, row.stateCode, row.priority));
        if (row.presentity) {
            EXPECT_NE(std::wstring::npos, text.find(std::wstring(L"<presentity uri=\"") + row.presentity + L"\""));
            EXPECT_NE(std::wstring::npos, text.find(std::wstring(L"<address uri=\"") + row.address + L"\""));
        }
        wchar_t priority[32];
        swprintf(priority, 32, L"priority=\"%7.6f\"", static_cast<double>(row.priority));
        EXPECT_NE(std::wstring::npos, text.find(priority)) << row.stateCode;
        EXPECT_NE(std::wstring::npos, text.find(std::wstring(L"<status status=\"") + row.status + L"\"/>"));
        EXPECT_NE(std::wstring::npos, text.find(std::wstring(L"substatus=\"") + row.substatus + L"\""))
            << row.stateCode;
    }
}

TEST(PresenceEventTest, TheAtomIdStartsAgainAfter100000AndABodyKeepsItsFirstAtom)
{
    CPresenceEvent::SetAtomId(99999);
    Build(L"1@h", L"2@h", 0);
    EXPECT_EQ(100000, CPresenceEvent::GetAtomId());
    const std::wstring wrapped = TestText::Str(Build(L"1@h", L"2@h", 0));
    EXPECT_EQ(0, CPresenceEvent::GetAtomId());
    EXPECT_NE(std::wstring::npos, wrapped.find(L"<atom id=\"0\">"));

    CPresenceEvent body;
    body.SetFarEndURI(L"first@h");
    body.build();
    body.SetFarEndURI(L"second@h");
    EXPECT_NE(std::wstring::npos, TestText::Str(body.build()).find(L"sip:first@h;method=SUBSCRIBE"));
    EXPECT_EQ(2u, body.GetAtoms().size());
    EXPECT_FALSE(body.SetFarEndURI(L""));
    EXPECT_FALSE(body.SetLocalURI(L""));
}

TEST(PresenceEventTest, ReadingIsNotTheMirrorOfWriting)
{
    CPresenceEvent body;
    ASSERT_TRUE(body.parseXML(L"<?xml version=\"1.0\"?>\n<presence>"
                              L"<presentity uri=\"sip:owner@h;method=SUBSCRIBE\"/>"
                              L"<atom id=\"1\"><address uri=\"sip:a@h\" priority=\"0.9\">"
                              L"<status status=\"open\"/><msnsubstatus substatus=\"outtolunch\"/></address></atom>"
                              L"<atom id=\"2\"><address uri=\"sip:b@h\">"
                              L"<status status=\"Open\"/><msnsubstatus substatus=\"donotdisturb\"/></address></atom>"
                              L"<atom id=\"3\"><address uri=\"sip:c@h\" priority=\"\">"
                              L"<status status=\"closed\"/></address></atom>"
                              L"<atom id=\"4\"><address uri=\"sip:d@h\" priority=\"0.1\">"
                              L"<status status=\"open\"/><msnsubstatus substatus=\"Online\"/></address></atom>"
                              L"</presence>"));
    EXPECT_EQ(Utils::CStringW(L"sip:owner@h;method=SUBSCRIBE"), body.GetLocalURI());
    const struct {
        const wchar_t* farEnd;
        const wchar_t* status;
        int32_t substatus;
        float priority;
    } expected[] = {
        {L"sip:a@h", L"open", 2, 0.9f},
        {L"sip:b@h", L"closed", 6, 0.7f},
        {L"sip:c@h", L"closed", -1, 0.7f},
        {L"sip:d@h", L"open", 1, 0.1f},
    };
    ASSERT_EQ(4u, body.GetAtoms().size());
    for (size_t i = 0; i < 4; ++i) {
        const SipEvents::CPresenceInfo& atom = body.GetAtoms()[i];
        EXPECT_EQ(Utils::CStringW(expected[i].farEnd), atom.farEndURI) << i;
        EXPECT_EQ(Utils::CStringW(expected[i].status), atom.basicStatus) << i;
        EXPECT_EQ(expected[i].substatus, atom.substatus) << i;
        EXPECT_FLOAT_EQ(expected[i].priority, atom.priority) << i;
    }
}

TEST(PresenceEventTest, MissingPartsFailAndKeepTheAtomsBefore)
{
    const struct {
        const wchar_t* body;
        bool read;
        const wchar_t* error; // how the error text starts ("" any text, nullptr none)
        size_t atoms;
    } cases[] = {
        {L"<presence><presentity", false, L"", 0},
        {L"<pidf/>", false, nullptr, 0},
        {L"<presence><atom/></presence>", false, nullptr, 0},
        {L"<presence><presentity/></presence>", false, L"LOCAL URI not found in XML\n <presence>", 0},
        {L"<presence><presentity uri=\"sip:o@h\"/></presence>", true, nullptr, 0},
        {L"<presence><presentity uri=\"sip:o@h\"/><atom id=\"1\"/></presence>", false,
         L"ADDRESS Element not found in XML\n ", 0},
        {L"<presence><presentity uri=\"sip:o@h\"/><atom><address/></atom></presence>", false,
         L"FarEnd URI not found in XML\n ", 0},
        {L"<presence><presentity uri=\"sip:o@h\"/><atom><address uri=\"sip:a@h\"><status status=\"open\"/></address>"
         L"</atom><atom><address uri=\"sip:b@h\"/></atom></presence>",
         false, L"STATUS Element not found in XML\n ", 1},
    };
    for (const auto& row : cases) {
        CPresenceEvent body;
        EXPECT_EQ(row.read, body.parseXML(row.body)) << row.body;
        if (!row.error) {
            EXPECT_TRUE(body.GetError().IsEmpty()) << row.body;
        } else if (*row.error) {
            EXPECT_EQ(0u, TestText::Str(body.GetError()).find(row.error)) << row.body;
        } else {
            EXPECT_FALSE(body.GetError().IsEmpty()) << row.body;
        }
        EXPECT_EQ(row.atoms, body.GetAtoms().size()) << row.body;
    }
}

} // namespace
