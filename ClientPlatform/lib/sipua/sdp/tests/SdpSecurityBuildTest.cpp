// The security attributes of an audio record as the session build has the
// stack write them: plain SRTP keys, best-effort SRTP offers (tcap, acap,
// pcfg) and answers to them (crypto, acfg).
#include "SdpTesting.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

namespace {

using namespace ZHSIP;
using namespace SdpTesting;

// The pointer returned is the record already in the list, so a test can still change it before the
// build. Capability id 0 stands for a key outside capability negotiation.
sLMCryptoAttribute* AddCrypto(CSdpMedia& media, int32_t tag, const char* suite, int32_t capabilityId = 0)
{
    sLMCryptoAttribute* crypto = NewCrypto(tag, suite, capabilityId);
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

// The list holds pointers, so each id gets its own allocated integer. An empty id list is allowed
// and gives a configuration without attributes.
void AddConfig(CSdpMedia& media, int32_t id, int32_t transportId, std::initializer_list<int32_t> attributeIds)
{
    auto* config = new sLMCapConfig;
    config->nId = id;
    config->nTransportCapId = transportId;
    for (int32_t attributeId : attributeIds)
        config->attributeIds.Append(new int32_t(attributeId));
    media.m_capConfigs.Append(config);
}

class SdpSecurityBuild : public ::testing::Test {
protected:
    // The lines the session build writes for the audio record after its
    // maxptime (offer) or ptime (answer) line, which stands directly under
    // the m= line of a record without formats.
    std::string Build(int32_t mode)
    {
        // The mode has to be set before the build, as it decides which attributes are written and
        // which line stands ahead of them.
        sdp.SetNegotiationMode(mode);
        // The qualified name is needed because this method hides the helper of the same name.
        const std::string text = SdpTesting::Build(sdp);
        const std::string lead = mode == kSdpModeOffer ? "a=maxptime:60\r\n" : "a=ptime:20\r\n";
        // Without an audio line the position becomes the end of the text: the comparison then
        // fails and prints the whole text, and the method returns an empty string.
        const size_t line = text.find("m=audio ");
        const size_t at = line == std::string::npos ? text.size() : text.find("\r\n", line) + 2;
        EXPECT_EQ(text.compare(at, lead.size(), lead), 0) << text;
        // The start is capped at the length because substr throws for a position past the end.
        return text.substr(std::min(at + lead.size(), text.size()));
    }

    // Returns the session it initialises, so that Init can run inside the initialiser of the
    // member below, before the audio record is added.
    static CSdp& Session(CSdp& sdp)
    {
        sdp.Init("alice", "10.0.0.1", "call", "10.0.0.1");
        return sdp;
    }

    CSdp sdp;
    // Refers to the record inside sdp, so sdp has to be declared first: members are initialised in
    // the order of their declaration.
    CSdpMedia& media = AddAudio(Session(sdp), "RTP/SAVP");
};

TEST_F(SdpSecurityBuild, PlainSrtpCryptoLines)
{
    // A key is written as inline:key|lifetime|MKI:length. A part that is not set is left out
    // together with its bar, so the MKI can follow the key directly.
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
             // The second key starts as a copy of the first, so it needs other bytes to give a
             // different text.
             FillKey(second->keySalt, 100);
             strcpy(second->szLifetime, "2^20");
             c.keyParams.Append(second);
         },
         key + ";inline:ZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXp7fH1+f4CB|2^20"},
        {"every session parameter",
         [](sLMCryptoAttribute& c) {
             // Zero is a real value here and is written as KDR=0; the row with the key only shows
             // that an unset rate writes nothing.
             c.nKdr = 0;
             c.nSessionFlags = kCryptoUnencryptedSrtp | kCryptoUnencryptedSrtcp | kCryptoUnauthenticatedSrtp;
             c.nFecOrder = kFecOrderSrtpFec;
             // Copied before the lifetime is set, so the FEC key alone carries |2^20 and the main
             // key stays without one.
             c.pFecKey = new sLMKeyParam(*c.keyParams.At(0));
             strcpy(c.pFecKey->szLifetime, "2^20");
             c.nWsh = 64;
         },
         key + " KDR=0 UNENCRYPTED_SRTP UNENCRYPTED_SRTCP UNAUTHENTICATED_SRTP FEC_ORDER=SRTP_FEC FEC_KEY=" + key +
             "|2^20 WSH=64"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The record is shared by the rows, so the attribute of the row before has to go, or two
        // crypto lines would be written.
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
    // The key is in the record, but RTP/AVP without negotiation writes no crypto line for it.
    EXPECT_EQ(Build(kSdpModeOffer), "");
    // A record without a suite is never written.
    media.m_transport.Assign("RTP/SAVP");
    // A suite of blanks counts as none. The line is skipped without renumbering, so tags 1 and 3
    // remain, in list order.
    AddCrypto(media, 2, " ");
    AddCrypto(media, 3, "AES_CM_128_HMAC_SHA1_32");
    EXPECT_EQ(Build(kSdpModeAnswer), "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + kKeyText +
                                         "\r\na=crypto:3 AES_CM_128_HMAC_SHA1_32 inline:" + kKeyText + "\r\n");
}

TEST_F(SdpSecurityBuild, BestEffortOffer)
{
    // The m= line stays on plain RTP/AVP; SRTP is offered beside it as a capability.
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
    // In acap:1 crypto:1 the first number is the capability id and the second the tag.
    // Configuration 4 has transport 0, so its line has no t=. The lines come grouped: transports,
    // attributes, configurations.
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
    // Id 0 marks the implicit configuration, so the acfg line is taken from the next one.
    AddConfig(media, 0, 0, {0});
    AddConfig(media, 1, 1, {1});
    AddConfig(media, 2, 1, {2});
    // The chosen key is now an ordinary crypto line, and the suite with capability id 0 is left
    // out. One acfg line is written for configuration 1; configuration 2 and the tcap do not
    // appear.
    EXPECT_EQ(Build(kSdpModeAnswer), "a=crypto:1 AES_CM_128_HMAC_SHA1_80 inline:" + kKeyText +
                                         "\r\n"
                                         "a=acfg:1 t=1 a=1\r\n");
}

} // namespace
