// Writing a media record's SRTP keys and capability negotiation as
// attributes of the stack's media description. The attribute values carry
// master keys: they go to the stack and nowhere else.
#include "sipua/sdp/SdpFields.h"
#include "sipua/sdp/SdpSecurity.h"

#include "sip/sdp/SdpMedia.h"
#include "sipua/support/Text.h"

#include <openssl/evp.h>

#include <string>

namespace ZHSIP {
namespace SdpSecurity {

using com::qelto::sip::MediaDescription;

namespace {

// Adds "a=<name>:<value>"; 0 after logging `failure`.
int AddAttribute(MediaDescription* description, const char* name, const std::string& value, const char* failure)
{
    // The value is kept out of the log, as it may hold a master key. The failure text is passed
    // through "%s" so that it is not read as a format itself.
    if (description->addAttribute(name, value.c_str()) == 0) {
        SdpLogError("%s", failure);
        return 0;
    }
    return 1;
}

bool CheckArguments(const CSdpMedia* media, const MediaDescription* description, const char* where)
{
    if (media != nullptr && description != nullptr)
        return true;
    SdpLogError("%s: NULL media or description \n", where);
    return false;
}

// "<method>:<base64 of key and salt>[|<lifetime>][|<MKI value>:<MKI length>]"
void AppendKeyParam(std::string& out, const sLMKeyParam& key)
{
    // Standard base64 with padding: 40 characters for the 30 bytes.
    unsigned char base64[4 * ((kKeySaltSize + 2) / 3) + 1];
    // EVP_EncodeBlock also writes a terminating zero, which the extra byte of the buffer is for: 4
    // * ((30 + 2) / 3) + 1 = 41. The cast below relies on that zero to read the buffer as text.
    EVP_EncodeBlock(base64, key.keySalt, kKeySaltSize);
    out += FieldText(key.szMethod);
    out += ':';
    out += reinterpret_cast<const char*>(base64);
    const std::string lifetime = FieldText(key.szLifetime);
    if (!lifetime.empty())
        out += '|' + lifetime;
    // The length is written only along with an MKI value: value "1" with length 4 gives "|1:4".
    // Lifetime and MKI are each left out on their own when empty.
    const std::string mki = FieldText(key.szMkiValue);
    if (!mki.empty())
        out += '|' + mki + ':' + std::to_string(key.nMkiLength);
}

// "<tag> <suite> <key params joined by ;>" and the session parameters that
// are stated.
std::string CryptoValue(sLMCryptoAttribute& crypto)
{
    // The pieces follow the order of the crypto attribute: tag, suite, keys, session parameters.
    // Tag 1 with two keys gives "1 <suite> <key>;<key>". The result contains the keys in readable
    // form, so it must not be logged.
    std::string value = std::to_string(crypto.nTag) + ' ' + FieldText(crypto.szSuite);
    char separator = ' ';
    // First and Next move a position kept in the list itself, so the list must not be walked a
    // second time inside this loop. The walk over the crypto records in BuildCryptoAttr uses
    // another list and is not disturbed.
    for (sLMKeyParam* key = crypto.keyParams.First(); key != nullptr; key = crypto.keyParams.Next()) {
        value += separator;
        AppendKeyParam(value, *key);
        separator = ';';
    }
    // Here -1 stands for "not stated", so a rate of 0 is written as "KDR=0". For WSH below, 0 is
    // the value that means not stated.
    if (crypto.nKdr != -1)
        value += " KDR=" + std::to_string(crypto.nKdr);
    if (crypto.nSessionFlags & kCryptoUnencryptedSrtp)
        value += " UNENCRYPTED_SRTP";
    if (crypto.nSessionFlags & kCryptoUnencryptedSrtcp)
        value += " UNENCRYPTED_SRTCP";
    if (crypto.nSessionFlags & kCryptoUnauthenticatedSrtp)
        value += " UNAUTHENTICATED_SRTP";
    // Any other value of nFecOrder writes nothing.
    if (crypto.nFecOrder == kFecOrderFecSrtp)
        value += " FEC_ORDER=FEC_SRTP";
    else if (crypto.nFecOrder == kFecOrderSrtpFec)
        value += " FEC_ORDER=SRTP_FEC";
    if (crypto.pFecKey != nullptr) {
        value += " FEC_KEY=";
        AppendKeyParam(value, *crypto.pFecKey);
    }
    if (crypto.nWsh != 0)
        value += " WSH=" + std::to_string(crypto.nWsh);
    return value;
}

} // namespace

int BuildTCapAttrs(CSdpMedia* media, MediaDescription* description)
{
    if (!CheckArguments(media, description, "CSdp::BuildTCapAttrs"))
        return 0;
    COwnedList<sLMTransportCap>& caps = media->m_transportCaps;
    for (sLMTransportCap* cap = caps.First(); cap != nullptr; cap = caps.Next()) {
        // Id 0 marks the implicit capability that CheckSrtpMedia adds for media without
        // negotiation; it has no place in the SDP text and is passed over.
        if (cap->nId == 0 || IsBlank(cap->transport.GetText()))
            continue;
        if (!AddAttribute(description, "tcap", std::to_string(cap->nId) + ' ' + cap->transport.GetText(),
                          "CSdp::BuildTCapAttrs: createAttribute fails \n"))
            return 0;
    }
    return 1;
}

// Chooses between three outcomes. A negotiated offer writes "acap" lines, a negotiated answer or a
// plain "RTP/SAVP" media writes "crypto" lines, and other media write nothing, which counts as
// success. If an attribute cannot be added, the ones added before it remain in the description.
int BuildCryptoAttr(int32_t mode, CSdpMedia* media, MediaDescription* description)
{
    if (!CheckArguments(media, description, "CSdp::BuildCryptoAttr"))
        return 0;
    const bool negotiated = media->m_negotiation != 0;
    if (!negotiated && !IsSavp(*media))
        return 1;
    COwnedList<sLMCryptoAttribute>& cryptos = media->m_cryptoAttributes;
    for (sLMCryptoAttribute* crypto = cryptos.First(); crypto != nullptr; crypto = cryptos.Next()) {
        // In a negotiated media a record without a capability id cannot be referred to by a
        // configuration, so it is left out of offer and answer alike.
        if (negotiated && crypto->nCapabilityId == 0)
            continue;
        if (IsBlank(FieldText(crypto->szSuite).c_str()))
            continue;
        // An offer proposes the keys of a negotiated media as attribute
        // capabilities; an answer states the chosen ones plainly.
        const bool capability = negotiated && mode == kSdpModeOffer;
        const std::string value = CryptoValue(*crypto);
        const int added =
            capability ? AddAttribute(description, "acap", std::to_string(crypto->nCapabilityId) + " crypto:" + value,
                                      "CSdp::BuildCryptoAttr: createAttribute fails \n")
                       : AddAttribute(description, "crypto", value, "CSdp::BuildCryptoAttr: createAttribute fails \n");
        if (!added)
            return 0;
    }
    return 1;
}

// Writes configurations in list order. Id 1 with transport capability 1 and first attribute id 2
// gives "1 t=1 a=2"; with no attribute ids it gives "1 t=1".
int BuildCfgAttrs(int32_t mode, CSdpMedia* media, MediaDescription* description)
{
    if (!CheckArguments(media, description, "CSdp::BuildCfgAttrs"))
        return 0;
    if (media->m_negotiation == 0)
        return 1;
    COwnedList<sLMCapConfig>& configs = media->m_capConfigs;
    for (sLMCapConfig* config = configs.First(); config != nullptr; config = configs.Next()) {
        if (config->nId == 0)
            continue;
        // Only the first attribute id of the list is written.
        const int32_t* first = config->attributeIds.At(0);
        // An empty attribute list gives a null pointer, which is turned into 0, the same as "no
        // attribute capability".
        const int32_t attributeId = first != nullptr ? *first : 0;
        // A configuration naming neither capability would consist of its id alone, so it is
        // skipped. In an answer the search then goes on to the next one.
        if (attributeId == 0 && config->nTransportCapId == 0)
            continue;
        std::string value = std::to_string(config->nId);
        if (config->nTransportCapId != 0)
            value += " t=" + std::to_string(config->nTransportCapId);
        if (attributeId != 0)
            value += " a=" + std::to_string(attributeId);
        const bool offer = mode == kSdpModeOffer;
        if (!AddAttribute(description, offer ? "pcfg" : "acfg", value, "CSdp::BuildCfgAttrs: createAttribute fails \n"))
            return 0;
        // An answer states one actual configuration.
        if (!offer)
            break;
    }
    return 1;
}

} // namespace SdpSecurity

// Takes no mode, unlike the two below: "tcap" lines look the same whichever side writes them, and
// whether to write them is the caller's decision.
int CSdp::BuildTCapAttrs(CSdpMedia* media, com::qelto::sip::MediaDescription* description)
{
    return SdpSecurity::BuildTCapAttrs(media, description);
}

int CSdp::BuildCryptoAttr(CSdpMedia* media, com::qelto::sip::MediaDescription* description)
{
    // Adds the session's m_mode, which decides between "acap" and "crypto" here and between "pcfg"
    // and "acfg" in BuildCfgAttrs.
    return SdpSecurity::BuildCryptoAttr(m_mode, media, description);
}

int CSdp::BuildCfgAttrs(CSdpMedia* media, com::qelto::sip::MediaDescription* description)
{
    return SdpSecurity::BuildCfgAttrs(m_mode, media, description);
}

} // namespace ZHSIP
