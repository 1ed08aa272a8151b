/*
 * Checks how a host and port are parsed, printed, compared, copied and resolved. An address keeps
 * the host text it was given apart from the dotted IPv4 address found for it, and the all-ones
 * value stands for having no IPv4 address. Name lookup is tried on localhost, so the machine
 * running the test must be able to resolve that name.
 */
#include "core/base/HostAddress.h"
#include "core/base/TextConversion.h"
#include "core/base/TransportAddress.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

using Utils::CHostAddress;
using Utils::CStringW;
using Utils::CTransportAddress;

TEST(HostAddress, ParsesHostAndPort)
{
    struct Case {
        const wchar_t* text;
        bool good;
        const wchar_t* host;
        uint16_t port;
        bool dotted;
        const wchar_t* string;
    } cases[] = {
        {L"10.1.2.3:5060", true, L"10.1.2.3", 5060, true, L"10.1.2.3:5060"},
        {L"10.1.2.3", true, L"10.1.2.3", 0, true, L"10.1.2.3"},
        {L"sip.example.com:0", true, L"sip.example.com", 0, false, L"sip.example.com"},
        {L"h:65535", true, L"h", 65535, false, L"h:65535"},
        {L"h:65536", false, L"h", 0, false, L"h"},
        {L"h:-1", false, L"h", 0, false, L"h"},
        {L"h:50x", false, L"h", 0, false, L"h"},
        {L"h:", false, L"h", 0, false, L"h"},
        {L"h:99999999999", false, L"h", 0, false, L"h"},
        {L"h:5060:7", false, L"h", 0, false, L"h"},
        {L":5060", false, L"", 5060, false, L":5060"},
        {L"", false, L"", 0, false, L""},
        {L"1.2.3", true, L"1.2.3", 0, false, L"1.2.3"},
        {L"256.1.1.1", true, L"256.1.1.1", 0, false, L"256.1.1.1"},
        {L"01.2.3.4", true, L"01.2.3.4", 0, false, L"01.2.3.4"},
    };
    for (const Case& c : cases) {
        std::string label = Utils::WideToUtf8(c.text).GetString();
        CHostAddress address;
        EXPECT_EQ(address.Parse(c.text), c.good) << label;
        EXPECT_EQ(address.GetHost(), c.host) << label;
        EXPECT_EQ(address.GetPort(), c.port) << label;
        EXPECT_EQ(address.GetIPv4HostOrder() != 0xFFFFFFFFu, c.dotted) << label;
        EXPECT_EQ(address.ToString(), c.string) << label;
        // The constructor must reach the same state as Parse, also for texts that Parse rejects.
        EXPECT_TRUE(CHostAddress(CStringW(c.text)) == address) << label;
    }
}

TEST(HostAddress, ValuesCopiesAndComparison)
{
    CHostAddress dotted(L"192.168.1.20", 5060);
    // 192, 168, 1 and 20 are C0, A8, 01 and 14 in hex, first number in the highest byte.
    EXPECT_EQ(dotted.GetIPv4HostOrder(), 0xC0A80114u);
    EXPECT_EQ(dotted.GetIPv4NetworkOrder(), htonl(0xC0A80114u));
    // Unlike parsing ":5060", constructing from an empty host drops the port.
    EXPECT_EQ(CHostAddress(L"", 5060).GetPort(), 0);
    EXPECT_TRUE(CHostAddress(L"", 5060).IsEmptyFirstString());

    CHostAddress set;
    set.SetIPv4(htonl(0x0A000001u));
    EXPECT_EQ(set.GetHost(), L"10.0.0.1");
    EXPECT_EQ(set.GetAddress(), L"10.0.0.1");
    // All ones reads the same in either byte order, so one marker serves both getters.
    EXPECT_EQ(CHostAddress(L"name", 1).GetIPv4NetworkOrder(), 0xFFFFFFFFu);

    // A resolved name keeps its dotted address through copies.
    CHostAddress named(L"localhost", 80);
    ASSERT_TRUE(named.Resolve());
    CStringW resolved = named.GetAddress();
    EXPECT_NE(resolved, L"localhost");
    CHostAddress copy(named);
    CHostAddress assigned;
    assigned = named;
    for (const CHostAddress* a : {&copy, &assigned}) {
        EXPECT_EQ(a->GetHost(), L"localhost");
        EXPECT_EQ(a->GetAddress(), resolved);
        // Once resolved, the printed form uses the dotted address instead of the name.
        EXPECT_EQ(a->ToString(), resolved + L":80");
        EXPECT_EQ(a->GetIPv4NetworkOrder(), named.GetIPv4NetworkOrder());
    }

    EXPECT_FALSE(CHostAddress().Resolve());

    // An address resolved elsewhere (e.g. through a chosen DNS server) keeps
    // its name; a text that is not dotted changes nothing.
    CHostAddress given(L"proxy.test", 5070);
    EXPECT_FALSE(given.SetResolvedAddress(L"proxy2.test"));
    EXPECT_EQ(given.GetAddress(), L"proxy.test");
    ASSERT_TRUE(given.SetResolvedAddress(L"127.0.0.9"));
    EXPECT_EQ(given.GetHost(), L"proxy.test");
    EXPECT_EQ(given.ToString(), L"127.0.0.9:5070");
    EXPECT_TRUE(CHostAddress(L"h", 1) != CHostAddress(L"h", 2));
    // Host names compare case-sensitively.
    EXPECT_TRUE(CHostAddress(L"h", 1) != CHostAddress(L"H", 1));
    // A single text argument is parsed, so "h:1" equals host h with port 1.
    EXPECT_FALSE(CHostAddress(L"h", 1) != CHostAddress(L"h:1"));

    CTransportAddress server(L"10.0.0.2", 5061, 2);
    // Set replaces host and port and must leave the transport alone.
    server.Set(L"proxy", 5060);
    EXPECT_EQ(server.ToString(), L"proxy:5060");
    EXPECT_EQ(server.GetTransport(), 2);
}
