/*
 * Parses values of the headers that carry an address or refer to a dialog, and checks the result,
 * the text written back and some members. OneHeader does the work for each value: it takes a
 * header type and text, and then offers the parse result, the header itself and its written form.
 * One table holds values that must be accepted with their expected text, a second holds values
 * that must be rejected, and the last test reads members through the typed getters.
 */
#include "HeaderTestKit.h"
#include "sip/msg/DialogHeaders.h"
#include "sip/msg/IdentityHeaders.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

// The expected text is a normal form, not an echo. A bare address gains angle brackets, a display
// name gains quotes, and a comma-separated list becomes one header line for each item. Diversion
// parameters follow a fixed order whatever order they came in: `counters=2` is read as the counter
// and written as `counter=2`, while `counter=0` is not written.
TEST(IdentityHeadersTest, RoundTrips) {
    LogCapture log;
    const struct {
        Header::Type type;
        const char* in;
        const char* out;
    } cases[] = {
        {Header::P_ASSERTED_IDENTITY, "\"A\" <sip:a@h>, <tel:+123>",
         "P-Asserted-Identity: \"A\" <sip:a@h>\r\nP-Asserted-Identity: <tel:+123>\r\n"},
        {Header::P_PREFERRED_IDENTITY, "<sip:p@h>", "P-Preferred-Identity: <sip:p@h>\r\n"},
        // Parameters are read past (the message goes on) but not written.
        {Header::P_ASSERTED_IDENTITY, "sip:+123@h;user=phone, <sip:b@h>;x=1",
         "P-Asserted-Identity: <sip:+123@h>\r\nP-Asserted-Identity: <sip:b@h>\r\n"},
        {Header::P_CALLED_PARTY_ID, "<sip:c@h>;x=1", "P-Called-Party-ID: <sip:c@h>;x=1\r\n"},
        {Header::REFER_TO, "<sip:t@h?Replaces=abc%3Bto-tag%3D1>;method=INVITE",
         "Refer-To: <sip:t@h?Replaces=abc%3Bto-tag%3D1>;method=INVITE\r\n"},
        {Header::REPLY_TO, "Bob <sip:b@h>", "Reply-To: \"Bob\" <sip:b@h>\r\n"},
        {Header::REFERRED_BY, "<sip:r@h>;cid=abc;x", "Referred-By: <sip:r@h>;cid=\"abc\";x\r\n"},
        {Header::DIVERSION, "<sip:d@h>;limit=5;counters=2;reason=user-busy;privacy=off;x=y, <sip:e@h>;counter=0",
         "Diversion: <sip:d@h>;reason=user-busy;counter=2;limit=5;privacy=off;x=y\r\nDiversion: <sip:e@h>\r\n"},
        {Header::REPLACES, "abc@h;to-tag=1;from-tag=2;early-only=yes",
         "Replaces: abc@h;to-tag=1;from-tag=2;early-only\r\n"},
        {Header::JOIN, "abc@h", "Join: abc@h\r\n"},
        {Header::JOIN, "abc@h;from-tag=2;x=1", "Join: abc@h;from-tag=2;x=1\r\n"},
    };
    for (const auto& c : cases) {
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, 1) << c.in;
        EXPECT_EQ(one.out(), c.out) << c.in;
    }
    const struct {
        Header::Type type;
        const char* in;
    } failures[] = {
        {Header::REFER_TO, "\"x\" <sip:t@h"},
        {Header::DIVERSION, "<sip:d@h>, <sip:e@h"},
        {Header::REPLACES, ";to-tag=1"},
        {Header::JOIN, ""},
    };
    // One bad item fails the whole value: the second Diversion address lacks its closing bracket,
    // so the result is 0 although the first is well formed. Replaces and Join both need a call id,
    // even when parameters follow.
    for (const auto& c : failures) {
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, 0) << c.in;
    }
}

TEST(IdentityHeadersTest, Members) {
    LogCapture log;
    OneHeader diversion(Header::DIVERSION, "<sip:d@h>;counters=2;screen=no");
    EXPECT_EQ(diversion.as<DiversionHeader>().getCounter(), 2u);
    EXPECT_STREQ(diversion.as<DiversionHeader>().getScreen(), "no");

    // A flag sent with a value counts as set, so `early-only=1` reads as 1. A tag that was not
    // sent reads as null rather than as empty text.
    OneHeader replaces(Header::REPLACES, "abc@h;to-tag=1;early-only=1");
    EXPECT_EQ(replaces.as<ReplacesHeader>().getEarlyOnly(), 1);
    EXPECT_STREQ(replaces.as<ReplacesHeader>().getToTag(), "1");
    EXPECT_TRUE(replaces.as<ReplacesHeader>().getFromTag().isNull());

    OneHeader join(Header::JOIN, "abc@h");
    EXPECT_TRUE(join.as<JoinHeader>().getToTag().isNull());
    EXPECT_STREQ(join.as<JoinHeader>().getCallId(), "abc@h");
}

}  // namespace
}}}  // namespace com::qelto::sip
