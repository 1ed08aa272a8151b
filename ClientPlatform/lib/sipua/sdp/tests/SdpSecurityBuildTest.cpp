// The security attributes of a media record as the stack writes them: plain
// SRTP keys, best-effort SRTP offers (tcap, acap, pcfg) and answers to them
// (crypto, acfg).
#include "SdpSecurityTesting.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace ZHSIP;
using namespace SdpSecurityTesting;

sLMCryptoAttribute* AddCrypto(CSdpMedia& media, int32_t tag, const char* suite, int32_t capabilityId = 0)
{
    auto* crypto = new sLMCryptoAttribute;
    crypto->nTag = tag;
    strcpy(crypto->szSuite, suite);
    crypto->nCapabilityId = capabilityId;
    auto* key = new sLMKeyParam;
    strcpy(key->szMethod, "inline");
    FillKey(key->keySalt);
    crypto->keyParams.Append(key);
    media.m_cryptoAttributes.Append(crypto);
    return crypto;
}

void AddCap(CSdpMedia& media, int32_t id, const char* transport)
{
    auto* cap = new sLMTransportCap;
    cap->nId = id;
    cap->transport.Assign(transport);
    media.m_transportCaps.Append(cap);
}

void AddConfig(CSdpMedia& media, int32_t id, int32_t transportId, std::initializer_list<int32_t> attributeIds)
{
    auto* config = new sLMCapConfig;
    config->nId = id;
    config->nTransportCapId = transportId;
    for (int32_t attributeId : attributeIds)
        config->attributeIds.Append(new int32_t(attributeId));
    media.m_capConfigs.Append(config);
}

class SdpSecurityBuild : public StackSdpTest {
protected:
    // The three steps in the audio build's order; the tcap step only in
    // offers of negotiated media.
    std::string Build(int32_t mode)
    {
        com::qelto::sip::MediaDescription* description = session->createMediaDescription();
        EXPECT_NE(description, nullptr);
        if (mode == kSdpModeOffer && media.m_negotiation != 0) {
            EXPECT_EQ(SdpSecurity::BuildTCapAttrs(&media, description), 1);
        }
        EXPECT_EQ(SdpSecurity::BuildCryptoAttr(mode, &media, description), 1);
        EXPECT_EQ(SdpSecurity::BuildCfgAttrs(mode, &media, description), 1);
        return AttributeLines(*description);
    }

    CSdpMedia media;
};

TEST_F(SdpSecurityBuild, PlainSrtpCryptoLines)
{
    const std::string key = "inline:" + kKeyText;
    const struct {
        const char* what;
        std::function<void(sLMCryptoAttribute&)> change;
        std::string value;
    } rows[] = {
        {"key only", [](sLMCryptoAttribute&) {}, key},
        {"lifetime and MKI",
         [](sLMCryptoAttribute& c) {
             strcpy(c.keyParams.At(0)->szLifetime, "2^20");
             strcpy(c.keyParams.At(0)->szMkiValue, "1");
             c.keyParams.At(0)->nMkiLength = 4;
         },
         key + "|2^20|1:4"},
        {"lifetime without MKI", [](sLMCryptoAttribute& c) { strcpy(c.keyParams.At(0)->szLifetime, "2^31"); },
         key + "|2^31"},
        {"MKI without lifetime",
         [](sLMCryptoAttribute& c) {
             strcpy(c.keyParams.At(0)->szMkiValue, "7");
             c.keyParams.At(0)->nMkiLength = 2;
         },
         key + "|7:2"},
        {"two keys",
         [](sLMCryptoAttribute& c) {
             auto* second = new sLMKeyParam(*c.keyParams.At(0));
             FillKey(second->keySalt, 100);
             strcpy(second->szLifetime, "2^20");
             c.keyParams.Append(second);
         },
         key + ";inline:ZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXp7fH1+f4CB|2^20"},
        {"every session parameter",
         [](sLMCryptoAttribute& c) {
             c.nKdr = 0;
             c.nSessionFlags = kCryptoUnencryptedSrtp | kCryptoUnencryptedSrtcp | kCryptoUnauthenticatedSrtp;
             c.nFecOrder = kFecOrderSrtpFec;
             c.pFecKey = new sLMKeyParam(*c.keyParams.At(0));
             strcpy(c.pFecKey->szLifetime, "2^20");
             c.nWsh = 64;
         },
         key + " KDR=0 UNENCRYPTED_SRTP UNENCRYPTED_SRTCP UNAUTHENTICATED_SRTP FEC_ORDER=SRTP_FEC FEC_KEY=" + key +
             "|2^20 WSH=64"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        media.m_cryptoAttributes.DeleteAll();
        media.m_transport.Assign("RTP/SAVP");
        row.change(*AddCrypto(media, 1, "AES_CM_128_HMAC_SHA1_80"));
        // Offers and answers of plain SRTP write the same line.
        const std::string expected = "a=crypto:1 AES_CM_128_HMAC_SHA1_80 " + row.value + "\r\n";
        EXPECT_EQ(Build(kSdpModeOffer), expected);
        EXPECT_EQ(Build(kSdpModeAnswer), expected);
    }
}

TEST_F(SdpSecurityBuild, CryptoLinesOnlyForSecureOrNegotiatedMedia)
{
    media.m_transport.Assign("RTP/AVP");
    AddCrypto(media, 1, "AES_CM_128_HMAC_SHA1_80");
    EXPECT_EQ(Build(kSdpModeOffer), "");
    // A record without a suite is never written.
    media.m_transport.Assign("RTP/SAVP");
    AddCrypto(media, 2, " ");
    AddCrypto(media, 3, "AES_CM_128_HMAC_SHA1_32");
    EXPECT_EQ(Build(kSdpModeAnswer), "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + kKeyText +
                                         "\r\na=crypto:3 AES_CM_128_HMAC_SHA1_32 inline:" + kKeyText + "\r\n");
}

TEST_F(SdpSecurityBuild, BestEffortOffer)
{
    media.m_transport.Assign("RTP/AVP");
    media.m_negotiation = 1;
    AddCap(media, 1, "RTP/SAVP");
    AddCap(media, 0, "RTP/SAVP"); // implicit
    AddCap(media, 2, " ");
    AddCrypto(media, 1, "AES_CM_128_HMAC_SHA1_80", 1);
    AddCrypto(media, 2, "AES_CM_128_HMAC_SHA1_32", 0); // no capability: not offered
    AddConfig(media, 1, 1, {1, 2});                    // only the first attribute id is written
    AddConfig(media, 4, 0, {3});
    AddConfig(media, 0, 1, {1}); // implicit
    AddConfig(media, 5, 0, {});  // neither a transport nor an attribute
    EXPECT_EQ(Build(kSdpModeOffer), "a=tcap:1 RTP/SAVP\r\n"
                                    "a=acap:1 crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" +
                                        kKeyText +
                                        "\r\n"
                                        "a=pcfg:1 t=1 a=1\r\n"
                                        "a=pcfg:4 a=3\r\n");
}

TEST_F(SdpSecurityBuild, AnswerToBestEffortOffer)
{
    media.m_transport.Assign("RTP/SAVP");
    media.m_negotiation = 1;
    AddCap(media, 1, "RTP/SAVP");
    AddCrypto(media, 1, "AES_CM_128_HMAC_SHA1_80", 1);
    AddCrypto(media, 2, "AES_CM_128_HMAC_SHA1_32", 0);
    AddConfig(media, 0, 0, {0});
    AddConfig(media, 1, 1, {1});
    AddConfig(media, 2, 1, {2});
    EXPECT_EQ(Build(kSdpModeAnswer), "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + kKeyText +
                                         "\r\n"
                                         "a=acfg:1 t=1 a=1\r\n");
}

} // namespace
