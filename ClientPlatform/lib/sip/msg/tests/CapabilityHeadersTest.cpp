/*
 * Checks the headers that list methods, events, option tags, media types, encodings and languages.
 * A table drives OneHeader through parsing and writing, with the expected result kept for each row
 * because some values must fail. The second test sets an Allow header by hand and reads members
 * that show how wildcards, missing quality values and unknown tags are held.
 */
#include "HeaderTestKit.h"
#include "sip/msg/ContentHeaders.h"
#include "sip/msg/ListHeaders.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace com { namespace qelto { namespace sip {
namespace {

// Result 1 does not promise any output. Unknown methods and events are dropped, and Supported
// writes `foo` only beside a known tag, so `foo` alone parses and writes nothing, whereas
// Unsupported does write it. In Accept, `q=0.5` becomes `q=0.500` and `q=0` is not written;
// Accept-Language keeps `q=1` as it came but drops `q=1.5`.
TEST(CapabilityHeadersTest, RoundTrips) {
    LogCapture log;
    const struct {
        Header::Type type;
        const char* in;
        int result;
        const char* out;
    } cases[] = {
        {Header::ALLOW, "bye, invite,ACK,FOO,notify", 1, "Allow: INVITE,ACK,BYE,NOTIFY\r\n"},
        {Header::ALLOW_EVENTS, "presence, dialog,nonsense", 1, "Allow-Events: dialog,presence\r\n"},
        {Header::ALLOW_EVENTS, "nonsense", 1, ""},
        {Header::SUPPORTED, "timer, 100rel,foo", 1, "Supported: 100rel,timer,foo\r\n"},
        {Header::SUPPORTED, "foo", 1, ""},
        {Header::REQUIRE, "TIMER", 1, "Require: timer\r\n"},
        {Header::UNSUPPORTED, "foo", 1, "Unsupported: foo\r\n"},
        {Header::PROXY_REQUIRE, "  sec-agree ,  X ", 1, "Proxy-Require: sec-agree , X\r\n"},
        {Header::PROXY_REQUIRE, "", 0, nullptr},
        {Header::ACCEPT, "application/sdp;q=0.5, */*;quality=0.25, text/plain;q=0",
         1, "Accept: application/sdp;q=0.500\r\nAccept: */*;q=0.250\r\nAccept: text/plain\r\n"},
        {Header::ACCEPT_ENCODING, "gzip;q=1.0, identity", 1, "Accept-Encoding: gzip;q=1.0\r\nAccept-Encoding: identity\r\n"},
        {Header::CONTENT_ENCODING, "gzip", 1, "Content-Encoding: gzip\r\n"},
        {Header::ACCEPT_LANGUAGE, "en;q=1, de;q=1.5;x=1", 1, "Accept-Language: en;q=1\r\nAccept-Language: de;x=1\r\n"},
        {Header::CONTENT_LANGUAGE, "fr, en", 1, "Content-Language: fr\r\nContent-Language: en\r\n"},
        {Header::CONTENT_DISPOSITION, "session;handling=required;x=1",
         1, "Content-Disposition: session;handling=required;x=1\r\n"},
        {Header::CONTENT_DISPOSITION, "render;handling=mandatory", 1, "Content-Disposition: render\r\n"},
        {Header::CONTENT_DISPOSITION, ";handling=optional", 0, nullptr},
    };
    for (const auto& c : cases) {
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, c.result) << c.in;
        // A null `out` marks the rows that must fail, where there is no text to compare.
        if (c.out != nullptr) {
            EXPECT_EQ(one.out(), c.out) << c.in;
        }
    }
}

TEST(CapabilityHeadersTest, Members) {
    LogCapture log;
    Request request(Method::INVITE, "sip:h");
    AllowHeader* allow = request->createAllowHeader();
    // With no method allowed yet, Build reports 0. The temporary Builder lives until the end of
    // this statement, long enough for the call.
    EXPECT_EQ(allow->Build(*std::make_unique<Builder>()), 0);
    // Methods are added in another order than they are written, which shows that the output does
    // not follow the calls.
    allow->allow(Method::BYE);
    allow->allow(Method::INVITE);
    allow->allow(Method::ACK);
    EXPECT_EQ(lineOf(*allow), "Allow: INVITE,ACK,BYE\r\n");

    OneHeader accept(Header::ACCEPT, "*/*");
    EXPECT_EQ(accept.as<AcceptHeader>().allowAllContentTypes(), 1);
    EXPECT_EQ(accept.as<AcceptHeader>().allowAllContentSubTypes(), 1);
    // -1 means that no quality was sent, which keeps it apart from a real value of 0.
    EXPECT_EQ(accept.as<AcceptHeader>().getQValue(), -1);

    OneHeader supported(Header::SUPPORTED, "timer,100rel,foo");
    // Known tags become bits, so their order in the text is lost. `foo` has no bit and is kept as
    // text.
    EXPECT_EQ(supported.as<SupportedHeader>().getOptionTag().getBits(), OptionTag::TIMER | OptionTag::REL100);
    EXPECT_STREQ(supported.as<SupportedHeader>().getOptionTag().getUnknown(), "foo");
}

}  // namespace
}}}  // namespace com::qelto::sip
