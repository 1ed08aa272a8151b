/*
 * Runs message bodies of several types through parse and build: message fragments, message
 * summaries, multipart bodies and QSIG. A received text goes from notify() through parseExact()
 * into a Message, whose typed getters hand out the content; built() writes the message again, and
 * the body is what follows the first blank line. For bodies that must be refused, the tests also
 * look for the logged error, so the LogCapture has to exist before the parse. Generated bodies are
 * parsed back, to show that the writer and the parser agree.
 */
#include "sip/msg/CoreHeaders.h"
#include "sip/msg/MIMEContent.h"
#include "sip/msg/QSIGContent.h"
#include "sip/msg/SipFragContent.h"
#include "sip/msg/SipMsgSummaryContent.h"
#include "sip/sdp/SdpSession.h"
#include "sip/testing/LogCapture.h"
#include "sip/testing/MessageText.h"
#include "testing/pattern/TextPattern.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip {
namespace {

// A NOTIFY over UDP with the given Content-Type value and body.
std::string notify(const std::string& type, const std::string& body) {
    // Content-Length is counted from the body given, so a parse that fails does so because of the
    // body's own text and not its framing.
    return "NOTIFY sip:a@h SIP/2.0\r\nVia: SIP/2.0/UDP h;branch=z9hG4bK1\r\n"
           "From: <sip:b@h>;tag=1\r\nTo: <sip:a@h>;tag=2\r\nCall-ID: n1\r\nCSeq: 3 NOTIFY\r\n"
           "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The CR LF ahead of a delimiter belongs to the delimiter, so the description needs two line ends
// after "s=talk": one for its last line and one for the "--b1" that follows.
const std::string kMultipart =
    "--b1\r\nContent-Type: application/sdp\r\n\r\nv=0\r\ns=talk\r\n\r\n"
    "--b1\r\nContent-Type: application/x-thing\r\nContent-Disposition: render;handling=optional\r\n\r\nabc\r\n"
    "--b1--\r\n";

// A fragment that starts with a status line is read into code and phrase; a request is kept as
// text and becomes a message on demand.
TEST(BodyTest, SipFrag) {
    Message status;
    ASSERT_EQ(parseExact(status, notify("message/sipfrag", "SIP/2.0 180 Ringing\r\n")), SIP_COMPLETE);
    const SipFragContent* frag = status->getSipFragContent();
    ASSERT_NE(frag, nullptr);
    EXPECT_EQ(frag->getStatusCode(), 180);
    EXPECT_STREQ(frag->getReasonPhrase(), "Ringing");
    EXPECT_NE(built(status).find("\r\n\r\nSIP/2.0 180 Ringing\r\n"), std::string::npos);

    const std::string inner = "BYE sip:x@h SIP/2.0\r\nCall-ID: q\r\n\r\n";
    Message request;
    ASSERT_EQ(parseExact(request, notify("message/sipfrag", inner)), SIP_COMPLETE);
    const SipFragContent* text = request->getSipFragContent();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->getBody(), inner.c_str());
    Message parsed(text->getBodyAsMessage());
    // The handle holds a reference of its own, so the one the new message came with is given back
    // here; the message lives on until the handle goes.
    parsed->Free();
    EXPECT_EQ(parsed->getMethod(), Method::BYE);
    EXPECT_STREQ(parsed->getCallIdHeader()->getCallId(), "q");

    // A copy leaves the source's texts and owner as they were.
    Message copy(status->clone());
    copy->Free();
    const SipFragContent* copied = copy->getSipFragContent();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(frag->getMessage(), status.get());
    // Each phrase has to lie in the buffer of its own message: a copy that pointed into the
    // source's buffer would dangle once the source is gone.
    EXPECT_TRUE(status->isInBuffer(frag->getReasonPhrase().getText()));
    EXPECT_TRUE(copy->isInBuffer(copied->getReasonPhrase().getText()));
    EXPECT_EQ(built(copy), built(status));

    // A built message as the fragment.
    Request target(Method::NOTIFY, "sip:a@h");
    SipFragContent* made = target->createSipFragContent();
    made->setBodyAsMessage(parsed);
    EXPECT_EQ(std::string(made->getBody()), built(parsed));
}

TEST(BodyTest, MessageSummary) {
    LogCapture log;
    // Messages-Waiting is required, and its absence fails the whole message. A missing
    // Message-Account is logged as an error too, but the message still completes, with an account
    // URI that is not valid.
    const struct {
        const char* body;
        SIPResult result;
        bool waiting;
        const char* account;
        const char* report;
    } cases[] = {
        {"Messages-Waiting: yes\r\nMessage-Account: sip:vm@h\r\nVoice-Message: 2/8\r\n", SIP_COMPLETE, true,
         "vm", nullptr},
        {"Messages-Waiting: no\r\n", SIP_COMPLETE, false, nullptr, "No Message-Account "},
        {"Voice-Message: 2/8\r\n", SIP_FAILED, false, nullptr, "Messages-Waiting: Not found "},
    };
    for (const auto& c : cases) {
        // Without this, a report left by an earlier case could satisfy the check of a later one.
        log.clear();
        Message message;
        EXPECT_EQ(parseExact(message, notify("application/simple-message-summary", c.body)), c.result) << c.body;
        if (c.report != nullptr) {
            EXPECT_TRUE(log.has("SipMsgSummaryContent", c.report, LOG_LEVEL_ERROR)) << c.body;
        }
        if (c.result != SIP_COMPLETE)
            continue;
        const SipMsgSummaryContent* summary = message->getSipMsgSummaryContent();
        ASSERT_NE(summary, nullptr);
        EXPECT_EQ(summary->getMsgWaiting(), c.waiting);
        if (c.account != nullptr)
            EXPECT_STREQ(summary->getMsgAccount().getUser(), c.account);
        else
            EXPECT_FALSE(summary->getMsgAccount().isValid());
        // Written back as received, message-count lines included.
        const std::string text = built(message);
        // The 4 steps over the CR LF CR LF that ends the headers, which leaves the body alone.
        EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), c.body);
    }

    // A changed summary is written from its fields.
    Message message;
    ASSERT_EQ(parseExact(message, notify("application/simple-message-summary", cases[0].body)), SIP_COMPLETE);
    SipMsgSummaryContent* summary = message->getSipMsgSummaryContent();
    // The setter ends the word-for-word copy: the text now comes from the fields, so the
    // Voice-Message line, kept only as received text, is gone.
    summary->setMsgWaiting(false);
    const std::string text = built(message);
    EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), "Messages-Waiting: no\r\nMessage-Account: sip:vm@h\r\n");
    // The two lines left take 22 and 27 bytes, 49 together. The number is padded to five
    // characters after the space that follows the colon.
    EXPECT_NE(text.find("Content-Length:    49\r\n"), std::string::npos) << text;
}

// An empty part is written as one, and the parts after it follow.
TEST(BodyTest, MultipartWithAnEmptyPart) {
    // After the blank line that ends the first part's headers, the next CR LF already belongs to
    // the second delimiter, so the part's content has length 0.
    const std::string body = "--b1\r\nContent-Type: text/plain\r\n\r\n"
                             "\r\n--b1\r\nContent-Type: application/x-thing\r\n\r\nabc\r\n"
                             "--b1--\r\n";
    Message message;
    ASSERT_EQ(parseExact(message, notify("multipart/mixed;boundary=b1", body)), SIP_COMPLETE);
    ASSERT_EQ(message->getMIMEContent()->getSubContentCount(ContentType::ANY), 2);
    const std::string text = built(message);
    EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4), body);
    Message again;
    EXPECT_EQ(parseExact(again, text), SIP_COMPLETE) << text;
}

TEST(BodyTest, MultipartParts) {
    Message message;
    ASSERT_EQ(parseExact(message, notify("multipart/mixed;boundary=b1", kMultipart)), SIP_COMPLETE);
    const MIMEContent* multipart = message->getMIMEContent();
    ASSERT_NE(multipart, nullptr);
    EXPECT_EQ(multipart->getSubContentCount(ContentType::ANY), 2);
    // The message's own type is multipart here, so the description has to be found among the
    // parts.
    const SessionDescription* sdp = message->getSessionDescription();
    ASSERT_NE(sdp, nullptr);
    EXPECT_EQ(sdp->getSessionName(), "talk");
    const Content* thing = multipart->getSubContent(1);
    EXPECT_STREQ(thing->getContentTypeName(), "x-thing");
    EXPECT_EQ(thing->getHeaderCount(Header::CONTENT_DISPOSITION), 1);
    // The part headers are the part's, not the message's.
    EXPECT_EQ(message->getHeaderCount(Header::CONTENT_DISPOSITION), 0);

    const std::string text = built(message);
    // The boundary arrived bare and is written in quotes, so the built header differs from the
    // received one by design of the writer.
    EXPECT_NE(text.find("Content-Type: multipart/mixed;boundary=\"b1\"\r\n"), std::string::npos) << text;
    // The first 20 characters are "--b1", a line end and "Content-Type: ", enough to show that the
    // body opens with its delimiter.
    EXPECT_NE(text.find("\r\n\r\n" + kMultipart.substr(0, 20)), std::string::npos) << text;
    Message copy(message->clone());
    copy->Free();
    EXPECT_EQ(built(copy), text);
    // With the source gone, the copy can build the same text only from storage of its own.
    message.Delete();
    EXPECT_EQ(built(copy), text);
    EXPECT_NE(text.find("Content-Disposition: render;handling=optional\r\n"), std::string::npos) << text;
}

TEST(BodyTest, MultipartFailures) {
    LogCapture log;
    std::string tooMany = "--b1\r\nContent-Type: text/plain\r\n";
    // Content-Type already takes one header line, so kMaxPartHeaders further lines make the part
    // exceed the limit by exactly one.
    for (int i = 0; i < MIMEContent::kMaxPartHeaders; ++i)
        tooMany += "X-H" + std::to_string(i) + ": v\r\n";
    tooMany += "\r\nabc\r\n--b1--\r\n";
    const struct {
        std::string body;
        const char* report;
    } cases[] = {
        {"--b1\r\nX-A: 1\r\n\r\nabc\r\n--b1--\r\n", "Missing content-type header."},
        {"--b1\r\nContent-Type: text/plain\r\n\r\nabc\r\n--b1\r\n", "Never found final boundary."},
        {"--b1\r\nContent-Type: text/plain\r\n\r\nabc", "Can't find ending boundary"},
        {"no delimiter here", "Can't find starting boundary"},
        {"--b1\r\nContent-Type: text/plain\r\nbroken line\r\n\r\nabc\r\n--b1--\r\n", "Expected ':' to follow header name"},
        {tooMany, "Too many header lines in a multipart part"},
    };
    for (const auto& c : cases) {
        log.clear();
        Message message;
        // A malformed part fails the message as a whole; the good parts before it are not
        // delivered.
        EXPECT_EQ(parseExact(message, notify("multipart/mixed;boundary=b1", c.body)), SIP_FAILED) << c.body;
        EXPECT_TRUE(log.has("MIMEContent::Parse", c.report, LOG_LEVEL_ERROR)) << c.body;
    }
}

TEST(BodyTest, GeneratedBoundary) {
    Request request(Method::MESSAGE, "sip:a@h");
    request->createUnknownContent("one", 3, "text/plain", "part1@h");
    // With a second content the message needs a multipart body, and as no boundary was given the
    // stack makes one up.
    request->createUnknownContent("two", 3, "text/plain", nullptr);
    ASSERT_NE(request->getMIMEContent(), nullptr);
    const std::string text = built(request);
    const std::vector<std::string> match = TextPattern::First(text, "boundary=\"(Boundary-[0-9]+)\"\r\n");
    ASSERT_FALSE(match.empty()) << text;
    const std::string delimiter = "--" + match[1];
    size_t count = 0;
    // The closing delimiter begins with the same text as the opening ones, so two parts give three
    // hits: two openings and one close.
    for (size_t at = text.find(delimiter); at != std::string::npos; at = text.find(delimiter, at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << text;
    EXPECT_NE(text.find(delimiter + "--\r\n"), std::string::npos);
    // The generated text parses back to the same parts.
    Message back;
    ASSERT_EQ(parseExact(back, text), SIP_COMPLETE) << text;
    EXPECT_EQ(back->getMIMEContent()->getSubContentCount(ContentType::PLAIN), 2);
    EXPECT_EQ(built(back), text);
}

TEST(BodyTest, QsigVersion) {
    Message message;
    // Version 2 is the numeric form of ISO: it is read into the same value and written back by
    // name.
    ASSERT_EQ(parseExact(message, notify("application/qsig;version=2", "\x01\x02")), SIP_COMPLETE);
    const QSIGContent* qsig = message->getQSIGContent();
    ASSERT_NE(qsig, nullptr);
    EXPECT_EQ(qsig->getVersion(), QSIGContent::ISO);
    EXPECT_NE(built(message).find("Content-Type: application/qsig;version=iso\r\n"), std::string::npos);
}

}  // namespace
}}}  // namespace com::qelto::sip
