#include "adaptor/http/httpcurl/HTTPDigest.h"

#include <gtest/gtest.h>

TEST(HTTPDigest, AnswersTheWorkedExampleFromItsHA1)
{
    // The worked example of RFC 2617 (user Mufasa, password "Circle Of
    // Life"), answered from HA1 = MD5("Mufasa:testrealm@host.com:Circle Of Life").
    CDigestChallenge challenge;
    ASSERT_TRUE(ParseDigestChallenge("Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                                     "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                                     "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"",
                                     challenge));
    EXPECT_TRUE(challenge.qopAuth);
    const std::string header = BuildDigestAuthorization(challenge, "Mufasa", "939E7578ED9E3C518A452ACEE763BCE9",
                                                        "GET", "/dir/index.html", 1, "0a4f113b");
    EXPECT_EQ(header,
              "Digest username=\"Mufasa\", realm=\"testrealm@host.com\", "
              "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", uri=\"/dir/index.html\", "
              "response=\"6629fae49393a05397450978507c4ef1\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\", "
              "qop=auth, nc=00000001, cnonce=\"0a4f113b\"");
}

TEST(HTTPDigest, WhichChallengesAreAnswered)
{
    struct Case {
        const char* value;
        bool answered;
        bool sess;
        bool qopAuth;
        bool stale;
    } cases[] = {
        {"Digest realm=\"r\", nonce=\"n\"", true, false, false, false},
        {"digest realm=r, nonce=n, algorithm=MD5-sess, qop=\"auth\", stale=TRUE", true, true, true, true},
        {"Digest realm=\"a, \\\"b\\\"\", nonce=\"n\", qop=\"auth-int\"", false, false, false, false},
        {"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-256", false, false, false, false},
        {"Digest realm=\"r\"", false, false, false, false},
        {"Basic realm=\"r\"", false, false, false, false},
        {"Digest realm=\"unterminated, nonce=\"n\"", false, false, false, false},
        {"DigestX realm=\"r\", nonce=\"n\"", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CDigestChallenge challenge;
        ASSERT_EQ(ParseDigestChallenge(c.value, challenge), c.answered);
        if (!c.answered)
            continue;
        EXPECT_EQ(challenge.sess, c.sess);
        EXPECT_EQ(challenge.qopAuth, c.qopAuth);
        EXPECT_EQ(challenge.stale, c.stale);
    }
}

TEST(HTTPDigest, UserhashAndUnusableHA1)
{
    CDigestChallenge challenge;
    ASSERT_TRUE(ParseDigestChallenge("Digest realm=\"r\", nonce=\"n\", userhash=true", challenge));
    const std::string header =
        BuildDigestAuthorization(challenge, "user\"x", "0123456789abcdef0123456789abcdef", "GET", "/", 1, "c");
    // The user name travels only as MD5("user\"x:r").
    EXPECT_EQ(header.find("user"), header.find("username="));
    EXPECT_NE(header.find(", userhash=true"), std::string::npos);
    EXPECT_EQ(header.find("qop="), std::string::npos);

    EXPECT_TRUE(BuildDigestAuthorization(challenge, "u", "0123456789abcdef", "GET", "/", 1, "c").empty());
    EXPECT_TRUE(BuildDigestAuthorization(challenge, "u", "0123456789abcdef0123456789abcdeg", "GET", "/", 1, "c").empty());
}
