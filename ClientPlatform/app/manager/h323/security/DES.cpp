#include "manager/h323/security/DES.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

namespace H323 {

namespace {

struct SDesCipher {
    OSSL_LIB_CTX* context = nullptr;
    OSSL_PROVIDER* legacy = nullptr;
    OSSL_PROVIDER* base = nullptr;
    EVP_CIPHER* cipher = nullptr;

    SDesCipher()
    {
        context = OSSL_LIB_CTX_new();
        if (context == nullptr)
            return;
        legacy = OSSL_PROVIDER_load(context, "legacy");
        base = OSSL_PROVIDER_load(context, "default");
        if (legacy != nullptr && base != nullptr)
            cipher = EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
    }
    ~SDesCipher()
    {
        EVP_CIPHER_free(cipher);
        if (base != nullptr)
            OSSL_PROVIDER_unload(base);
        if (legacy != nullptr)
            OSSL_PROVIDER_unload(legacy);
        OSSL_LIB_CTX_free(context);
    }
};

const EVP_CIPHER* DesEcb()
{
    static const SDesCipher des;
    if (des.cipher == nullptr)
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_H323EVENTS,
                                                "DES: OpenSSL's legacy provider could not be loaded");
    return des.cipher;
}

bool Run(const uint8_t input[8], uint8_t output[8], const uint8_t key[8], int encrypt)
{
    const EVP_CIPHER* cipher = DesEcb();
    if (cipher == nullptr)
        return false;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    return ctx != nullptr && EVP_CipherInit_ex2(ctx.get(), cipher, key, nullptr, encrypt, nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
           EVP_CipherUpdate(ctx.get(), output, &length, input, 8) == 1 && length == 8;
}

} // namespace

bool DESEncryptBlock(const uint8_t input[8], uint8_t output[8], const uint8_t key[8])
{
    return Run(input, output, key, 1);
}

bool DESDecryptBlock(const uint8_t input[8], uint8_t output[8], const uint8_t key[8])
{
    return Run(input, output, key, 0);
}

} // namespace H323
