/*
 * Pins down where a scan stops, which run of the text it reports as its token, and what it logs on
 * bad input. The usual path is a Text that owns the bytes, a Scanner over them, one scan call, and
 * then token() and getChar() to read the state that call left. The scanner points into the Text,
 * so the Text must outlive it; one scanner variable is reassigned from text to text. Scans that
 * copy take an RStoreBase, and their results are compared before the store is freed.
 */
#include "sip/core/RStoreBase.h"
#include "sip/core/Scanner.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

// Keeps a missing token apart from an empty one: the parameter "lr" yields "<null>" and "x="
// yields "". The string is built from start and length because the run has no terminating zero.
std::string token(const Scanner& scanner) {
    const SubStr& t = scanner.getSubStr();
    return t.Start == nullptr ? std::string("<null>") : std::string(t.Start, static_cast<size_t>(t.Length));
}

// Scanners over text that is not zero-terminated, so reading past the end
// shows under the sanitizer.
struct Text {
    // Taking a std::string lets a text hold a zero byte when the caller passes its length; a plain
    // literal is cut at the first zero.
    explicit Text(const std::string& s) : bytes(s) {}
    // The scanner keeps a pointer into bytes, so calling this on a temporary Text would leave it
    // dangling.
    Scanner scanner() const { return Scanner(bytes.data(), static_cast<int32_t>(bytes.size())); }
    std::string bytes;
};

// CR LF followed by white space is a fold and is skipped like a space. CR LF followed by anything
// else ends the line and must stay unread, which is why the second scanner remains at position 0.
TEST(ScannerTest, WhitespaceAndLineFolds) {
    Scanner folded(" \t\r\n x", 6);
    folded.Init(" \t\r\n x", 6, false);
    folded.ScanWhitespace();
    EXPECT_EQ(folded.getChar(), 'x');
    Scanner ended("\r\nx", 3);
    ended.Init("\r\nx", 3, false);
    ended.ScanWhitespace();
    EXPECT_EQ(ended.getPosition(), 0);
    EXPECT_TRUE(ended.IsLF());
    EXPECT_FALSE(ended.IsLineContinuator());

    Scanner end("ab", 2);
    // Moves are clamped to the text. Five steps over two characters stop at position 2, where
    // getChar gives zero, and a target before the start gives the first character.
    end.NextChar(5);
    EXPECT_TRUE(end.AtEnd());
    EXPECT_EQ(end.getChar(), '\0');
    end.NextChar();
    EXPECT_EQ(end.getPosition(), 2);
    end.Backup(-3);
    EXPECT_EQ(end.getChar(), 'a');
}

TEST(ScannerTest, QuotedStrings) {
    LogCapture log;
    Text escaped("\"a\\\"b\"rest");
    Scanner s = escaped.scanner();
    // The length 4 counts a, the backslash, the quote and b: delimiters are left out of the token,
    // but escapes stay as written. The scanner ends up behind the closing quote.
    EXPECT_EQ(s.ScanQuoted(), 4);
    EXPECT_EQ(token(s), "a\\\"b");
    EXPECT_EQ(s.getChar(), 'r');

    Text open("\"abc");
    s = open.scanner();
    // Without a closing quote the token still holds what was read, so the report is what tells a
    // caller that the string was cut off.
    s.ScanQuoted();
    EXPECT_TRUE(log.hasMissing("hit end of buffer while in quoted string."));
    EXPECT_EQ(token(s), "abc");
    EXPECT_TRUE(s.AtEnd());

    Text crlf("\"a\\\r\n\"");
    s = crlf.scanner();
    EXPECT_EQ(s.ScanQuoted(), 0);
    EXPECT_TRUE(log.hasMissing("cannot escape cr or lf in a quoted string"));
    s = crlf.scanner();
    s.ScanQuoted('"', '"', '\\');
    // This expected text differs from the one above by its final period; keep both spellings when
    // editing.
    EXPECT_TRUE(log.hasMissing("cannot escape cr or lf in a quoted string."));

    Text bracket("<x>y");
    s = bracket.scanner();
    s.ScanQuoted('<', '>', '\\');
    EXPECT_EQ(token(s), "x");
    Text notQuoted("abc");
    s = notQuoted.scanner();
    // Text that does not begin with the opening quote is left unread, so a caller can try another
    // form.
    EXPECT_EQ(s.ScanQuoted(), 0);
    EXPECT_EQ(s.getPosition(), 0);
}

// Parentheses nest, so the scan has to count depth. In "(a(b)c)d" the depth goes 1, 2, 1, 0 and
// the token is the 5 characters inside the outer pair. An escaped parenthesis does not count, and
// "(a(b)" ends at depth 1 and fails.
TEST(ScannerTest, Comments) {
    LogCapture log;
    Text nested("(a(b)c)d");
    Scanner s = nested.scanner();
    EXPECT_EQ(s.ScanComment(), 5);
    EXPECT_EQ(token(s), "a(b)c");
    EXPECT_EQ(s.getChar(), 'd');
    Text escaped("(a\\)b)");
    s = escaped.scanner();
    s.ScanComment();
    EXPECT_EQ(token(s), "a\\)b");
    Text open("(a(b)");
    s = open.scanner();
    EXPECT_EQ(s.ScanComment(), 0);
    EXPECT_TRUE(log.hasMissing("hit end of buffer without terminating comment with a ')'"));
    Text crlf("(a\\\nb)");
    s = crlf.scanner();
    EXPECT_EQ(s.ScanComment(), 0);
    EXPECT_TRUE(log.hasMissing("cr and lf cannot be escaped in a comment"));
}

TEST(ScannerTest, Parameters) {
    // Name and value are filled in even when the result is 0, so callers must look at the result
    // as well. Names come back in lower case, and white space around the '=' is dropped. A value
    // that is empty after '=' fails, while a name with no '=' is valid and has a null value.
    const struct {
        const char* text;
        int result;
        const char* name;
        const char* value;
    } cases[] = {
        {"TAG = abc", 1, "tag", "abc"},
        {"lr", 1, "lr", "<null>"},
        {"lr;x", 1, "lr", "<null>"},
        {"x=", 0, "x", ""},
        {"q=\"a b\";n", 1, "q", "a b"},
        {"q=\"open", 0, "q", "open"},
        {"=abc", 0, "", "abc"},
        {"Expires=3600,x", 1, "expires", "3600"},
    };
    LogCapture log;
    for (const auto& c : cases) {
        Text text(c.text);
        Scanner s = text.scanner();
        EXPECT_EQ(s.ScanParam(), c.result) << c.text;
        EXPECT_STREQ(s.getName().getText(), c.name) << c.text;
        EXPECT_EQ(token(s), c.value) << c.text;
    }
    // Extra value characters.
    Text extra("k=a b?c;");
    Scanner s = extra.scanner();
    // The argument adds the space and '?' to the characters a value may hold, so the value runs up
    // to the ';'.
    EXPECT_EQ(s.ScanParam(" ?"), 1);
    EXPECT_EQ(token(s), "a b?c");
}

// The limit is tested from both sides, with 53 and 54 characters. The hashed name is lowered while
// the caller's copy keeps its case, hence 'n' in one check and 'N' in the other.
TEST(ScannerTest, NamesLongerThan53CharactersFail) {
    LogCapture log;
    Text fits(std::string(53, 'N') + ":");
    Scanner s = fits.scanner();
    char copy[55];
    EXPECT_EQ(s.ScanNameHash(CM_TOKEN, copy), 1);
    EXPECT_EQ(std::string(s.getName().getText()), std::string(53, 'n'));
    EXPECT_EQ(std::string(copy), std::string(53, 'N'));
    EXPECT_EQ(s.getChar(), ':');

    Text tooLong(std::string(54, 'n') + ":");
    s = tooLong.scanner();
    EXPECT_EQ(s.ScanNameHash(CM_TOKEN, copy), 0);
    EXPECT_TRUE(log.hasMissing("Fast HashBuffer too small for string"));
    EXPECT_EQ(strlen(copy), 54u);  // the copy stays within its 55 bytes
    // Even when the name is refused the scanner moves past it and stops at the ':'.
    EXPECT_EQ(s.getChar(), ':');

    Text pair("x-y.z");
    s = pair.scanner();
    EXPECT_EQ(s.ScanTokenPair('.'), 1);
    // Both tokens and the separator between them form a single name.
    EXPECT_STREQ(s.getName().getText(), "x-y.z");
}

TEST(ScannerTest, StoppingAtACharacterWithinTheLine) {
    Text text("cat : req\r\nx:y");
    Scanner s = text.scanner();
    s.SetEndPosToNextCRLF();
    EXPECT_EQ(s.scanToChar(':'), 1);
    EXPECT_EQ(token(s), "cat");
    // The ':' is at offset 4 and is consumed, so scanning goes on at 5. The token leaves out the
    // space in front of it.
    EXPECT_EQ(s.getPosition(), 5);
    EXPECT_EQ(s.scanToChar(':'), 0);  // the ':' after CR LF is not found
    EXPECT_EQ(token(s), "req");
    EXPECT_EQ(s.getChar(), '\r');

    Text noEnd("a;b");
    s = noEnd.scanner();
    // With no CR LF ahead, the end of the text serves as the line end, and the failed second
    // search stops there.
    s.SetEndPosToNextCRLF();
    EXPECT_EQ(s.scanToChar(';'), 1);
    EXPECT_EQ(s.scanToChar(';'), 0);
    EXPECT_TRUE(s.AtEnd());

    Text words("to: x; lr;");
    s = words.scanner();
    EXPECT_EQ(s.ScanTo(";lr"), 1);  // white space may follow the first character
    // On success ScanTo stops on the first character of the match, not behind it. When nothing
    // matches it runs to the end of the text.
    EXPECT_EQ(s.getChar(), ';');
    s.Backup(0);
    EXPECT_EQ(s.ScanTo(";x"), 0);
    EXPECT_TRUE(s.AtEnd());
}

TEST(ScannerTest, Runs) {
    LogCapture log;
    const struct {
        // A pointer to member lets one loop drive scans that share this signature.
        int32_t (Scanner::*scan)();
        const char* text;
        const char* run;
    } cases[] = {
        {&Scanner::ScanToken, "a.b!c%d<", "a.b!c%d"},
        {&Scanner::ScanWord, "a<b>?c d", "a<b>?c"},
        {&Scanner::ScanUser, "al%41ce;x@h", "al%41ce;x"},
        {&Scanner::ScanUser, "al%4g@h", "al"},
        {&Scanner::ScanPassword, "p%20w:x", "p%20w"},
        {&Scanner::ScanHexLower, "0afB", "0af"},
        {&Scanner::ScanHex, "0afBg", "0afB"},
        {&Scanner::ScanScheme, "  sips:x", "sips"},
        {&Scanner::ScanScheme, "1sip:", ""},
        {&Scanner::ScanDomainLabel, "a-b.c", "a-b"},
        {&Scanner::ScanUTF8Trim, " caf\xC3\xA9 \r\n  x  \r\nnext", "caf\xC3\xA9 \r\n  x"},
    };
    // A '%' belongs to a user or password run when two hex digits follow: "%41" stays in,
    // undecoded, while "%4g" ends the run in front of the '%'. ScanUTF8Trim drops outer white
    // space but keeps an inner fold as written, and stops where the next line does not begin with
    // white space.
    for (const auto& c : cases) {
        Text text(c.text);
        Scanner s = text.scanner();
        s.Init(text.bytes.data(), static_cast<int32_t>(text.bytes.size()), false);
        (s.*c.scan)();
        EXPECT_EQ(token(s), c.run) << c.text;
    }
    Text leading("-abc");
    Scanner s = leading.scanner();
    EXPECT_EQ(s.ScanDomainLabel(), 0);
    EXPECT_TRUE(log.hasMissing("domain names cannot begin in a '-'"));
    Text trailing("abc-.d");
    s = trailing.scanner();
    EXPECT_EQ(s.ScanDomainLabel(), 0);
    EXPECT_TRUE(log.hasMissing("domain names cannot end in a '-'"));
    // The label without its trailing '-' is still reported although the result is 0.
    EXPECT_EQ(token(s), "abc");

    Text octets("abc");
    s = octets.scanner();
    // Asking for more than the 3 bytes present gives 0 rather than a shorter run, and the next
    // call can still take 2.
    EXPECT_EQ(s.ScanOctet(4), 0);
    EXPECT_EQ(s.ScanOctet(2), 2);

    Text list("a=1&b=%41&c&");
    s = list.scanner();
    // A name without a value counts as an entry, so there are 3. The '&' at the end, with nothing
    // after it, stays out of the token.
    EXPECT_EQ(s.ScanParamList(CM_HNV, '&', '='), 3);
    EXPECT_EQ(token(s), "a=1&b=%41&c");
}

TEST(ScannerTest, LinesIntoAnArena) {
    RStoreBase* store = RStoreBase::Create(256);
    ASSERT_NE(store, nullptr);
    Text folded("  a \t b\r\n  c  \r\nNext: x\r\n");
    Scanner s = folded.scanner();
    // Runs of white space, folds included, shrink to one space and both ends are trimmed. The
    // scanner stops on the CR and does not consume the line end.
    EXPECT_STREQ(s.ScanLine(store), "a b c");
    EXPECT_EQ(s.getChar(), '\r');
    Text empty("   \r\nx");
    s = empty.scanner();
    s.Init(empty.bytes.data(), static_cast<int32_t>(empty.bytes.size()), false);
    // A line of white space gives null, not an empty string.
    EXPECT_EQ(s.ScanLine(store), nullptr);

    // Without a store the line and its folds are skipped.
    s = folded.scanner();
    // The result is null here too, so it cannot tell a skipped line from an empty one. Unlike a
    // copying call, this one also moves past the line end.
    EXPECT_EQ(s.ScanLine(nullptr), nullptr);
    EXPECT_EQ(s.getChar(), 'N');

    Text field("v=0  x\r\nm=audio");
    s = field.scanner();
    EXPECT_STREQ(s.ScanFieldLine(store), "v=0 x");
    // ScanFieldLine stops one character later than ScanLine, on the LF, and the call without a
    // store then consumes that LF.
    EXPECT_EQ(s.getChar(), '\n');
    s.ScanFieldLine(nullptr);
    EXPECT_EQ(s.getChar(), 'm');

    // Copies that are a run of the text as it stands, and copies that are
    // rebuilt: either way the same text, and the scanner at the line end.
    struct LineCase {
        // A std::string because one row holds a zero byte, at which the scan is expected to stop.
        std::string text;
        bool fieldLine;
        const char* copy;
        // Offset at which the scanner must stand after the copy.
        int32_t end;
    };
    // For "a b  \\r\\nx" the CR is at offset 5, so end is 5 although the copy has 3 characters.
    // For the field line "v=0 x\\r\\n" it is the LF at offset 6. A lone CR is dropped by
    // ScanFieldLine but kept by ScanLine.
    const LineCase lines[] = {
        {"a b c\r\n", false, "a b c", 5},        {"a b  \r\nx", false, "a b", 5},
        {"a\tb\r\n", false, "a b", 3},            {"a  b\n", false, "a b", 4},
        {"a\r\n b\r\n", false, "a b", 5},         {"a \rb\r\n", false, "a \rb", 4},
        {"a\rb\r\n", true, "ab", 4},             {"v=0 x\r\n", true, "v=0 x", 6},
        {"a b", false, "a b", 3},                 {std::string("a\0b", 3), false, "a", 1},
    };
    for (const LineCase& line : lines) {
        Text text(line.text);
        s = text.scanner();
        const char* copy = line.fieldLine ? s.ScanFieldLine(store) : s.ScanLine(store);
        ASSERT_NE(copy, nullptr) << line.text;
        EXPECT_STREQ(copy, line.copy) << line.text;
        EXPECT_EQ(s.getPosition(), line.end) << line.text;
        if (line.fieldLine)
            continue;
        // The same copy with its length.
        s = text.scanner();
        const rstring copied = s.ScanLineText(store);
        EXPECT_STREQ(copied.getText(), line.copy) << line.text;
        EXPECT_EQ(copied.length(), static_cast<int32_t>(strlen(line.copy))) << line.text;
        EXPECT_EQ(s.getPosition(), line.end) << line.text;
    }

    Text display("Alice \r\n Smith <sip:a@h>");
    s = display.scanner();
    // The fold between the words becomes one space, and the space before '<' is left unread.
    EXPECT_STREQ(s.ScanTokenList(*store), "Alice Smith");
    EXPECT_EQ(s.getChar(), ' ');
    Text words("ab \t cd,ef");
    s = words.scanner();
    EXPECT_STREQ(s.ScanWSList(*store, CM_ALPHANUM), "ab cd");
    EXPECT_EQ(s.getChar(), ',');
    store->Free();
}

TEST(ScannerTest, CaseInsensitiveMatching) {
    Text text("  SIP/2.0 x");
    Scanner s = text.scanner();
    s.Init(text.bytes.data(), static_cast<int32_t>(text.bytes.size()), false);
    EXPECT_EQ(s.IsMatch("SIP/2.1"), 0);
    // Leading white space is skipped as part of a match, so a mismatch has to restore the position
    // from before it. Alternatives can then be tried one after another.
    EXPECT_EQ(s.getPosition(), 0);  // nothing consumed, not even the spaces
    EXPECT_EQ(s.IsMatch("SIP/"), 1);
    EXPECT_EQ(s.getChar(), '2');
    Text lower("sip/2.0");
    s = lower.scanner();
    EXPECT_EQ(s.IsMatchNoCase("SIP/3"), 0);
    EXPECT_EQ(s.getPosition(), 0);
    EXPECT_EQ(s.IsMatchNoCase("SIP/2.0"), 1);
    EXPECT_TRUE(s.AtEnd());
    EXPECT_EQ(Scanner::ToLower('Q'), 'q');
    EXPECT_EQ(Scanner::ToUpper('q'), 'Q');
    EXPECT_EQ(Scanner::ToUpper('-'), '-');
}

} // namespace
}}} // namespace com::qelto::sip
