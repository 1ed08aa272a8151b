/*
 * Percent-encodes a text in two passes, one counting the exact output size and one writing it,
 * with NeedsEncoding deciding in both so that count and output agree.
 */
#include "security/digcert/UrlEncode.h"

#include "security/digcert/DcLog.h"

#include <cstdio>
#include <cstring>
#include <openssl/crypto.h>

namespace {

bool NeedsEncoding(unsigned char c)
{
    static const char kReserved[] = "$&+-,/:;=?@\n\" <>#%{}|\\^~[]`";
    return c < 0x20 || c > 0x7e || strchr(kReserved, c) != nullptr;
}

} // namespace

char* urlEncode(const char* text)
{
    if (!text)
        return nullptr;
    size_t length = 0;
    for (const char* p = text; *p; ++p)
        length += NeedsEncoding(static_cast<unsigned char>(*p)) ? 3 : 1;
    char* encoded = static_cast<char*>(OPENSSL_malloc(length + 1));
    if (!encoded) {
        dc_log(1, "urlEncode:Memory allocation failure");
        return nullptr;
    }
    char* out = encoded;
    for (const char* p = text; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (NeedsEncoding(c)) {
            // snprintf also writes a NUL, which the next character overwrites or which lands on
            // the extra byte at the end. For a+b the count is 1 + 3 + 1 = 5, six bytes are
            // allocated, and the result is a%2Bb.
            snprintf(out, 4, "%%%02X", c);
            out += 3;
        } else {
            *out++ = static_cast<char>(c);
        }
    }
    *out = '\0';
    return encoded;
}
