#include "SessionTestKit.h"

#include "testing/LogCapture.h"
#include "manager/config/ResultCodes.h"
#include "manager/session/BaseSession.h"
#include "manager/session/ContactDirectory.h"
#include "manager/session/NumberFormatTable.h"
#include "manager/signal/tests/FakeSignalInterface.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Control::CBaseSession;
using Utils::CStringW;

class CTestContactDirectory : public Control::IContactDirectory {
public:
    std::map<std::wstring, Control::SContactName> contacts;
    std::vector<std::wstring> asked;

    bool FindContactByHandle(const CStringW& handle, Control::SContactName& contact) override
    {
        asked.emplace_back(handle.GetString());
        auto found = contacts.find(handle.GetString());
        if (found == contacts.end())
            return false;
        contact = found->second;
        return true;
    }
};

class BaseSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PrepareSessionConfiguration();
        SetSessionConfigText(Config::Param::SipUserAccount, L"sip:alice@corp.example");
    }
    void TearDown() override { Control::SetContactDirectory(nullptr); }
};

TEST_F(BaseSessionTest, SessionIdsComeFromOneCounterThatAGivenIdLeavesAlone)
{
    CBaseSession::ResetSessionIdCounter();
    CBaseSession first;
    CBaseSession second(L"sip:bob@corp.example", L"\"Bob\"", false);
    CBaseSession given(L"sip:alice@corp.example", L"sip:carol@corp.example", 40, L"Carol");
    CTestCallSession call;
    EXPECT_EQ(1, first.GetSessionId());
    EXPECT_EQ(2, second.GetSessionId());
    EXPECT_EQ(40, given.GetSessionId());
    EXPECT_EQ(3, call.GetSessionId());
    EXPECT_EQ(4, CBaseSession::TakeNextSessionId());
}

TEST_F(BaseSessionTest, AddressConstructorTakesTheAccountAndDropsQuotesFromTheName)
{
    CBaseSession session(L"sip:bob@corp.example", L"\"Bob \"Jr\"\"", true);
    EXPECT_EQ(CStringW(L"sip:alice@corp.example"), session.GetLocalURL());
    EXPECT_EQ(CStringW(L"Bob Jr"), session.GetRemoteDisplayName());
    EXPECT_TRUE(session.IsAnonymousLineSet());
    EXPECT_EQ(-1, session.GetContactId());
    EXPECT_EQ(CSessionState::Inactive, session.GetStateId());
    EXPECT_EQ(CStringW(L"inactive"), session.GetState().GetStateName());
}

TEST(SessionStateNames, CoverTheTableAndUnknownIds)
{
    EXPECT_EQ(CStringW(L"line reserving - digit string complete"), CSessionState::Name(2));
    EXPECT_EQ(CStringW(L"incoming ringing"), CSessionState::Name(8));
    EXPECT_EQ(CStringW(L"conf event subscription setup"), CSessionState::Name(19));
    EXPECT_EQ(CStringW(L"unknown"), CSessionState::Name(20));
    EXPECT_EQ(CStringW(L"unknown"), CSessionState::Name(-1));
    // The session's names and the call-state texts agree on every id but
    // the failed state, which only a session names.
    for (int32_t id = -1; id <= 20; ++id) {
        const CStringW expected = id == CSessionState::Failed ? CStringW(L"failed") : Config::CallStateToText(id);
        EXPECT_EQ(expected, CSessionState::Name(id)) << "state " << id;
    }

    LogCapture log;
    CSessionState state;
    EXPECT_EQ(9, state.SetStateId(9));
    EXPECT_NE(log.Text().find("CSessionState::SetState: Successful:  inactive to active"), std::string::npos);
}

TEST_F(BaseSessionTest, PropertiesReplaceInPlaceAndRemovingAMissingNameFails)
{
    CBaseSession session;
    session.SetProperty(L"a", L"1");
    session.SetProperty(L"b", L"2");
    session.SetProperty(L"c", L"3");
    session.SetProperty(L"a", L"9");
    ASSERT_EQ(3u, session.GetProperties().size());
    EXPECT_EQ(CStringW(L"9"), session.GetProperties()[0].GetValue());
    EXPECT_FALSE(session.HasProperty(L"A"));
    EXPECT_EQ(CStringW(L"none"), session.GetProperty(L"A", L"none"));

    LogCapture log;
    EXPECT_FALSE(session.RemoveProperty(L"x"));
    EXPECT_EQ(3u, session.GetProperties().size());
    const std::string expected =
        "SESSION[" + std::to_string(session.GetSessionId()) + "]: RemoveProperty: Property 'x' is not found.";
    EXPECT_NE(log.Text().find(expected), std::string::npos);

    EXPECT_TRUE(session.RemoveProperty(L"b"));
    ASSERT_EQ(2u, session.GetProperties().size());
    EXPECT_EQ(CStringW(L"c"), session.GetProperties()[1].GetName());
    EXPECT_EQ(1, Control::IndexOfValue(session.GetProperties(), L"3"));
    EXPECT_EQ(-1, Control::IndexOfValue(session.GetProperties(), L""));
}

TEST_F(BaseSessionTest, LineIsReservedOnceAndReleasedThroughTheSignalInterface)
{
    CFakeSignalInterface signal;
    CBaseSession session;
    EXPECT_EQ(-1, session.Start()); // no signal interface
    EXPECT_TRUE(session.End());     // no line: the user agent is not asked

    session.SetSignalInterface(&signal);
    EXPECT_TRUE(session.End());
    EXPECT_TRUE(signal.calls.empty());

    signal.answers["StartSession"] = -1;
    EXPECT_EQ(-1, session.Start());
    EXPECT_EQ(-1, session.GetUALineId());

    signal.answers["StartSession"] = 5;
    EXPECT_EQ(5, session.Start());
    EXPECT_EQ(5, session.Start()); // held already: not reserved again
    EXPECT_EQ(2, std::count(signal.calls.begin(), signal.calls.end(), "StartSession"));

    signal.answers["EndSession"] = 1;
    EXPECT_FALSE(session.End());
    signal.answers["EndSession"] = 0;
    EXPECT_TRUE(session.End());
    EXPECT_EQ(5, session.GetUALineId());

    signal.answers["EndSession"] = 1; // a failure to end the old line only logs
    EXPECT_TRUE(session.UpdateLineNumber(7));
    EXPECT_EQ(7, session.GetUALineId());
}

TEST_F(BaseSessionTest, ContactLookupFallsBackToTheExtensionAtTheHost)
{
    CTestContactDirectory directory;
    directory.contacts[L"204@corp.example"] = {12, L"Dana", L""};
    directory.contacts[L"sip:erin@corp.example"] = {13, L"Erin", L"Ross"};
    Control::SetContactDirectory(&directory);

    CBaseSession empty(L"", L"", false);
    EXPECT_TRUE(directory.asked.empty());
    EXPECT_EQ(-1, empty.GetContactId());

    CBaseSession byAddress(L"sip:erin@corp.example", L"", false);
    EXPECT_EQ(13, byAddress.GetContactId());
    EXPECT_EQ(CStringW(L"Erin Ross"), byAddress.GetPreferredRemoteDisplayName());

    CBaseSession byExtension(L"sip:frank@corp.example", L"", false);
    byExtension.SetRemoteUserExtension(L"204");
    byExtension.UpdateContact(L"sip:frank@corp.example");
    EXPECT_EQ(12, byExtension.GetContactId());
    EXPECT_EQ(CStringW(L"Dana"), byExtension.GetPreferredRemoteDisplayName());
}

TEST_F(BaseSessionTest, RemoteUserPrefersTheNamesThenTheFormattedAddress)
{
    SetSessionConfigText(Config::Param::SipDomain, L"corp.example");
    Control::CNumberFormatTable::GetInstance().Clear();
    CBaseSession session(L"+5551234@corp.example", L"", false);
    EXPECT_EQ(CStringW(L"+5551234"), session.GetRemoteUser());
    session.SetRemoteDisplayName(L"sip:bob@corp.example");
    EXPECT_EQ(CStringW(L"bob"), session.GetRemoteUser());
    session.SetPreferredName(L"", L"Smith");
    EXPECT_EQ(CStringW(L"Smith"), session.GetRemoteUser());
}

TEST_F(BaseSessionTest, ParseRedirectReasonReadsCauseAndQeltoReason)
{
    struct SRow {
        const wchar_t* text;
        int32_t expected;
    };
    const SRow rows[] = {
        {L"<sip:x@h>;Reason=Redirection;cause=CFB>", 1},
        {L"Reason=Redirection;cause=CFI", 0},
        {L"Reason=Redirection;cause=CFNR;x=1", 2},
        {L"Reason=Redirection;cause=NORMAL;qelto-zq-reason=\"pickup\"", 3},
        {L"Reason=Redirection;cause=NORMAL;qelto-zq-reason=\"skill-hunt-group\"", 10},
        {L"Reason=Redirection;cause=NORMAL;qelto-zq-reason=\"other\"", -1},
        {L"Reason=Redirection;cause=XYZ", -1},
        {L"Reason=redirection;cause=CFB", -1}, // case-sensitive marker
    };
    for (const SRow& row : rows) {
        CBaseSession session;
        EXPECT_EQ(row.expected, session.ParseRedirectReason(row.text)) << CStringW(row.text).GetString();
        EXPECT_EQ(row.expected, session.GetRedirectReason()) << CStringW(row.text).GetString();
    }

    // Texts naming no reason leave the stored one alone.
    CBaseSession session;
    session.ParseRedirectReason(L"Reason=Redirection;cause=CFB");
    EXPECT_EQ(-1, session.ParseRedirectReason(L"Reason=Redirection;cause=NORMAL;x"));
    EXPECT_EQ(-1, session.ParseRedirectReason(L"Reason=Redirection;cause=NORMAL;qelto-zq-reason=\"pickup"));
    EXPECT_EQ(-1, session.ParseRedirectReason(L""));
    EXPECT_EQ(1, session.GetRedirectReason());
}

TEST(SessionHeaderText, GroupPageCauseAndOtherReadings)
{
    struct SRow {
        const wchar_t* text;
        const wchar_t* expected;
    };
    const SRow rows[] = {
        {L"", L""},
        {L"Reason=Other;cause=Page>", L""},
        {L"<sip:p@h;Reason=Group Page Termination;cause=Page>", L"-1"},
        {L"Reason=Group Page Termination;cause=Page;qelto-zq-reason=busy=1", L"busy"},
        {L"Reason=Group Page Termination;cause=Page;qelto-zq-reason=busy", L""},
        {L"Reason=Group Page Termination;cause=Timeout>", L"Timeout"},
        {L"Reason=Group Page Termination;cause=Page", L""}, // cause not ended
    };
    for (const SRow& row : rows)
        EXPECT_EQ(CStringW(row.expected), CBaseSession::ParseGroupPageCause(row.text))
            << CStringW(row.text).GetString();

    CStringW extension = L"keep";
    CBaseSession::ExtractQoextValue(L"qoext=204", extension);
    EXPECT_EQ(CStringW(L"204"), extension);
    CBaseSession::ExtractQoextValue(L"qoext=2=4", extension);
    CBaseSession::ExtractQoextValue(L"ext=9", extension);
    EXPECT_EQ(CStringW(L"204"), extension);

    EXPECT_EQ(CStringW(L"123"), CBaseSession::ExtractCollectedDigits(L"123;purpose=collected-digits"));
    EXPECT_EQ(CStringW(L""), CBaseSession::ExtractCollectedDigits(L"123"));

    const CStringW redirector = L"\"Front Desk\" <sip:2100@corp.example>";
    EXPECT_EQ(CStringW(L"Front Desk"), CBaseSession::ExtractQuotedName(redirector));
    EXPECT_EQ(CStringW(L"2100"), CBaseSession::ExtractQuotedNameUser(redirector));
    EXPECT_EQ(CStringW(L""), CBaseSession::ExtractQuotedName(L"\"open"));
    EXPECT_EQ(CStringW(L""), CBaseSession::ExtractQuotedNameUser(L"\"a\" <tel:2100@x>"));
    EXPECT_EQ(CStringW(L""), CBaseSession::ExtractQuotedNameUser(L"\"a\" <sip:2100>"));

    EXPECT_TRUE(CBaseSession::IsCcRedirect(L"x;cc-redirect"));
    EXPECT_FALSE(CBaseSession::IsCcRedirect(L"x;CC-redirect"));
}

} // namespace
