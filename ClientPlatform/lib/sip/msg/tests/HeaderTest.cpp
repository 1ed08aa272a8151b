/*
 * Checks name lookup, the order of repeated headers, option tag sets and two headers built on
 * their own. Most cases run text through a Parser, then compare the members and the text that a
 * Builder writes back. Where a test hands request.get() to a header or to Parse, the request is
 * declared first, so it is destroyed last and outlives whatever was parsed with it.
 */
#include "sip/core/OptionTag.h"
#include "sip/core/Parser.h"
#include "sip/msg/CoreHeaders.h"
#include "sip/testing/LogCapture.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

// toType compares exactly against lower-case names, so "Via" gives NONE where "via" and "v" both
// give VIA. A compact form counts only as the whole name: "x" is SESSION_EXPIRES, but "x-unknown"
// is not found.
TEST(HeaderRegistryTest, TypeByName) {
    const struct {
        const char* name;
        Header::Type type;
    } cases[] = {
        {"via", Header::VIA},          {"v", Header::VIA},          {"Via", Header::NONE},
        {"f", Header::FROM},           {"i", Header::CALL_ID},      {"m", Header::CONTACT},
        {"l", Header::CONTENT_LENGTH}, {"x", Header::SESSION_EXPIRES}, {"b", Header::REFERRED_BY},
        {"p-location", Header::P_LOCATION}, {"qeltotramel-requestid", Header::QELTO_TRAMEL_REQUEST_ID},
        {"x-unknown", Header::NONE},   {"", Header::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Header::toType(c.name), c.type) << c.name;
    // Parsing looks up the scanned name, folded to lower case.
    Parser parser("Content-TYPE: x");
    // The scan has to come before getName. It yields "content-type" for "Content-TYPE"; with the
    // letters left as received, the exact lookup in toType would give NONE.
    parser.ScanNameHash(CM_TOKEN);
    EXPECT_EQ(Header::toType(parser.getName()), Header::CONTENT_TYPE);
}

TEST(HeaderRegistryTest, Names) {
    Request request(Method::INVITE, "sip:h");
    // Via has the compact form "v". CSeq has none, so its short name falls back to the long one,
    // "cseq".
    EXPECT_STREQ(request->createViaHeader()->getShortName(), "v");
    EXPECT_STREQ(request->createCSeqHeader()->getShortName(), "cseq");
    EXPECT_STREQ(request->createContactHeader()->getLongName(), "contact");
    // A type without a class of its own yet keeps its value as text and is
    // written with the registry's name.
    Header* access = request->createHeader(Header::P_ACCESS_NETWORK_INFO);
    ASSERT_NE(access, nullptr);
    // The cast is unchecked and holds only while createHeader makes a BaseExtensionHeader for this
    // type. Once the type gets a class of its own, this test has to change with it.
    static_cast<BaseExtensionHeader*>(access)->setValue("3GPP-UTRAN-TDD; utran-cell-id-3gpp=23456789ABCDE");
    EXPECT_EQ(writeText([access](Builder& b) { access->Build(b); }),
              "p-access-network-info: 3GPP-UTRAN-TDD; utran-cell-id-3gpp=23456789ABCDE\r\n");
    // Neither EXTENSION nor NONE stands for one concrete header, so createHeader answers null and
    // a caller with a computed type must check for it.
    EXPECT_EQ(request->createHeader(Header::EXTENSION), nullptr);
    EXPECT_EQ(request->createHeader(Header::NONE), nullptr);
}

// The moved header goes to the front and the others shift back by one: a, b, c becomes c, a, b. A
// plain swap of first and third would give c, b, a and fail here.
TEST(HeaderTest, MakeFirstKeepsTheOthersInOrder) {
    Request request(Method::REGISTER, "sip:h");
    for (const char* host : {"sip:a@h", "sip:b@h", "sip:c@h"})
        request->createContactHeader()->getAddress().setURI(host);
    ContactHeader* third = request->getContactHeader(2);
    EXPECT_TRUE(third->makeFirst());
    EXPECT_STREQ(request->getContactHeader(0)->getAddress().getUser(), "c");
    EXPECT_STREQ(request->getContactHeader(1)->getAddress().getUser(), "a");
    EXPECT_STREQ(request->getContactHeader(2)->getAddress().getUser(), "b");
    // A header constructed directly belongs to no message, so there is no list to reorder and
    // makeFirst reports false.
    ContactHeader loose;
    EXPECT_FALSE(loose.makeFirst());
}

TEST(OptionTagTest, ParseAndBuild) {
    LogCapture log;
    Request request(Method::INVITE, "sip:h");
    const struct {
        const char* text;
        uint32_t bits;
        // What Parse returns: whether all tags were known, not whether the text could be read.
        // "timer, 100rel, x-new" gives false although both known bits are set and x-new is kept;
        // an empty list gives true.
        bool known;
        // Known tags come first in a fixed order, whatever the input order, then the unknown ones
        // as they arrived, joined by commas without spaces: "timer, 100rel, x-new" is written
        // "100rel,timer,x-new".
        const char* out;
    } cases[] = {
        {"timer, 100rel, x-new", OptionTag::TIMER | OptionTag::REL100, false, "100rel,timer,x-new"},
        {"TIMER", OptionTag::TIMER, true, "timer"},
        {"replaces,\r\n eventlist", OptionTag::REPLACES | OptionTag::EVENTLIST, true, "eventlist,replaces"},
        {"x-a, x-b", 0, false, "x-a,x-b"},
        {"", 0, true, ""},
    };
    for (const auto& c : cases) {
        OptionTag tags;
        Parser parser(c.text);
        EXPECT_EQ(tags.Parse(parser, request.get()), c.known) << c.text;
        EXPECT_EQ(tags.getBits(), c.bits) << c.text;
        EXPECT_EQ(writeText([&tags](Builder& b) { tags.Build(b); }), c.out) << c.text;
    }
    // Without a store unknown tags are not kept.
    const OptionTag plain("100rel, x-new");
    EXPECT_TRUE(plain == OptionTag::REL100);
    EXPECT_TRUE(plain.getUnknown().isNull());
}

TEST(OptionTagTest, UnknownTextIsBounded) {
    LogCapture log;
    Request request(Method::INVITE, "sip:h");
    std::string text;
    // Twenty tags of 9 characters and 19 commas make 199 characters of unknown text.
    for (int i = 0; i < 20; ++i)
        text += (i > 0 ? "," : "") + std::string("x-tag-") + std::to_string(100 + i);
    OptionTag tags;
    Parser parser(text.c_str());
    EXPECT_FALSE(tags.Parse(parser, request.get()));
    const std::string unknown = tags.getUnknown().getText();
    // Strictly less than the buffer size leaves room for a terminator. The text must also not end
    // in a comma, which would read as an empty last tag.
    EXPECT_LT(unknown.size(), static_cast<size_t>(OptionTag::kUnknownBufferSize));
    EXPECT_EQ(unknown.substr(0, 19), "x-tag-100,x-tag-101");
    EXPECT_NE(unknown.back(), ',');
}

TEST(HeaderShapesTest, EncodingKeepsTokenAndParameters) {
    Request request(Method::INVITE, "sip:h");
    // The header is constructed directly, not through createHeader, and Build writes only its
    // value: no "Accept-Encoding: " before it and no line end after it. The space before the
    // semicolon is not kept.
    EncodingHeader header(request.get(), Header::ACCEPT_ENCODING);
    Parser parser("gzip ;q=0.5");
    EXPECT_EQ(header.Parse(parser), 1);
    EXPECT_STREQ(header.getEncoding(), "gzip");
    EXPECT_STREQ(header.getParameter("q"), "0.5");
    EXPECT_EQ(writeText([&header](Builder& b) { header.Build(b); }), "gzip;q=0.5");
}

TEST(HeaderShapesTest, MediaTypeTakesCharset) {
    LogCapture log;
    Request request(Method::INVITE, "sip:h");
    MediaTypeHeader header(request.get(), Header::ACCEPT);
    Parser parser("text/plain;charset=utf-8;level=1");
    EXPECT_EQ(header.Parse(parser), 1);
    // The charset parameter is turned into an enum member, while parameters such as level stay in
    // the list and are read by name.
    EXPECT_EQ(header.getCharset(), Charset::UTF_8);
    EXPECT_STREQ(header.getParameter("level"), "1");
    // Without a media type before the semicolon Parse returns 0 and logs an error. The capture is
    // declared at the top of the test so that it is already listening by then.
    MediaTypeHeader bad(request.get(), Header::ACCEPT);
    Parser nothing(";x");
    EXPECT_EQ(bad.Parse(nothing), 0);
    EXPECT_TRUE(log.has("MediaTypeHeader::Parse", "parser failed to parse media type", LOG_LEVEL_ERROR));
}

}  // namespace
}}}  // namespace com::qelto::sip
