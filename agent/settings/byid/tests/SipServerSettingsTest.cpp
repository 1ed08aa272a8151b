/*
 * Checks how the text of a SIP server list is split into addresses, ports and transports, and how
 * the application's list and the core's list work together. The parser is tested on plain text
 * without a manager; the other tests run on a fixture that starts a manager of its own for each.
 * They write through SetSetting or SetSipServerSettings and read back the stored texts or the
 * parsed lists.
 */
#include "agent/settings/byid/SipServerSettings.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/byid/tests/AppConfiguration.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace W = WEQConfigurationModule;
namespace P = Config::Param;

namespace {

// Converts to UTF-8 strings so that whole lists can be compared with literals in one expectation.
std::vector<std::string> Narrow(const W::TextList& list)
{
    std::vector<std::string> narrow;
    for (const Utils::CStringW& text : list)
        narrow.emplace_back(Utils::WideToUtf8(text).GetString());
    return narrow;
}

using Texts = std::vector<std::string>;

TEST(SipServerList, ParsesEntriesOfFourParts)
{
    // Fields are taken in turn as address, port, the word "transport" and its value. The clearing
    // text ",:;transport=" splits into "", "", "", "transport" and "", so the word lands in the
    // first transport and the last field opens a second, empty entry.
    const struct {
        const wchar_t* text;
        Texts addresses, ports, transports;
    } cases[] = {
        {L"", {}, {}, {}},
        {L"10.0.0.1:5061;transport=tls", {"10.0.0.1"}, {"5061"}, {"tls"}},
        {L"10.0.0.1:5061;transport=tls,10.0.0.2:5060;transport=tcp",
         {"10.0.0.1", "10.0.0.2"},
         {"5061", "5060"},
         {"tls", "tcp"}},
        // The text that clears the lists.
        {L",:;transport=", {"", ""}, {"", ""}, {"transport", ""}},
        // An entry without its port shifts its own fields and every later
        // entry's: the word "transport" lands in the port list.
        {L"10.0.0.1;transport=udp,10.0.0.2:5060;transport=tcp",
         {"10.0.0.1", "5060"},
         {"transport", "transport"},
         {"10.0.0.2", ""}},
    };
    for (const auto& c : cases) {
        W::TextList addresses, transports, ports;
        // The parser takes transports before ports, while the table lists ports before transports;
        // all three are lists of text, so a swap would still compile.
        W::ParseSipServerList(c.text, addresses, transports, ports);
        const std::string text = Utils::WideToUtf8(c.text).GetString();
        EXPECT_EQ(Narrow(addresses), c.addresses) << text;
        EXPECT_EQ(Narrow(ports), c.ports) << text;
        EXPECT_EQ(Narrow(transports), c.transports) << text;
    }
}

class SipServerSettings : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a manager.
    void SetUp() override { ASSERT_TRUE(config.Started()); }

    // Reads the newest stored value, so a change that waits for a restart is seen at once. A
    // failed read gives an empty text.
    static Utils::CStringW Text(int32_t id)
    {
        Utils::CStringW value;
        W::GetSetting(id, value, false);
        return value;
    }

    AppConfiguration config;
};

TEST_F(SipServerSettings, ApplicationListWinsOverTheCoreList)
{
    W::SetSetting(P::SipControllerList, Utils::CStringW(L"10.0.0.9:5060;transport=udp"));
    W::SetSetting(P::SipDomain, Utils::CStringW(L"example.test"));
    W::TextList addresses, transports, ports;
    Utils::CStringW domain;
    W::GetSipServerSettings(addresses, transports, ports, domain);
    EXPECT_EQ(Narrow(addresses), Texts{"10.0.0.9"});
    EXPECT_EQ(domain, L"example.test");

    W::SetSetting(W::kApplicationSipServerList, Utils::CStringW(L"10.0.0.1:5061;transport=tls"));
    // Emptied so that the second result shows only what the second call delivers.
    addresses.clear();
    ports.clear();
    transports.clear();
    W::GetSipServerSettings(addresses, transports, ports, domain);
    EXPECT_EQ(Narrow(addresses), Texts{"10.0.0.1"});
    EXPECT_EQ(Narrow(ports), Texts{"5061"});
}

TEST_F(SipServerSettings, SetWritesBothListsAndTheDomainAndRestoreClearsThem)
{
    W::SetSipServerSettings(L"10.0.0.1:5061;transport=tls", L"corp.test");
    EXPECT_EQ(Text(W::kApplicationSipServerList), L"10.0.0.1:5061;transport=tls");
    EXPECT_EQ(Text(P::SipControllerList), L"10.0.0.1:5061;transport=tls");
    EXPECT_EQ(Text(P::SipDomain), L"corp.test");

    W::SetSetting(W::kApplicationLogLevel, 2);
    // Registers the one id that the restore has to walk: the level goes from 2 back to its default
    // of 7, while the SIP lists and the domain are reset without being registered.
    W::SetBrexnParameterIds({W::kApplicationLogLevel});
    W::RestoreDefaultValue();
    EXPECT_EQ(Text(W::kApplicationLogLevel), L"7");
    EXPECT_EQ(Text(W::kApplicationSipServerList), L",:;transport=");
    EXPECT_EQ(Text(P::SipControllerList), L",:;transport=");
    EXPECT_EQ(Text(P::SipDomain), L"");
    EXPECT_EQ(W::GetBrexnParameterIds(), std::vector<int32_t>{W::kApplicationLogLevel});
    // The id list belongs to the process and not to the fixture, so it would otherwise carry over
    // into later tests.
    W::SetBrexnParameterIds({});
}

TEST_F(SipServerSettings, CopyToTheCoreListOnlyWhenSet)
{
    W::SetSetting(P::SipControllerList, Utils::CStringW(L"10.0.0.9:5060;transport=udp"));
    // The application's list has not been written yet, so this copy must leave the core's list as
    // it is; the second call, after the write, overwrites it.
    W::CopyWEQSIPServerToSIPServerSettings();
    EXPECT_EQ(Text(P::SipControllerList), L"10.0.0.9:5060;transport=udp");
    W::SetSetting(W::kApplicationSipServerList, Utils::CStringW(L"10.0.0.1:5061;transport=tls"));
    W::CopyWEQSIPServerToSIPServerSettings();
    EXPECT_EQ(Text(P::SipControllerList), L"10.0.0.1:5061;transport=tls");
}

TEST_F(SipServerSettings, ControlManagerAddressesWhenSet)
{
    // Just this one server is set, and the result has a single entry: a server that is not set
    // adds no empty address.
    W::SetSetting(W::kSecondaryControlManagerServer, Utils::CStringW(L"cm2.test"));
    W::TextList addresses;
    W::GetBrexnServerAddresses(addresses);
    EXPECT_EQ(Narrow(addresses), Texts{"cm2.test"});
}

} // namespace
