#pragma once
// HMAC-SHA1 tags for SRTP and SRTCP: the session authentication key derived
// from the master key, the tag cut to 10 or 4 bytes. An SRTP tag covers the
// packet followed by its roll-over counter, an SRTCP tag the packet with its
// E flag and index word.
#include "media/srtp/HMACAuthenticater.h"
#include "media/srtp/SRTPKeyDerivation.h"

typedef struct evp_mac_ctx_st EVP_MAC_CTX;

namespace WEQMedia {

class SRTPHMACSHA1Algorithm : public HMACAuthenticater {
public:
    SRTPHMACSHA1Algorithm();
    ~SRTPHMACSHA1Algorithm() override;
    SRTPHMACSHA1Algorithm(const SRTPHMACSHA1Algorithm&) = delete;
    SRTPHMACSHA1Algorithm& operator=(const SRTPHMACSHA1Algorithm&) = delete;

    // 2 for a key of another length than 16, 3 for a salt of another length
    // than 14, 4 for a tag length other than 10 and 4; else 0 (-1 when the
    // key cannot be derived).
    int Initialize(const uint8_t* key, int keyLength, const uint8_t* salt, int saltLength, int protocol,
                   int tagLength) override;
    int AuthCompute(uint8_t* output, const RTPPacketData& data) override;
    int AuthVerify(uint8_t* output, const RTPPacketData& data) override;

private:
    // The first tag-length bytes of HMAC(k_a, bytes[0..length) || ROC for
    // SRTP); false when the library fails.
    bool Mac(const RTPPacketData& data, int length, uint8_t* tag);

    int32_t m_protocol = SRTP_PROTOCOL_SRTP;
    int32_t m_tagLength = 10;
    uint8_t m_masterSalt[kSRTPMasterSaltLength] = {};
    uint8_t m_masterKey[kSRTPMasterKeyLength] = {};
    int32_t m_keyDerivationRate = 0;
    uint8_t m_authKey[20] = {};
    EVP_MAC_CTX* m_mac = nullptr;
};

} // namespace WEQMedia
