/*
 * Encrypts and decrypts packet bytes with a keystream derived from a master key. Initialize stores
 * the master key and salt and runs GenerateKey, which derives the session pair and loads it into
 * m_counterMode; Encrypt then only supplies the packet's SSRC and index. Decryption is the same
 * XOR, so it shares Encrypt. Until an Initialize succeeds, non-empty packets are refused with 3.
 */
#include "media/srtp/AES128CTRAlgorithm.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <openssl/crypto.h>

#include <cstring>

using Utils::CLogger;
using Utils::LOG_CAT_MEDIA;

namespace WEQMedia {

AES128CTRAlgorithm::AES128CTRAlgorithm() = default;

AES128CTRAlgorithm::~AES128CTRAlgorithm()
{
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on an object about to
    // die.
    OPENSSL_cleanse(m_masterKey, sizeof m_masterKey);
}

int AES128CTRAlgorithm::Initialize(const uint8_t* key, int keyLength, const uint8_t* salt, int saltLength, int protocol)
{
    // Checked before any member changes, so a refused call leaves earlier keying in force.
    // saltLength is ignored when salt is null.
    if (!key || keyLength != kSRTPMasterKeyLength || (salt && saltLength != kSRTPMasterSaltLength))
        return 2;
    std::memcpy(m_masterKey, key, sizeof m_masterKey);
    if (salt)
        std::memcpy(m_masterSalt, salt, sizeof m_masterSalt);
    else
        std::memset(m_masterSalt, 0, sizeof m_masterSalt);
    m_protocol = protocol;
    CLogger::GetInstance()->LogDebug(LOG_CAT_MEDIA, "AES128CTRAlgorithm::Initialize : protocol %d\n", protocol);
    m_keyDerivationRate = 0;
    return GenerateKey();
}

int AES128CTRAlgorithm::GenerateKey()
{
    // The labels decide which session key and salt come out of the master pair, so m_protocol must
    // be set before this call.
    const SRTPLabels labels = LabelsFor(m_protocol);
    AESKeyInstance master;
    if (AESMakeKey(&master, AES_DIR_ENCRYPT, 128, m_masterKey) != AES_TRUE) {
        CLogger::GetInstance()->LogError(LOG_CAT_MEDIA, "AES128CTRAlgorithm::GenerateKey error - Unable to make key\n");
        return 4;
    }
    uint8_t sessionKey[kSRTPMasterKeyLength];
    uint8_t sessionSalt[kSRTPMasterSaltLength];
    const bool derived = DeriveSessionKey(master, m_masterSalt, labels.encryption, sessionKey, sizeof sessionKey) &&
                         DeriveSessionKey(master, m_masterSalt, labels.salt, sessionSalt, sizeof sessionSalt);
    const bool keyed = derived && m_counterMode.SetKey(sessionKey, sessionSalt);
    // Wiped before either return, so the stack copies go on failure too; SetKey has already taken
    // what it needs.
    OPENSSL_cleanse(sessionKey, sizeof sessionKey);
    OPENSSL_cleanse(sessionSalt, sizeof sessionSalt);
    if (!derived)
        CLogger::GetInstance()->LogError(LOG_CAT_MEDIA, "AES128CTRAlgorithm::PRF_128 error - Unable to encrypt key\n");
    if (!keyed) {
        CLogger::GetInstance()->LogError(LOG_CAT_MEDIA, "AES128CTRAlgorithm::GenerateKey error - Unable to make key\n");
        return 4;
    }
    return 0;
}

int AES128CTRAlgorithm::Encrypt(uint8_t* output, const RTPPacketData& data)
{
    // Null data is an error even at length 0, whereas a valid pointer with length 0 succeeds and
    // leaves output untouched.
    if (!data.m_pData) {
        CLogger::GetInstance()->LogError(LOG_CAT_MEDIA, "AES128CTRAlgorithm::Encrypt error - Input data not valid\n");
        return 1;
    }
    if (data.m_nDataLength <= 0)
        return 0;
    // Roll-over counter 1 with sequence number 2 gives index 65538. An SSRC and index pair must
    // not recur for different data under one key, since the keystream would repeat.
    if (!m_counterMode.Apply(data.m_nSSRC, data.Index(), data.m_pData, data.m_nDataLength, output)) {
        CLogger* log = CLogger::GetInstance();
        log->LogError(LOG_CAT_MEDIA,
                      "AES128CTRAlgorithm::Encrypt error - Unable to encrypt res=%d. cipherNull = %s keyNull=%s \n",
                      AES_BAD_CIPHER_STATE, "false", m_counterMode.IsKeyed() ? "false" : "true");
        log->LogError(LOG_CAT_MEDIA, "AES128CTRAlgorithm::Encrypt Cipher mode = %d\n", AES_MODE_ECB);
        log->LogError(LOG_CAT_MEDIA, "AES128CTRAlgorithm::Encrypt Key direction = %d\n", AES_DIR_ENCRYPT);
        return 3;
    }
    return 0;
}

} // namespace WEQMedia
