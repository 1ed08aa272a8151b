/*
 * Checks how text becomes a token value and what unknown text turns into. The rules differ by
 * class in case, in prefix matching and in the fallback value, so the expectations for one class
 * do not carry over to another.
 */
#include "sip/core/Tokens.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

TEST(TokensTest, MatchingRulesAndDefaults) {
    EXPECT_EQ(Transport("TLS"), Transport::TLS);
    EXPECT_EQ(Transport(SubStr("t")), Transport::TCP);  // the first name it begins
    EXPECT_EQ(Transport("t"), Transport::NONE);          // a whole text must match
    EXPECT_EQ(Transport("xyz"), Transport::NONE);
    EXPECT_EQ(Transport(SubStr("UDPX", 3)), Transport::UDP);
    EXPECT_STREQ(Transport(Transport::STCP).getName(), "stcp");

    EXPECT_EQ(Scheme("SIP"), Scheme::UNKNOWN);
    EXPECT_EQ(Scheme("sip").getType(), 2);
    EXPECT_EQ(Scheme(SubStr("sips:x", 4)), Scheme::SIPS);
    // Unlike Transport, Scheme takes no prefix: "si" stays unknown.
    EXPECT_EQ(Scheme(SubStr("sip", 2)), Scheme::UNKNOWN);

    // An unrecognised phase gets a value of its own, 7, with an empty name, which keeps it apart
    // from the default NONE.
    EXPECT_EQ(Phase("somewhere").getType(), 7);
    EXPECT_STREQ(Phase("somewhere").getName(), "");
    EXPECT_EQ(Phase().getType(), Phase::NONE);
    EXPECT_EQ(Phase("imsterm"), Phase::IMSTERM);

    // Here a complete text may be a prefix, unlike the "t" given to Transport.
    EXPECT_EQ(Charset("utf"), Charset::UTF_8);
    EXPECT_EQ(Charset(SubStr("iso-8859")), Charset::ISO_8859_4);
    EXPECT_EQ(Charset("latin"), Charset::NONE);

    EXPECT_EQ(ContentType("resource-lists+xml"), ContentType::RESOURCE_LISTS);
    EXPECT_EQ(ContentType("*"), ContentType::ANY);
    EXPECT_EQ(MediaType("*"), MediaType::ANY);
    EXPECT_EQ(Reaction(""), Reaction::NONE);
    EXPECT_EQ(QeltoAlert("ACD-external"), QeltoAlert::ACD_EXTERNAL);
    EXPECT_EQ(Reason("q.850"), Reason::Q850);
    // Case matters for this name, so the capital form falls back to OTHER.
    EXPECT_EQ(Reason("Q.850"), Reason::OTHER);
    EXPECT_EQ(WeekDay("SAT"), WeekDay::SAT);
    EXPECT_EQ(EventPackage("winfo"), EventPackage::WINFO);
    EXPECT_EQ(SubscriptionState("pending"), SubscriptionState::PENDING);

    // Out-of-range values have no name rather than reading past the table.
    Priority odd(static_cast<Priority::Type>(42));
    EXPECT_STREQ(odd.getName(), "");
    EXPECT_EQ(std::string(string8(Priority(Priority::NON_URGENT))), "non-urgent");
}

} // namespace
}}} // namespace com::qelto::sip
