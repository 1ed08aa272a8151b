/*
 * Covers Warning, where one header holds a list of code, host and text entries. The table checks
 * parsing and rewriting; the rest checks access by index and an entry that was added but never
 * filled.
 */
#include "HeaderTestKit.h"
#include "sip/msg/WarningHeader.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

// Entries stay in one header and are joined by a bare comma, and an empty text is left out. A code
// too large for an int is held at the maximum, so 36244294967296 becomes 2147483647.
TEST(WarningHeaderTest, RoundTrips) {
    LogCapture log;
    const struct {
        // A string with an explicit length, because two rows contain a NUL that would end a plain
        // C string early.
        std::string in;
        int result;
        const char* out;
    } cases[] = {
        {"399 h1 \"Busy\"", 1, "Warning: 399 h1 \"Busy\"\r\n"},
        {"399 h1 \"Busy\" , 370 h2 \"\"", 1, "Warning: 399 h1 \"Busy\",370 h2\r\n"},
        {"399 h1", 1, "Warning: 399 h1\r\n"},
        {"301 [::1]:5060 \"Moved\",399 p.example:5061 \"x\"", 1,
         "Warning: 301 [::1]:5060 \"Moved\",399 p.example:5061 \"x\"\r\n"},
        {"399", 0, nullptr},
        {"399 h1 \"open", 0, nullptr},
        {"36244294967296 h1", 1, "Warning: 2147483647 h1\r\n"},
        // A control character ends the agent: none is left, or the rest is not read.
        {std::string("399 \0h1", 7), 0, nullptr},
        {std::string("399 h1\0x", 8), 1, "Warning: 399 h1\r\n"},
    };
    for (const auto& c : cases) {
        OneHeader one(Header::WARNING, c.in);
        EXPECT_EQ(one.result, c.result) << c.in;
        if (c.out != nullptr) {
            EXPECT_EQ(one.out(), c.out) << c.in;
        }
    }
    OneHeader one(Header::WARNING, "399 h1");
    const auto& warning = one.as<WarningHeader>();
    EXPECT_EQ(warning.getCode(0), 399);
    EXPECT_STREQ(warning.getHost(0), "h1");
    EXPECT_TRUE(warning.getText(0).isNull());
    // An index past the end or below zero is allowed and gives 0 or a null text.
    EXPECT_EQ(warning.getCode(1), 0);
    EXPECT_TRUE(warning.getHost(-1).isNull());

    Request request(Method::INVITE, "sip:h");
    WarningHeader* empty = request->createWarningHeader();
    empty->addWarningInfo();
    EXPECT_EQ(lineOf(*empty), "Warning: 0\r\n");
}

}  // namespace
}}}  // namespace com::qelto::sip
