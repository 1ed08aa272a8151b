#include "sip/txn/UnparsedRequest.h"
#include "TransactionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace com { namespace qelto { namespace sip { namespace {

constexpr uint32_t kInviteAckBye = (1u << (Method::INVITE - 1)) | (1u << (Method::ACK - 1)) | (1u << (Method::BYE - 1));

UnparsedRequestReply replyTo(const std::string& text) {
    return replyToUnparsedRequest(text.data(), static_cast<uint32_t>(text.size()), kInviteAckBye, "t9");
}

std::string withVersion(std::string request, const std::string& version) {
    request.replace(request.find(" SIP/2.0\r\n"), 10, " " + version + "\r\n");
    return request;
}

TEST(UnparsedRequestTest, UnknownMethodAndVersionAreAnsweredFromTheRequestsOwnLines) {
    const std::string frob = SipText::request("FROB", "z9hG4bK-u1");
    EXPECT_EQ(replyTo(frob).text, "SIP/2.0 501 Not Implemented\r\n"
                                  "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-u1\r\n"
                                  "From: <sip:alice@127.0.0.1>;tag=a1\r\n"
                                  "To: <sip:bob@127.0.0.1>;tag=t9\r\n"
                                  "Call-ID: c1\r\n"
                                  "CSeq: 1 FROB\r\n"
                                  "Allow: INVITE, ACK, BYE\r\n"
                                  "Content-Length: 0\r\n\r\n");
    EXPECT_EQ(replyTo(frob).viaPort, 5070);
    // A tag the request's To has is kept; compact names and folded lines
    // are read.
    std::string compact = withVersion(SipText::request("INFO", "z9hG4bK-u2", 1, "", "", "b1"), "SIP/3.0");
    compact.replace(compact.find("Call-ID: c1"), 11, "i:\r\n c1");
    EXPECT_EQ(replyTo(compact).text, "SIP/2.0 505 Version Not Supported\r\n"
                                     "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-u2\r\n"
                                     "From: <sip:alice@127.0.0.1>;tag=a1\r\n"
                                     "To: <sip:bob@127.0.0.1>;tag=b1\r\n"
                                     "i: c1\r\n"
                                     "CSeq: 1 INFO\r\n"
                                     "Content-Length: 0\r\n\r\n");
}

// A request of a known method and version that did not parse (a header or
// body the parser refused) is a bad request, without an Allow line.
TEST(UnparsedRequestTest, KnownMethodThatDidNotParseIsABadRequest) {
    std::string options = SipText::request("OPTIONS", "z9hG4bK-b1", 1, "", "Expires: soon\r\n");
    EXPECT_EQ(replyTo(options).text, "SIP/2.0 400 Bad Request\r\n"
                                     "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-b1\r\n"
                                     "From: <sip:alice@127.0.0.1>;tag=a1\r\n"
                                     "To: <sip:bob@127.0.0.1>;tag=t9\r\n"
                                     "Call-ID: c1\r\n"
                                     "CSeq: 1 OPTIONS\r\n"
                                     "Content-Length: 0\r\n\r\n");
    EXPECT_EQ(replyTo(options).viaPort, 5070);
}

TEST(UnparsedRequestTest, DatagramAnswerPortComesFromTheTopVia) {
    const struct {
        const char* via;
        uint16_t port;
    } rows[] = {
        {"Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-p", 5070},
        {"v: SIP/2.0/UDP 127.0.0.1;branch=z9hG4bK-p", 5060},
        {"Via: SIP/2.0/UDP 127.0.0.1:5070;rport;branch=z9hG4bK-p", 5070},
        {"Via: SIP/2.0/UDP [::1]:5071;branch=z9hG4bK-p", 5071},
        {"Via: SIP/2.0/UDP [::1];branch=z9hG4bK-p", 5060},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.via);
        std::string request = SipText::request("FROB", "z9hG4bK-p");
        request.replace(request.find("Via: "), request.find("\r\n", request.find("Via: ")) - request.find("Via: "),
                        row.via);
        EXPECT_EQ(replyTo(request).viaPort, row.port);
    }
}

TEST(UnparsedRequestTest, OtherTextsGetNoAnswer) {
    std::string noCSeq = SipText::request("FROB", "z9hG4bK-n1");
    noCSeq.erase(noCSeq.find("CSeq: "), noCSeq.find("\r\n", noCSeq.find("CSeq: ")) + 2 - noCSeq.find("CSeq: "));
    const std::string rows[] = {
        withVersion(SipText::request("ACK", "z9hG4bK-n3"), "SIP/3.0"), // an ACK is never answered
        SipText::response(200, "OK", "z9hG4bK-n4"),                    // not a request
        noCSeq,                                                        // without its CSeq
        "FROB sip:bob@127.0.0.1 SIP/2.0\r\n\r\n",                      // without any header
        "",
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        EXPECT_EQ(replyTo(text).text, "");
    }
}

}}}} // namespace com::qelto::sip
