/*
 * Encrypts whole 16-byte blocks through OpenSSL's EVP. AESMakeKey keeps both a ready ECB context
 * and the raw key bytes; AESBlockEncrypt uses the context for ECB and builds a temporary one from
 * the raw bytes and the caller's IV for CBC and CFB1. The key must be made first, and one made for
 * decryption is refused.
 */
#include "media/srtp/AESBlock.h"

#include <openssl/evp.h>

#include <cstring>

namespace WEQMedia {

namespace {

// Any size other than 128 or 192 selects the 256-bit cipher, which relies on AESMakeKey having
// checked the length.
const EVP_CIPHER* CipherFor(int mode, int keyBits)
{
    switch (mode) {
    case AES_MODE_ECB:
        return keyBits == 128 ? EVP_aes_128_ecb() : keyBits == 192 ? EVP_aes_192_ecb() : EVP_aes_256_ecb();
    case AES_MODE_CBC:
        return keyBits == 128 ? EVP_aes_128_cbc() : keyBits == 192 ? EVP_aes_192_cbc() : EVP_aes_256_cbc();
    case AES_MODE_CFB1:
        return keyBits == 128 ? EVP_aes_128_cfb1() : keyBits == 192 ? EVP_aes_192_cfb1() : EVP_aes_256_cfb1();
    default:
        return nullptr;
    }
}

// One pass of a keyed context over whole bytes; false when EVP fails.
bool Run(EVP_CIPHER_CTX* ctx, const uint8_t* input, int bytes, uint8_t* output)
{
    int written = 0;
    return EVP_EncryptUpdate(ctx, output, &written, input, bytes) == 1 && written == bytes;
}

} // namespace

AESKeyInstance::AESKeyInstance() = default;

AESKeyInstance::~AESKeyInstance()
{
    EVP_CIPHER_CTX_free(encryptSchedule);
    OPENSSL_cleanse(keyMaterial, sizeof keyMaterial);
}

int AESMakeKey(AESKeyInstance* key, int direction, int keyLengthBits, const uint8_t* keyBytes)
{
    if (!key)
        return AES_BAD_KEY_INSTANCE;
    if (direction != AES_DIR_ENCRYPT && direction != AES_DIR_DECRYPT)
        return AES_BAD_KEY_DIR;
    if ((keyLengthBits != 128 && keyLengthBits != 192 && keyLengthBits != 256) || !keyBytes)
        return AES_BAD_KEY_MAT;
    // The context is created once and reused when the same instance is keyed again.
    if (!key->encryptSchedule && !(key->encryptSchedule = EVP_CIPHER_CTX_new()))
        return AES_BAD_KEY_MAT;
    if (EVP_EncryptInit_ex(key->encryptSchedule, CipherFor(AES_MODE_ECB, keyLengthBits), nullptr, keyBytes, nullptr) !=
        1)
        return AES_BAD_KEY_MAT;
    EVP_CIPHER_CTX_set_padding(key->encryptSchedule, 0);
    key->direction = direction;
    // Set only after EVP accepted the key, so an instance whose first keying failed keeps length 0
    // and AESBlockEncrypt refuses it.
    key->keyLength = keyLengthBits;
    std::memcpy(key->keyMaterial, keyBytes, static_cast<size_t>(keyLengthBits / 8));
    return AES_TRUE;
}

int AESBlockEncrypt(AESCipherInstance* cipher, AESKeyInstance* key, const uint8_t* input, int inputLengthBits,
                    uint8_t* output)
{
    if (!cipher || !key || key->keyLength == 0 || key->direction == AES_DIR_DECRYPT)
        return AES_BAD_CIPHER_STATE;
    if (!input || inputLengthBits <= 0)
        return 0;
    // 300 bits give 2 blocks, so 32 bytes are processed and 256 is returned; the last 44 bits are
    // ignored.
    const int blocks = inputLengthBits / 128;
    const int bytes = blocks * 16;
    // ECB carries no state from block to block, so the cached context serves repeated calls. The
    // condition groups as (bytes == 0 || Run(...)), so a partial block returns 0.
    if (cipher->mode == AES_MODE_ECB)
        return bytes == 0 || Run(key->encryptSchedule, input, bytes, output) ? blocks * 128 : AES_BAD_CIPHER_STATE;
    // Looked up before the empty case, so an unknown mode is an error even for less than one
    // block.
    const EVP_CIPHER* evp = CipherFor(cipher->mode, key->keyLength);
    if (!evp)
        return AES_BAD_CIPHER_STATE;
    if (bytes == 0)
        return 0;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // Each call starts from cipher->iv, which is not updated here; chaining across calls is up to
    // the caller.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), evp, nullptr, key->keyMaterial, cipher->iv) != 1)
        return AES_BAD_CIPHER_STATE;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    return Run(ctx.get(), input, bytes, output) ? blocks * 128 : AES_BAD_CIPHER_STATE;
}

} // namespace WEQMedia
