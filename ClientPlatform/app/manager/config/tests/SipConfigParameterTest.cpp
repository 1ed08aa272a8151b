#include "manager/config/ConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"

#include <gtest/gtest.h>

#include <string>

using namespace Config;

namespace {

TEST(SipConfigParameter, SetFromText)
{
    struct Case {
        const wchar_t* text;
        bool read;
        const wchar_t* address;
        int32_t port;
        bool portGiven;
        int32_t transport;
        bool transportGiven;
    };
    const Case cases[] = {
        {L"10.0.0.5:5070;transport=TCP", true, L"10.0.0.5", 5070, true, SIP_TRANSPORT_TCP, true},
        {L"10.0.0.5", true, L"10.0.0.5", 5061, false, SIP_TRANSPORT_TLS, false},
        {L"10.0.0.5;transport=udp", true, L"10.0.0.5", 5060, false, SIP_TRANSPORT_UDP, true},
        {L"10.0.0.5:0", false, L"10.0.0.5", 5061, false, SIP_TRANSPORT_TLS, false},
        {L"10.0.0.5;transport=sctp", false, L"10.0.0.5", 5061, false, SIP_TRANSPORT_TLS, false},
        {L" sip.example : 0x13c4 ;Transport= Auto ", true, L"sip.example", 5060, true, SIP_TRANSPORT_AUTO, true},
        {L"host:-5", false, L"host", 5061, false, SIP_TRANSPORT_TLS, false},
        {L"host:port", false, L"host", 5061, false, SIP_TRANSPORT_TLS, false},
        {L"host:70000;transport=tcp", false, L"host", 5060, false, SIP_TRANSPORT_TCP, true},
        {L"host:65535", true, L"host", 65535, true, SIP_TRANSPORT_TLS, false},
        {L"", true, L"", 5061, false, SIP_TRANSPORT_TLS, false},
    };
    for (const Case& c : cases) {
        const std::wstring text(c.text);
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        CSipConfigParameter server;
        server.SetPort(1234);  // SetFromText starts afresh
        server.SetTransport(SIP_TRANSPORT_UDP);
        EXPECT_EQ(server.SetFromText(c.text), c.read);
        EXPECT_EQ(server.GetAddress(), c.address);
        EXPECT_EQ(server.GetPort(), c.port);
        EXPECT_EQ(server.IsPortGiven(), c.portGiven);
        EXPECT_EQ(server.GetTransport(), c.transport);
        EXPECT_EQ(server.IsTransportGiven(), c.transportGiven);
        EXPECT_EQ(CSipConfigParameter(c.text).GetAddress(), c.address);
    }
}

TEST(SipConfigParameter, SettersAndDefaults)
{
    CSipConfigParameter server;
    EXPECT_EQ(server.GetAddress(), L"");
    EXPECT_EQ(server.GetTransport(), SIP_TRANSPORT_TLS);
    EXPECT_EQ(server.GetPort(), 5061);
    EXPECT_EQ(server.GetDataSource(), eDEFAULT);
    EXPECT_FALSE(server.IsPortGiven() || server.IsTransportGiven());

    // SetTransport refuses "auto" although SetFromText reads it.
    EXPECT_FALSE(server.SetTransport(SIP_TRANSPORT_AUTO));
    EXPECT_FALSE(server.SetTransport(-1));
    EXPECT_FALSE(server.IsTransportGiven());
    EXPECT_TRUE(server.SetTransport(SIP_TRANSPORT_UDP));
    EXPECT_EQ(server.GetPort(), 5060);
    EXPECT_TRUE(server.SetTransport(SIP_TRANSPORT_TLS));
    EXPECT_EQ(server.GetPort(), 5061);
    EXPECT_FALSE(server.IsPortGiven());

    EXPECT_FALSE(server.SetPort(-1));
    EXPECT_FALSE(server.SetPort(65536));
    EXPECT_TRUE(server.SetPort(0));
    EXPECT_TRUE(server.IsPortGiven());
    EXPECT_TRUE(server.SetTransport(SIP_TRANSPORT_TCP));
    EXPECT_EQ(server.GetPort(), 0);  // a given port stays

    EXPECT_TRUE(server.SetAddress(L" as is "));
    EXPECT_EQ(server.GetAddress(), L" as is ");
    server.SetDataSource(eQPR);
    EXPECT_EQ(server.GetDataSource(), eQPR);

    // Equality looks at the address only.
    EXPECT_TRUE(CSipConfigParameter(L"a:1;transport=udp") == CSipConfigParameter(L"a"));
    EXPECT_FALSE(CSipConfigParameter(L"a") == CSipConfigParameter(L"A"));
}

TEST(SipConfigParameter, TextsAndLists)
{
    EXPECT_EQ(SipTransportToText(0), L"udp");
    EXPECT_EQ(SipTransportToText(1), L"tcp");
    EXPECT_EQ(SipTransportToText(2), L"tls");
    EXPECT_EQ(SipTransportToText(3), L"auto");
    EXPECT_EQ(SipTransportToText(4), L"");
    EXPECT_EQ(SipTransportToText(-1), L"");

    Utils::CArray<CSipConfigParameter> servers;
    for (const wchar_t* text : {L"10.0.0.1:5070;transport=tcp", L"10.0.0.2", L"10.0.0.1;transport=udp",
                                L"host;transport=auto", L"10.0.0.2:5062", L"Host"})
        servers.Add(CSipConfigParameter(text));
    EXPECT_EQ(SipConfigParametersToText(servers),
              L"10.0.0.1:5070;transport=tcp,10.0.0.2,10.0.0.1;transport=udp,host;transport=auto,10.0.0.2:5062,Host");

    CConfigurationManager::RemoveDuplicateSipServers(servers);
    EXPECT_EQ(SipConfigParametersToText(servers), L"10.0.0.1:5070;transport=tcp,10.0.0.2,host;transport=auto,Host");

    Utils::CArray<CSipConfigParameter> empty;
    CConfigurationManager::RemoveDuplicateSipServers(empty);
    EXPECT_EQ(SipConfigParametersToText(empty), L"");
}

} // namespace
