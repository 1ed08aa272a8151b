#pragma once
// AES-128 in counter mode (SRTP's AES-CM): the session key and salt derived
// from the master key, one keystream block per 16 bytes of payload, the
// counter block built from the salt, the SSRC and the packet index.
#include "media/srtp/AESCounterMode.h"
#include "media/srtp/Encrypter.h"
#include "media/srtp/SRTPKeyDerivation.h"

namespace WEQMedia {

class AES128CTRAlgorithm : public Encrypter {
public:
    AES128CTRAlgorithm();
    ~AES128CTRAlgorithm() override;
    AES128CTRAlgorithm(const AES128CTRAlgorithm&) = delete;
    AES128CTRAlgorithm& operator=(const AES128CTRAlgorithm&) = delete;

    // 2 for a key of another length than 16 or a salt of another length
    // than 14; otherwise the result of GenerateKey (0, or 4 when the session
    // key cannot be made).
    int Initialize(const uint8_t* key, int keyLength, const uint8_t* salt, int saltLength, int protocol) override;
    // 1 without data, 3 when unkeyed or a block fails, else 0.
    int Encrypt(uint8_t* output, const RTPPacketData& data) override;
    int Decrypt(uint8_t* output, const RTPPacketData& data) override { return Encrypt(output, data); }

private:
    int GenerateKey();

    uint8_t m_masterSalt[kSRTPMasterSaltLength] = {};
    uint8_t m_masterKey[kSRTPMasterKeyLength] = {};
    int32_t m_keyDerivationRate = 0;
    int32_t m_protocol = SRTP_PROTOCOL_SRTP;
    // The keystream of the session key k_e and session salt k_s.
    AESCounterMode m_counterMode;
};

} // namespace WEQMedia
