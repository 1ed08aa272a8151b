#pragma once
// HTTP digest authentication values (RFC 2617 section 3.2.2) for the user
// agent's answers to a server's challenge: the hash of the credentials (HA1)
// and the request digest, both as 32 lower-case hexadecimal characters.
//
// Every text argument is zero-terminated; a null text where a value is
// required counts as empty. Outputs hold DIGEST_HEX_SIZE bytes.
#include <cstddef>

// 32 hexadecimal characters and the terminating zero.
constexpr size_t DIGEST_HEX_SIZE = 33;
typedef char DigestHex[DIGEST_HEX_SIZE];

// The 16 bytes of an MD5 value as 32 lower-case hexadecimal characters, high
// nibble first, zero-terminated.
void ToHex(const unsigned char (&hash)[16], DigestHex hex);

// HA1 = MD5(user ":" realm ":" password), the password left out when null.
// With the algorithm "md5-sess" (any case) the result is hashed once more:
// MD5(the 16 bytes of that first value ":" nonce ":" cnonce).
void ComputeDigestHA1(const char* algorithm, const char* userName, const char* realm, const char* password,
                      const char* nonce, const char* cnonce, DigestHex ha1);

// The request digest: MD5(HA1 ":" nonce [":" nc ":" cnonce ":" qop] ":" HA2)
// with HA2 = MD5(method ":" uri [":" entityHash]). The bracketed part is there
// whenever qop is not null, even when it is empty; the entity hash only for
// the qop "auth-int" (any case). HA1 and the entity hash count with their
// first 32 characters.
void ComputeDigestResponse(const DigestHex ha1, const char* nonce, const char* nonceCount, const char* cnonce,
                           const char* qop, const char* method, const char* digestUri, const char* entityHash,
                           DigestHex response);
