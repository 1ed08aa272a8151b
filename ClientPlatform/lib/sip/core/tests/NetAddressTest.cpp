/*
 * Checks host and port addresses: parsing, writing, who holds the host text, and the round trip
 * through the byte form. An address given a store copies its host into that arena, while one
 * without a store only refers to the caller's text, which must then outlive it. The fixture gives
 * each test a new arena and frees it afterwards, when the addresses of the test are already gone.
 */
#include "sip/core/Builder.h"
#include "sip/core/IPAddress.h"
#include "sip/core/NetAddress.h"
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

std::string built(const NetAddress& address) {
    Builder builder;
    address.Build(builder);
    return std::string(builder.ToString());
}

std::string host(const NetAddress& address) {
    // The null check comes first because a std::string may not be built from a null pointer, and
    // the length is passed because the text may lack a terminator.
    return address.getHost() == nullptr ? std::string() : std::string(address.getHost(), static_cast<size_t>(address.getHostLength()));
}

class NetAddressTest : public ::testing::Test {
protected:
    void SetUp() override { store = RStoreBase::Create(512); }
    void TearDown() override { store->Free(); }
    RStoreBase* store = nullptr;
};

TEST_F(NetAddressTest, ParseTable) {
    LogCapture log;
    // A port above 65535 fails the whole address, so "h:70000" leaves no host either. Bare IPv6 is
    // read when the flag is set, and it gains brackets when written. A missing closing bracket is
    // logged but accepted.
    const struct {
        const char* text;
        bool bareIPv6;
        int result;
        const char* host;
        NetAddress::Type type;
        uint16_t port;
        const char* written;
    } cases[] = {
        {"[::1]:5061", false, 1, "::1", NetAddress::IPV6, 5061, "[::1]:5061"},
        {"a-b.example;x", false, 1, "a-b.example", NetAddress::NAME, 0, "a-b.example"},
        {"10.1.2.3:5060", false, 1, "10.1.2.3", NetAddress::IPV4, 5060, "10.1.2.3:5060"},
        {"-abc", false, 0, "", NetAddress::NONE, 0, ""},
        {"fe80::1\r\nx", true, 1, "fe80::1", NetAddress::IPV6, 0, "[fe80::1]"},
        {"h:70000", false, 0, "", NetAddress::NONE, 0, ""},
        {"[::1", false, 1, "::1", NetAddress::IPV6, 0, "[::1]"},
    };
    for (const auto& c : cases) {
        NetAddress address(store);
        Parser parser(c.text);
        EXPECT_EQ(address.Parse(parser, c.bareIPv6), c.result) << c.text;
        EXPECT_EQ(host(address), c.host) << c.text;
        EXPECT_EQ(address.getHostType(), c.type) << c.text;
        EXPECT_EQ(address.getPort(), c.port) << c.text;
        EXPECT_EQ(built(address), c.written) << c.text;
        if (c.result == 1) {
            // The host must lie in the arena and not in the parser's text.
            EXPECT_TRUE(store->isInBuffer(address.getHost())) << c.text;
        }
    }
    EXPECT_TRUE(log.hasMissing("Closing ']' on Host IPv6 reference address"));
}

TEST_F(NetAddressTest, StorageRuleAndCopies) {
    LogCapture log;
    NetAddress referenced;
    // The run is 11 characters long and is followed by XYZ, not by a terminator.
    referenced.setHost(SubStr("example.comXYZ", 11));
    EXPECT_EQ(built(referenced), "example.com");  // never read past the run
    EXPECT_EQ(log.missingCount(), 0u);

    NetAddress owned(store);
    EXPECT_EQ(owned.Copy(referenced), 1);
    EXPECT_TRUE(store->isInBuffer(owned.getHost()));
    // The copy in the arena is terminated, so it can be compared as a C string, unlike the text it
    // came from.
    EXPECT_STREQ(owned.getHost(), "example.com");

    NetAddress target("10.0.0.1", 5060, Transport(Transport::UDP), NetAddress::IPV4, store);
    IPv4 v4;
    EXPECT_EQ(target.getIPv4(v4), 1);
    EXPECT_EQ(v4.getValue(), 0x0A000001u);
    NetAddress copy(target);
    // Equal pointers show that copying within one arena shares the text instead of duplicating it.
    EXPECT_EQ(copy.getHost(), target.getHost());  // already in the shared arena
    EXPECT_EQ(copy.getTransport(), Transport::UDP);

    IPv6 v6;
    v6.Parse("::1");
    NetAddress fromValue(store);
    fromValue.setHost(v6);
    fromValue.setPort(5061);
    // A host set from a value is written in full form, and its IPv6 type adds the brackets.
    EXPECT_EQ(built(fromValue), "[0:0:0:0:0:0:0:1]:5061");

    // Eight bytes leave room for seven characters and the terminator.
    char small[8];
    EXPECT_EQ(std::string(fromValue.toString(small, sizeof(small))), "[0:0:0:");  // cut, never a hole

    // Byte form: the host follows the address to another place.
    NetAddress* inArena = new (store->AllocateAligned(sizeof(NetAddress), true)) NetAddress(target);
    // User data is an address that means nothing after a move, so the round trip drops it, while
    // the store is there again.
    int marker = 0;
    inArena->setUserData(&marker);
    inArena->ToWire();
    inArena->FromWire();
    EXPECT_STREQ(inArena->getHost(), "10.0.0.1");
    EXPECT_EQ(inArena->getStore(), store);
    EXPECT_EQ(inArena->getUserData(), nullptr);
}

} // namespace
}}} // namespace com::qelto::sip
