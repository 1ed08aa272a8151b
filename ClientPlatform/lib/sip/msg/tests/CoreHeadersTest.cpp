/*
 * Checks the headers that route and identify a message, along with Contact and Content-Type. Two
 * tables drive OneHeader: one compares written text, the other expects failure and mostly also an
 * error logged under a given place. The remaining tests create headers in a request to check
 * defaults and setters, and copy headers from one message to another to show that the copies do
 * not depend on their source. Captured logs are part of the checks, so the failure loop clears
 * them between rows.
 */
#include "HeaderTestKit.h"
#include "sip/core/Parser.h"
#include "sip/msg/CoreHeaders.h"
#include "sip/testing/LogCapture.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

TEST(CoreHeadersTest, RoundTrips) {
    LogCapture log;
    const struct {
        Header::Type type;
        const char* in;
        const char* out;
    } cases[] = {
        {Header::VIA, "SIP/2.0/tcp h:5060;branch=z9hG4bK1", "Via: SIP/2.0/TCP h:5060;branch=z9hG4bK1\r\n"},
        {Header::VIA, "SIP / 2.0 / UDP h;rport;x=1", "Via: SIP/2.0/UDP h;x=1\r\n"},
        {Header::VIA, "SIP/2.0/UDP h;received=1.2.3.4;rport=5070;ttl=3;maddr=m;alias;qelto-zq-term-reaction=redirect",
         "Via: SIP/2.0/UDP h;ttl=3;alias;qelto-zq-term-reaction=redirect;maddr=m;received=1.2.3.4;rport=5070\r\n"},
        {Header::FROM, "Alice <sip:a@h>;TAG=abc;x=1", "From: \"Alice\" <sip:a@h>;tag=abc;x=1\r\n"},
        {Header::TO, "sip:b@h;tag=9", "To: <sip:b@h>;tag=9\r\n"},
        // Only a parameter named exactly "tag" is the tag; a quoted value is
        // the tag when it could stand unquoted, else a parameter as it came.
        {Header::TO, "<sip:b@h>;tagged=1;tags", "To: <sip:b@h>;tagged=1;tags\r\n"},
        {Header::TO, "<sip:b@h>;tag=\"a.1\"", "To: <sip:b@h>;tag=a.1\r\n"},
        {Header::TO, "<sip:b@h>;tag=\"a b\"", "To: <sip:b@h>;tag=\"a b\"\r\n"},
        {Header::CALL_ID, "abc@host", "Call-ID: abc@host\r\n"},
        {Header::CSEQ, "42 REGISTER", "CSeq: 42 REGISTER\r\n"},
        {Header::MAX_FORWARDS, "70", "Max-Forwards: 70\r\n"},
        {Header::CONTACT, "*;expires=0", "Contact: *;expires=0\r\n"},
        {Header::CONTACT, "<sip:a@h>;+qelto-zq-keep-mpro=no;q=0.5", "Contact: <sip:a@h>;q=0.500\r\n"},
        {Header::CONTACT, "<sip:a@h>;+qelto-zq-keep-mpro=Yes",
         "Contact: <sip:a@h>;+qelto-zq-keep-mpro=yes;support-shuffling\r\n"},
        {Header::CONTACT, "<sip:a@h>;+qelto-zq-line=65537;isfocus;adjunct-origination=1;+qelto.model=M1",
         "Contact: "
         "<sip:a@h>;isfocus;+qelto-zq-line=1;telecommuter-service-leg;adjunct-origination=y;+qelto.model=M1\r\n"},
        {Header::CONTACT, "sip:a@h;expires=60", "Contact: <sip:a@h>;expires=60\r\n"},
        // More seconds than the field holds: the largest it holds, not a wrapped value.
        {Header::CONTACT, "<sip:a@h>;expires=280297596632815", "Contact: <sip:a@h>;expires=2147483647\r\n"},
        {Header::CSEQ, "4294967295 BYE", "CSeq: 4294967295 BYE\r\n"},
        {Header::FROM, "sip:a@h;transport=tcp;tag=5", "From: <sip:a@h>;tag=5;transport=tcp\r\n"},
        {Header::CONTACT, "<sip:a@h>;+sip.instance=\"<urn:uuid:1>\";reg-id=1",
         "Contact: <sip:a@h>;+sip.instance=\"<urn:uuid:1>\";reg-id=1\r\n"},
        {Header::CONTACT, "<sip:a@h>;+qelto.model=\"Agent Desk\";+qelto.sn=\"42\"",
         "Contact: <sip:a@h>;+qelto.model=\"Agent Desk\";+qelto.sn=42\r\n"},
        {Header::TO, "<sip:b@h;x=\"a;b\">;y=\"c,d\"", "To: <sip:b@h;x=\"a;b\">;y=\"c,d\"\r\n"},
        {Header::ROUTE, "<sip:p@h;lr>", "Route: <sip:p@h;lr>\r\n"},
        {Header::RECORD_ROUTE, "<sip:p@h;lr>;x=1", "Record-Route: <sip:p@h;lr>\r\n"},
    };
    // Parameters behind an address without brackets belong to the header, not to the URI:
    // `sip:a@h;transport=tcp;tag=5` is written with the bracket closed before both. Inside
    // brackets they stay with the URI, and a quoted semicolon or comma does not end a value.
    for (const auto& c : cases) {
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, 1) << c.in;
        EXPECT_EQ(one.out(), c.out) << c.in;
    }
}

TEST(CoreHeadersTest, Failures) {
    LogCapture log;
    const struct {
        Header::Type type;
        const char* in;
        const char* where;
    } cases[] = {
        {Header::VIA, "SIP 2.0/UDP h", "ViaHeader::Parse"},
        {Header::VIA, "SIP/2.0 UDP h", "ViaHeader::Parse"},
        {Header::FROM, "\"A\" <sip:a@h", "FromHeader::Parse"},
        {Header::TO, "<sip:b@h", "ToHeader::Parse"},
        {Header::CSEQ, "1 invite", nullptr},
        // Sequence numbers beyond 32 bits once wrapped into another number.
        {Header::CSEQ, "4294967296 INVITE", "CSeqHeader::Parse"},
        {Header::CSEQ, "36893488147419103232 REGISTER", "CSeqHeader::Parse"},
        {Header::CSEQ, "INVITE", "CSeqHeader::Parse"},
        {Header::CONTACT, "\"A\" sip:a@h>", "ContactHeader::Parse"},
        // Routes that cannot be read fail rather than being kept half read.
        {Header::ROUTE, "\"a,b\"", "route"},
        {Header::ROUTE, "<sip:p@h;lr>, junk", "route"},
        {Header::RECORD_ROUTE, "<sip:p@h;lr", "record-route"},
    };
    // Clearing the log first keeps an error of an earlier row from satisfying hasWhere for this
    // one.
    for (const auto& c : cases) {
        log.clear();
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, 0) << c.in;
        // The row with `1 invite` has no place to look for: it must fail, since method names are
        // matched by case, but the test does not say what is logged.
        if (c.where != nullptr) {
            EXPECT_TRUE(log.hasWhere(c.where, LOG_LEVEL_ERROR)) << c.in;
        }
    }
    // An unknown transport is reported and read on as none.
    OneHeader sctp(Header::VIA, "SIP/2.0/SCTP h");
    EXPECT_EQ(sctp.result, 1);
    EXPECT_EQ(static_cast<ViaHeader*>(sctp.header)->getTransport(), Transport::NONE);
}

TEST(CoreHeadersTest, ValuesAndDefaults) {
    Request request(Method::INVITE, "sip:h");
    // A CSeq that was never set.
    CSeqHeader* cseq = request->createCSeqHeader();
    // An unset number is written as 4294967295, the largest 32-bit value. That is also a number
    // the parser accepts, as in `4294967295 BYE`, so only the method UNKNOWN sets the two apart.
    EXPECT_EQ(writeText([cseq](Builder& b) { cseq->Build(b); }), "CSeq: 4294967295 UNKNOWN\r\n");
    // A request holds a single CSeq: creating it again returns the header that is already there,
    // not a second one.
    EXPECT_EQ(request->createCSeqHeader(), cseq);

    ViaHeader* via = request->createViaHeader();
    Parser bare("SIP/2.0/UDP h;rport");
    via->Parse(bare);
    // A bare `rport` reads as 0. Setting a port afterwards makes it appear in the written line.
    EXPECT_EQ(via->getRPort(), 0);
    via->setRPort(5060);
    EXPECT_EQ(writeText([via](Builder& b) { via->Build(b); }), "Via: SIP/2.0/UDP h;rport=5060\r\n");

    ContactHeader* contact = request->createContactHeader();
    contact->setQeltoZQLine(70000);
    // Only the low 16 bits are kept as the line: 70000 - 65536 = 4464.
    EXPECT_EQ(contact->getQeltoZQLine(), 70000 & 0xFFFF);
    EXPECT_EQ(contact->getQValue(), -1);
    // -1 stands for not sent. Zero could not serve, because `expires=0` is a value of its own and
    // is written back.
    EXPECT_EQ(contact->getExpires(), -1);

    FromHeader* from = request->createFromHeader();
    from->setTag("a");
    EXPECT_TRUE(from->hasTag());
    // Null removes the tag instead of storing an empty one.
    from->setTag(nullptr);
    EXPECT_FALSE(from->hasTag());

    CallIdHeader* callId = request->createCallIdHeader();
    // Comparing a call id that was never set is allowed and gives false. Once set, the comparison
    // respects case.
    EXPECT_FALSE(callId->equal("x"));
    callId->setCallId("Abc");
    EXPECT_TRUE(callId->equal("Abc"));
    EXPECT_FALSE(callId->equal("abc"));
}

TEST(CoreHeadersTest, ContentTypeLivesInTheMessage) {
    LogCapture log;
    Request request(Method::NOTIFY, "sip:h");
    OneHeader one(Header::CONTENT_TYPE, "multipart/mixed;boundary=\"b1\";charset=ISO-8859-1;x=y");
    const ContentTypeHeader* type = static_cast<const ContentTypeHeader*>(one.header);
    EXPECT_EQ(type->getMediaType(), MediaType::MULTIPART);
    EXPECT_EQ(type->getContentType(), ContentType::MIXED);
    EXPECT_EQ(type->getCharset(), Charset::ISO_8859_1);
    EXPECT_STREQ(type->getBoundary(), "b1");
    // The charset is written before the boundary whatever the order received, and the boundary
    // loses quotes it does not need.
    EXPECT_EQ(one.out(), "Content-Type: multipart/mixed;charset=ISO-8859-1;boundary=b1;x=y\r\n");

    // A copy in another message keeps a boundary of its own.
    ContentTypeHeader* copy = request->createContentTypeHeader();
    ASSERT_EQ(copy->Copy(*type), 1);
    EXPECT_STREQ(copy->getBoundary(), "b1");
    // Equal text would not show where it is stored. The differing address and the two buffer
    // checks prove that the boundary and the parameter were copied into the request that owns the
    // new header.
    EXPECT_NE(copy->getBoundary().getText(), type->getBoundary().getText());
    EXPECT_TRUE(request->isInBuffer(copy->getBoundary().getText()));
    EXPECT_TRUE(request->isInBuffer(copy->getParameter("x").getText()));

    OneHeader unknown(Header::CONTENT_TYPE, "text/plain;charset=klingon");
    // An unknown character set must leave an error in the log; the parse result is not checked
    // here.
    EXPECT_TRUE(log.has("ContentTypeHeader::MapParam", "Unknown character set", LOG_LEVEL_ERROR));
}

TEST(CoreHeadersTest, CopiesAreIndependent) {
    Message source;
    ASSERT_EQ(source.Parse("OPTIONS sip:h SIP/2.0\r\n"
                           "Via: SIP/2.0/UDP a;branch=z9hG4bK1;received=r;x=y\r\n"
                           "From: \"A\" <sip:a@h;transport=tcp>;tag=1;p=q\r\n"
                           "Contact: <sip:c@h>;uri-user=u;+qelto.sn=\"42\";z\r\n"
                           "Route: <sip:p@h;lr>;r=1\r\n\r\n"),
              SIP_COMPLETE);
    Request target(Method::OPTIONS, "sip:h");
    // Index 0 picks the first header of each type, and the source has exactly one of each.
    for (Header::Type type : {Header::VIA, Header::FROM, Header::CONTACT, Header::ROUTE})
        ASSERT_NE(target->copyHeader(*source.get(), type, 0), nullptr);
    // Taken while the source still exists, then compared after it has gone. Text that a copy only
    // borrowed from the source would show up as a difference or as a bad read.
    const std::string before = built(target);
    source.Delete();
    EXPECT_EQ(built(target), before);
    // Equality alone would also hold if both texts lacked something, so the lines are checked by
    // content as well. `+qelto.sn` comes back without quotes because 42 can stand without them,
    // and Route keeps `r=1`, unlike Record-Route in the table above.
    EXPECT_NE(before.find("Via: SIP/2.0/UDP a;branch=z9hG4bK1;received=r;x=y\r\n"), std::string::npos) << before;
    EXPECT_NE(before.find("From: \"A\" <sip:a@h;transport=tcp>;tag=1;p=q\r\n"), std::string::npos) << before;
    EXPECT_NE(before.find("Contact: <sip:c@h>;uri-user=u;+qelto.sn=42;z\r\n"), std::string::npos) << before;
    EXPECT_NE(before.find("Route: <sip:p@h;lr>;r=1\r\n"), std::string::npos) << before;
}

}  // namespace
}}}  // namespace com::qelto::sip
