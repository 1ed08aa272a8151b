// The address rules of the call operations, as tables.
#include "adaptor/signal/zhsip/CallAddress.h"

#include <gtest/gtest.h>

namespace {

using Utils::CStringW;

// One table row: the address handed to the function under test and the exact text expected back.
struct SAddressRow {
    const wchar_t* address;
    const wchar_t* expected;
};

TEST(CallAddress, PrefixIsPutInFrontUnlessAlreadyThere)
{
    const SAddressRow rows[] = {
        {L"1234", L"sip:1234"},
        {L"alice@example.com", L"sip:alice@example.com"},
        {L"sip:alice@example.com", L"sip:alice@example.com"},
        {L"SIP:Alice@example.com", L"SIP:Alice@example.com"},
        // A scheme of its own is kept, never prefixed with another one.
        {L"tel:+4930123", L"tel:+4930123"},
        {L"sips:alice@example.com", L"sips:alice@example.com"},
        {L"TeL:+4930123", L"TeL:+4930123"},
        // Shorter than a scheme, or a scheme's letters without its colon.
        {L"si", L"sip:si"},
        {L"sip", L"sip:sip"},
        {L"", L"sip:"},
    };
    for (const SAddressRow& row : rows)
        EXPECT_EQ(CallAddress::WithAnyScheme(row.address, L"sip:"), CStringW(row.expected)) << row.address;
}

// The second argument is a default for addresses without a known scheme, not a demand: "sip:" is
// not raised to "sips:". "http:" is not among the known schemes, so the whole text is treated as a
// bare address and prefixed.
TEST(CallAddress, AnySchemeOfOursIsKept)
{
    const SAddressRow rows[] = {
        {L"sip:alice@example.com", L"sip:alice@example.com"},
        {L"SIPS:alice@example.com", L"SIPS:alice@example.com"},
        {L"tel:+4930123", L"tel:+4930123"},
        {L"alice@example.com", L"sips:alice@example.com"},
        {L"http://example.com", L"sips:http://example.com"},
    };
    for (const SAddressRow& row : rows)
        EXPECT_EQ(CallAddress::WithAnyScheme(row.address, L"sips:"), CStringW(row.expected)) << row.address;
}

// The "@" alone decides. "sip:alice@" has one with nothing behind it and is still left as it is.
// The host argument carries its own port.
TEST(CallAddress, HostIsAppendedOnlyWithoutOne)
{
    const SAddressRow rows[] = {
        {L"sip:1234", L"sip:1234@10.0.0.1:5060"},
        {L"sip:alice@example.com", L"sip:alice@example.com"},
        {L"sip:alice@", L"sip:alice@"},
    };
    for (const SAddressRow& row : rows)
        EXPECT_EQ(CallAddress::WithHost(row.address, L"10.0.0.1:5060"), CStringW(row.expected)) << row.address;
}

// A port of 0 means that the address named none. Parameters after ";" and enclosing angle brackets
// do not reach the host, and a port that is not a number fails the whole address instead of
// falling back to 0.
TEST(CallAddress, FarEndHostAndPort)
{
    struct SFarEndRow {
        const wchar_t* address;
        bool found;
        const wchar_t* host;
        int32_t port;
    } const rows[] = {
        {L"sip:bob@10.0.0.7:5070", true, L"10.0.0.7", 5070},
        {L"sip:bob@10.0.0.7", true, L"10.0.0.7", 0},
        {L"sip:bob@peer.example.com;transport=tcp", true, L"peer.example.com", 0},
        {L"sips:10.0.0.7:5071;transport=tls", true, L"10.0.0.7", 5071},
        {L"<sip:bob@10.0.0.7:5072>", true, L"10.0.0.7", 5072},
        {L"sip:bob@", false, L"", 0},
        {L"sip:bob@10.0.0.7:port", false, L"", 0},
        {L"", false, L"", 0},
    };
    for (const SFarEndRow& row : rows) {
        CStringW host;
        // Starting at -1 shows that an expected 0 was really written by FarEnd.
        int32_t port = -1;
        EXPECT_EQ(CallAddress::FarEnd(row.address, host, port), row.found) << row.address;
        // Host and port are compared on success alone, so the test promises nothing about their
        // contents after a failure.
        if (row.found) {
            EXPECT_EQ(host, CStringW(row.host)) << row.address;
            EXPECT_EQ(port, row.port) << row.address;
        }
    }
}

TEST(CallAddress, AgentPasswordIsCutFromTheLoggedForm)
{
    // The cut runs from the password parameter to the end of the address, so the harmless "x=1"
    // behind it goes too, while the semicolon in front stays.
    EXPECT_EQ(CallAddress::Loggable(L"sip:login@srv;qelto-zq-agent-password=s3cret;x=1"), CStringW(L"sip:login@srv;"));
    EXPECT_EQ(CallAddress::Loggable(L"sip:login@srv;x=1"), CStringW(L"sip:login@srv;x=1"));
}

} // namespace
