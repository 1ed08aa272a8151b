// How the transport reads a 401's challenges: the scheme libcurl answers,
// its realm, and whether the challenge's body is read past.
#include "agent/net/CurlChallenge.h"

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace {

// Keeps the headers in the order given and a repeated name as entries of its own, so a case can
// spread its challenges over several WWW-Authenticate headers.
CurlHeaders Headers(std::initializer_list<std::pair<const char*, const char*>> list)
{
    CurlHeaders headers;
    for (const auto& header : list)
        headers.append({QByteArray(header.first), QByteArray(header.second)});
    return headers;
}

// The scheme is chosen by rank, not by place: Digest wins though Basic comes first, and Negotiate
// wins from a second header after NTLM. Bearer is passed over, so Basic beside it is answered.
TEST(CurlChallenge, TheAnsweredSchemeAndItsRealm)
{
    const struct {
        const char* name;
        CurlHeaders headers;
        // A CURLAUTH_ bit, or 0 when there is nothing to answer: Bearer alone, no challenge, or a
        // header that is empty or malformed.
        long scheme;
        // Empty also when no scheme is answered: the "api" of a lone Bearer challenge is not
        // reported.
        const char* realm;
    } cases[] = {
        {"basic", Headers({{"WWW-Authenticate", "Basic realm=\"Sales\""}}), CURLAUTH_BASIC, "Sales"},
        {"header name in any case, unquoted realm", Headers({{"www-authenticate", "basic realm=Sales"}}),
         CURLAUTH_BASIC, "Sales"},
        {"digest before basic, in one header",
         Headers({{"WWW-Authenticate", "Basic realm=\"b\", Digest realm=\"d\", nonce=\"n\", qop=\"auth\""}}),
         CURLAUTH_DIGEST, "d"},
        {"negotiate first, over headers", Headers({{"WWW-Authenticate", "NTLM"}, {"WWW-Authenticate", "Negotiate"}}),
         CURLAUTH_NEGOTIATE, ""},
        {"a comma inside the realm", Headers({{"WWW-Authenticate", "Basic realm=\"Sales, North\", charset=\"UTF-8\""}}),
         CURLAUTH_BASIC, "Sales, North"},
        {"a token with padding", Headers({{"WWW-Authenticate", "Negotiate YIIGhgYGKwYBBQUCoIIGejCC=="}}),
         CURLAUTH_NEGOTIATE, ""},
        {"bearer only", Headers({{"WWW-Authenticate", "Bearer realm=\"api\", error=\"invalid_token\""}}), 0, ""},
        {"bearer beside basic", Headers({{"WWW-Authenticate", "Bearer realm=\"api\""}, {"WWW-Authenticate", "Basic realm=\"b\""}}),
         CURLAUTH_BASIC, "b"},
        {"no challenge", Headers({{"Content-Type", "text/html"}}), 0, ""},
        {"malformed", Headers({{"WWW-Authenticate", ", =, \"unclosed"}}), 0, ""},
        {"empty", Headers({{"WWW-Authenticate", ""}}), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CurlChallenge::AnsweredScheme(c.headers), c.scheme);
        // Realm is given the headers alone, so it has to settle on the same challenge as
        // AnsweredScheme: "d" for the digest case, not the "b" listed before it.
        EXPECT_EQ(CurlChallenge::Realm(c.headers), QString::fromLatin1(c.realm));
    }
}

// The bound is inclusive: 65536 (64 * 1024) passes, 65537 does not. Chunked encoding overrules a
// Content-Length of 10, and a missing, negative or non-numeric length counts as unknown.
TEST(CurlChallenge, OnlyAShortBodyOfKnownLengthIsReadPast)
{
    const struct {
        const char* name;
        CurlHeaders headers;
        bool readPast;
    } cases[] = {
        {"short", Headers({{"Content-Length", "120"}}), true},
        {"at the bound", Headers({{"content-length", " 65536 "}}), true},
        {"over the bound", Headers({{"Content-Length", "65537"}}), false},
        {"chunked", Headers({{"Transfer-Encoding", "chunked"}, {"Content-Length", "10"}}), false},
        {"no length", Headers({{"Content-Type", "text/html"}}), false},
        {"not a number", Headers({{"Content-Length", "ten"}}), false},
        {"negative", Headers({{"Content-Length", "-1"}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CurlChallenge::BodyReadPast(c.headers), c.readPast);
    }
}

} // namespace
