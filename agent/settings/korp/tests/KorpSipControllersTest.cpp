// The SIP controller list narrowed by SIPSECURE before the pass applies it.
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "agent/settings/korp/KorpSettings.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace W = WEQConfigurationModule;

// Keeps the order of the rows, which the cases vary: SIPSECURE has to work both before and after
// the list it narrows.
Utils::CArray<CParameter> Parameters(const std::vector<std::pair<std::wstring, std::wstring>>& rows)
{
    Utils::CArray<CParameter> list;
    for (const auto& [name, value] : rows) {
        CParameter parameter;
        parameter.name = name.c_str();
        parameter.value.stringValue.Set(Utils::CStringW(value.c_str()));
        list.Add(parameter);
    }
    return list;
}

// Returns the first match. "(none)" tells a parameter that is gone from one that is still there
// with an empty value, as the case "no entry left" expects.
std::wstring ValueOf(const Utils::CArray<CParameter>& list, const wchar_t* name)
{
    for (unsigned i = 0; i < list.GetSize(); ++i)
        if (list.GetAt(static_cast<int>(i))->name == name)
            return list.GetAt(static_cast<int>(i))->value.stringValue.Get().GetString();
    return L"(none)";
}

// One entry for each side, with TLS in capitals; a case below has it in small letters, and both
// must count as secure.
const wchar_t* const kTwoControllers = L"sip1.example;transport=TLS,sip2.example;transport=udp";

TEST(KorpSipControllers, TheListKeepsTheEntriesSipSecureAsksFor)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::wstring, std::wstring>> rows;
        std::wstring expected;
    };
    // With 1 the entries with TLS stay, with 0 the others, including those that name no transport.
    // Each kept entry is followed by a comma. For "a,,b;transport=tls" and 0, a gives "a,", the
    // empty part gives "," and b is dropped, so "a,," remains. A list that is not narrowed keeps
    // its text unchanged, without the added comma.
    const std::vector<Case> cases = {
        {"secure", {{L"SIPSECURE", L"1"}, {L"SIP_CONTROLLER_LIST", kTwoControllers}}, L"sip1.example;transport=TLS,"},
        {"plain, list first",
         {{L"SIP_CONTROLLER_LIST", kTwoControllers}, {L"SIPSECURE", L"0"}},
         L"sip2.example;transport=udp,"},
        {"other value counts as missing",
         {{L"SIPSECURE", L"2"}, {L"SIP_CONTROLLER_LIST", kTwoControllers}},
         kTwoControllers},
        {"no SIPSECURE", {{L"SIP_CONTROLLER_LIST", kTwoControllers}}, kTwoControllers},
        {"empty parts kept", {{L"SIPSECURE", L"0"}, {L"SIP_CONTROLLER_LIST", L"a,,b;transport=tls"}}, L"a,,"},
        {"no entry left", {{L"SIPSECURE", L"1"}, {L"SIP_CONTROLLER_LIST", L"a,b"}}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, because the call rewrites the list in place.
        Utils::CArray<CParameter> list = Parameters(c.rows);
        W::checkForAdditionalSipControllerListSettings(list);
        EXPECT_EQ(ValueOf(list, L"SIP_CONTROLLER_LIST"), c.expected);
    }
}

TEST(KorpSipControllers, ThePassStoresTheNarrowedListAndLogsNoUnknownValue)
{
    AppConfiguration config;
    ASSERT_TRUE(config.Started());
    // The log may already hold text from the start, so only what the pass adds after this point is
    // examined.
    const size_t logStart = AppConfiguration::AppLogText().size();
    W::SetKORPSettings(Parameters({{L"SIPSECURE", L"1"},
                                   {L"UNKNOWN_SECRET_THING", L"Unknown-secret-99"},
                                   {L"SIP_CONTROLLER_LIST", kTwoControllers}}));
    Utils::CStringW stored;
    EXPECT_EQ(W::GetSetting(799, stored, false), 0);
    // Looks for the host names alone, so the check does not depend on the exact form in which 799
    // keeps a list.
    EXPECT_EQ(std::wstring(stored.GetString()).find(L"sip2.example"), std::wstring::npos);
    EXPECT_NE(std::wstring(stored.GetString()).find(L"sip1.example"), std::wstring::npos);
    const std::string log = AppConfiguration::AppLogText().substr(logStart);
    EXPECT_NE(log.find("SIPSECURE is <1> SIP_CONTROLLER_LIST converted from <"), std::string::npos);
    // An unknown parameter is logged by name with its value masked, and the next check makes sure
    // that the value appears nowhere else in the pass's output.
    EXPECT_NE(log.find("KORP Parameter UNKNOWN_SECRET_THING has an invalid value: <hidden>"), std::string::npos);
    EXPECT_EQ(log.find("Unknown-secret-99"), std::string::npos);
}

} // namespace
