#include "manager/h323/security/H235PRF.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace H323 {

void HmacSha1(const uint8_t* key, size_t keyLength, const uint8_t* data, size_t dataLength, uint8_t out[20])
{
    static const uint8_t kEmpty = 0;
    unsigned int length = 20;
    HMAC(EVP_sha1(), key != nullptr ? key : &kEmpty, int(keyLength), data != nullptr ? data : &kEmpty, dataLength, out,
         &length);
}

H235PRF::~H235PRF()
{
    OPENSSL_cleanse(m_chain, sizeof m_chain);
}

int H235PRF::Compute(const uint8_t* secret, int secretLength, const uint8_t* seed, size_t seedLength, uint8_t* output,
                     size_t outputLength)
{
    outputLength = std::min(outputLength, m_outputLength);
    std::memset(output, 0, outputLength);
    if (secretLength <= 0 || secret == nullptr)
        return 0;
    std::vector<uint8_t> input(20 + seedLength);
    if (seedLength != 0)
        std::memcpy(input.data() + 20, seed, seedLength);
    for (int offset = 0; offset < secretLength; offset += 64) {
        const size_t piece = size_t(std::min(64, secretLength - offset));
        const uint8_t* key = secret + offset;
        HmacSha1(key, piece, seed, seedLength, m_chain); // A(1)
        for (size_t done = 0; done < outputLength; done += 20) {
            std::memcpy(input.data(), m_chain, 20);
            uint8_t block[20];
            HmacSha1(key, piece, input.data(), input.size(), block);
            const size_t n = std::min<size_t>(20, outputLength - done);
            for (size_t i = 0; i < n; ++i)
                output[done + i] ^= block[i];
            OPENSSL_cleanse(block, sizeof block);
            if (done + 20 < outputLength) {
                HmacSha1(key, piece, m_chain, 20, block);
                std::memcpy(m_chain, block, 20);
                OPENSSL_cleanse(block, sizeof block);
            }
        }
    }
    OPENSSL_cleanse(input.data(), input.size());
    OPENSSL_cleanse(m_chain, sizeof m_chain);
    return 0;
}

} // namespace H323
