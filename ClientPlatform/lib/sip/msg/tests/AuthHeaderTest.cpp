/*
 * Checks how authentication values are parsed, held and written, and that credentials stay out of
 * the log. Several tests give a value to OneHeader and compare its result, members or written
 * line; another fills a header created in a request through its setters and writes it with lineOf.
 * The credentials test parses and copies whole messages while a LogCapture listens. The last test
 * covers SIPDigest, which turns hexadecimal text into a value of fixed length and writes it back.
 */
#include "HeaderTestKit.h"
#include "sip/core/SIPDigest.h"
#include "sip/msg/AuthHeaders.h"
#include "sip/testing/LogCapture.h"

#include <gtest/gtest.h>

namespace com { namespace qelto { namespace sip {
namespace {

// Known parameters are written in a fixed order separated by commas, and others such as `x=1`
// follow after a semicolon. The scheme is matched without regard to case, so DIGEST becomes
// Digest, but stale is not: `true` is accepted with or without quotes and written quoted, while
// `TRUE` is dropped. Quoting of qop depends on the header: bare in Authorization, quoted in
// Authentication-Info.
TEST(AuthHeaderTest, RoundTrips) {
    LogCapture log;
    const struct {
        Header::Type type;
        const char* in;
        const char* out;
    } cases[] = {
        {Header::AUTHORIZATION,
         "Digest username=\"bob\", realm=\"r\", nonce=\"n\", uri=\"sip:h\", response=\"abc\", nc=00000001, "
         "qop=auth, cnonce=\"c\"",
         "Authorization: Digest realm=\"r\",nonce=\"n\",uri=\"sip:h\",qop=auth,response=\"abc\",username=\"bob\","
         "cnonce=\"c\",nc=00000001\r\n"},
        {Header::WWW_AUTHENTICATE, "DIGEST realm=\"r\", nonce=\"n\", algorithm=MD5, stale=true, x=1",
         "WWW-Authenticate: Digest realm=\"r\",nonce=\"n\",algorithm=MD5,stale=\"true\";x=1\r\n"},
        {Header::PROXY_AUTHENTICATE, "Digest realm=\"r\",stale=\"true\",nc=0000000a",
         "Proxy-Authenticate: Digest realm=\"r\",nc=0000000a,stale=\"true\"\r\n"},
        {Header::PROXY_AUTHENTICATE, "Digest realm=\"r\",stale=TRUE", "Proxy-Authenticate: Digest realm=\"r\"\r\n"},
        {Header::PROXY_AUTHORIZATION, "Basic realm=\"a\\\"b\"",
         "Proxy-Authorization: Basic realm=\"a\\\"b\"\r\n"},
        {Header::AUTHENTICATION_INFO, "qop=auth, rspauth=\"f0\", cnonce=\"c\", nc=0000001a",
         "Authentication-Info: qop=\"auth\",rspauth=\"f0\",cnonce=\"c\",nc=0000001a\r\n"},
    };
    for (const auto& c : cases) {
        OneHeader one(c.type, c.in);
        EXPECT_EQ(one.result, 1) << c.in;
        EXPECT_EQ(one.out(), c.out) << c.in;
    }
}

// Without a scheme the value is written from the blank before its first
// parameter, which is read back as a parameter, not as the scheme.
TEST(AuthHeaderTest, NoSchemeReadsBack) {
    LogCapture log;
    // The leading semicolon leaves the scheme empty. The unknown `alm` comes first here but is
    // written behind `nonce`, which has a member.
    OneHeader first(Header::WWW_AUTHENTICATE, ";alm=\"1\", nonce=\"n\"");
    ASSERT_EQ(first.result, 1);
    const std::string line = first.out();
    EXPECT_EQ(line, "WWW-Authenticate:  nonce=\"n\";alm=\"1\"\r\n");
    const std::string name = "WWW-Authenticate:";
    // Removes the name with its colon from the front and the two line end characters from the
    // back. Both blanks before `nonce` stay, so the second parse gets the value exactly as it was
    // written.
    OneHeader again(Header::WWW_AUTHENTICATE, line.substr(name.size(), line.size() - name.size() - 2));
    ASSERT_EQ(again.result, 1);
    EXPECT_EQ(again.out(), line);
    EXPECT_TRUE(again.as<AuthenticationHeader>().getScheme().isNull());
    EXPECT_STREQ(again.as<AuthenticationHeader>().getNonce(), "n");
}

TEST(AuthHeaderTest, Members) {
    LogCapture log;
    // The realm loses its outer quotes but keeps the backslash, so it can be written back without
    // being escaped again. The nonce count is hexadecimal: 0000000a reads as 10, and 0000001a
    // further down as 1 * 16 + 10 = 26.
    OneHeader challenge(Header::WWW_AUTHENTICATE, "Digest realm=\"a\\\"b\", nc=0000000a, stale=\"true\"");
    const auto& auth = challenge.as<AuthenticationHeader>();
    EXPECT_EQ(auth.getIsDigest(), 1);
    EXPECT_STREQ(auth.getRealm(), "a\\\"b");
    EXPECT_EQ(auth.getNonceCount(), 10);
    EXPECT_EQ(auth.getStale(), 1);

    OneHeader other(Header::WWW_AUTHENTICATE, "Bearer realm=\"x\"");
    EXPECT_EQ(other.as<AuthenticationHeader>().getIsDigest(), 0);
    EXPECT_STREQ(other.as<AuthenticationHeader>().getScheme(), "Bearer");

    OneHeader info(Header::AUTHENTICATION_INFO, "nc=0000001a");
    EXPECT_EQ(info.as<AuthenticationInfoHeader>().getNonceCount(), 26);
}

TEST(AuthHeaderTest, BuiltCredentials) {
    Request request(Method::REGISTER, "sip:h");
    AuthorizationHeader* auth = request->createAuthorizationHeader();
    // Neither digest flag nor scheme: the value starts with a single space.
    EXPECT_EQ(lineOf(*auth), "Authorization:  \r\n");
    // The digest flag alone makes the writer put `Digest` in front; no scheme has to be set.
    auth->setIsDigest(1);
    auth->setUsername("alice");
    auth->setResponse("0123");
    auth->setRealm("r");
    auth->setNonce("n");
    URI uri;
    uri.setURI("sip:h");
    auth->setURI(uri);
    auth->setNonceCount(1);
    EXPECT_EQ(lineOf(*auth),
              "Authorization: Digest realm=\"r\",nonce=\"n\",uri=\"sip:h\",response=\"0123\",username=\"alice\","
              "nc=00000001\r\n");
    // A count of 0 means that there is none, and `nc` is left out altogether. Other counts are
    // padded to eight digits, as 1 gives 00000001 above.
    auth->setNonceCount(0);
    EXPECT_EQ(lineOf(*auth).find("nc="), std::string::npos);
    // A long URI is written whole.
    const std::string host(300, 'h');
    const std::string longURI = "sip:" + host;  // a URI without a store refers to this text
    uri.setURI(longURI.c_str());
    auth->setURI(uri);
    // The URI has 304 characters, four for `sip:` and 300 for the host. The closing quote in the
    // searched text makes a shortened URI fail.
    EXPECT_NE(lineOf(*auth).find("uri=\"sip:" + host + "\""), std::string::npos);
}

TEST(AuthHeaderTest, CredentialsAreNeverLogged) {
    LogCapture log;
    Message message;
    ASSERT_EQ(message.Parse("REGISTER sip:h SIP/2.0\r\n"
                            "Authorization: Digest username=\"u\", response=\"SECRETRESPONSE\", uri=\"sip:h\"\r\n"
                            "Proxy-Authorization: Digest response=\"SECRETPROXY\"\r\n\r\n"),
              SIP_COMPLETE);
    Request copy(Method::REGISTER, "sip:h");
    copy->copyHeader(*message.get(), Header::AUTHORIZATION, -1);
    copy->copyHeader(*message.get(), Header::PROXY_AUTHORIZATION, -1);
    // The capture was in place before the parse, so the lines of both parsing and copying are
    // searched. Both responses begin with SECRET, and one search therefore covers both headers.
    for (const auto& line : log.all()) {
        EXPECT_EQ(line.what.find("SECRET"), std::string::npos) << line.where << ": " << line.what;
    }
}

// Digits are read in four groups of eight. In the second case `12x45678` stops at the x with the
// value 12, which is padded on the left to 00000012; `aaaaaaaa` is then read in full, and the two
// groups with no text become zeros. Letters are written in upper case.
TEST(AuthHeaderTest, Digest) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", "0123456789ABCDEF0123456789ABCDEF"},
        // A character that is not a digit ends its group only.
        {"12x45678aaaaaaaa", "00000012AAAAAAAA0000000000000000"},
        {"", "00000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        SIPDigest digest(c.in);
        EXPECT_EQ(writeText([&digest](Builder& b) { digest.Build(b); }), c.out) << c.in;
        // In AppendFormat, %g takes a pointer to a digest, not a floating-point number as in
        // printf, and must give the same text as Build.
        EXPECT_EQ(writeText([&digest](Builder& b) { b.AppendFormat("[%g]", &digest); }),
                  std::string("[") + c.out + "]");
    }
}

}  // namespace
}}}  // namespace com::qelto::sip
