#pragma once
// The authenticator behind an SRTP context: computes and checks the tag that
// follows each packet. 0 is success.
#include "media/srtp/RTPPacketData.h"

namespace WEQMedia {

class HMACAuthenticater {
public:
    virtual ~HMACAuthenticater() = default;
    virtual int Initialize(const uint8_t* key, int keyLength, const uint8_t* salt, int saltLength, int protocol,
                           int tagLength) = 0;
    // Writes the tag of the data's bytes at output + data length.
    virtual int AuthCompute(uint8_t* output, const RTPPacketData& data) = 0;
    // Checks the tag at the end of the data's bytes; output (may be null)
    // receives a copy of the tag at the same position. 0 match, 1 mismatch,
    // -1 when the data cannot carry a tag.
    virtual int AuthVerify(uint8_t* output, const RTPPacketData& data) = 0;
};

} // namespace WEQMedia
