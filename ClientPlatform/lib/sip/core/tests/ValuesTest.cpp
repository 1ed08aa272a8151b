/*
 * Pins the exact results of small SIP value types: a privacy set held as bits, a status code with
 * its text and class, and a short language code. Unknown, out-of-range and empty inputs are
 * covered beside the normal ones. The tests share no state, so they can run in any order.
 */
#include "sip/core/Builder.h"
#include "sip/core/ISOLang.h"
#include "sip/core/Privacy.h"
#include "sip/core/StatusCode.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

std::string built(const Privacy& privacy, char separator) {
    Builder builder;
    privacy.Build(builder, separator);
    return std::string(builder.ToString());
}

TEST(ValuesTest, PrivacyBits) {
    Privacy privacy("header");
    EXPECT_EQ(privacy.getBits(), 4u);
    // Assigning a type adds its bit to the set instead of replacing it: header (4) plus session
    // (1) gives 5.
    privacy = Privacy::SESSION;
    EXPECT_EQ(privacy.getBits(), 5u);
    EXPECT_EQ(built(privacy, ';'), "session;header");
    EXPECT_STREQ(privacy.getName(), "session");
    EXPECT_STREQ(privacy.toString(Privacy::HEADER), "header");
    EXPECT_EQ(privacy.toString(Privacy::ID), nullptr);
    EXPECT_TRUE(privacy == Privacy::HEADER);
    // Comparing with a type needs all of its bits, and the id bit is not set here.
    EXPECT_FALSE(privacy == static_cast<Privacy::Type>(Privacy::HEADER | Privacy::ID));
    EXPECT_TRUE(privacy == Privacy("header"));
    EXPECT_FALSE(privacy == Privacy("id"));

    EXPECT_EQ(Privacy("bogus").getBits(), 32u);
    EXPECT_EQ(Privacy("none").getBits(), 0u);
    EXPECT_EQ(built(Privacy("none"), ';'), "none");
    EXPECT_TRUE(Privacy() == Privacy("none"));
    Privacy mixed("id");
    mixed = Privacy::UNKNOWN;
    // The unknown bit has no name but still gets its separator, hence the trailing semicolon.
    EXPECT_EQ(built(mixed, ';'), "id;");
}

TEST(ValuesTest, StatusCodesAndClasses) {
    EXPECT_STREQ(StatusCode(606).toString(), "Not Acceptable");
    EXPECT_STREQ(StatusCode(406).toString(), "Not Acceptable");
    EXPECT_STREQ(StatusCode(299).toString(), "");
    EXPECT_STREQ(StatusCode(504).toString(), "Server Time-out");
    EXPECT_EQ(StatusCodeType(StatusCode(701)).getType(), 0);
    EXPECT_STREQ(StatusCodeType(StatusCode(701)).toString(), "not valid");
    EXPECT_EQ(StatusCodeType(StatusCode(-100)).getType(), 0);
    const StatusCodeType failure(StatusCode(486));
    // Equality compares classes, not codes: 486 and 404 are both 4xx.
    EXPECT_TRUE(failure == 404);
    EXPECT_FALSE(failure == 500);
    EXPECT_STREQ(StatusCodeType(StatusCode(600)).toString(), "the request cannot be fulfilled at any  server");
}

TEST(ValuesTest, LanguageCodes) {
    const ISOLang en(SubStr("en-GB"));
    EXPECT_EQ(std::string(string8(en)), "en");
    EXPECT_TRUE(en == ISOLang("en"));
    EXPECT_TRUE(ISOLang(SubStr()).isNull());
    EXPECT_EQ(std::string(string8(ISOLang("e"))), "e");
}

} // namespace
}}} // namespace com::qelto::sip
