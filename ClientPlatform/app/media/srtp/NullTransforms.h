#pragma once
// The transforms used when a suite or an option switches encryption or
// authentication off: a cipher that copies and an authenticator that writes
// no tag and passes every packet.
#include "media/srtp/Encrypter.h"
#include "media/srtp/HMACAuthenticater.h"

namespace WEQMedia {

class NullAlgorithm : public Encrypter {
public:
    int Initialize(const uint8_t*, int, const uint8_t*, int, int) override { return 0; }
    int Encrypt(uint8_t* output, const RTPPacketData& data) override;
    int Decrypt(uint8_t* output, const RTPPacketData& data) override { return Encrypt(output, data); }
};

class NullHMACAlgorithm : public HMACAuthenticater {
public:
    int Initialize(const uint8_t*, int, const uint8_t*, int, int, int) override { return 0; }
    int AuthCompute(uint8_t*, const RTPPacketData&) override { return 0; }
    int AuthVerify(uint8_t*, const RTPPacketData&) override { return 0; }
};

} // namespace WEQMedia
