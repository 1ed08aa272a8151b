#pragma once
// The AES block cipher (FIPS-197) in the shape of the reference
// implementation's interface: a key instance made for a direction and a key
// length, and a cipher state (mode and IV) that encrypts whole 128-bit
// blocks. The rounds run in OpenSSL's EVP (hardware AES where the processor
// has it).
#include <cstdint>
#include <memory>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

namespace WEQMedia {

enum eAESDirection : int { AES_DIR_ENCRYPT = 0, AES_DIR_DECRYPT = 1 };
enum eAESMode : int { AES_MODE_ECB = 1, AES_MODE_CBC = 2, AES_MODE_CFB1 = 3 };

enum eAESResult : int {
    AES_TRUE = 1,
    AES_BAD_KEY_DIR = -1,
    AES_BAD_KEY_MAT = -2,
    AES_BAD_KEY_INSTANCE = -3,
    AES_BAD_CIPHER_STATE = -5,
};

struct AESKeyInstance {
    AESKeyInstance();
    ~AESKeyInstance();
    AESKeyInstance(const AESKeyInstance&) = delete;
    AESKeyInstance& operator=(const AESKeyInstance&) = delete;

    int direction = AES_DIR_ENCRYPT;
    int keyLength = 0; // bits; 0 until made
    uint8_t keyMaterial[32] = {};
    // The encryption schedule, kept for ECB on single blocks.
    EVP_CIPHER_CTX* encryptSchedule = nullptr;
};

struct AESCipherInstance {
    int mode = AES_MODE_ECB;
    uint8_t iv[16] = {};
};

// 1, or AES_BAD_KEY_INSTANCE without a key instance, AES_BAD_KEY_DIR for a
// direction other than 0 and 1, AES_BAD_KEY_MAT for a length other than 128,
// 192 or 256 bits (or without key bytes).
int AESMakeKey(AESKeyInstance* key, int direction, int keyLengthBits, const uint8_t* keyBytes);

// The number of bits processed (inputLengthBits rounded down to whole
// blocks); 0 without input or for a length <= 0; AES_BAD_CIPHER_STATE
// without a cipher state or key, with a decryption key or an unknown mode.
int AESBlockEncrypt(AESCipherInstance* cipher, AESKeyInstance* key, const uint8_t* input, int inputLengthBits,
                    uint8_t* output);

} // namespace WEQMedia
