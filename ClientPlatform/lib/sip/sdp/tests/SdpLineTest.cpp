/*
 * Parses single SDP lines into their field objects, writes them back and compares the result, the
 * values and the logged errors. roundTrip() does both steps on one field and builds even after a
 * failed parse, so a test can see what a rejected line leaves. Other tests cover fields that
 * receive their store late, lookups of unknown names, and copies into a second store. Store
 * membership is checked through isInBuffer(), because a field's texts must live as long as the
 * store and not as long as the parsed input.
 */
#include "SdpTestSupport.h"
#include "sip/sdp/SdpLine.h"

#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

using SdpLineTest = SdpStoreTest;

// Parses `value` (the text after "x=") into the field and writes it back.
template <class F>
std::pair<int, std::string> roundTrip(F& field, const std::string& value) {
    // The value is often a temporary made from a literal and is gone after the caller's statement.
    // Getters called later therefore rely on the field having copied its texts.
    Parser parser(value.data(), static_cast<int32_t>(value.size()));
    const int parsed = field.Parse(parser);
    return {parsed, builtText([&](Builder& b) { field.Build(b); })};
}

TEST_F(SdpLineTest, OriginForms) {
    struct Case {
        const char* value;
        int parsed;
        const char* built;  // null: not checked
        const char* log;    // expected error text, null for none
    };
    // "in ip4" is accepted in lower case and written back in upper case. A host name in place of
    // the address fails the parse without logging an error, unlike a wrong net type, a wrong
    // address type or text after the address.
    const std::vector<Case> cases = {
        {"- 12 34 IN IP4 10.47.16.5", 1, "o=- 12 34 IN IP4 10.47.16.5\r\n", nullptr},
        {"alice 1 2 in ip4 10.0.0.1", 1, "o=alice 1 2 IN IP4 10.0.0.1\r\n", nullptr},
        {"bob 7 8 IN IP6 2001:db8::1", 1, "o=bob 7 8 IN IP6 2001:db8::1\r\n", nullptr},
        {"- 12 34 IN IP4 host.example.com", 0, nullptr, nullptr},
        {"- 1 2 XX IP4 10.0.0.1", 0, nullptr, "Expected net-type of 'IN'"},
        {"- 1 2 IN IP5 10.0.0.1", 0, nullptr, "Expected address-type of 'IP' 4 or 6"},
        {"- 1 2 IN IP4 10.0.0.1 extra", 0, nullptr, "Unknown characters after address, expected EOL."},
    };
    for (const Case& c : cases) {
        SdpLog log;
        OriginField origin(store);
        const auto result = roundTrip(origin, c.value);
        EXPECT_EQ(result.first, c.parsed) << c.value;
        if (c.built != nullptr) {
            EXPECT_EQ(result.second, c.built) << c.value;
        }
        // Without an expected text this asks that has("") be false, and the count below then
        // demands that no error was logged at all.
        EXPECT_EQ(log.has(c.log == nullptr ? "" : c.log), c.log != nullptr) << c.value;
        if (c.log == nullptr) {
            EXPECT_EQ(log.errorCount(), 0u) << c.value;
        }
    }
    // The host name fails at the last element, and what was read before it stays in the field:
    // user name, both numbers and the address type, which is 1 for IP4.
    OriginField origin(store);
    roundTrip(origin, "- 12 34 IN IP4 host.example.com");
    EXPECT_EQ(str(origin.getUsername()), "-");
    EXPECT_EQ(origin.getSessionId(), 12);
    EXPECT_EQ(origin.getSessionVersion(), 34);
    EXPECT_EQ(origin.getAddressType(), 1);
}

TEST_F(SdpLineTest, ConnectionForms) {
    struct Case {
        const char* value;
        int parsed;
        const char* built;
        int ttl;
        int count;
    };
    // The address may be followed by a TTL and a count: "/127/3" gives 127 and 3. Without them the
    // TTL is 0 and the count is 1. A host name is accepted here, though an origin line refuses it.
    // "in" must be upper case, again unlike the origin line, and the rejected field has count 0
    // and writes nothing.
    const std::vector<Case> cases = {
        {"IN IP4 224.2.36.42/127/3", 1, "c=IN IP4 224.2.36.42/127/3\r\n", 127, 3},
        {"IN IP4 192.0.2.1", 1, "c=IN IP4 192.0.2.1\r\n", 0, 1},
        {"IN IP4 224.2.1.1/127", 1, "c=IN IP4 224.2.1.1/127\r\n", 127, 1},
        {"IN IP6 2001:db8::5", 1, "c=IN IP6 2001:db8::5\r\n", 0, 1},
        {"IN IP4 media.example.com", 1, "c=IN IP4 media.example.com\r\n", 0, 1},
        {"in IP4 192.0.2.1", 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SdpLog log;
        ConnectionField connection(store);
        const auto result = roundTrip(connection, c.value);
        EXPECT_EQ(result.first, c.parsed) << c.value;
        EXPECT_EQ(result.second, c.built) << c.value;
        EXPECT_EQ(connection.getTTL(), c.ttl) << c.value;
        EXPECT_EQ(connection.getAddressCount(), c.count) << c.value;
        // The message must appear exactly when the parse failed, so successful cases also prove
        // its absence.
        EXPECT_EQ(log.has("Connection field must start with 'IN'"), c.parsed == 0) << c.value;
    }
}

TEST_F(SdpLineTest, AConnectionGivenItsStoreLaterKeepsItsTextsThereAsAc) {
    // As a zero-filled field starts: no store, no letter.
    ConnectionField connection;
    connection.Init(nullptr, 0);
    // Giving the store must also supply the field letter, since Init was passed 0 for it; without
    // the letter the line could not start with "c=".
    connection.setStore(store);
    EXPECT_EQ(connection.getStore(), store);
    EXPECT_EQ(connection.getFieldType(), 'c');
    // The address takes the same store: its text is copied into it.
    connection.setAddress("192.0.2.7");
    EXPECT_TRUE(store->isInBuffer(connection.getAddress().getText()));
    // The length counts the 19 characters of the text without its terminating null.
    Parser parser("IN IP4 192.0.2.9/64", 19);
    ASSERT_EQ(connection.Parse(parser), 1);
    // Parsing replaces the address set before, and the new text must again be copied into the
    // store rather than point into the literal.
    EXPECT_TRUE(store->isInBuffer(connection.getAddress().getText()));
    EXPECT_EQ(builtText([&](Builder& b) { connection.Build(b); }), "c=IN IP4 192.0.2.9/64\r\n");
}

TEST_F(SdpLineTest, BandwidthTypesAreMatchedExactly) {
    struct Case {
        const char* value;
        Bandwidth::Type type;
        const char* name;
        int bandwidth;
    };
    // "as" does not match AS and is treated like any unknown type: the type becomes OTHER and the
    // name is kept as received, so the line can still be written unchanged.
    const std::vector<Case> cases = {
        {"AS:64", Bandwidth::AS, "AS", 64},
        {"TIAS:64000", Bandwidth::TIAS, "TIAS", 64000},
        {"X-YZ:128", Bandwidth::OTHER, "X-YZ", 128},
        {"as:64", Bandwidth::OTHER, "as", 64},
    };
    for (const Case& c : cases) {
        BandwidthField bandwidth(store);
        const auto result = roundTrip(bandwidth, c.value);
        EXPECT_EQ(result.first, 1);
        EXPECT_EQ(bandwidth.getBandwidthType(), c.type) << c.value;
        EXPECT_EQ(str(bandwidth.getBWType()), c.name);
        EXPECT_EQ(bandwidth.getBandwidth(), c.bandwidth);
        // No case is normalized, so the expected line can be put together from the input itself.
        EXPECT_EQ(result.second, std::string("b=") + c.value + "\r\n");
    }
}

TEST_F(SdpLineTest, KeyLines) {
    struct Case {
        const char* value;
        int parsed;
        const char* built;
        const char* log;
    };
    // Runs of blanks shrink to one, so "secret  key" comes back with a single space.
    const std::vector<Case> cases = {
        {"clear:secret  key", 1, "k=clear:secret key\r\n", nullptr},
        // A method without key data, as RFC 4566 writes it, with or
        // without the colon; a failed line leaves the field unset.
        {"prompt", 1, "k=prompt\r\n", nullptr},
        {"prompt:", 1, "k=prompt\r\n", nullptr},
        {"prompt abc", 0, "", "Missing ':' after the method"},
        {":abc", 0, "", "Expected Method to start key field."},
        {"bogus:abc", 1, "", nullptr},  // unknown method: kept as none, not written
    };
    for (const Case& c : cases) {
        SdpLog log;
        KeyField key(store);
        const auto result = roundTrip(key, c.value);
        EXPECT_EQ(result.first, c.parsed) << c.value;
        EXPECT_EQ(result.second, c.built) << c.value;
        if (c.log != nullptr) {
            EXPECT_TRUE(log.has(c.log)) << c.value;
        }
        // Key data must not reach the log, whatever the outcome of the parse.
        EXPECT_FALSE(log.mentions("secret")) << c.value;
    }
}

TEST_F(SdpLineTest, ContactAndTextLines) {
    EMailField mail(store);
    // The form "Name <address>" is accepted but written in the other form, "address (Name)".
    EXPECT_EQ(roundTrip(mail, "Jane Doe <jane@example.com>").second, "e=jane@example.com (Jane Doe)\r\n");
    EXPECT_EQ(str(mail.getName()), "Jane Doe");
    EMailField plain(store);
    EXPECT_EQ(roundTrip(plain, "j@example.com (Jane)").second, "e=j@example.com (Jane)\r\n");

    PhoneField phone(store);
    EXPECT_EQ(roundTrip(phone, "+1 617 555 6011 (Desk)").second, "p=+1 617 555 6011 (Desk)\r\n");
    PhoneField named(store);
    EXPECT_EQ(roundTrip(named, "Desk <+1-617-555>").second, "p=+1-617-555 (Desk )\r\n");
    SdpLog log;
    PhoneField trailing(store);
    // Letters after the number fail the line instead of being dropped.
    EXPECT_EQ(roundTrip(trailing, "+1 617 x").first, 0);
    EXPECT_TRUE(log.has("Found unknown characters"));

    SessionNameField name(store);
    // An empty session name fails the parse but still writes "s=", because SDP requires that line
    // in a session description. The information line is optional, so an empty one is left out.
    EXPECT_EQ(roundTrip(name, ""), std::make_pair(0, std::string("s=\r\n")));
    InformationField info(store);
    EXPECT_EQ(roundTrip(info, "").second, "");
    // The line end is not part of the text, and the double blank becomes one.
    EXPECT_EQ(roundTrip(info, "A  talk\r\n"), std::make_pair(1, std::string("i=A talk\r\n")));
    URIField uri(store);
    EXPECT_EQ(roundTrip(uri, "http://example.com/x").second, "u=http://example.com/x\r\n");
}

TEST(SdpTokensTest, UnknownNames) {
    Direction direction;
    // An unknown direction falls back to SENDRECV, the SDP default, while an unknown bandwidth
    // name turns the earlier AS into OTHER.
    direction = "bogus";
    EXPECT_EQ(direction, Direction::SENDRECV);
    direction = "inactive";
    EXPECT_EQ(direction, Direction::INACTIVE);
    Bandwidth bandwidth(Bandwidth::AS);
    bandwidth = "bogus";
    EXPECT_EQ(bandwidth, Bandwidth::OTHER);
    Silence silence("annexb=no");
    EXPECT_EQ(silence, Silence::ANNEXB_NO);
    EXPECT_STREQ(BitRate(BitRate::R32000).getName(), "32000");
}

TEST_F(SdpLineTest, CopiesLiveInTheTargetStore) {
    RStoreBase* other = RStoreBase::Create(256);
    BandwidthField bandwidth(store);
    roundTrip(bandwidth, "X-YZ:128");
    // For a bandwidth field the copy is a new object returned by pointer, and the source keeps its
    // own texts.
    BandwidthField* copy = bandwidth.CopyTo(other);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(other->isInBuffer(copy->getBWType().getText()));
    OriginField origin(store);
    roundTrip(origin, "u 1 2 IN IP4 10.1.1.1");
    // For an origin field CopyTo returns a result code and works in place: the texts of origin
    // itself move to the other store, as the next two checks show.
    ASSERT_EQ(origin.CopyTo(other), 1);
    EXPECT_TRUE(other->isInBuffer(origin.getUsername().getText()));
    EXPECT_TRUE(other->isInBuffer(origin.getAddress().getText()));
    // Without a target store there is no copy and the result is null.
    EXPECT_EQ(bandwidth.CopyTo(nullptr), nullptr);
    // Freed last, because both the bandwidth copy and the texts of origin now lie in this store
    // and may not be read afterwards.
    other->Free();
}

}  // namespace
}}} // namespace com::qelto::sip
