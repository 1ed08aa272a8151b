#include "manager/h323/PasswordKeyCipher.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cctype>
#include <cstring>

namespace H323 {

namespace {

// OpenSSL's DES lives in the legacy provider; it is loaded into a context of
// our own so that the process's default context keeps its providers.
class DesContext {
public:
    DesContext()
    {
        m_context = OSSL_LIB_CTX_new();
        if (m_context == nullptr)
            return;
        m_legacy = OSSL_PROVIDER_load(m_context, "legacy");
        m_default = OSSL_PROVIDER_load(m_context, "default");
        m_cipher = EVP_CIPHER_fetch(m_context, "DES-ECB", nullptr);
    }
    ~DesContext()
    {
        EVP_CIPHER_free(m_cipher);
        if (m_default != nullptr)
            OSSL_PROVIDER_unload(m_default);
        if (m_legacy != nullptr)
            OSSL_PROVIDER_unload(m_legacy);
        OSSL_LIB_CTX_free(m_context);
    }
    DesContext(const DesContext&) = delete;
    DesContext& operator=(const DesContext&) = delete;

    const EVP_CIPHER* Cipher() const { return m_cipher; }

private:
    OSSL_LIB_CTX* m_context = nullptr;
    OSSL_PROVIDER* m_legacy = nullptr;
    OSSL_PROVIDER* m_default = nullptr;
    EVP_CIPHER* m_cipher = nullptr;
};

const DesContext& Des()
{
    static const DesContext context;
    return context;
}

int KeypadValue(char letter)
{
    static const char* const kGroups[] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (int i = 0; i < 8; ++i)
        if (std::strchr(kGroups[i], upper) != nullptr)
            return i + 2;
    return -1;
}

} // namespace

void DesPasswordKeyCipher::FilterPassword(const char* password, uint8_t key[9], int keyMode) const
{
    std::memset(key, 0, 9);
    const size_t length = std::strlen(password);
    if (keyMode == 2) {
        for (size_t i = 0; i < length; ++i)
            key[i % 8] ^= static_cast<uint8_t>(static_cast<uint8_t>(password[i]) * 2);
        return;
    }
    if (keyMode == 1) {
        for (size_t i = 0; i < length; ++i)
            key[i % 7] ^= static_cast<uint8_t>(password[i]);
        return;
    }
    size_t count = 0;
    for (size_t i = 0; i < length && count < 8; ++i) {
        const char c = password[i];
        if (c >= '0' && c <= '9')
            key[count++] = static_cast<uint8_t>(c);
        else if (std::isalpha(static_cast<unsigned char>(c)) && KeypadValue(c) > 0)
            key[count++] = static_cast<uint8_t>(KeypadValue(c));
    }
    for (size_t i = 0; count < 7 && length > 0; ++i)
        key[count++] = static_cast<uint8_t>(password[i % length]);
}

void DesPasswordKeyCipher::DecryptBlock(uint8_t block[8], const uint8_t key[8]) const
{
    const EVP_CIPHER* cipher = Des().Cipher();
    EVP_CIPHER_CTX* context = cipher != nullptr ? EVP_CIPHER_CTX_new() : nullptr;
    uint8_t out[16];
    int written = 0;
    const bool done = context != nullptr && EVP_DecryptInit_ex2(context, cipher, key, nullptr, nullptr) == 1 &&
                      EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
                      EVP_DecryptUpdate(context, out, &written, block, 8) == 1 && written == 8;
    EVP_CIPHER_CTX_free(context);
    if (!done) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"DES block decryption is not available\n");
        return;
    }
    std::memcpy(block, out, 8);
}

} // namespace H323
