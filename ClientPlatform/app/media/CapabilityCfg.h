#pragma once
// The SDP capability negotiation of a capability set: configurations
// (Utils::CCapabilityCfg), each with the SRTP crypto entries it offers
// (Utils::CCryptoParam), each with its master keys (Utils::CKeyParam).
// Copies are deep: no two objects share a key.
#include "core/base/Array.h"

#include <cstdint>

namespace Utils {

// Transport protocol codes of a connection or configuration.
enum eMEDIA_PROTOCOL : int32_t {
    MEDIA_PROTOCOL_NONE = 0,
    MEDIA_PROTOCOL_RTP = 1,      // "RTP/AVP"
    MEDIA_PROTOCOL_SRTP = 2,     // "RTP/SAVP"
    MEDIA_PROTOCOL_BFCP = 3,     // "TCP/BFCP"
    MEDIA_PROTOCOL_BFCP_TLS = 4, // "TCP/TLS/BFCP"
};

// SRTP crypto suites.
enum eSRTP_CRYPTO_SUITE : int32_t {
    SRTP_SUITE_NONE = 0,
    SRTP_SUITE_AES_CM_128_HMAC_SHA1_80 = 1,
    SRTP_SUITE_AES_CM_128_HMAC_SHA1_32 = 2,
};

// Session-parameter bits of a crypto entry.
enum eSRTP_SESSION_PARAM : int32_t {
    SRTP_UNENCRYPTED_SRTP = 1,
    SRTP_UNENCRYPTED_SRTCP = 2,
    SRTP_UNAUTHENTICATED_SRTP = 4,
};

// Key methods of a master key.
enum eSRTP_KEY_METHOD : int32_t {
    SRTP_KEY_METHOD_INLINE = 0,
};

// One SRTP master key with its salt.
class CKeyParam {
public:
    static constexpr int kMasterKeySize = 16;
    static constexpr int kMasterSaltSize = 14;

    // Equal method, key, salt and the three values.
    bool operator==(const CKeyParam& other) const;
    bool operator!=(const CKeyParam& other) const { return !(*this == other); }

    int32_t keyMethod = SRTP_KEY_METHOD_INLINE;
    uint8_t masterKey[kMasterKeySize] = {};
    uint8_t masterSalt[kMasterSaltSize] = {};
    // Carried, copied and compared; set only by key sources that use them.
    int32_t keyValues[3] = {};
};

// One crypto entry: an SDP crypto attribute of a configuration.
class CCryptoParam {
public:
    CCryptoParam() = default;
    // The four fields, no key parameter.
    CCryptoParam(int32_t cryptoSuite, int32_t sessionParameters, int32_t attributeCapability, int32_t cryptoTag);
    // The four fields and one key parameter of the method, key, salt (zeros
    // for a missing one) and the three key values.
    CCryptoParam(int32_t cryptoSuite, int32_t keyMethod, const uint8_t* masterKey, const uint8_t* masterSalt,
                 int32_t sessionParameters, const int32_t (&keyValues)[3], int32_t attributeCapability,
                 int32_t cryptoTag);

    // Equal suite, session parameters and key parameters (count and each in
    // order); the capability number and the tag are not compared.
    bool operator==(const CCryptoParam& other) const;
    bool operator!=(const CCryptoParam& other) const { return !(*this == other); }

    // Appends a copy.
    void AddKeyParam(const CKeyParam& key) { keyParams.Add(key); }

    int32_t suite = SRTP_SUITE_NONE;
    // Bits: 1 UNENCRYPTED_SRTP, 2 UNENCRYPTED_SRTCP, 4 UNAUTHENTICATED_SRTP.
    int32_t sessionParams = 0;
    int32_t capabilityNumber = 0; // of the attribute capability that carries it
    int32_t tag = 0;              // the crypto attribute's tag
    CArray<CKeyParam> keyParams;
};

// One capability-negotiation configuration.
class CCapabilityCfg {
public:
    CCapabilityCfg() = default;
    CCapabilityCfg(int32_t id, int32_t transportCapability) : configNumber(id), transportCapNumber(transportCapability)
    {
    }

    // True when the protocols, the transport capability numbers or the
    // crypto entries (count, or one in order) differ; the configuration
    // numbers are not compared.
    bool operator!=(const CCapabilityCfg& other) const;
    bool operator==(const CCapabilityCfg& other) const { return !(*this != other); }

    // Appends a copy.
    void AddCryptoParam(const CCryptoParam& crypto) { cryptoParams.Add(crypto); }
    // Appends a copy unless an equal entry is already there.
    void AddCryptoParamIfAbsent(const CCryptoParam& crypto);

    int32_t configNumber = 0;
    CArray<CCryptoParam> cryptoParams;
    int32_t transportCapNumber = 0;
    int32_t protocol = MEDIA_PROTOCOL_NONE; // eMEDIA_PROTOCOL
};

} // namespace Utils
