/*
 * Derives a 20-byte authentication key from the master key and salt and uses it to append or check
 * packet tags. Initialize loads the key into one EVP_MAC context, which Mac restarts for each
 * packet on behalf of both AuthCompute and AuthVerify. Until a first Initialize succeeds there is
 * no context, and both return -1. As they share that context, calls on one object must not
 * overlap.
 */
#include "media/srtp/SRTPHMACSHA1Algorithm.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "media/srtp/Encrypter.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <cstring>

using Utils::CLogger;
using Utils::LOG_CAT_MEDIA;

namespace WEQMedia {

SRTPHMACSHA1Algorithm::SRTPHMACSHA1Algorithm() = default;

SRTPHMACSHA1Algorithm::~SRTPHMACSHA1Algorithm()
{
    EVP_MAC_CTX_free(m_mac);
    OPENSSL_cleanse(m_masterKey, sizeof m_masterKey);
    OPENSSL_cleanse(m_authKey, sizeof m_authKey);
}

// The arguments are checked before any member is written, so a return of 2, 3 or 4 leaves an
// earlier keying as it was.
int SRTPHMACSHA1Algorithm::Initialize(const uint8_t* key, int keyLength, const uint8_t* salt, int saltLength,
                                      int protocol, int tagLength)
{
    CLogger* log = CLogger::GetInstance();
    if (!key || keyLength != kSRTPMasterKeyLength) {
        log->LogError(LOG_CAT_MEDIA,
                      "SRTPHMACSHA1Algorithm::Initialize : Invalid length %d of master key for SRTP HMAC SHA1\n",
                      keyLength);
        return 2;
    }
    if (!salt || saltLength != kSRTPMasterSaltLength) {
        log->LogError(LOG_CAT_MEDIA,
                      "SRTPHMACSHA1Algorithm::Initialize : Invalid length %d of master salt for SRTP HMAC SHA1\n",
                      saltLength);
        return 3;
    }
    if (tagLength != 10 && tagLength != 4) {
        log->LogError(LOG_CAT_MEDIA,
                      "SRTPHMACSHA1Algorithm::Initialize : Invalid length %d of HMAC tag for SRTP HMAC SHA1\n",
                      tagLength);
        return 4;
    }
    std::memcpy(m_masterKey, key, sizeof m_masterKey);
    std::memcpy(m_masterSalt, salt, sizeof m_masterSalt);
    m_protocol = protocol;
    m_tagLength = tagLength;
    log->LogDebug(LOG_CAT_MEDIA, protocol == SRTP_PROTOCOL_SRTCP
                                     ? "SRTPHMACSHA1Algorithm::Initialize : protocol->SRTCP\n"
                                     : "SRTPHMACSHA1Algorithm::Initialize : protocol->SRTP\n");
    m_keyDerivationRate = 0;

    // PRF_160: k_a is the first 20 bytes of two PRF blocks.
    AESKeyInstance master;
    // The label depends on the protocol (1 for SRTP, 4 for SRTCP), so one master key gives each
    // its own authentication key.
    if (AESMakeKey(&master, AES_DIR_ENCRYPT, 128, m_masterKey) != AES_TRUE ||
        !DeriveSessionKey(master, m_masterSalt, LabelsFor(protocol).authentication, m_authKey, sizeof m_authKey)) {
        log->LogError(LOG_CAT_MEDIA, "SRTPHMACSHA1Algorithm::PRF_160 error - Unable to encrypt key\n");
        return -1;
    }
    // Made once and kept for later keyings. The context holds its own reference to the algorithm,
    // so the fetched one can be freed at once; a failed fetch leaves m_mac null for the check
    // below.
    if (!m_mac) {
        EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
        m_mac = hmac ? EVP_MAC_CTX_new(hmac) : nullptr;
        EVP_MAC_free(hmac);
    }
    // A writable array because the OSSL_PARAM constructor takes a non-const char pointer; the
    // parameter only points to it, and length 0 means the string is measured.
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    // A context that failed to take the key is dropped, so Mac reports failure rather than
    // computing a tag with it.
    if (!m_mac || EVP_MAC_init(m_mac, m_authKey, sizeof m_authKey, params) != 1) {
        EVP_MAC_CTX_free(m_mac);
        m_mac = nullptr;
        return -1;
    }
    return 0;
}

bool SRTPHMACSHA1Algorithm::Mac(const RTPPacketData& data, int length, uint8_t* tag)
{
    if (!m_mac)
        return false;
    // The ROC goes in big-endian: 0x00000102 becomes 00 00 01 02. It is not carried in an SRTP
    // packet, so a receiver that estimates it wrongly gets a tag mismatch.
    uint8_t roc[4];
    for (int i = 0; i < 4; ++i)
        roc[i] = static_cast<uint8_t>(data.m_nRolloverCounter >> (24 - 8 * i));
    uint8_t mac[EVP_MAX_MD_SIZE];
    size_t macLength = 0;
    // Re-initialising without a key keeps the key's prepared state.
    const bool done = EVP_MAC_init(m_mac, nullptr, 0, nullptr) == 1 &&
                      EVP_MAC_update(m_mac, data.m_pData, static_cast<size_t>(length)) == 1 &&
                      (m_protocol == SRTP_PROTOCOL_SRTCP || EVP_MAC_update(m_mac, roc, sizeof roc) == 1) &&
                      EVP_MAC_final(m_mac, mac, &macLength, sizeof mac) == 1 &&
                      macLength >= static_cast<size_t>(m_tagLength);
    // The tag is written only when every step succeeded, so a failure leaves the destination
    // untouched.
    if (done)
        std::memcpy(tag, mac, static_cast<size_t>(m_tagLength));
    return done;
}

// Writes the tag straight after the data: 172 bytes with a 10-byte tag fill output 172 to 181. The
// transmit paths pass output as the data too, so the payload must already be encrypted there.
int SRTPHMACSHA1Algorithm::AuthCompute(uint8_t* output, const RTPPacketData& data)
{
    if (!data.m_pData || data.m_nDataLength <= 0)
        return -1;
    if (!Mac(data, data.m_nDataLength, output + data.m_nDataLength)) {
        CLogger::GetInstance()->LogError(LOG_CAT_MEDIA, "SRTPHMACSHA1Algorithm::AuthCompute: HMAC returns NULL\n");
        return -1;
    }
    return 0;
}

// Returns 0 for a match, 1 for a mismatch and -1 when no tag could be checked.
int SRTPHMACSHA1Algorithm::AuthVerify(uint8_t* output, const RTPPacketData& data)
{
    CLogger* log = CLogger::GetInstance();
    if (!data.m_pData) {
        log->LogDebug(LOG_CAT_MEDIA, "Packet is empty\n");
        return -1;
    }
    // Equal lengths are refused as well, so at least one byte is authenticated.
    if (data.m_nDataLength <= m_tagLength) {
        log->LogDebug(LOG_CAT_MEDIA, "Data Length less then tag Length \n");
        return -1;
    }
    const int authenticated = data.m_nDataLength - m_tagLength;
    const uint8_t* received = data.m_pData + authenticated;
    uint8_t computed[20];
    if (!Mac(data, authenticated, computed)) {
        log->LogError(LOG_CAT_MEDIA, "SRTPHMACSHA1Algorithm::AuthVerify :HMAC returns NULL\n");
        return -1;
    }
    // Compares in constant time; memcmp could reveal through timing how many leading bytes
    // matched.
    if (CRYPTO_memcmp(computed, received, static_cast<size_t>(m_tagLength)) != 0) {
        log->LogDebug(LOG_CAT_MEDIA,
                      "SRTPHMACSHA1Algorithm::AuthVerify, HMAC output does NOT matches the packet tag!\n");
        return 1;
    }
    // The tag keeps its offset from the input, so a non-null output needs room for the whole
    // packet.
    if (output)
        std::memcpy(output + authenticated, received, static_cast<size_t>(m_tagLength));
    return 0;
}

} // namespace WEQMedia
