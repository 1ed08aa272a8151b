#include "adaptor/signal/zhsip/CapabilityConfigs.h"

#include "adaptor/signal/zhsip/RecordText.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>
#include <string>

namespace UAMedia {

namespace {

// The configuration the SDP model gives a stream with SRTP keys but without
// capability negotiation. Its attribute ids are positions in the record's
// crypto list (0, 1, ...), not attribute capability numbers: plain crypto
// attributes all carry the capability number 0.
constexpr int32_t kImplicitConfiguration = 0;

// The crypto suites' texts, compared exactly; 0 for another text.
int32_t SuiteOf(const std::string& suite)
{
    if (suite == "AES_CM_128_HMAC_SHA1_80")
        return Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80;
    if (suite == "AES_CM_128_HMAC_SHA1_32")
        return Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32;
    return Utils::SRTP_SUITE_NONE;
}

// The text of a suite; empty for another suite.
const char* SuiteText(int32_t suite)
{
    switch (suite) {
    case Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80:
        return "AES_CM_128_HMAC_SHA1_80";
    case Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32:
        return "AES_CM_128_HMAC_SHA1_32";
    default:
        return "";
    }
}

// A new crypto attribute of a crypto entry, with its keys: no key
// derivation rate, FEC order or window size hint, no lifetime and no MKI.
ZHSIP::sLMCryptoAttribute* CryptoAttributeOf(const Utils::CCryptoParam& crypto)
{
    auto* attribute = new ZHSIP::sLMCryptoAttribute;
    attribute->nTag = crypto.tag;
    RecordText::Set(attribute->szSuite, SuiteText(crypto.suite));
    attribute->nSessionFlags = static_cast<uint32_t>(crypto.sessionParams);
    attribute->nKdr = -1;
    attribute->nFecOrder = ZHSIP::kFecOrderNone;
    attribute->nWsh = 0;
    attribute->nCapabilityId = crypto.capabilityNumber;
    for (unsigned i = 0; i < crypto.keyParams.GetCount(); ++i) {
        const Utils::CKeyParam& key = *crypto.keyParams.GetAt(static_cast<int>(i));
        auto* target = new ZHSIP::sLMKeyParam;
        RecordText::Set(target->szMethod, key.keyMethod == Utils::SRTP_KEY_METHOD_INLINE ? "inline" : "");
        std::memcpy(target->keySalt, key.masterKey, Utils::CKeyParam::kMasterKeySize);
        std::memcpy(target->keySalt + Utils::CKeyParam::kMasterKeySize, key.masterSalt,
                    Utils::CKeyParam::kMasterSaltSize);
        attribute->keyParams.Append(target);
    }
    return attribute;
}

// The protocol of the first transport capability with the id whose
// transport is one of the four known; 0 when there is none.
int32_t TransportCapProtocol(const ZHSIP::sLMMediaConnection& record, int32_t id)
{
    int32_t protocol = Utils::MEDIA_PROTOCOL_NONE;
    RecordText::ForEach(record.transportCaps, [&](const ZHSIP::sLMTransportCap& cap) {
        if (protocol == Utils::MEDIA_PROTOCOL_NONE && cap.nId == id)
            protocol = RecordText::ProtocolOfTransport(cap.transport.GetText());
    });
    return protocol;
}

// The crypto entry of a crypto attribute, with its inline master keys.
Utils::CCryptoParam CryptoParamOf(const ZHSIP::sLMCryptoAttribute& attribute, int32_t suite, int32_t capabilityId)
{
    Utils::CCryptoParam crypto(suite, static_cast<int32_t>(attribute.nSessionFlags), capabilityId, attribute.nTag);
    RecordText::ForEach(attribute.keyParams, [&](const ZHSIP::sLMKeyParam& source) {
        if (RecordText::Get(source.szMethod) != "inline")
            return;
        Utils::CKeyParam key;
        key.keyMethod = Utils::SRTP_KEY_METHOD_INLINE;
        std::memcpy(key.masterKey, source.keySalt, Utils::CKeyParam::kMasterKeySize);
        std::memcpy(key.masterSalt, source.keySalt + Utils::CKeyParam::kMasterKeySize,
                    Utils::CKeyParam::kMasterSaltSize);
        crypto.AddKeyParam(key);
    });
    return crypto;
}

// The crypto entry of an attribute with a supported suite, added to the
// configuration; another suite is left out, logged.
void AddCryptoEntry(const ZHSIP::sLMCryptoAttribute& attribute, Utils::CCapabilityCfg& configuration)
{
    int32_t suite = SuiteOf(RecordText::Get(attribute.szSuite));
    if (suite == Utils::SRTP_SUITE_NONE) {
        Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_SIGADAP,
                                               "CUAMediaConnectionHelper: crypto suite <%s> of attribute capability %d "
                                               "is not supported\n",
                                               RecordText::Get(attribute.szSuite).c_str(), attribute.nCapabilityId);
        return;
    }
    configuration.AddCryptoParam(CryptoParamOf(attribute, suite, attribute.nCapabilityId));
}

// The crypto attribute at a zero-based position of the record's list, or
// null.
const ZHSIP::sLMCryptoAttribute* CryptoAttributeAt(const ZHSIP::sLMMediaConnection& record, int32_t position)
{
    const ZHSIP::sLMCryptoAttribute* found = nullptr;
    int32_t index = 0;
    RecordText::ForEach(record.cryptoAttributes, [&](const ZHSIP::sLMCryptoAttribute& attribute) {
        if (index++ == position)
            found = &attribute;
    });
    return found;
}

} // namespace

void ConfigurationsFromUA(const ZHSIP::sLMMediaConnection& record, Utils::CMediaCapabilities& capabilities)
{
    capabilities.SetCapabilityNegotiation(record.bNegotiation != 0);
    RecordText::ForEach(record.capConfigs, [&](const ZHSIP::sLMCapConfig& source) {
        Utils::CCapabilityCfg configuration(source.nId, source.nTransportCapId);
        configuration.protocol = TransportCapProtocol(record, source.nTransportCapId);
        RecordText::ForEach(source.attributeIds, [&](const int32_t& attributeId) {
            if (source.nId != kImplicitConfiguration) {
                RecordText::ForEach(record.cryptoAttributes, [&](const ZHSIP::sLMCryptoAttribute& attribute) {
                    if (attribute.nCapabilityId == attributeId)
                        AddCryptoEntry(attribute, configuration);
                });
                return;
            }
            const ZHSIP::sLMCryptoAttribute* attribute = CryptoAttributeAt(record, attributeId);
            if (attribute == nullptr) {
                Utils::CLogger::GetInstance()->LogWarning(
                    Utils::LOG_CAT_SIGADAP,
                    "CUAMediaConnectionHelper: the implicit configuration names crypto attribute %d of %d\n",
                    attributeId, record.cryptoAttributes.GetCount());
                return;
            }
            AddCryptoEntry(*attribute, configuration);
        });
        capabilities.AddCapabilityCfg(configuration);
    });
}

void ConfigurationsToUA(const Utils::CMediaCapabilities& capabilities, ZHSIP::sLMMediaConnection& record)
{
    record.bNegotiation = capabilities.IsCapabilityNegotiation() ? 1 : 0;
    int32_t previousTransportCap = -1;
    for (unsigned i = 0; i < capabilities.GetCapabilityCfgCount(); ++i) {
        const Utils::CCapabilityCfg& configuration = *capabilities.GetCapabilityCfgAt(static_cast<int>(i));
        auto* target = new ZHSIP::sLMCapConfig;
        target->nId = configuration.configNumber;
        target->nTransportCapId = configuration.transportCapNumber;
        if (configuration.transportCapNumber != previousTransportCap &&
            (configuration.protocol == Utils::MEDIA_PROTOCOL_RTP ||
             configuration.protocol == Utils::MEDIA_PROTOCOL_SRTP)) {
            auto* cap = new ZHSIP::sLMTransportCap;
            cap->nId = configuration.transportCapNumber;
            cap->transport.Assign(configuration.protocol == Utils::MEDIA_PROTOCOL_RTP ? "RTP/AVP" : "RTP/SAVP");
            record.transportCaps.Append(cap);
        }
        previousTransportCap = configuration.transportCapNumber;
        for (unsigned j = 0; j < configuration.cryptoParams.GetCount(); ++j) {
            const Utils::CCryptoParam& crypto = *configuration.cryptoParams.GetAt(static_cast<int>(j));
            const bool implicit = configuration.configNumber == kImplicitConfiguration;
            target->attributeIds.Append(
                new int32_t(implicit ? record.cryptoAttributes.GetCount() : crypto.capabilityNumber));
            record.cryptoAttributes.Append(CryptoAttributeOf(crypto));
        }
        record.capConfigs.Append(target);
    }
}

} // namespace UAMedia
