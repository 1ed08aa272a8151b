/*
 * Checks a telephone number that is read from loose text, kept as at most 32 digits with a mark
 * for a leading plus, and written without separators. Parse tolerates separators and takes what it
 * can, while setPhoneNumber accepts exact digits only.
 */
#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/PhoneNumber.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

std::string built(const PhoneNumber& number) {
    Builder builder;
    number.Build(builder);
    return std::string(builder.ToString());
}

TEST(PhoneNumberTest, ParseTable) {
    // Three digits fail and four pass, but a failed parse still keeps its digits. In "*#0-9.p1"
    // the hyphen, dot and p are skipped, leaving *#091. A blank that no digit follows is not
    // consumed.
    const struct {
        const char* text;
        int result;
        const char* written;
        char next;
    } cases[] = {
        {"+1 (555) 123-4567", 1, "+15551234567", '\0'},
        {"1234 ;x", 1, "1234", ' '},
        {"+1(555)123-4567;x", 1, "+15551234567", ';'},
        {"123", 0, "123", '\0'},
        {"*#0-9.p1", 1, "*#091", '\0'},
        {"+;", 0, "+", ';'},
        {"x123", 0, "", 'x'},
    };
    for (const auto& c : cases) {
        Parser parser(c.text);
        PhoneNumber number;
        EXPECT_EQ(number.Parse(parser), c.result) << c.text;
        EXPECT_EQ(built(number), c.written) << c.text;
        EXPECT_EQ(parser.getChar(), c.next) << c.text;
    }
    Parser global("+1 (555) 123-4567");
    PhoneNumber number;
    ASSERT_EQ(number.Parse(global), 1);
    EXPECT_TRUE(number.isGlobal());
    // The plus is held apart and not counted: 1 + 3 + 3 + 4 = 11.
    EXPECT_EQ(number.getDigitCount(), 11);
}

TEST(PhoneNumberTest, AtMost32Digits) {
    const std::string forty(40, '7');
    Parser parser(forty.c_str());
    PhoneNumber number;
    // Digits beyond 32 are read and dropped, so the parser reaches the end and the call succeeds.
    EXPECT_EQ(number.Parse(parser), 1);
    EXPECT_EQ(number.getDigitCount(), 32);
    EXPECT_TRUE(parser.AtEnd());
    EXPECT_EQ(number.Pack('1'), 0);
    // Valid positions are 0 to 31.
    EXPECT_EQ(number.Unpack(32), '\0');

    char exact[33];
    EXPECT_EQ(number.toString(exact, sizeof(exact)), 1);
    EXPECT_EQ(std::string(exact), std::string(32, '7'));
    char small[32];
    // The 32 digits need 33 bytes with the terminator; a number is refused rather than cut.
    EXPECT_EQ(number.toString(small, sizeof(small)), 0);

    EXPECT_EQ(number.setPhoneNumber("+0*#9", 5), 1);
    EXPECT_EQ(built(number), "+0*#9");
    EXPECT_EQ(number.setPhoneNumber("12-3", 4), 0);
    // Forty digits are an error here, unlike in Parse.
    EXPECT_EQ(number.setPhoneNumber(forty.c_str(), 40), 0);
}

} // namespace
}}} // namespace com::qelto::sip
