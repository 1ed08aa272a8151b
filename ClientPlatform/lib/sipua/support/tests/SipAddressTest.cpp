#include "sipua/support/SipAddress.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZHSIP;

namespace {

std::string Formatted(CSipAddress& address, int32_t detail)
{
    CStr text("stale");
    const int32_t result = address.Format(text, detail);
    return std::to_string(result) + " " + text.GetText();
}

std::string ParameterText(CSipAddress& address)
{
    std::string text;
    CStr name;
    CStr value;
    for (int32_t i = 0; address.GetParameterAt(i, name, value) == 1; ++i)
        text += std::string(i > 0 ? ";" : "") + name.GetText() + "=" + value.GetText();
    return text;
}

} // namespace

TEST(ZhsipSipAddress, SetAddressAndFormat)
{
    struct Row {
        const char* uri;
        int32_t result;
        int32_t scheme;
        const char* user;
        const char* host;
        const char* parameters;
        int32_t transport;
        const char* bare; // detail 0
        const char* full; // detail 2
    };
    const Row rows[] = {
        // Parameter names keep their case, so "Transport=TCP" is no transport.
        {"sip:Alice@HOST;Transport=TCP", kSchemeSip, kSchemeSip, "Alice", "host", "Transport=TCP", kTransportNone,
         "1 sip:Alice@host", "1 sip:Alice@host;Transport=TCP"},
        {"sip:1000@host;lr?Replaces=x", kSchemeSip, kSchemeSip, "1000", "host", "lr=", kTransportNone,
         "1 sip:1000@host", "1 sip:1000@host;lr"},
        {"sip:1000@Host?User-to-User=ABC", kSchemeSip, kSchemeSip, "1000", "host?User-to-User=ABC", "", kTransportNone,
         "1 sip:1000@host?User-to-User=ABC", "1 sip:1000@host?User-to-User=ABC"},
        {"sips:bob@Example.com:5061;transport=tls", kSchemeSips, kSchemeSips, "bob", "example.com", "transport=tls",
         kTransportTls, "1 sips:bob@example.com", "1 sips:bob@example.com:5061;transport=tls"},
        {"Host.Example.COM", kSchemeSip, kSchemeSip, "", "host.example.com", "", kTransportNone,
         "1 sip:host.example.com", "1 sip:host.example.com"},
        {"tel:+123", kSchemeTel, kSchemeTel, "", "", "", kTransportNone, "1 tel:+123", "1 tel:+123"},
        // Blank: 1, and the address stays empty.
        {"  ", kSchemeSip, kSchemeNone, "", "", "", kTransportNone, "0 ", "0 "},
    };
    for (const Row& row : rows) {
        CSipAddress address;
        // Whatever was there before is replaced.
        address.SetAddress("sip:old@old:1;old=1");
        EXPECT_EQ(address.SetAddress(row.uri), row.result) << row.uri;
        EXPECT_EQ(address.GetScheme(), row.scheme) << row.uri;
        EXPECT_STREQ(address.GetUser().GetText(), row.user) << row.uri;
        EXPECT_STREQ(address.GetHost().GetText(), row.host) << row.uri;
        EXPECT_EQ(ParameterText(address), row.parameters) << row.uri;
        EXPECT_EQ(address.GetTransport(), row.transport) << row.uri;
        EXPECT_EQ(Formatted(address, 0), row.bare) << row.uri;
        EXPECT_EQ(Formatted(address, 2), row.full) << row.uri;
    }
}

TEST(ZhsipSipAddress, FormatDetailAndEmptyParts)
{
    CSipAddress address;
    EXPECT_EQ(Formatted(address, 2), "0 ");
    address.SetAddress("sip:alice@host");
    EXPECT_EQ(Formatted(address, 1), "1 sip:alice@host");
    address.SetPort(5070);
    EXPECT_EQ(Formatted(address, 0), "1 sip:alice@host");
    EXPECT_EQ(Formatted(address, 1), "1 sip:alice@host:5070");
    address.SetHost("");
    EXPECT_EQ(Formatted(address, 0), "1 sip:alice");
    address.SetUser(nullptr);
    EXPECT_EQ(Formatted(address, 2), "0 ");
}

TEST(ZhsipSipAddress, Parameters)
{
    CSipAddress address;
    address.SetAddress("sip:alice@host");
    EXPECT_EQ(address.SetParameter("LR", nullptr), 1);
    EXPECT_EQ(address.SetParameter("Maddr", "10.0.0.9"), 1);
    EXPECT_EQ(address.SetParameter("maddr", "10.0.0.10"), 0); // replaced
    EXPECT_EQ(address.SetParameter(" ", "x"), 0);
    EXPECT_EQ(Formatted(address, 2), "1 sip:alice@host;lr;maddr=10.0.0.10");
    EXPECT_EQ(address.GetParameterCount(), 2);

    CStr value;
    EXPECT_EQ(address.GetParameter("MADDR", value), 1);
    EXPECT_STREQ(value.GetText(), "10.0.0.10");
    EXPECT_EQ(address.GetMaddr(value), 1);
    EXPECT_STREQ(value.GetText(), "10.0.0.10");
    EXPECT_EQ(address.RemoveParameter("MAddr", value), 1);
    EXPECT_STREQ(value.GetText(), "10.0.0.10");
    EXPECT_EQ(address.RemoveParameter("maddr", value), 0);
    EXPECT_EQ(address.GetMaddr(value), 1);
    EXPECT_STREQ(value.GetText(), "host");
    // A blank maddr does not count.
    address.SetParameter("maddr", "");
    EXPECT_EQ(address.GetMaddr(value), 1);
    EXPECT_STREQ(value.GetText(), "host");
    address.SetHost(nullptr);
    EXPECT_EQ(address.GetMaddr(value), 0);

    CStr name("n");
    EXPECT_EQ(address.GetParameterAt(5, name, value), 0);
    EXPECT_TRUE(name.IsEmpty());

    // Header parameters are a list of their own, joined by "&".
    EXPECT_EQ(address.SetHeaderParameter("IsFocus", "1"), 1);
    EXPECT_EQ(address.SetHeaderParameter("isfocus", "0"), 0);
    EXPECT_EQ(address.SetHeaderParameter("x", nullptr), 1);
    CStr text;
    address.GetHeaderParameters().ToText(text);
    EXPECT_STREQ(text.GetText(), "isfocus=0&x");
    EXPECT_EQ(address.GetParameterCount(), 2);
}

TEST(ZhsipSipAddress, Transport)
{
    CSipAddress address;
    address.SetAddress("sip:alice@host");
    EXPECT_EQ(address.SetTransport(kTransportUdp), 1);
    EXPECT_EQ(Formatted(address, 2), "1 sip:alice@host;transport=udp");
    EXPECT_EQ(address.GetTransport(), kTransportUdp);
    EXPECT_EQ(address.SetTransport(kTransportTcp), 0); // replaced
    EXPECT_EQ(address.GetTransport(), kTransportTcp);
    EXPECT_EQ(address.SetTransport(kTransportTls), 0);
    EXPECT_EQ(address.GetTransport(), kTransportTls);
    EXPECT_EQ(address.SetTransport(kTransportNone), 1); // removed
    EXPECT_EQ(Formatted(address, 2), "1 sip:alice@host");
    EXPECT_EQ(address.SetTransport(kTransportNone), 0);
    address.SetParameter("transport", "sctp");
    EXPECT_EQ(address.GetTransport(), kTransportNone);
}

TEST(ZhsipSipAddress, SetUserAndUri)
{
    struct Row {
        const char* user;
        const char* uri;
        int32_t result;
        const char* full; // Format detail 2
    };
    const Row rows[] = {
        {"new", "sip:old@Host:5070;lr", kSchemeSip, "1 sip:new@host:5070"},
        {"new", "sips:Host", kSchemeSips, "1 sips:new@host"},
        {"", "sip:old@host", kSchemeSip, "1 sip:host"},
        // A blank URI keeps the host (lower-cased) and the scheme.
        {"new", "", kSchemeSip, "1 sip:new@host"},
        {"", "", 0, "0 "},
        {"new", "tel:+1", kSchemeTel, "1 tel:+1"},
    };
    for (const Row& row : rows) {
        CSipAddress address;
        address.SetAddress("sip:me@HOST:5080;transport=tcp");
        address.SetHost("HOST");
        EXPECT_EQ(address.SetUserAndUri(row.user, row.uri), row.result) << row.user << " " << row.uri;
        EXPECT_EQ(Formatted(address, 2), row.full) << row.user << " " << row.uri;
    }
}

TEST(ZhsipSipAddress, UriHeadersLastInFirstOut)
{
    CSipAddress address;
    address.AddUriHeader("Replaces=abc");
    address.AddUriHeader("");
    address.AddUriHeader("Subject=hi");
    EXPECT_EQ(address.GetUriHeaderCount(), 2);
    CStr header;
    EXPECT_TRUE(address.PopUriHeader(header));
    EXPECT_STREQ(header.GetText(), "Subject=hi");
    EXPECT_TRUE(address.PopUriHeader(header));
    EXPECT_STREQ(header.GetText(), "Replaces=abc");
    EXPECT_FALSE(address.PopUriHeader(header));
    EXPECT_TRUE(header.IsEmpty());
}
