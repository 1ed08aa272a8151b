/*
 * Pins down the exact text that Builder's append calls write: numbers, hex, quoting, parameters,
 * format directives and the content-length placeholder. Most tests fill a growable builder and
 * compare what text() reads back. Builders over small local arrays show what happens when the room
 * runs out, where some calls write a part and others refuse the whole piece. The tests share no
 * builder, but the last one replaces the global Log hook and must put it back.
 */
#include "sip/core/Builder.h"
#include "sip/core/SipLog.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

// Copies the text into a std::string, so the result does not depend on the builder's memory
// afterwards.
std::string text(Builder& builder) { return std::string(builder.ToString()); }

// Halves round away from zero, not to even: 2.5 gives "3" and -1.5 gives "-2". A value that rounds
// to a whole number loses its fraction, so 0.9999 at 3 places is "1", while other fractions keep
// their trailing zeros. A negative value that rounds to zero loses its sign.
TEST(BuilderWriterTest, NumbersToText) {
    const struct {
        double value;
        int places;
        const char* expected;
    } doubles[] = {
        {0.5, 3, "0.500"}, {1.0, 3, "1"},     {0.05, 3, "0.050"}, {0.25, 2, "0.25"},  {0.9999, 3, "1"},
        {-1.5, 0, "-2"},   {2.5, 0, "3"},     {-0.25, 1, "-0.3"}, {123.456, 1, "123.5"}, {-0.0001, 3, "0"},
        {1e300, 2, nullptr},  // beyond exact integers: all 301 digits of the whole number
    };
    for (const auto& c : doubles) {
        Builder builder;
        builder.Append(c.value, c.places);
        // A null `expected` means that only the number of digits is checked.
        if (c.expected == nullptr)
            EXPECT_EQ(text(builder).size(), 301u);
        else
            EXPECT_EQ(text(builder), c.expected) << c.value << " " << c.places;
    }

    Builder builder;
    builder.Append(static_cast<int64_t>(5000000001LL));
    builder.Append(' ');
    builder.Append(static_cast<int64_t>(-1));
    builder.Append(' ');
    builder.Append(static_cast<int32_t>(INT32_MIN));
    builder.Append(' ');
    builder.Append(static_cast<uint32_t>(UINT32_MAX));
    builder.Append(' ');
    // The smallest values have no positive counterpart in their type, so a conversion that simply
    // negates them would overflow.
    builder.Append(static_cast<int64_t>(INT64_MIN));
    EXPECT_EQ(text(builder), "5000000001 -1 -2147483648 4294967295 -9223372036854775808");

    char buffer[4];
    EXPECT_EQ(Builder::toString(-123, buffer, sizeof(buffer)), 4);  // fits without the zero
    EXPECT_EQ(std::string(buffer, 4), "-123");
    // The return value is the length the number needs, 5 here, so a result above the buffer size
    // tells the caller that nothing was written.
    EXPECT_EQ(Builder::toString(12345, buffer, sizeof(buffer)), 5);  // does not fit: untouched
    EXPECT_EQ(std::string(buffer, 4), "-123");
}

TEST(BuilderWriterTest, HexAndQuoting) {
    Builder builder;
    builder.AppendHex(0, 8);
    builder.Append('|');
    builder.AppendHex(26, 8);
    builder.Append('|');
    // The second argument is a limit on digits, not a padding width: 0x12345 at 2 keeps the low
    // digits "45", and 26 at 8 is just "1a". AppendHexUpper does pad, 26 at 4 giving "001A", but
    // 12 places still give only the eight digits of a 32-bit value.
    builder.AppendHex(0x12345, 2);
    builder.Append('|');
    builder.AppendHexUpper(26, 4);
    builder.Append('|');
    builder.AppendHexUpper(0xDEADBEEF, 12);
    builder.Append('|');
    builder.AppendQuoted("\"already\"");
    builder.AppendQuoted("x");
    builder.Append('|');
    builder.AppendUpper("sip/2.0");
    builder.AppendDelimited("uri", '<', '>');
    builder.AppendFieldName('v');
    builder.AppendHeaderName("Via");
    EXPECT_EQ(text(builder), "0|1a|45|001A|DEADBEEF|\"already\"\"x\"|SIP/2.0<uri>v=Via: ");

    Builder options;
    // In options mode a header name is written as a URI header, with '?' before it and '=' after
    // it, instead of "Name: ".
    options.setInOptions(true);
    options.AppendHeaderName("Replaces");
    EXPECT_EQ(text(options), "?Replaces=");
}

TEST(BuilderWriterTest, ParameterSeparatorRule) {
    Builder builder;
    builder.AppendParameter("lr", nullptr);
    EXPECT_EQ(text(builder), "lr");  // nothing before: no ';'
    Builder uri;
    uri.Append("sip:h");
    uri.AppendParameter("lr", nullptr, '=');
    uri.AppendParameter("transport", "tcp");
    // A ';' already at the end is not doubled, so "x=1" follows it directly.
    uri.Append(';');
    uri.AppendParameter("x", "1");
    uri.AppendParameterInt("n", -5);
    uri.AppendParameterHex("h", 255);
    uri.AppendParameter("q", 0.5, 1);
    uri.AppendParameterQuoted("d", "v");
    // Without a value argument the '=' is still written, whereas a null value above leaves the
    // bare name.
    uri.AppendParameter("e");
    EXPECT_EQ(text(uri), "sip:h;lr;transport=tcp;x=1;n=-5;h=ff;q=0.5;d=\"v\";e=");

    Builder auth;
    int comma = 0;
    comma = auth.AppendParameter("realm", "r", comma != 0, true);
    // A null value writes nothing but passes the comma state on: it stays 1 from "realm", so "nc"
    // still gets its comma.
    comma = auth.AppendParameter("opaque", nullptr, comma != 0, true);
    comma = auth.AppendParameter("nc", "00000001", comma != 0, false);
    EXPECT_EQ(comma, 1);
    EXPECT_EQ(text(auth), "realm=\"r\",nc=00000001");
}

TEST(BuilderWriterTest, FormatDirectives) {
    const struct {
        const char* format;
        const char* expected;
    } cases[] = {
        {"a%i\n", "a5\r\n"},
        {"%s|%i", "|5"},       // unknown directive: nothing written, nothing taken
        {"\\%i %i", "%i 5"},   // a backslash copies the next character
        {"%h4-%H4", "5-0005"},
        {"%", ""},
    };
    for (const auto& c : cases) {
        Builder builder;
        // Every format gets the same two arguments, including those that take fewer; the surplus
        // is ignored.
        builder.AppendFormat(c.format, 5, 5);
        EXPECT_EQ(text(builder), c.expected) << c.format;
    }
    Builder builder;
    builder.AppendFormat("%I/%h8", static_cast<int64_t>(-5000000001LL), 0xABCu);
    EXPECT_EQ(text(builder), "-5000000001/abc");
}

TEST(BuilderWriterTest, ContentLengthPlaceholder) {
    Builder builder;
    builder.Append("Content-Length: ");
    builder.reserveContentLength(0);
    builder.AppendCRLF();
    EXPECT_EQ(text(builder), "Content-Length:     0\r\n");
    // The number is right-aligned in five reserved characters and overwritten in place, so the
    // text's length does not change. 123 becomes "  123", and 100000 with its six digits cannot
    // fit.
    builder.setContentLength(123);
    EXPECT_EQ(text(builder), "Content-Length:   123\r\n");
    builder.setContentLength(100000);  // refused: unchanged
    EXPECT_EQ(text(builder), "Content-Length:   123\r\n");

    Builder none;
    none.setContentLength(5);  // no placeholder: reported, nothing written
    EXPECT_EQ(none.getTotalLength(), 0);
    none.reserveContentLength(100000);
    EXPECT_EQ(none.getTotalLength(), 0);

    // The placeholder may start a new segment; it is still found.
    Builder chained;
    // These 320 bytes leave no room in the first segment, which forces the placeholder into the
    // next one.
    chained.Allocate(320);
    chained.reserveContentLength(7);
    ASSERT_NE(chained.getNextBuilder(), nullptr);
    chained.setContentLength(42);
    EXPECT_EQ(std::string(chained.getNextBuilder()->getSegmentBuffer(), 5), "   42");
}

TEST(BuilderWriterTest, FixedBuildersEndSafely) {
    char buffer[8];
    Builder builder(buffer, sizeof(buffer));
    builder.Append("123456");
    // Of "789" the first two characters still fit behind "123456", which fills all 8 bytes, yet
    // the result is 0.
    EXPECT_EQ(builder.Append("789"), 0);  // written as far as it fits
    EXPECT_EQ(builder.getLength(), 8);
    EXPECT_EQ(builder.Append('x'), 0);    // and nothing after it
    EXPECT_EQ(text(builder), "1234567");  // full: the last character gives way to the zero

    // Nothing after a piece that did not fit, so no text with a hole in it.
    char small[6];
    Builder hole(small, sizeof(small));
    // "<abcdef>" needs 8 bytes and only 6 exist, so nothing of it is written. The 'x' is then
    // refused too, although the buffer is still empty.
    hole.AppendDelimited("abcdef", '<', '>');
    hole.Append('x');
    EXPECT_EQ(hole.getLength(), 0);

    // Init starts the full builder afresh on the same buffer; without it the texts below would
    // find no room.
    builder.Init(buffer, sizeof(buffer));
    EXPECT_STREQ(builder.catString("ab"), "ab");
    // catString returns the start of the whole text, not of the piece just added. A piece that
    // does not fit with its zero leaves the text as it was: 4 + 6 + 1 is more than 8.
    EXPECT_STREQ(builder.catString("cd"), "abcd");
    EXPECT_EQ(builder.catString("efghij"), nullptr);  // no room
    EXPECT_STREQ(buffer, "abcd");

    // A growable builder moves a full text on instead of cutting it.
    Builder growable;
    // The 256 bytes fill the segment exactly, so ToString has to find space elsewhere for the
    // closing zero.
    growable.Allocate(256);
    memset(growable.getSegmentBuffer(), 'g', 256);
    EXPECT_EQ(std::string(growable.ToString()), std::string(256, 'g'));
}

TEST(BuilderWriterTest, NullTextsWriteNothing) {
    LogFunction saved = Log;
    static int errors = 0;
    // The hook is a plain function pointer, so the lambda cannot capture, and the counter has to
    // be static.
    Log = [](LOG_LEVEL level, const char*, const char*) { errors += level == LOG_LEVEL_ERROR; };
    Builder builder;
    EXPECT_EQ(builder.Append(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(builder.AppendQuoted(nullptr), 0);
    EXPECT_EQ(builder.getTotalLength(), 0);
    // Of the two null calls exactly one logs an error. EXPECT lets the test run on after a
    // failure, so the hook below is still restored.
    EXPECT_EQ(errors, 1);
    Log = saved;
}

} // namespace
}}} // namespace com::qelto::sip
