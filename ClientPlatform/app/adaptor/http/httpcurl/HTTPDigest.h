#pragma once
// HTTP Digest server authentication from a precomputed HA1 (the MD5 of
// "user:realm:password" as 32 hexadecimal digits), for callers that know
// the HA1 but not the password. libcurl computes Digest only from a
// password, so the client answers the server's challenge itself: MD5 and
// MD5-sess, qop "auth" or the older form without qop, and the userhash
// variant. Challenges with other algorithms (SHA-256) or only qop
// "auth-int" are not answered.
#include <cstdint>
#include <string>

struct CDigestChallenge {
    std::string realm;
    std::string nonce;
    std::string opaque;
    bool hasOpaque = false;
    std::string algorithm;  // as the server wrote it; empty means MD5
    bool sess = false;      // MD5-sess
    bool qopAuth = false;   // the server offers qop "auth"
    bool stale = false;
    bool userhash = false;
};

// Reads one WWW-Authenticate value. False when it is no Digest challenge or
// one this client cannot answer (no nonce, an algorithm other than MD5 and
// MD5-sess, a qop list without "auth").
bool ParseDigestChallenge(const std::string& value, CDigestChallenge& challenge);

// True for 32 hexadecimal digits (only the first 32 characters of a longer
// text are used).
bool IsDigestHA1(const std::string& ha1);

// The Authorization value answering the challenge for user and HA1 (first
// 32 characters used), the request's method and URI (path and query),
// request count nc and client nonce cnonce. Empty when the HA1 is unusable
// or MD5 is not available.
std::string BuildDigestAuthorization(const CDigestChallenge& challenge, const std::string& user,
                                     const std::string& ha1, const std::string& method,
                                     const std::string& uri, uint32_t nc, const std::string& cnonce);
