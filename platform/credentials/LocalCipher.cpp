#include "credentials/LocalCipher.h"

#include "core/base/Random.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace Credentials {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext NewContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

} // namespace

bool SealLocal(const uint8_t (&key)[kLocalKeyBytes], const std::vector<uint8_t>& plain, std::vector<uint8_t>& sealed)
{
    sealed.assign(kLocalSealOverhead + plain.size(), 0);
    uint8_t* nonce = sealed.data();
    uint8_t* body = nonce + kLocalNonceBytes;
    uint8_t* tag = body + plain.size();
    CipherContext ctx = NewContext();
    int written = 0;
    int last = 0;
    const bool ok = ctx && Utils::GetRandomBytes(nonce, kLocalNonceBytes) == 0 &&
                    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
                    EVP_EncryptUpdate(ctx.get(), body, &written, plain.data(), static_cast<int>(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(ctx.get(), body + written, &last) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kLocalTagBytes), tag) == 1;
    if (!ok)
        sealed.clear();
    return ok;
}

bool OpenLocal(const uint8_t (&key)[kLocalKeyBytes], const std::vector<uint8_t>& sealed, std::vector<uint8_t>& plain)
{
    if (sealed.size() < kLocalSealOverhead)
        return false;
    const size_t bodyLength = sealed.size() - kLocalSealOverhead;
    const uint8_t* nonce = sealed.data();
    const uint8_t* body = nonce + kLocalNonceBytes;
    // The tag is only read; OpenSSL's control call takes a non-const pointer.
    uint8_t tag[kLocalTagBytes];
    std::copy(body + bodyLength, body + bodyLength + kLocalTagBytes, tag);
    plain.assign(bodyLength, 0);
    CipherContext ctx = NewContext();
    int written = 0;
    int last = 0;
    const bool ok = ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), plain.data(), &written, body, static_cast<int>(bodyLength)) == 1 &&
                    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kLocalTagBytes), tag) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), plain.data() + written, &last) == 1;
    if (!ok) {
        OPENSSL_cleanse(plain.data(), plain.size());
        plain.clear();
    }
    return ok;
}

} // namespace Credentials
