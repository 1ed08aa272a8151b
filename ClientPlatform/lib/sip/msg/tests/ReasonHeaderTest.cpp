/*
 * Covers Reason, whose cause is a number or a name depending on the protocol, and History-Info,
 * which can carry such reasons inside its URI. The table checks reading and rewriting; the later
 * tests check how a cause is split into members and how reasons are taken from, and written into,
 * a History-Info entry.
 */
#include "HeaderTestKit.h"
#include "sip/msg/ReasonHeaders.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

// A numeric cause is written bare, as in "cause=302", and a redirection cause as a quoted name, so
// CFB becomes "CFB" in quotes. In History-Info the escapes %3B and %3D come back exactly as they
// were read.
TEST(ReasonHeaderTest, RoundTrips) {
    LogCapture log;
    const struct {
        Header::Type type;
        const char* in;
        const char* out;
    } cases[] = {
        {Header::REASON, "sip;cause=302;text=\"Moved\"", "Reason: sip;cause=302;text=\"Moved\"\r\n"},
        {Header::REASON, "redirection;cause=CFB", "Reason: redirection;cause=\"CFB\"\r\n"},
        // Without a cause the parameter is left out, and a bare protocol is
        // read back.
        {Header::REASON, "sip;text=\"x\"", "Reason: sip;text=\"x\"\r\n"},
        {Header::REASON, "qelto-action", "Reason: qelto-action\r\n"},
        {Header::REASON, "q.850;cause=16;qelto-zq-reason=pickup",
         "Reason: q.850;cause=16;qelto-zq-reason=\"pickup\"\r\n"},
        // The rest of the line is skipped once it names q.850...
        {Header::REASON, "sip;cause=200;text=\"x\", q.850;cause=16", "Reason: sip;cause=200;text=\"x\"\r\n"},
        // ...but not in capitals: the later cause goes into the same item.
        {Header::REASON, "sip;cause=200;text=\"x\", Q.850;cause=16", "Reason: sip;cause=16;text=\"x\"\r\n"},
        {Header::HISTORY_INFO, "<sip:a@h?Reason=SIP%3Bcause%3D302>;index=1, \"B\" <sip:b@h>;index=1.1",
         "History-Info: <sip:a@h?Reason=SIP%3Bcause%3D302>;index=1\r\n"
         "History-Info: \"B\" <sip:b@h>;index=1.1\r\n"},
        {Header::HISTORY_INFO, "<sip:a@[::1]>;index=2", "History-Info: <sip:a@[::1]>;index=2\r\n"},
        // The port and the URI parameters stay in the URI.
        {Header::HISTORY_INFO, "<sip:a@h:5070;user=phone?Reason=sip%3Bcause%3D486>;index=1",
         "History-Info: <sip:a@h:5070;user=phone?Reason=sip%3Bcause%3D486>;index=1\r\n"},
    };
    for (const auto& c : cases) {
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, 1) << c.in;
        EXPECT_EQ(one.out(), c.out) << c.in;
    }
    // Both values must be refused: the first has no semicolon between protocol and cause, the
    // second never closes its angle bracket. The first character picks the header type.
    for (const char* in : {"sip cause=1", "<sip:a@h;index=1"}) {
        OneHeader one(in[0] == '<' ? Header::HISTORY_INFO : Header::REASON, in);
        EXPECT_EQ(one.result, 0) << in;
    }
}

TEST(ReasonHeaderTest, RedirectionCauseIsNamed) {
    LogCapture log;
    OneHeader one(Header::REASON, "redirection;cause=\"CFB\"");
    const ReasonInfo& info = one.as<ReasonHeader>().getReasonInfo();
    EXPECT_EQ(info.getReasonProtocol(), Reason::REDIRECTION);
    EXPECT_EQ(info.getCauseRedirection(), Cause::CFB);
    // A named cause has no number, so the code stays -1 and callers have to look at
    // getCauseRedirection instead.
    EXPECT_EQ(info.getCauseCode(), -1);
}

TEST(ReasonHeaderTest, HistoryReasonsAreReadOnce) {
    LogCapture log;
    OneHeader one(Header::HISTORY_INFO, "<sip:a@h?Reason=sip;cause=480>;index=1");
    auto& entry = one.as<HistoryInfoHeader>();
    // The entry is built from the Reason inside the URI's headers part, here written without
    // escapes. The count is asked again after the items were used, because a repeated read must
    // not append the same reason twice.
    ASSERT_EQ(entry.getReasons().getCount(), 1);
    EXPECT_EQ(entry.getReasons().Item(0)->getReasonProtocol(), Reason::SIP);
    EXPECT_EQ(entry.getReasons().Item(0)->getCauseCode(), 480);
    EXPECT_EQ(entry.getReasons().getCount(), 1);

    // Items replace the headers text when written.
    Request request(Method::INVITE, "sip:h");
    HistoryInfoHeader* built = request->createHistoryInfoHeader();
    built->setScheme(Scheme::SIP);
    built->setUser("u");
    built->setHostName("::2");
    // The host is given without brackets; the IPv6 type is what makes the line read "[::2]".
    built->setHostType(NetAddress::IPV6);
    built->setIndex("1.1");
    // For SIP the number and text are written, and the two OTHER values leave no trace. For
    // redirection the name CFNR is written, and neither the code 0 nor the null text appears. Each
    // item gets its own "?Reason=" in the order added.
    built->addReasonInfo(Reason::SIP, Cause::OTHER, QeltoReason::OTHER, 302, "Moved");
    built->addReasonInfo(Reason::REDIRECTION, Cause::CFNR, QeltoReason::OTHER, 0, nullptr);
    EXPECT_EQ(lineOf(*built), "History-Info: <sip:u@[::2]?Reason=sip;cause=302;text=\"Moved\"?Reason=redirection;"
                              "cause=\"CFNR\">;index=1.1\r\n");
}

}  // namespace
}}}  // namespace com::qelto::sip
