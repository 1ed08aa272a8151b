#pragma once
// The cipher behind an SRTP context: keyed once from a master key and salt,
// then applied to one packet's bytes at a time. 0 is success.
#include "media/srtp/RTPPacketData.h"

namespace WEQMedia {

enum eSRTPProtocol : int32_t {
    SRTP_PROTOCOL_NONE = -1,
    SRTP_PROTOCOL_SRTP = 0,
    SRTP_PROTOCOL_SRTCP = 1,
};

class Encrypter {
public:
    virtual ~Encrypter() = default;
    // salt may be null (then taken as 0); protocol is an eSRTPProtocol.
    virtual int Initialize(const uint8_t* key, int keyLength, const uint8_t* salt, int saltLength, int protocol) = 0;
    // Writes the transformed packet data to output (as many bytes as the data).
    virtual int Encrypt(uint8_t* output, const RTPPacketData& data) = 0;
    virtual int Decrypt(uint8_t* output, const RTPPacketData& data) = 0;
};

} // namespace WEQMedia
