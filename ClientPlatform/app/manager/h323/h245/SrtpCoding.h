#pragma once
// The H.235.8 SRTP values of the audio channel's logical channels: the
// suites by object identifier and the SrtpCryptoCapability that a
// genericH235SecurityCapability carries as its raw octets.
#include "media/CapabilityCfg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace H245 {

// The SRTP generic capability's identifier and the two suites.
extern const std::vector<uint32_t> kSrtpCapabilityOid;     // 0.0.8.235.0.4.90
extern const std::vector<uint32_t> kSrtpAesCm128Sha1_80Oid; // suite 1
extern const std::vector<uint32_t> kSrtpAesCm128Sha1_32Oid; // suite 2

// One SrtpCryptoInfo of suite 1 or 2 with the session parameters
// (unencryptedSrtcp always TRUE) and allowMKI FALSE. 0, else the codec's
// status with `error` its text.
int EncodeSrtpCryptoCapability(const Utils::CCryptoParam& crypto, std::vector<uint8_t>& out, std::string& error);

} // namespace H245
