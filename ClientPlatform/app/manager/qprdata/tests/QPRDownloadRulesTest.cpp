// The data manager's rules as tables: HTTPS by secure mode and SIP
// transport, the model code, the account for the adaptor and the type list.
#include "manager/qprdata/QPRDownloadRules.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TestText::Str;

// Mode 0 is never secure and mode 1 is secure with either transport. Mode 2 follows the transport:
// 1 gives false and 2 gives true. The modes -1 and 3 lie outside the known range and answer false
// even with transport 2.
TEST(QPRDownloadRules, SecureFlag)
{
    struct Case {
        int32_t mode;
        int32_t transport;
        bool secure;
    };
    const std::vector<Case> cases = {
        {0, 1, false}, {0, 2, false}, {1, 1, true},   {1, 2, true},
        {2, 1, false}, {2, 2, true},  {-1, 2, false}, {3, 2, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.secure, Control::IsSecureProfileServer(c.mode, c.transport)) << c.mode << "/" << c.transport;
}

// The configured text wins unless it is empty or "n/a"; then the model text is used, which may
// itself be empty. A text of digits keeps its first two and gets "x1", so 1234 and 123 both give
// 12x1, while "12" is too short and "12a4" is no number, and both pass unchanged. QAGT maps to
// 47x1 from either source, but only in capitals.
TEST(QPRDownloadRules, ModelCode)
{
    struct Case {
        const wchar_t* configured;
        const wchar_t* modelText;
        const wchar_t* sent;
    };
    const std::vector<Case> cases = {
        {L"1234", L"", L"12x1"},    {L"n/a", L"5610", L"56x1"}, {L"", L"client", L"client"}, {L"n/a", L"", L""},
        {L"123", L"", L"12x1"},     {L"12", L"", L"12"},        {L"12a4", L"", L"12a4"},     {L"QAGT", L"", L"47x1"},
        {L"n/a", L"QAGT", L"47x1"}, {L"qagt", L"", L"qagt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(c.sent), Str(Control::ProfileModelCode(c.configured, c.modelText))) << c.configured;
}

// The host is cut from the account only when no domain is set and the host equals the controller.
// In the other rows the account is sent as it was given, while the user part is 1001 throughout.
TEST(QPRDownloadRules, AccountForTheAdaptor)
{
    struct Case {
        const char* name;
        const wchar_t* account;
        const wchar_t* domain;
        const wchar_t* controller;
        const wchar_t* sent;
        const wchar_t* userPart;
    };
    const std::vector<Case> cases = {
        {"host is the controller", L"1001@10.0.0.9", L"", L"10.0.0.9", L"1001", L"1001"},
        {"a domain is set", L"1001@10.0.0.9", L"example.test", L"10.0.0.9", L"1001@10.0.0.9", L"1001"},
        {"another host", L"1001@10.0.0.8", L"", L"10.0.0.9", L"1001@10.0.0.8", L"1001"},
        {"no controller", L"1001@10.0.0.9", L"", L"", L"1001@10.0.0.9", L"1001"},
        {"no host part", L"1001", L"", L"10.0.0.9", L"1001", L"1001"},
    };
    for (const Case& c : cases) {
        // The password and the HA1 value are the same in each row, since they must pass through
        // whatever happens to the account.
        const QPR::CQPRCredentials credentials =
            Control::ProfileCredentials(c.account, L"pw", L"ha1", c.domain, c.controller);
        EXPECT_EQ(std::wstring(c.sent), Str(credentials.account)) << c.name;
        EXPECT_EQ(std::wstring(c.userPart), Str(credentials.userPart)) << c.name;
        EXPECT_EQ(std::wstring(L"pw"), Str(credentials.password)) << c.name;
        EXPECT_TRUE(credentials.reserved.IsEmpty()) << c.name;
        EXPECT_EQ(std::wstring(L"ha1"), Str(credentials.ha1Password)) << c.name;
    }
}

// The lists are compared with their order: HomeServer comes first when there is a home server, and
// AccessControlList comes last when there is presence.
TEST(QPRDownloadRules, TypeList)
{
    struct Case {
        bool homeServer;
        bool presence;
        std::vector<std::wstring> types;
    };
    const std::vector<Case> cases = {
        {true, true, {L"HomeServer", L"ServerCapabilities", L"EndpointInfo", L"DeviceData", L"AccessControlList"}},
        {true, false, {L"HomeServer", L"ServerCapabilities", L"EndpointInfo", L"DeviceData"}},
        {false, false, {L"ServerCapabilities", L"EndpointInfo", L"DeviceData"}},
    };
    for (const Case& c : cases) {
        const Utils::CArray<Utils::CStringW> types = Control::DownloadTypes(c.homeServer, c.presence);
        std::vector<std::wstring> got;
        // The types are copied into a standard vector so that one comparison covers count, order
        // and text.
        for (unsigned i = 0; i < types.GetCount(); ++i)
            got.push_back(Str(*types.GetAt(static_cast<int>(i))));
        EXPECT_EQ(c.types, got) << c.homeServer << c.presence;
    }
}

} // namespace
