/*
 * Checks the message class from the outside: how a received text is framed and split into headers
 * and body, which start lines are refused, and what a message writes when it is built. Most tests
 * follow one path, from a literal text through parseExact() into a Message handle, then the
 * getters, then built(). Others create a Request or Response and fill it through its create
 * methods. Handles count references to a shared message, so clones are released once after a
 * handle has taken them. Tests of refused input also look for the log line, which LogCapture
 * collects from its construction on.
 */
#include "sip/msg/Content.h"
#include "sip/msg/CoreHeaders.h"
#include "sip/msg/MIMEContent.h"
#include "sip/sdp/SdpSession.h"
#include "sip/testing/LogCapture.h"
#include "sip/testing/MessageText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {
namespace {

// A response whose first Via names `transport`, with extra header lines and
// a body after the blank line.
std::string response(const char* transport, const std::string& headers, const std::string& body) {
    // The blank line is added right after `headers`, so each header line passed in must bring its
    // own CR LF. The transport in the Via decides how the parser finds the end of the body.
    return std::string("SIP/2.0 200 OK\r\n") + "Via: SIP/2.0/" + transport + " h:5060;branch=z9hG4bK1\r\n" +
           "From: <sip:a@h>;tag=1\r\nTo: <sip:b@h>\r\nCall-ID: c1\r\nCSeq: 1 INVITE\r\n" + headers + "\r\n" + body;
}

// Stops short of the blank line, so a test can add headers and must end the block itself. The To
// header has no tag, which the dialog ID test depends on.
const char* const kRequestHead =
    "INVITE sip:bob@h SIP/2.0\r\n"
    "Via: SIP/2.0/UDP h:5060;branch=z9hG4bK1\r\n"
    "From: <sip:a@h>;tag=1\r\nTo: <sip:b@h>\r\nCall-ID: c1\r\nCSeq: 1 INVITE\r\n";

TEST(MessageTest, BodyFraming) {
    LogCapture log;
    // "v=0" with its CR LF is 5 bytes. 4294967301 is 2^32 + 5, so a length cut to 32 bits would
    // read as 5 and match that body exactly; the range has to be checked on the whole number.
    const struct {
        std::string text;
        SIPResult result;
        int32_t bodyLength;  // -1: no body
        const char* report;  // where of a level-0 line, or null
    } cases[] = {
        // A request with a Content-Length reads exactly that; a datagram
        // without one has the rest of the datagram as its body. The bodies
        // that count their length are opaque ones: a description (the body
        // without Content-Type) keeps no length of its own.
        {std::string(kRequestHead) + "Content-Type: text/plain\r\n\r\nv=0\r\n", SIP_COMPLETE, 5, nullptr},
        {std::string(kRequestHead) + "Content-Length: 0\r\n\r\nv=0\r\n", SIP_COMPLETE, -1, nullptr},
        {std::string(kRequestHead) + "Content-Type: text/plain\r\nContent-Length: 5\r\n\r\nv=0\r\n", SIP_COMPLETE, 5,
         nullptr},
        // UDP: the rest of the datagram, or exactly Content-Length bytes.
        {response("UDP", "Content-Type: text/plain\r\n", "v=0\r\n"), SIP_COMPLETE, 5, nullptr},
        {response("UDP", "Content-Length: 3\r\n", "v=0\r\n"), SIP_FAILED, -1, "Content length wrong"},
        // A stream transport frames by Content-Length alone.
        {response("TCP", "Content-Type: application/sdp\r\n", ""), SIP_FAILED, -1, "Missing content body"},
        {response("TCP", "Content-Type: application/sdp\r\nContent-Length: 0\r\n", ""), SIP_COMPLETE, -1, nullptr},
        {response("TCP", "Content-Type: text/plain\r\nContent-Length: 3\r\n", "v=0\r\nNEXT"), SIP_COMPLETE, 3, nullptr},
        {response("TCP", "Content-Length: 30\r\n", "v=0\r\n"), SIP_FAILED, -1, "_Message::parseBody"},
        // Lengths that are negative or beyond 32 bits fail the header.
        {response("TCP", "Content-Length: -5\r\n", "v=0\r\n"), SIP_FAILED, -1, "ContentLengthHeader::Parse"},
        {response("TCP", "Content-Length: 4294967301\r\n", "v=0\r\n"), SIP_FAILED, -1, "ContentLengthHeader::Parse"},
        {response("TCP", "Content-Length: 99999999999999999999999\r\n", "x"), SIP_FAILED, -1,
         "ContentLengthHeader::Parse"},
    };
    for (const auto& c : cases) {
        log.clear();
        Message message;
        EXPECT_EQ(parseExact(message, c.text), c.result) << c.text;
        const Content* body = message->getContent();
        if (c.bodyLength < 0) {
            // A refused message promises nothing about its body, so the absence of one is demanded
            // just where the parse completed.
            EXPECT_TRUE(c.result == SIP_FAILED || body == nullptr) << c.text;
        } else {
            ASSERT_NE(body, nullptr) << c.text;
            EXPECT_EQ(body->getContentLength(), c.bodyLength) << c.text;
        }
        if (c.report != nullptr) {
            // The report column names the place that logged, not the message text, hence
            // hasWhere().
            EXPECT_TRUE(log.hasWhere(c.report, LOG_LEVEL_ERROR)) << c.text;
        }
    }
}

TEST(MessageTest, StatusCodes) {
    LogCapture log;
    // "0200" has the value 200 but is refused all the same: a code is three digits, not just a
    // number in range. 699 shows that the reason phrase, with the space before it, may be absent.
    const struct {
        const char* line;
        int32_t code; // 0: refused
    } cases[] = {
        {"SIP/2.0 100 Trying", 100},
        {"SIP/2.0 699", 699},
        {"SIP/2.0 4294967301 Huge", 0}, // once wrapped to a 16-bit code of another value
        {"SIP/2.0 0200 OK", 0},
        {"SIP/2.0 099 Low", 0},
        {"SIP/2.0 700 High", 0},
        {"SIP/2.0 OK", 0},
    };
    for (const auto& c : cases) {
        Message message;
        const std::string text = std::string(c.line) + "\r\nCall-ID: c1\r\nContent-Length: 0\r\n\r\n";
        EXPECT_EQ(parseExact(message, text), c.code != 0 ? SIP_COMPLETE : SIP_FAILED) << c.line;
        if (c.code != 0) {
            EXPECT_EQ(message->getStatusCode(), c.code) << c.line;
        }
    }
    // The log is not cleared between the cases, so this asks for one such report from the loop as
    // a whole, not one per refused line.
    EXPECT_TRUE(log.hasMissing("Expected a status code from 100 to 699"));
}

TEST(MessageTest, RequestURIs) {
    LogCapture log;
    // The two refused lines have a port far above 65535 and an address without a host. Both fail
    // the message instead of leaving it with an empty URI.
    const struct {
        const char* line;
        SIPResult result;
    } cases[] = {
        {"OPTIONS sip:h:5060 SIP/2.0", SIP_COMPLETE},
        {"OPTIONS tel:+4930123 SIP/2.0", SIP_COMPLETE},
        {"OPTIONS sip:h:290699069 SIP/2.0", SIP_FAILED}, // once written back as "sip:"
        {"OPTIONS sips:@ SIP/2.0", SIP_FAILED},
    };
    for (const auto& c : cases) {
        Message message;
        const std::string text = std::string(c.line) + "\r\nCall-ID: c1\r\nContent-Length: 0\r\n\r\n";
        EXPECT_EQ(parseExact(message, text), c.result) << c.line;
    }
    EXPECT_TRUE(log.hasMissing("Expected Request URI after method"));
}

TEST(MessageTest, BodyWithoutContentTypeIsSdp) {
    Message message;
    // With no extra headers and no Content-Type, the body is taken for a session description, so
    // its s= line becomes readable.
    ASSERT_EQ(parseExact(message, response("UDP", "", "v=0\r\ns=x\r\n")), SIP_COMPLETE);
    const SessionDescription* sdp = message->getSessionDescription();
    ASSERT_NE(sdp, nullptr);
    EXPECT_EQ(sdp->getSessionName(), "x");
}

TEST(MessageTest, HeaderLines) {
    LogCapture log;
    // Mixes compact names (v, i, f, t) with long ones. Two Via values on one line become two
    // headers, a later Call-ID replaces the earlier one, and the commas in an unknown header do
    // not split it.
    const std::string text = std::string("SIP/2.0 180 Ringing\r\n") +
                             "v: SIP/2.0/udp a:5060;branch=z9hG4bK1 , SIP/2.0/TCP b;branch=z9hG4bK2\r\n"
                             "i: first\r\nCall-ID: second\r\n"
                             "X-Odd-Name: one, two,three\r\n"
                             "f: <sip:a@h>;tag=1\r\nt: <sip:b@h>\r\nCSeq: 2 BYE\r\n"
                             "Content-Length: 0\r\n\r\n";
    Message message;
    ASSERT_EQ(parseExact(message, text), SIP_COMPLETE);
    ASSERT_EQ(message->getHeaderCount(Header::VIA), 2);
    EXPECT_STREQ(message->getViaHeader(0)->getHost(), "a");
    EXPECT_STREQ(message->getViaHeader(1)->getHost(), "b");
    ASSERT_EQ(message->getHeaderCount(Header::CALL_ID), 1);
    EXPECT_STREQ(message->getCallIdHeader()->getCallId(), "second");
    // The lookup ignores case, while the name is kept and written back as it arrived.
    const ExtensionHeader* odd = message->getExtensionHeader("x-odd-name");
    ASSERT_NE(odd, nullptr);
    EXPECT_STREQ(odd->getName(), "X-Odd-Name");
    EXPECT_STREQ(odd->getValue(), "one, two,three");
    const std::string out = built(message);
    EXPECT_NE(out.find("\r\nX-Odd-Name: one, two,three\r\n"), std::string::npos) << out;
    // The Via values are written one to a line, with "udp" turned into "UDP" and the blanks around
    // the comma dropped.
    EXPECT_NE(out.find("\r\nVia: SIP/2.0/UDP a:5060;branch=z9hG4bK1\r\nVia: SIP/2.0/TCP b;branch=z9hG4bK2\r\n"),
              std::string::npos)
        << out;
}

TEST(MessageTest, StartLineAndContentLengthForms) {
    Response ok(200, string8(""));
    // An empty reason phrase leaves no space after the code. A Content-Length is written even
    // without a body, as 0 padded to five characters, which makes room for any length up to 99999.
    EXPECT_EQ(built(ok), "SIP/2.0 200\r\nContent-Length:     0\r\n\r\n");

    Response ringing(180, string8("Ringing"));
    ringing->createUnknownContent("0123456789", 10, "text/plain", nullptr);
    EXPECT_EQ(built(ringing), "SIP/2.0 180 Ringing\r\nContent-Type: text/plain\r\nContent-Length:    10\r\n\r\n0123456789");

    Request options(Method::OPTIONS, "sip:x@h;transport=tcp");
    EXPECT_EQ(built(options), "OPTIONS sip:x@h;transport=tcp SIP/2.0\r\nContent-Length:     0\r\n\r\n");
}

TEST(MessageTest, HeadersAreWrittenInTypeOrder) {
    // The headers are created as Via, To, From and expected as From, To, Via: the order of
    // creation has no influence on the text, and the extension header comes after them.
    Request request(Method::BYE, "sip:b@h");
    request->createViaHeader()->setBranch("z9hG4bKx");
    request->createToHeader()->setTag("t");
    request->createFromHeader()->setTag("f");
    request->createExtensionHeader("X-Last")->setValue("1");
    const std::string out = built(request);
    const size_t from = out.find("From:");
    const size_t to = out.find("To:");
    const size_t via = out.find("Via:");
    const size_t last = out.find("X-Last: 1");
    EXPECT_LT(from, to);
    EXPECT_LT(to, via);
    EXPECT_LT(via, last);
}

TEST(MessageTest, DialogIdSides) {
    LogCapture log;
    Message message;
    ASSERT_EQ(parseExact(message, std::string(kRequestHead) + "\r\n"), SIP_COMPLETE);
    // The To header has no tag yet, so side 1 yields no ID, while side 0 gets by without it: "c11"
    // is the Call-ID "c1" followed by the From tag "1". The failed call stores nothing, or the
    // next one could not succeed.
    EXPECT_STREQ(message->getDialogId(1), nullptr);
    EXPECT_TRUE(log.has("Can't compute Dialog Id", "Local Tag missing", LOG_LEVEL_ERROR));
    EXPECT_STREQ(message->getDialogId(0), "c11");
    // Kept once computed, whatever the side asked.
    EXPECT_STREQ(message->getDialogId(1), "c11");
    // The hash covers the Call-ID alone, without the tags, so it stays the same when the To tag
    // arrives later in the dialog.
    EXPECT_EQ(message->getDialogIdHash(0), FastHash::hashOf("c1"));

    Message answered;
    // Swaps the 9 characters of the To address for the same address with a tag. The request URI is
    // sip:bob@h without brackets, so the search cannot stop there.
    ASSERT_EQ(parseExact(answered, std::string(kRequestHead).replace(std::string(kRequestHead).find("<sip:b@h>"), 9,
                                                                     "<sip:b@h>;tag=2") +
                                       "\r\n"),
              SIP_COMPLETE);
    // The Call-ID "c1", then the To tag "2", then the From tag "1".
    EXPECT_STREQ(answered->getDialogId(1), "c121");

    Request bare(Method::INVITE, "sip:b@h");
    bare->createToHeader();
    EXPECT_STREQ(bare->getDialogId(0), nullptr);
    EXPECT_TRUE(log.has("Can't compute Dialog Id", "CallId Header", LOG_LEVEL_ERROR));
    // The Call-ID is checked before the tags: once it is there, the same call gets one step
    // further and reports the missing tag instead.
    bare->createCallIdHeader()->setCallId("x");
    EXPECT_STREQ(bare->getDialogId(0), nullptr);
    EXPECT_TRUE(log.has("Can't compute Dialog Id", "Remote Tag missing", LOG_LEVEL_ERROR));
}

TEST(MessageTest, RemovingHeaders) {
    Request request(Method::INVITE, "sip:b@h");
    for (const char* branch : {"z9hG4bK1", "z9hG4bK2", "z9hG4bK3"})
        request->createViaHeader()->setBranch(branch);
    // An index past the last header removes nothing and returns 0. Removing index 1 closes the
    // gap, so the third Via is then found at index 1, and -1 removes every header of the type.
    EXPECT_EQ(request->removeHeader(Header::VIA, 5), 0);
    EXPECT_EQ(request->removeHeader(Header::VIA, 1), 1);
    ASSERT_EQ(request->getHeaderCount(Header::VIA), 2);
    EXPECT_STREQ(request->getViaHeader(1)->getBranch(), "z9hG4bK3");
    request->removeHeader(Header::VIA, -1);
    EXPECT_EQ(request->getHeaderCount(Header::VIA), 0);
    EXPECT_EQ(request->removeLastHeader(Header::VIA), 0);
    EXPECT_EQ(request->getHeaderCount(Header::VIA), 0);

    request->createExtensionHeader("X-A")->setValue("1");
    request->createExtensionHeader("x-b")->setValue("2");
    request->createExtensionHeader("x-a")->setValue("3");
    // Names match without regard to case, so "X-A" and "x-a" count as one name and index 1 is the
    // second of them.
    EXPECT_STREQ(request->getExtensionHeader("x-A", 1)->getValue(), "3");
    // Removes both headers of that name in one call, which leaves x-b alone; a further call finds
    // nothing and returns false.
    EXPECT_TRUE(request->removeExtensionHeader("X-a"));
    ASSERT_EQ(request->getHeaderCount(Header::EXTENSION), 1);
    EXPECT_STREQ(request->getExtensionHeader("X-B")->getValue(), "2");
    EXPECT_FALSE(request->removeExtensionHeader("X-A"));
}

TEST(MessageTest, HandlesCountReferences) {
    // The object count is shared by the whole process, so the test compares against its value at
    // the start instead of 0.
    const int32_t live = _Message::getObjectCount();
    {
        Message empty;
        EXPECT_FALSE(empty.isValid());
        EXPECT_EQ(empty.getRefCnt(), 0);
        Request request(Method::ACK, "sip:b@h");
        request->createCallIdHeader()->setCallId("c");
        Message copy = request;
        EXPECT_EQ(request.getRefCnt(), 2);
        // A handle of the wrong kind comes out empty rather than holding the request, and takes no
        // part in the count.
        Response asResponse = copy;
        EXPECT_FALSE(asResponse.isValid());
        EXPECT_TRUE(static_cast<Request>(copy).isValid());
        // All the handles in this block share one message object; copying a handle adds a
        // reference, not a message.
        EXPECT_EQ(_Message::getObjectCount(), live + 1);
    }
    EXPECT_EQ(_Message::getObjectCount(), live);
}

TEST(MessageTest, CloneIsIndependent) {
    Message message;
    ASSERT_EQ(parseExact(message, std::string(kRequestHead) +
                                      "Contact: \"A\" <sip:a@h;transport=tcp>;expires=5;x=y\r\n"
                                      "Record-Route: <sip:p@h;lr>\r\nX-Y: z\r\nContent-Length: 5\r\n\r\nv=0\r\n"),
              SIP_COMPLETE);
    Message copy(message->clone());
    copy->Free();  // the clone came with its own reference
    const std::string text = built(message);
    EXPECT_EQ(built(copy), text);
    // Dropping the source first shows that the clone has no pointer left into it: names,
    // parameters and body must all come from its own storage.
    message.Delete();
    EXPECT_EQ(built(copy), text);
}

}  // namespace
}}}  // namespace com::qelto::sip

namespace com { namespace qelto { namespace sip {
namespace {

// One text that reaches many parsers: compact names, an IPv6 host, escaped quotes, a folded line,
// URI parameters and a body of two parts. It has no Content-Length on purpose to be cut: the body
// is the rest of the datagram, so a shorter text is still handed to the body parsers.
const std::string kRich =
    "SIP/2.0 200 OK\r\n"
    "v: SIP/2.0/UDP [2001:db8::1]:5060;branch=z9hG4bK1;rport=1;received=10.0.0.1, SIP/2.0/TLS b\r\n"
    "f: \"A \\\"q\\\"\" <sips:a:pw@h;transport=tls;lr?X=1&Y=2>;tag=1\r\n"
    "t: sip:b@h;tag=2\r\ni: c@d\r\nCSeq: 9 SUBSCRIBE\r\n"
    "m: <urn:feature:cf;target=sip:1@h?dialog=d>, *;expires=0\r\n"
    "Record-Route: <sip:p1@h;lr>,<sip:p2@h>\r\nSupported: 100rel,x\r\n"
    "X-Folded: a\r\n b\r\n"
    "Content-Type: multipart/mixed;boundary=zz\r\n\r\n"
    "--zz\r\nContent-Type: message/sipfrag\r\n\r\nSIP/2.0 100 Trying\r\n"
    "--zz\r\nContent-Type: application/simple-message-summary\r\n\r\nMessages-Waiting: yes\r\n"
    "--zz--\r\n";

// Every prefix of a message either parses or fails, never reading past its
// end (the address sanitizer watches), and what parses builds.
TEST(MessageTest, EveryPrefixIsSafe) {
    LogCapture log;
    Message whole;
    ASSERT_EQ(parseExact(whole, kRich), SIP_COMPLETE);
    EXPECT_EQ(whole->getHeaderCount(Header::CONTACT), 2);
    EXPECT_EQ(whole->getMIMEContent()->getSubContentCount(ContentType::ANY), 2);
    // The full length is left out, as the whole text was parsed above. Which prefixes complete is
    // left open; those that do must also give a text when built.
    for (size_t n = 1; n < kRich.size(); ++n) {
        Message message;
        if (parseExact(message, kRich.substr(0, n)) == SIP_COMPLETE) {
            EXPECT_FALSE(built(message).empty());
        }
    }
}

// A request whose body is a multipart body holding a multipart body,
// `depth` levels down to a plain text part.
std::string NestedMultipartRequest(int depth, const std::string& suffix) {
    const NestedMultipart body = nestedMultipart(depth, suffix);
    return "INVITE sip:a@h SIP/2.0\r\nVia: SIP/2.0/UDP h:5070;branch=z9hG4bK-n\r\nFrom: <sip:p@h>;tag=1\r\n"
           "To: <sip:a@h>\r\nCall-ID: c\r\nCSeq: 1 INVITE\r\n" +
           body.headers + "Content-Length: " + std::to_string(body.content.size()) + "\r\n\r\n" + body.content;
}

// Multipart bodies nest to the limit; deeper, the message is read without
// its body and says so, however deep the body goes, also when one level's
// boundary begins another's ("b1" and "b10").
TEST(MessageTest, BodyNestedTooDeepIsLeftOutAndReported) {
    LogCapture log;
    for (const char* suffix : {"z", ""}) {
        // Takes the depths on both sides of the limit, then far larger ones, since a parser that
        // went down level by level without a limit could run out of stack.
        for (const int depth : {1, _Message::kMaxBodyNesting, _Message::kMaxBodyNesting + 1, 50, 5000}) {
            SCOPED_TRACE(std::to_string(depth) + " levels, suffix '" + suffix + "'");
            Message message;
            // Too much nesting is no parse error: the message completes without its body and the
            // headers stay usable, so the receiver can still answer.
            ASSERT_EQ(parseExact(message, NestedMultipartRequest(depth, suffix)), SIP_COMPLETE);
            const bool tooDeep = depth > _Message::kMaxBodyNesting;
            EXPECT_EQ(message->isBodyTooDeep(), tooDeep);
            EXPECT_EQ(message->getMIMEContent() == nullptr, tooDeep);
            ASSERT_NE(message->getCallIdHeader(), nullptr);
            EXPECT_EQ(message->getCallIdHeader()->getCallId(), string8("c"));
        }
    }
}

// A delimiter line is "--", the whole boundary, and then either "--" (the
// close) or optional blanks and CR LF: a line that merely begins with the
// boundary is part of the content.
TEST(MessageTest, MultipartDelimitersMatchTheWholeBoundary) {
    LogCapture log;
    // In the first case "--b10", "--b1-x" and "--b1x" stay in the content because other characters
    // follow "b1", while "--b1" with a space and a tab before the line end does delimit.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> parts; // empty: the body fails
    } cases[] = {
        {"a longer boundary in a part",
         "--b1\r\nContent-Type: text/plain\r\n\r\n--b10\r\n--b1-x\r\n--b1x\r\n"
         "--b1 \t\r\nContent-Type: text/plain\r\n\r\nsecond\r\n--b1--\r\n",
         {"--b10\r\n--b1-x\r\n--b1x", "second"}},
        {"no delimiter but a longer boundary", "--b10\r\nContent-Type: text/plain\r\n\r\nx\r\n--b10--\r\n", {}},
        {"no close but a longer boundary", "--b1\r\nContent-Type: text/plain\r\n\r\nx\r\n--b10--\r\n", {}},
        {"text after the boundary", "--b1 x\r\nContent-Type: text/plain\r\n\r\nx\r\n--b1--\r\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Message message;
        const std::string text = std::string(kRequestHead) + "Content-Type: multipart/mixed;boundary=b1\r\n" +
                                 "Content-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body;
        ASSERT_EQ(parseExact(message, text), c.parts.empty() ? SIP_FAILED : SIP_COMPLETE);
        if (c.parts.empty())
            continue;
        MIMEContent* body = message->getMIMEContent();
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->getSubContentCount(ContentType::ANY), static_cast<int32_t>(c.parts.size()));
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const auto* part = static_cast<const UnknownContent*>(body->getSubContent(static_cast<int32_t>(i)));
            // Compares exactly the part's own length, so the CR LF ahead of the next delimiter
            // would show up if it were counted into the content.
            EXPECT_EQ(std::string(part->getContentBuffer(), static_cast<size_t>(part->getContentLength())), c.parts[i]);
        }
    }
}

// The byte form turns every pointer into an offset and back.
TEST(MessageTest, ByteFormRoundTrip) {
    Message message;
    ASSERT_EQ(parseExact(message, kRich), SIP_COMPLETE);
    const std::string before = built(message);
    // Between these two calls the message holds offsets in place of pointers, so nothing may read
    // it until FromWire() has turned them back.
    message->ToWire();
    message->FromWire();
    EXPECT_EQ(built(message), before);
}

TEST(URIBufferTest, FixedBufferCutsTheText) {
    Request request(Method::INVITE, "sip:alice@very.long.host.example;transport=tcp");
    // Twelve bytes hold 11 characters and the closing zero, so the text ends at the "v" of the
    // host. The whole URI has 46 characters and fits the larger buffer below.
    char small[12];
    EXPECT_STREQ(request->getRequestURI().toString(small, sizeof(small)), "sip:alice@v");
    char room[64];
    EXPECT_STREQ(request->getRequestURI().toString(room, sizeof(room)), "sip:alice@very.long.host.example;transport=tcp");
}

}  // namespace
}}}  // namespace com::qelto::sip

namespace com { namespace qelto { namespace sip {
namespace {

// Bodies beyond the first arena block chain further segments; a body beyond
// the five-character Content-Length field leaves the field at 0.
TEST(MessageTest, LargeBodies) {
    LogCapture log;
    const std::string body(40000, 'x');
    Message message;
    ASSERT_EQ(parseExact(message, std::string(kRequestHead) + "Content-Type: text/plain\r\nContent-Length: 40000\r\n\r\n" +
                                      body),
              SIP_COMPLETE);
    const std::string text = built(message);
    // 40000 fills the five-character field completely, which leaves just the one space after the
    // colon.
    EXPECT_NE(text.find("Content-Length: 40000\r\n\r\n" + body), std::string::npos);

    Request request(Method::MESSAGE, "sip:a@h");
    const std::string huge(100000, 'y');
    request->createUnknownContent(huge.data(), static_cast<int32_t>(huge.size()), "text/plain", nullptr);
    // 100000 has six digits and does not fit. The body is still written in full, so the error line
    // is what tells that the header does not count it.
    EXPECT_NE(built(request).find("Content-Length:     0\r\n\r\n" + huge), std::string::npos);
    EXPECT_TRUE(log.has("_Message::Build", "excessive length 100000", LOG_LEVEL_ERROR));
}

}  // namespace
}}}  // namespace com::qelto::sip

namespace com { namespace qelto { namespace sip {
namespace {

// A datagram full of list separators makes many headers, not a deep stack.
TEST(MessageTest, LongListsAreRead) {
    // About as many separators as one received datagram can hold.
    const struct {
        const char* name;
        const char* item;
        Header::Type type;
    } lists[] = {{"Via", "", Header::VIA}, {"Contact", "*", Header::CONTACT}, {"Route", "", Header::ROUTE},
                 {"Record-Route", "", Header::RECORD_ROUTE}};
    for (const auto& list : lists) {
        // Via, Route and Record-Route get lists of nothing but commas; Contact gets "*" as each
        // value. Empty values count as headers too, which is why the first three reach the number
        // expected below.
        std::string line = std::string(list.name) + ": " + list.item;
        // Adds about 30000 bytes whatever the item: 30000 bare commas, or 15000 times ",*".
        for (int i = 0; i < 30000 / (1 + static_cast<int>(strlen(list.item))); ++i)
            line += std::string(",") + list.item;
        Message message;
        ASSERT_EQ(parseExact(message, std::string(kRequestHead) + line + "\r\n\r\n"), SIP_COMPLETE) << list.name;
        EXPECT_GT(message->getHeaderCount(list.type), 10000) << list.name;
    }
    // The arena grows in proportion to the list, not to its square.
    const auto arenaFor = [](int values) {
        Message message;
        parseExact(message, std::string(kRequestHead) + "Via: " + std::string(static_cast<size_t>(values), ',') + "\r\n\r\n");
        return static_cast<double>(message->getTotalLength());
    };
    // Twice the values should take about twice the arena. Quadratic growth would give a ratio near
    // 4, so 2.5 leaves room for block rounding and still catches it.
    EXPECT_LT(arenaFor(16000) / arenaFor(8000), 2.5);

    Message message;
    // An ordinary list as a counterpart: the comma between the addresses separates two headers,
    // and the q parameter stays with the second.
    ASSERT_EQ(parseExact(message, std::string(kRequestHead) + "Contact: <sip:a@h>, <sip:b@h>;q=0.1\r\n\r\n"), SIP_COMPLETE);
    ASSERT_EQ(message->getHeaderCount(Header::CONTACT), 2);
    EXPECT_STREQ(message->getContactHeader(1)->getAddress().getUser(), "b");
}

}  // namespace
}}}  // namespace com::qelto::sip
