/*
 * Checks the cursor-based reader for SIP text, from numbers and methods up to schemes, user parts
 * and header values. Each call starts at the cursor, and many checks look at the character it
 * stops on, since the next call continues there. Results given as a SubStr point into the parsed
 * text and are not copies, so the text must outlive them. Softer errors are only logged, which
 * LogCapture makes visible.
 */
#include "sip/core/Parser.h"
#include "sip/core/RStoreBase.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

// A SubStr without a start becomes an empty string, because std::string does not accept a null
// pointer.
std::string str(const SubStr& s) { return s.Start == nullptr ? std::string() : std::string(s.Start, static_cast<size_t>(s.Length)); }

// A parser over a literal, which outlives it.
Parser parse(const char* text) { return Parser(text, static_cast<int32_t>(strlen(text))); }

TEST(ParserTest, Numbers) {
    // The value wraps at 32 bits: 4294967297 is 2^32 + 1 and reads as 1.
    EXPECT_EQ(parse("4294967297").ParseInteger(), 1u);
    EXPECT_EQ(parse("  42;x").ParseInteger(), 42u);
    // No digits also give 0, so the result alone does not tell an error from a zero.
    EXPECT_EQ(parse("x").ParseInteger(), 0u);
    // The magnitude is one more than INT64_MAX, so the lowest value needs its own check.
    EXPECT_EQ(parse("-9223372036854775808").ParseInteger64(), INT64_MIN);
    EXPECT_EQ(parse("fFz").ParseHex(), 0xFFu);
    EXPECT_DOUBLE_EQ(parse("-0.125").ParseFloat(), -0.125);
    EXPECT_DOUBLE_EQ(parse("3").ParseFloat(), 3.0);
}

TEST(ParserTest, Booleans) {
    const struct {
        // Text that is empty or not recognised reads as true; false takes a zero or a form of no
        // or false.
        const char* text;
        bool value;
    } cases[] = {{"1", true},     {"yes", true},  {"T", true},  {"maybe", true}, {"", true},   {"0", false},
                 {"no", false},   {"F", false},   {"FALSE", false}, {"n", false}, {"y", true}, {"00", false}};
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text).ParseBool(), c.value) << c.text;
}

TEST(ParserTest, Methods) {
    LogCapture log;
    // An unknown word is consumed like a known one, so "FOO x" also stops at the blank. INVITE and
    // INFO share their first two letters and must still be told apart.
    const struct {
        const char* text;
        bool noCase;
        Method::Type method;
        char next;
    } cases[] = {
        {"INVITE sip", false, Method::INVITE, ' '}, {"INFO sip", false, Method::INFO, ' '},
        {"COMET x", false, Method::COMET, ' '},     {"REGISTER", false, Method::REGISTER, '\0'},
        {"PUBLISH", false, Method::PUBLISH, '\0'},  {"invite sip", false, Method::UNKNOWN, ' '},
        {"invite sip", true, Method::INVITE, ' '},  {"pRaCk", true, Method::PRACK, '\0'},
        {"FOO x", false, Method::UNKNOWN, ' '},     {"", false, Method::UNKNOWN, '\0'},
    };
    for (const auto& c : cases) {
        Parser p = parse(c.text);
        const Method method = c.noCase ? p.ParseMethodNoCase() : p.ParseMethod();
        EXPECT_EQ(method.getType(), c.method) << c.text;
        EXPECT_EQ(p.getChar(), c.next) << c.text;
    }
    EXPECT_TRUE(log.hasMissing("Expected a known method.", LOG_LEVEL_DEBUG));

    log.clear();
    Parser request = parse("BYE sip:x");
    EXPECT_EQ(request.RequestMethod(), Method::BYE);
    // RequestMethod also takes the space after the method, where ParseMethod leaves it.
    EXPECT_EQ(request.getChar(), 's');
    EXPECT_EQ(log.missingCount(), 0u);
    Parser glued = parse("BYEsip");
    glued.RequestMethod();
    EXPECT_TRUE(log.hasMissing("Expected space following method."));

    Method m(Method::COMET);
    EXPECT_STREQ(m.getName(), "COMET");
    // COMET is the last method, so stepping past it gives COUNT, the end value for a loop over
    // methods.
    EXPECT_EQ((++m).getType(), Method::COUNT);
    EXPECT_EQ(Method("UPDATE"), Method::UPDATE);
    EXPECT_EQ(Method("update"), Method::UNKNOWN);
}

TEST(ParserTest, SchemesAndUserInfo) {
    LogCapture log;
    EXPECT_EQ(parse("sip:a@h").ParseScheme(), Scheme::SIP);
    // Scheme names are matched in exact case.
    EXPECT_EQ(parse("SIP:a@h").ParseScheme(), Scheme::UNKNOWN);
    EXPECT_EQ(parse("1x").ParseScheme(), Scheme::UNKNOWN);
    // The missing colon is logged, yet the scheme is still returned.
    EXPECT_EQ(parse("tel").ParseScheme(), Scheme::TEL);
    EXPECT_TRUE(log.hasMissing("Expected a ':' to follow a scheme"));
    // The sip and sips schemes, read inline, end with the same token and
    // cursor as every other scheme; names they only begin are other schemes.
    struct SchemeCase {
        const char* text;
        Scheme::Type scheme;
        const char* token;
        char next;
    };
    const SchemeCase schemes[] = {
        {"sips:a@h", Scheme::SIPS, "sips", 'a'},    {" sip:h", Scheme::SIP, "sip", 'h'},
        {"sip:", Scheme::SIP, "sip", '\0'},         {"sips:", Scheme::SIPS, "sips", '\0'},
        {"sipx:h", Scheme::UNKNOWN, "sipx", 'h'},   {"sip", Scheme::SIP, "sip", '\0'},
        {"sip-x:h", Scheme::UNKNOWN, "sip-x", 'h'},
    };
    for (const SchemeCase& c : schemes) {
        Parser p = parse(c.text);
        EXPECT_EQ(p.ParseScheme(), c.scheme) << c.text;
        EXPECT_EQ(str(p.getSubStr()), c.token) << c.text;
        EXPECT_EQ(p.getChar(), c.next) << c.text;
    }

    SubStr user, password;
    Parser p = parse("alice@h");
    EXPECT_EQ(p.ParseUserInfo(user, password), 1);
    EXPECT_EQ(str(user), "alice");
    // The @ is consumed, so reading can go on with the host.
    EXPECT_EQ(p.getChar(), 'h');
    p = parse("alice:se%20cret@h");
    EXPECT_EQ(p.ParseUserInfo(user, password), 1);
    // Escapes stay as they were written; the parser does not decode them.
    EXPECT_EQ(str(password), "se%20cret");
    // A host and port are never taken for a user and password.
    p = parse("h:5060");
    // Without an @ the call undoes itself: the cursor goes back to 0 and both runs, still filled
    // from the lines above, are emptied.
    EXPECT_EQ(p.ParseUserInfo(user, password), 0);
    EXPECT_EQ(p.getPosition(), 0);
    EXPECT_TRUE(user.isEmpty());
    EXPECT_TRUE(password.isEmpty());

    SubStr host;
    Scheme scheme;
    p = parse("sips:bob@[2001:db8::1]:5061");
    EXPECT_EQ(p.ParseUserHost(user, password, host, scheme), 1);
    EXPECT_EQ(scheme, Scheme::SIPS);
    EXPECT_EQ(str(user), "bob");
    // The brackets are not part of the host, and the colon before the port is left for the caller.
    EXPECT_EQ(str(host), "2001:db8::1");
    EXPECT_EQ(p.getChar(), ':');
    p = parse("example.com:5060");
    p.ParseUserHost(user, password, host, scheme);
    // The colon here belongs to the port, so "example.com" must not be taken for a scheme.
    EXPECT_EQ(scheme, Scheme::UNKNOWN);
    EXPECT_EQ(str(host), "example.com");
    p = parse("[::1");
    p.ParseUserHost(user, password, host, scheme);
    EXPECT_TRUE(log.hasMissing("Expected closing ']' for scheme"));
}

TEST(ParserTest, LineEnds) {
    Parser p;
    p.Init(" \t\r\nx", 5, false);
    EXPECT_EQ(p.ParseCRLF(), 1);
    EXPECT_EQ(p.getChar(), 'x');
    p.Init(" \rx", 3, false);
    // A CR without an LF is no line end. The blanks are passed, but the cursor stays on the CR.
    EXPECT_EQ(p.ParseCRLF(), 0);
    EXPECT_EQ(p.getChar(), '\r');
    p.Init("  \nx", 4, false);
    // ParseLF accepts a bare LF after blanks.
    EXPECT_EQ(p.ParseLF(), 1);
    EXPECT_EQ(p.getChar(), 'x');
}

TEST(ParserTest, HeaderValuePieces) {
    SubStr out;
    Parser p = parse("a84b4c76e66710@pc33.example.com rest");
    EXPECT_TRUE(p.ParseCallId(out));
    EXPECT_EQ(str(out), "a84b4c76e66710@pc33.example.com");

    p = parse("\"Bob \\\"B\\\"\" <sip:b@h>");
    EXPECT_TRUE(p.ParseDisplayName(out));
    // The outer quotes are dropped. An escaped quote does not end the name, and its backslash is
    // kept.
    EXPECT_EQ(str(out), "Bob \\\"B\\\"");
    p = parse("Alice  Liddell <sip:a@h>");
    EXPECT_TRUE(p.ParseDisplayName(out));
    // Blanks between words are kept as written, while the one before the angle bracket is left
    // unread.
    EXPECT_EQ(str(out), "Alice  Liddell");
    EXPECT_EQ(p.getChar(), ' ');
    p = parse("<sip:a@h>");
    EXPECT_FALSE(p.ParseDisplayName(out));

    p = parse("a.example.com.:5060");
    EXPECT_TRUE(p.ParseDomain());
    // A final dot of the domain is passed over but is not part of the token.
    EXPECT_EQ(str(p.getSubStr()), "a.example.com");
    p = parse(" user@host \t(comment)");
    EXPECT_TRUE(p.ParseEmailSafe(out));
    EXPECT_EQ(str(out), "user@host");
    p = parse("+1 555-0100 -x");
    EXPECT_TRUE(p.ParsePhone());
    // Separators inside the number stay in the token; the blank and hyphen before the x do not, as
    // no digit follows them.
    EXPECT_EQ(str(p.getSubStr()), "+1 555-0100");

    RStoreBase* store = RStoreBase::Create(64);
    ASSERT_NE(store, nullptr);
    p = parse("  \"quoted text\";x");
    rstring quoted = p.ParseString(*store);
    // The text between the quotes is copied into the store, and the cursor moves behind the
    // closing quote.
    EXPECT_TRUE(quoted == "quoted text");
    EXPECT_EQ(quoted.length(), 11);
    EXPECT_EQ(p.getChar(), ';');
    p = parse("plain");
    // Text without quotes gives a null string, not an empty one.
    EXPECT_TRUE(p.ParseString(*store).isNull());
    store->Free();
}

TEST(ParserTest, NextLineEndOutsideQuotes) {
    Parser p = parse("ab \"c\r\nd\" e\r\nf");
    // The CR at position 5 lies inside the quotes and is skipped; the one that counts is at
    // position 11.
    auto range = p.nextContinuator();
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.second, 10);  // the 'e' before the CR outside the quotes
    // A quote that is never closed hides the line end, which gives the same result as having none.
    EXPECT_EQ(parse("a \"b\r\n").nextContinuator(), std::make_pair(-1, -1));
    EXPECT_EQ(parse("abc").nextContinuator(), std::make_pair(-1, -1));
}

} // namespace
}}} // namespace com::qelto::sip
