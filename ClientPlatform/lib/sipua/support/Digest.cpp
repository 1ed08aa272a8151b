#include "sipua/support/Digest.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>
#include <openssl/evp.h>
#include <strings.h>

namespace {

const size_t kHexLength = DIGEST_HEX_SIZE - 1;

// MD5 of the default library context, looked up once for the process: the
// implicit form (EVP_md5()) looks the algorithm up again for every value.
// Null when the library refuses MD5.
const EVP_MD* Md5Algorithm()
{
    static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
    return md5;
}

// One MD5 value fed piece by piece. A failure of the library (MD5 refused
// by its configuration) is logged once per value and leaves the value empty.
class CMd5 {
public:
    CMd5() : m_ctx(EVP_MD_CTX_new())
    {
        m_ok = m_ctx && Md5Algorithm() && EVP_DigestInit_ex(m_ctx, Md5Algorithm(), nullptr) == 1;
    }
    ~CMd5() { EVP_MD_CTX_free(m_ctx); }
    CMd5(const CMd5&) = delete;
    CMd5& operator=(const CMd5&) = delete;

    CMd5& Add(const void* data, size_t length)
    {
        m_ok = m_ok && EVP_DigestUpdate(m_ctx, data, length) == 1;
        return *this;
    }
    CMd5& Add(const char* text) { return text ? Add(text, strlen(text)) : *this; }
    // At most the first `limit` characters of a text.
    CMd5& AddPrefix(const char* text, size_t limit) { return text ? Add(text, strnlen(text, limit)) : *this; }
    CMd5& Colon() { return Add(":", 1); }

    // The value; false (and a log line) when the library failed.
    bool Final(unsigned char (&hash)[16])
    {
        unsigned int length = 0;
        m_ok = m_ok && EVP_DigestFinal_ex(m_ctx, hash, &length) == 1 && length == sizeof hash;
        if (!m_ok)
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_ZHSIP,
                                                    "Digest: MD5 is not available from the crypto library.\n");
        return m_ok;
    }

    // The value as hexadecimal text; empty (and false) when the library
    // failed.
    bool FinalHex(DigestHex hex)
    {
        unsigned char hash[16];
        if (!Final(hash)) {
            hex[0] = '\0';
            return false;
        }
        ToHex(hash, hex);
        return true;
    }

private:
    EVP_MD_CTX* m_ctx;
    bool m_ok = false;
};

bool EqualsIgnoreCase(const char* text, const char* expected)
{
    return text && strcasecmp(text, expected) == 0;
}

} // namespace

void ToHex(const unsigned char (&hash)[16], DigestHex hex)
{
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < sizeof hash; ++i) {
        hex[2 * i] = digits[hash[i] >> 4];
        hex[2 * i + 1] = digits[hash[i] & 0x0f];
    }
    hex[kHexLength] = '\0';
}

void ComputeDigestHA1(const char* algorithm, const char* userName, const char* realm, const char* password,
                      const char* nonce, const char* cnonce, DigestHex ha1)
{
    CMd5 credentials;
    credentials.Add(userName).Colon().Add(realm).Colon().Add(password);
    if (!EqualsIgnoreCase(algorithm, "md5-sess")) {
        credentials.FinalHex(ha1);
        return;
    }
    unsigned char hash[16];
    if (!credentials.Final(hash)) {
        ha1[0] = '\0';
        return;
    }
    CMd5 session;
    session.Add(hash, sizeof hash).Colon().Add(nonce).Colon().Add(cnonce).FinalHex(ha1);
}

void ComputeDigestResponse(const DigestHex ha1, const char* nonce, const char* nonceCount, const char* cnonce,
                           const char* qop, const char* method, const char* digestUri, const char* entityHash,
                           DigestHex response)
{
    DigestHex ha2;
    CMd5 request;
    request.Add(method).Colon().Add(digestUri);
    if (EqualsIgnoreCase(qop, "auth-int"))
        request.Colon().AddPrefix(entityHash, kHexLength);
    if (!request.FinalHex(ha2)) {
        response[0] = '\0';
        return;
    }

    CMd5 digest;
    digest.AddPrefix(ha1, kHexLength).Colon().Add(nonce).Colon();
    if (qop)
        digest.Add(nonceCount).Colon().Add(cnonce).Colon().Add(qop).Colon();
    digest.Add(ha2).FinalHex(response);
}
