// Reading one received crypto attribute value (RFC 4568): tag, suite, key
// parameters and session parameters. The value carries master keys: no
// line of this file logs any part of it.
#include "sipua/sdp/SdpFields.h"
#include "sipua/sdp/SdpSecurity.h"

#include "sipua/support/Text.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace ZHSIP {
namespace SdpSecurity {

namespace {

// "<name>=<decimal>" into value; other texts leave it.
void ReadNamedNumber(const std::string& token, const char* name, int32_t& value)
{
    const size_t length = strlen(name);
    if (token.compare(0, length, name) != 0 || token[length] != '=')
        return;
    const std::string number = token.substr(length + 1);
    const bool negative = !number.empty() && number[0] == '-';
    if (IsDecimal(negative ? number.substr(1) : number))
        value = TextToInt(number.c_str());
}

// Standard base64 into the 30 bytes of key and salt: a shorter result
// leaves the rest zero, a text that does not decode leaves all of it zero.
void DecodeKeySalt(const std::string& text, uint8_t (&keySalt)[kKeySaltSize])
{
    memset(keySalt, 0, sizeof keySalt);
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return;
    std::vector<unsigned char> decoded(text.size() / 4 * 3 + 3);
    // Bytes that padding stands for come out as zeros, like the rest.
    const int length = EVP_DecodeBlock(decoded.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0)
        return;
    memcpy(keySalt, decoded.data(), std::min<size_t>(static_cast<size_t>(length), kKeySaltSize));
}

// One key parameter: "<method>:<base64>" with "|"-separated lifetime and
// "<MKI value>:<MKI length>". A FEC key comes as "FEC_KEY=" and the same
// form. False when the key text is missing or the lifetime too long.
bool ParseKeyParam(std::string text, sLMKeyParam& key)
{
    if (StartsWith(text, "FEC_KEY"))
        text.erase(0, text.compare(0, 8, "FEC_KEY=") == 0 ? 8 : 7);
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    if (text.compare(0, colon, "inline") == 0)
        CopyToField(key.szMethod, "inline");
    const std::vector<std::string> parts = Split(text.substr(colon + 1), "|", false);
    if (parts[0].empty())
        return false;
    DecodeKeySalt(parts[0], key.keySalt);
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const size_t mkiColon = part.find(':');
        if (mkiColon != std::string::npos) {
            // At most 31 characters of the MKI value are kept.
            CopyToField(key.szMkiValue, part.data(), std::min(mkiColon, sizeof key.szMkiValue - 1));
            key.nMkiLength = TextToInt(part.c_str() + mkiColon + 1);
        } else if (part.size() >= sizeof key.szLifetime) {
            SdpLogError("ParseCryptoAttrs: line %d oversize\n", __LINE__);
            return false;
        } else {
            CopyToField(key.szLifetime, part);
        }
    }
    return true;
}

// The key parameters of one token, separated by ";"; a FEC key replaces
// the record's, the others are appended.
bool ParseKeyParams(const std::string& token, sLMCryptoAttribute& crypto)
{
    for (const std::string& part : Split(token, ";", false)) {
        auto key = std::make_unique<sLMKeyParam>();
        if (!ParseKeyParam(part, *key))
            return false;
        if (StartsWith(part, "FEC_KEY")) {
            delete crypto.pFecKey;
            crypto.pFecKey = key.release();
        } else {
            crypto.keyParams.Append(key.release());
        }
    }
    return true;
}

} // namespace

int ParseCryptoAttrs(const char* value, CSdpMedia* media, int32_t capabilityId)
{
    if (value == nullptr || media == nullptr) {
        SdpLogError("CSdp::ParseCryptoAttrs: NULL cryptoString or media \n");
        return kCryptoFailed;
    }
    const std::vector<std::string> tokens = Split(value, " ", true);
    const int32_t tag = tokens.empty() ? 0 : Number(tokens[0]);
    if (tag == 0 || tokens.size() < 2)
        return kCryptoFailed;
    const std::string& suite = tokens[1];
    if (suite != "AES_CM_128_HMAC_SHA1_80" && suite != "AES_CM_128_HMAC_SHA1_32")
        return kCryptoUnsupported;
    auto crypto = std::make_unique<sLMCryptoAttribute>();
    crypto->nTag = tag;
    CopyToField(crypto->szSuite, suite);
    for (size_t i = 2; i < tokens.size(); ++i) {
        const std::string& token = tokens[i];
        if (token.find("inline") != std::string::npos) {
            if (!ParseKeyParams(token, *crypto))
                return kCryptoFailed;
        } else if (token.find("KDR") != std::string::npos) {
            ReadNamedNumber(token, "KDR", crypto->nKdr);
        } else if (token.find("UNENCRYPTED_SRTP") != std::string::npos) {
            crypto->nSessionFlags |= kCryptoUnencryptedSrtp;
        } else if (token.find("UNENCRYPTED_SRTCP") != std::string::npos) {
            crypto->nSessionFlags |= kCryptoUnencryptedSrtcp;
        } else if (token.find("UNAUTHENTICATED_SRTP") != std::string::npos) {
            crypto->nSessionFlags |= kCryptoUnauthenticatedSrtp;
        } else if (token.find("FEC_ORDER") != std::string::npos) {
            if (token.find("FEC_SRTP") != std::string::npos)
                crypto->nFecOrder = kFecOrderFecSrtp;
            else if (token.find("SRTP_FEC") != std::string::npos)
                crypto->nFecOrder = kFecOrderSrtpFec;
        } else if (token.find("WSH") != std::string::npos) {
            ReadNamedNumber(token, "WSH", crypto->nWsh);
        }
    }
    if (crypto->keyParams.GetCount() == 0)
        return kCryptoFailed;
    crypto->nCapabilityId = capabilityId;
    media->m_cryptoAttributes.Append(crypto.release());
    return kCryptoParsed;
}

} // namespace SdpSecurity

int CSdp::ParseCryptoAttrs(const char* value, CSdpMedia* media, int32_t capabilityId)
{
    return SdpSecurity::ParseCryptoAttrs(value, media, capabilityId);
}

} // namespace ZHSIP
