/*
 * Covers headers whose values are numbers, dates, versions or event states. The table parses
 * single values through OneHeader and compares the result code and the rewritten line; the second
 * test reads members after parsing a whole message, so that name lookup takes part too.
 */
#include "HeaderTestKit.h"
#include "sip/msg/EventHeaders.h"
#include "sip/msg/NumericHeaders.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

// Several rows come back changed. A Timestamp fraction is padded to three digits, "54.5" to
// "54.500", while the delay after it stays "0.25". Event keeps id but drops call-id.
// Subscription-State drops expires once the state is terminated, and an unknown state such as
// dormant is written as an empty word with its retry-after kept. Retry-After refuses 4294967295,
// the largest 32-bit value, and MIME-Version needs both numbers, so "1" fails.
TEST(NumericHeadersTest, RoundTrips) {
    LogCapture log;
    const struct {
        Header::Type type;
        const char* in;
        int result;
        const char* out;
    } cases[] = {
        {Header::SESSION_EXPIRES, "1800;refresher=uac;x=1", 1, "Session-Expires: 1800;refresher=uac;x=1\r\n"},
        {Header::MIN_SE, "90;y", 1, "Min-SE: 90;y\r\n"},
        {Header::EXPIRES, "0", 1, "Expires: 0\r\n"},
        {Header::EXPIRES, "Thu, 01 Dec 1994 16:00:00 GMT", 0, nullptr},
        {Header::MIN_EXPIRES, "60", 1, "Min-Expires: 60\r\n"},
        {Header::RSEQ, "988789", 1, "RSeq: 988789\r\n"},
        {Header::RACK, "1 314 INVITE", 1, "RAck: 1 314 INVITE\r\n"},
        {Header::RETRY_AFTER, "120 (in a meeting);duration=3600", 1,
         "Retry-After: 120 (in a meeting);duration=3600\r\n"},
        {Header::RETRY_AFTER, "4294967295", 0, nullptr},
        {Header::TIMESTAMP, "54.5", 1, "Timestamp: 54.500\r\n"},
        {Header::TIMESTAMP, "54 0.25", 1, "Timestamp: 54 0.25\r\n"},
        {Header::DATE, "Sat, 13 Nov 2010 23:29:00 GMT", 1, "Date: Sat, 13 Nov 2010 23:29:00 GMT\r\n"},
        {Header::DATE, "", 0, nullptr},
        {Header::MIME_VERSION, "1.0", 1, "MIME-Version: 1.0\r\n"},
        {Header::MIME_VERSION, "1", 0, nullptr},
        {Header::EVENT, "presence;id=7", 1, "Event: presence;id=7\r\n"},
        {Header::EVENT, "dialog;call-id=x", 1, "Event: dialog\r\n"},
        {Header::EVENT, "presence.winfo", 1, "Event: presence.winfo\r\n"},
        {Header::EVENT, ";id=1", 0, nullptr},
        {Header::SUBSCRIPTION_STATE, "active;expires=3600", 1, "Subscription-State: active;expires=3600\r\n"},
        {Header::SUBSCRIPTION_STATE, "terminated;reason=timeout;expires=0", 1,
         "Subscription-State: terminated;reason=timeout\r\n"},
        {Header::SUBSCRIPTION_STATE, "dormant;retry-after=5", 1, "Subscription-State: ;retry-after=5\r\n"},
    };
    for (const auto& c : cases) {
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, c.result) << c.in;
        if (c.out != nullptr) {
            EXPECT_EQ(one.out(), c.out) << c.in;
        }
    }
    // The capture spans the whole loop; this entry comes from the Expires row that holds a date in
    // place of a number of seconds.
    EXPECT_TRUE(log.has("ExpiresHeader::Parse", "Expires header RFC 2543 not supported, Only delta-time supported",
                        LOG_LEVEL_ERROR));
}

TEST(NumericHeadersTest, Members) {
    LogCapture log;
    Message message;
    // "x" is the compact form of Session-Expires, so the header is found under SESSION_EXPIRES
    // below although its long name never appears.
    ASSERT_EQ(message.Parse("NOTIFY sip:h SIP/2.0\r\nx: 90\r\nRAck: 1 314 INVITE\r\n"
                            "Subscription-State: terminated;reason=timeout\r\n\r\n"),
              SIP_COMPLETE);
    // getHeader returns the base type, and the cast is unchecked: the type asked for and the class
    // named in the cast must agree.
    const auto* expires = static_cast<const SessionExpiresHeader*>(message->getHeader(Header::SESSION_EXPIRES));
    ASSERT_NE(expires, nullptr);
    EXPECT_EQ(expires->getDeltaSeconds(), 90u);
    const auto* rack = static_cast<const RAckHeader*>(message->getHeader(Header::RACK));
    // The three parts of "1 314 INVITE" in order: the response number, the CSeq number and the
    // method of the request being acknowledged.
    EXPECT_EQ(rack->getResponseNum(), 1u);
    EXPECT_EQ(rack->getCSeqNumber(), 314u);
    EXPECT_EQ(rack->getMethod(), Method::INVITE);
    const auto* state = static_cast<const SubscriptionStateHeader*>(message->getHeader(Header::SUBSCRIPTION_STATE));
    EXPECT_EQ(state->getState(), SubscriptionState::TERMINATED);
    EXPECT_STREQ(state->getReasonCode(), "timeout");
}

}  // namespace
}}}  // namespace com::qelto::sip
