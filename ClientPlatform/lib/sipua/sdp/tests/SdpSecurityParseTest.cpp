// Received security attributes into media records: crypto values, the
// capability negotiation of offers and answers, the SRTP checks that drop a
// secure stream without keys, and baresip's captured offers. No key text
// reaches the log on the way.
#include "SdpTesting.h"

#include "sipua/sdp/SdpSecurity.h"

#include "testing/LogCapture.h"
#include "sip/testing/SipFixtures.h"

#include <string>
#include <vector>

namespace {

using namespace ZHSIP;
using namespace SdpTesting;

// A complete session block with its own address, so a test body needs to add nothing but media
// descriptions.
const std::string kSdpHead = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n";
const std::string kKey = "inline:" + kKeyText;

// Tag and suite are texts, so that rows can also pass malformed ones such as "x1" or an empty tag.
std::string Crypto(const std::string& tag, const std::string& suite, const std::string& key = kKey)
{
    return tag + " " + suite + " " + key;
}

// Tests use either media, handed straight to a single attribute parser, or received, filled by
// parsing a whole body. The log is captured for the whole test, so it can be searched at the end
// for key text.
class SdpSecurityParse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parsers called directly need a record that looks like SRTP audio, since no m= line
        // is read for it.
        media.m_mediaType.Assign("audio");
        media.m_port = 4000;
        media.m_transport.Assign("RTP/SAVP");
    }

    // Reads a received body into `received` in the mode: the number of
    // media records kept.
    int32_t Receive(const std::string& body, int32_t mode)
    {
        // The parse succeeds even when media descriptions are dropped, so the returned count is
        // what shows a drop. It can be 0 with a result of 1.
        EXPECT_EQ(Parse(received, body, mode), 1);
        return received.GetMediaCount(nullptr);
    }

    CSdpMedia media;
    CSdp received;
    LogCapture log;
};

TEST_F(SdpSecurityParse, CryptoValues)
{
    const std::string suite80 = "AES_CM_128_HMAC_SHA1_80";
    // Failed and unsupported are different results: a malformed value is failed, a well-formed one
    // with an unknown suite is unsupported. In a whole description the first drops the stream,
    // while the second costs just that line if another key is usable. Suites match in case. The
    // text after the bar fits with 31 characters and fails with 32.
    const struct {
        std::string value;
        int result;
    } rows[] = {
        {Crypto("1", suite80), SdpSecurity::kCryptoParsed},
        {Crypto("12", "AES_CM_128_HMAC_SHA1_32", "  " + kKey + "  "), SdpSecurity::kCryptoParsed},
        {"  3   " + Crypto("", suite80), SdpSecurity::kCryptoParsed},
        {Crypto("0", suite80), SdpSecurity::kCryptoFailed},
        {Crypto("x1", suite80), SdpSecurity::kCryptoFailed},
        {Crypto("-1", suite80), SdpSecurity::kCryptoFailed},
        {"1", SdpSecurity::kCryptoFailed},
        {Crypto("1", "F8_128_HMAC_SHA1_80"), SdpSecurity::kCryptoUnsupported},
        {Crypto("1", "aes_cm_128_hmac_sha1_80"), SdpSecurity::kCryptoUnsupported},
        {Crypto("1", suite80, ""), SdpSecurity::kCryptoFailed},                // no key
        {Crypto("1", suite80, "inline:"), SdpSecurity::kCryptoFailed},         // no key text
        {Crypto("1", suite80, "inline:|2^20"), SdpSecurity::kCryptoFailed},    // no key text
        {Crypto("1", suite80, "FEC_KEY=" + kKey), SdpSecurity::kCryptoFailed}, // a FEC key alone
        {Crypto("1", suite80, kKey + "|" + std::string(32, '2')), SdpSecurity::kCryptoFailed},
        {Crypto("1", suite80, kKey + "|" + std::string(31, '2')), SdpSecurity::kCryptoParsed},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // Emptied for each row, so the count below is 1 or 0 for this row alone: a refused value
        // must leave no half-read attribute behind.
        media.m_cryptoAttributes.DeleteAll();
        EXPECT_EQ(SdpSecurity::ParseCryptoAttrs(row.value.c_str(), &media, 5), row.result);
        ASSERT_EQ(media.m_cryptoAttributes.GetCount(), row.result == SdpSecurity::kCryptoParsed ? 1 : 0);
        if (row.result == SdpSecurity::kCryptoParsed) {
            // The 5 passed in as the third argument is stored with the attribute; it links the key
            // to a capability.
            EXPECT_EQ(media.m_cryptoAttributes.At(0)->nCapabilityId, 5);
        }
    }
    EXPECT_TRUE(log.Contains("ParseCryptoAttrs: line "));
    // The failing rows did write to the log, so this checks that their messages leave the key out.
    EXPECT_FALSE(log.Contains(kKeyText));
}

TEST_F(SdpSecurityParse, KeyParameters)
{
    // Three keys separated by semicolons: one with lifetime and MKI, one of another method with a
    // lifetime, and one with neither.
    const std::string value =
        Crypto("2", "AES_CM_128_HMAC_SHA1_32", kKey + "|2^20|1:4;other:AAEC|2^31;inline:AAECAw==");
    ASSERT_EQ(SdpSecurity::ParseCryptoAttrs(value.c_str(), &media, 0), SdpSecurity::kCryptoParsed);
    sLMCryptoAttribute& crypto = *media.m_cryptoAttributes.At(0);
    EXPECT_EQ(crypto.nTag, 2);
    EXPECT_STREQ(crypto.szSuite, "AES_CM_128_HMAC_SHA1_32");
    ASSERT_EQ(crypto.keyParams.GetCount(), 3);
    const sLMKeyParam& first = *crypto.keyParams.At(0);
    EXPECT_STREQ(first.szMethod, "inline");
    // A master key and salt take 30 bytes together, here 00 to 1d.
    EXPECT_EQ(Hex(first.keySalt, kKeySaltSize), "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d");
    EXPECT_STREQ(first.szLifetime, "2^20");
    EXPECT_STREQ(first.szMkiValue, "1");
    EXPECT_EQ(first.nMkiLength, 4);
    // Another method is kept without its name; short keys are zero-filled.
    const sLMKeyParam& second = *crypto.keyParams.At(1);
    EXPECT_STREQ(second.szMethod, "");
    // The second key text gives three bytes, 00 01 02, and the fourth is filled with 00.
    EXPECT_EQ(Hex(second.keySalt, 4), "00010200");
    EXPECT_STREQ(second.szLifetime, "2^31");
    EXPECT_STREQ(second.szMkiValue, "");
    EXPECT_EQ(Hex(crypto.keyParams.At(2)->keySalt, 5), "0001020300");

    // Text that does not decode leaves a zero key.
    const std::string undecodable = Crypto("3", "AES_CM_128_HMAC_SHA1_80", "inline:AAE*" + kKeyText);
    ASSERT_EQ(SdpSecurity::ParseCryptoAttrs(undecodable.c_str(), &media, 0), SdpSecurity::kCryptoParsed);
    // The attribute is still accepted and appended as the second one. The first letters are valid
    // Base64, but the "*" spoils the whole text, so no partly decoded key is kept: all 60 hex
    // digits are 0.
    EXPECT_EQ(Hex(media.m_cryptoAttributes.At(1)->keyParams.At(0)->keySalt, kKeySaltSize), std::string(60, '0'));
}

TEST_F(SdpSecurityParse, SessionParameters)
{
    // FUTURE=1 is a parameter the parser does not know; it must be passed over without failing the
    // line.
    const std::string value = Crypto("1", "AES_CM_128_HMAC_SHA1_80") +
                              " KDR=3 UNENCRYPTED_SRTCP UNAUTHENTICATED_SRTP FEC_ORDER=SRTP_FEC FEC_KEY=" + kKey +
                              "|2^20 WSH=64 FUTURE=1";
    ASSERT_EQ(SdpSecurity::ParseCryptoAttrs(value.c_str(), &media, 0), SdpSecurity::kCryptoParsed);
    sLMCryptoAttribute& crypto = *media.m_cryptoAttributes.At(0);
    EXPECT_EQ(crypto.nKdr, 3);
    // Compared as a whole, so the flag for unencrypted SRTP, which the text does not name, must be
    // clear.
    EXPECT_EQ(crypto.nSessionFlags, uint32_t{kCryptoUnencryptedSrtcp | kCryptoUnauthenticatedSrtp});
    EXPECT_EQ(crypto.nFecOrder, kFecOrderSrtpFec);
    EXPECT_EQ(crypto.nWsh, 64);
    // The FEC key goes into its own field and does not count as a further master key.
    EXPECT_EQ(crypto.keyParams.GetCount(), 1);
    ASSERT_NE(crypto.pFecKey, nullptr);
    EXPECT_STREQ(crypto.pFecKey->szMethod, "inline");
    EXPECT_STREQ(crypto.pFecKey->szLifetime, "2^20");
}

// What a received crypto value reads into is written back the same.
TEST_F(SdpSecurityParse, CryptoValuesRoundTrip)
{
    // The texts have to list their parameters in the order the writer uses, KDR, flags, FEC_ORDER,
    // FEC_KEY, WSH, because the comparison is on the exact line.
    const std::string values[] = {
        Crypto("1", "AES_CM_128_HMAC_SHA1_80", kKey + "|2^20|1:4"),
        Crypto("7", "AES_CM_128_HMAC_SHA1_32", kKey + "|2^31;" + kKey + "|2^31|2:4"),
        Crypto("1", "AES_CM_128_HMAC_SHA1_80") +
            " KDR=0 UNENCRYPTED_SRTP UNENCRYPTED_SRTCP UNAUTHENTICATED_SRTP FEC_ORDER=FEC_SRTP FEC_KEY=" + kKey +
            "|2^20|3:1 WSH=128",
    };
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        CSdp answer;
        // Init comes before the mode is set, since it resets the mode to none.
        answer.Init("alice", "10.0.0.1", "call", "10.0.0.1");
        answer.SetNegotiationMode(kSdpModeAnswer);
        CSdpMedia& audio = AddAudio(answer, "RTP/SAVP");
        ASSERT_EQ(SdpSecurity::ParseCryptoAttrs(value.c_str(), &audio, 0), SdpSecurity::kCryptoParsed);
        EXPECT_EQ(LinesStarting(Build(answer), "a=crypto:"), "a=crypto:" + value + "\r\n");
    }
}

TEST_F(SdpSecurityParse, CapabilityAttributes)
{
    media.m_transport.Assign("RTP/AVP");
    // One tcap line numbers its transports on from its id.
    ASSERT_EQ(SdpSecurity::ParseTCapAttrs("1 RTP/SAVP RTP/AVP", &media), 1);
    // The parser's list runs from last to first, so it is turned round before the ids are
    // compared.
    const std::vector<sLMTransportCap*> caps = InSdpOrder(media.m_transportCaps);
    ASSERT_EQ(caps.size(), 2u);
    EXPECT_EQ(caps[0]->nId, 1);
    EXPECT_STREQ(caps[0]->transport.GetText(), "RTP/SAVP");
    EXPECT_EQ(caps[1]->nId, 2);
    EXPECT_STREQ(caps[1]->transport.GetText(), "RTP/AVP");
    // With two transports the second would need id 2147483648, which no longer fits 32 signed
    // bits, so the line is refused. The same id with a single transport is accepted below.
    for (const char* bad : {"0 RTP/SAVP", "x RTP/SAVP", "", "2147483647 RTP/SAVP RTP/AVP"})
        EXPECT_EQ(SdpSecurity::ParseTCapAttrs(bad, &media), 0) << bad;
    EXPECT_EQ(SdpSecurity::ParseTCapAttrs("2147483647 RTP/SAVP", &media), 1);
    EXPECT_EQ(SdpSecurity::ParseTCapAttrs(nullptr, &media), 0);

    // An acap carries a crypto attribute under its number.
    EXPECT_EQ(SdpSecurity::ParseACapAttrs(("3 crypto:" + Crypto("1", "AES_CM_128_HMAC_SHA1_80")).c_str(), &media), 1);
    ASSERT_EQ(media.m_cryptoAttributes.GetCount(), 1);
    EXPECT_EQ(media.m_cryptoAttributes.At(0)->nCapabilityId, 3);
    // The result of the crypto parser is passed on, so a caller can tell an unknown suite from a
    // malformed line.
    EXPECT_EQ(SdpSecurity::ParseACapAttrs(("4 crypto:" + Crypto("1", "F8_128_HMAC_SHA1_80")).c_str(), &media),
              SdpSecurity::kCryptoUnsupported);
    // An attribute of another kind counts as read, is logged and adds nothing.
    EXPECT_EQ(SdpSecurity::ParseACapAttrs("5 rtcp-fb:* nack", &media), 1);
    EXPECT_TRUE(log.Contains("CSdp::ParseACapAttrs: unknown attr (rtcp-fb)"));
    // The faults lie in different places: the crypto tag, the capability number, and a line with
    // nothing but the number 0.
    for (const std::string& bad : {"3 crypto:" + Crypto("0", "AES_CM_128_HMAC_SHA1_80"),
                                   "x crypto:" + Crypto("1", "AES_CM_128_HMAC_SHA1_80"), std::string("0")})
        EXPECT_EQ(SdpSecurity::ParseACapAttrs(bad.c_str(), &media), 0) << bad;
    // Still the one key from capability 3; neither the unsupported nor the malformed lines added
    // any.
    EXPECT_EQ(media.m_cryptoAttributes.GetCount(), 1);
    EXPECT_TRUE(log.Contains("CSdp::ParseACapAttrs: failed to parse attribute (x)"));
    EXPECT_FALSE(log.Contains(kKeyText));
}

// A pcfg line can list alternatives, separated by "|", and one record is made for each combination
// of a transport and an attribute list.
TEST_F(SdpSecurityParse, PotentialConfigurations)
{
    struct Config {
        int32_t id;
        int32_t transportId;
        std::vector<int32_t> attributeIds;
    };
    // For "1 t=1|2 a=1,2|3" the attribute lists form the outer loop: {1,2} with transport 1, then
    // with 2, then {3} with 1 and with 2, four records in all. A missing t= gives transport 0, and
    // a line with just a number gives attribute id 0. An attribute list that is empty, starts with
    // an optional item or holds a text that is no number fails the line.
    const struct {
        const char* value;
        int result;
        std::vector<Config> configs; // in SDP order
    } rows[] = {
        {"2 t=1 a=1|2", 1, {{2, 1, {1}}, {2, 1, {2}}}},
        {"1 t=1|2 a=1,2|3", 1, {{1, 1, {1, 2}}, {1, 2, {1, 2}}, {1, 1, {3}}, {1, 2, {3}}}},
        {"4 a=3", 1, {{4, 0, {3}}}},
        {"5", 1, {{5, 0, {0}}}},
        {"6 t=x|2 a=1,[2],3 t=3 a=9", 1, {{6, 3, {1}}}}, // last t=, first a=, up to the optional items
        {"7 t=x a=1", 1, {{7, 0, {1}}}},
        {"0 a=1", 0, {}},
        {"x a=1", 0, {}},
        {"1 a=1,x", 0, {}},
        {"1 a=", 0, {}},
        {"1 a=[2]", 0, {}},
        {"1 a=1||2", 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // A new record for each row, so the negotiation flag starts at 0 and is set by a
        // successful line alone.
        CSdpMedia parsed;
        EXPECT_EQ(SdpSecurity::ParsePCfgAttrs(row.value, &parsed), row.result);
        EXPECT_EQ(parsed.m_negotiation, row.result);
        if (row.result == 0)
            continue;
        // Turned into SDP order first, because the record keeps the configurations from last to
        // first.
        const std::vector<sLMCapConfig*> configs = InSdpOrder(parsed.m_capConfigs);
        ASSERT_EQ(configs.size(), row.configs.size());
        for (size_t i = 0; i < configs.size(); ++i) {
            EXPECT_EQ(configs[i]->nId, row.configs[i].id) << i;
            EXPECT_EQ(configs[i]->nTransportCapId, row.configs[i].transportId) << i;
            EXPECT_EQ(Ids(configs[i]->attributeIds), row.configs[i].attributeIds) << i;
        }
    }
    EXPECT_EQ(SdpSecurity::ParsePCfgAttrs(nullptr, &media), 0);
}

TEST_F(SdpSecurityParse, ActualConfiguration)
{
    ASSERT_EQ(SdpSecurity::ParseACfgAttrs("1 t=1 a=2", &media), 1);
    // An acfg line marks the media as negotiated, just as a pcfg line does in an offer.
    EXPECT_EQ(media.m_negotiation, 1);
    ASSERT_EQ(media.m_capConfigs.GetCount(), 1);
    EXPECT_EQ(media.m_capConfigs.At(0)->nId, 1);
    EXPECT_EQ(media.m_capConfigs.At(0)->nTransportCapId, 1);
    EXPECT_EQ(Ids(media.m_capConfigs.At(0)->attributeIds), std::vector<int32_t>{2});
    // The line gives the transport as a number only. A capability with that number is added to the
    // record, and its text is RTP/SAVP, the transport the record already has.
    ASSERT_EQ(media.m_transportCaps.GetCount(), 1);
    EXPECT_EQ(media.m_transportCaps.At(0)->nId, 1);
    EXPECT_STREQ(media.m_transportCaps.At(0)->transport.GetText(), "RTP/SAVP");

    CSdpMedia list;
    ASSERT_EQ(SdpSecurity::ParseACfgAttrs("3 a=1,2", &list), 1);
    EXPECT_EQ(list.m_capConfigs.At(0)->nTransportCapId, 0);
    // A list of several ids is not taken over: the result is the single id 0. Without t= the
    // transport is 0 as well.
    EXPECT_EQ(Ids(list.m_capConfigs.At(0)->attributeIds), std::vector<int32_t>{0});
    for (const char* bad : {"0 t=1", "x", ""})
        EXPECT_EQ(SdpSecurity::ParseACfgAttrs(bad, &list), 0) << bad;
}

// Each media description that breaks a rule is dropped alone; the others
// of the description stay.
TEST_F(SdpSecurityParse, SecureStreamsWithoutUsableKeysAreDropped)
{
    const std::string good = "a=crypto:" + Crypto("1", "AES_CM_128_HMAC_SHA1_80") + "\r\n";
    // Audio on RTP/SAVP needs a usable key even when it is refused with port 0. Video needs one
    // unless its port is 0, and application media need none. A malformed crypto line drops its
    // stream even beside a good key, whichever comes first; an unsupported suite does so when no
    // other key is left.
    const struct {
        const char* what;
        std::string media;
        bool kept;
    } rows[] = {
        {"audio with a key", "m=audio 4000 RTP/SAVP 0\r\n" + good, true},
        {"audio without a key", "m=audio 4002 RTP/SAVP 0\r\n", false},
        {"refused audio without a key", "m=audio 0 RTP/SAVP 0\r\n", false},
        {"video without a key", "m=video 4004 RTP/SAVP 31\r\n", false},
        {"refused video without a key", "m=video 0 RTP/SAVP 31\r\n", true},
        {"application without a key", "m=application 4006 RTP/SAVP 100\r\n", true},
        {"plain audio with an attribute the stack only lists", "m=audio 4008 RTP/AVP 0\r\na=x-foo:1\r\n", true},
        {"only an unsupported suite", "m=audio 4010 RTP/SAVP 0\r\na=crypto:1 F8_128_HMAC_SHA1_80 " + kKey + "\r\n",
         false},
        {"an unsupported suite beside a supported one",
         "m=audio 4012 RTP/SAVP 0\r\n" + good + "a=crypto:2 F8_128_HMAC_SHA1_80 " + kKey + "\r\n", true},
        {"tag 0", "m=audio 4014 RTP/SAVP 0\r\n" + good + "a=crypto:" + Crypto("0", "AES_CM_128_HMAC_SHA1_32") + "\r\n",
         false},
        {"tag x1", "m=audio 4016 RTP/SAVP 0\r\na=crypto:" + Crypto("x1", "AES_CM_128_HMAC_SHA1_32") + "\r\n" + good,
         false},
    };
    // The rows go into one description, so a drop that took a neighbour with it would show.
    std::string body = kSdpHead;
    std::vector<std::string> expected;
    for (const auto& row : rows) {
        body += row.media;
        if (row.kept)
            expected.push_back(row.what);
    }
    const int32_t count = Receive(body, kSdpModeOffer);
    std::vector<std::string> kept;
    for (int32_t i = 0; i < count; ++i) {
        // Dropped media shift the indexes, so a record is matched to its row by type and port. The
        // closing blank keeps a port from matching a longer one that begins with the same digits.
        const std::string line = std::string("m=") + received.GetMedia(i)->m_mediaType.GetText() + ' ' +
                                 std::to_string(received.GetMedia(i)->m_port) + ' ';
        for (const auto& row : rows) {
            if (row.media.compare(0, line.size(), line) == 0)
                kept.push_back(row.what);
        }
    }
    // The lists are compared in order, so the media kept must also stand in the order of the
    // description.
    EXPECT_EQ(kept, expected);

    // The refused video keeps its implicit configuration without attributes:
    // transport capability 0 and configuration 0, never written back.
    CSdpMedia& refusedVideo = *received.GetMedia(1);
    // It has index 1 because the three descriptions between it and the first audio were dropped.
    ASSERT_TRUE(refusedVideo.IsVideo());
    ASSERT_EQ(refusedVideo.m_transportCaps.GetCount(), 1);
    EXPECT_EQ(refusedVideo.m_transportCaps.At(0)->nId, 0);
    EXPECT_STREQ(refusedVideo.m_transportCaps.At(0)->transport.GetText(), "RTP/SAVP");
    ASSERT_EQ(refusedVideo.m_capConfigs.GetCount(), 1);
    // No crypto line was read, so the implicit configuration has no key to refer to.
    EXPECT_EQ(refusedVideo.m_capConfigs.At(0)->attributeIds.GetCount(), 0);
    EXPECT_EQ(refusedVideo.m_negotiation, 0);

    // The rows with a bad tag have the bad line in different places, second for tag 0 and first
    // for tag x1, so both indexes turn up in the log.
    EXPECT_TRUE(log.Contains("ParseMediaFromSDP: ParseCryptoAttrs() returned error at index=1"));
    EXPECT_TRUE(log.Contains("ParseMediaFromSDP: ParseCryptoAttrs() returned error at index=0"));
    EXPECT_TRUE(log.Contains("ParseMediaFromSDP: audio stream on RTP/SAVP without crypto attributes"));
    EXPECT_TRUE(log.Contains("ParseMediaFromSDP: Unknown Attribute received: x-foo"));
    EXPECT_FALSE(log.Contains(kKeyText));
}

TEST_F(SdpSecurityParse, PlainSrtpGetsTheImplicitConfiguration)
{
    // Two keys without any capability lines, the ordinary form of an SRTP offer.
    ASSERT_EQ(Receive(kSdpHead + "m=audio 4000 RTP/SAVP 0\r\n" + "a=crypto:" + Crypto("1", "AES_CM_128_HMAC_SHA1_80") +
                          "\r\na=crypto:" + Crypto("2", "AES_CM_128_HMAC_SHA1_32") + "\r\n",
                      kSdpModeOffer),
              1);
    CSdpMedia& audio = *received.GetMedia(0);
    const std::vector<sLMCryptoAttribute*> cryptos = InSdpOrder(audio.m_cryptoAttributes);
    ASSERT_EQ(cryptos.size(), 2u);
    EXPECT_STREQ(cryptos[0]->szSuite, "AES_CM_128_HMAC_SHA1_80");
    EXPECT_STREQ(cryptos[1]->szSuite, "AES_CM_128_HMAC_SHA1_32");
    // The configuration added below does not count as negotiation, so the record is still treated
    // as plain SRTP.
    EXPECT_EQ(audio.m_negotiation, 0);
    ASSERT_EQ(audio.m_transportCaps.GetCount(), 1);
    EXPECT_EQ(audio.m_transportCaps.At(0)->nId, 0);
    EXPECT_STREQ(audio.m_transportCaps.At(0)->transport.GetText(), "RTP/SAVP");
    ASSERT_EQ(audio.m_capConfigs.GetCount(), 1);
    EXPECT_EQ(audio.m_capConfigs.At(0)->nId, 0);
    EXPECT_EQ(audio.m_capConfigs.At(0)->nTransportCapId, 0);
    // One id for each crypto line, counted from 0, so code that works through configurations finds
    // both keys without a special case.
    EXPECT_EQ(Ids(audio.m_capConfigs.At(0)->attributeIds), (std::vector<int32_t>{0, 1}));
}

TEST_F(SdpSecurityParse, BestEffortOfferAndItsAnswer)
{
    ASSERT_EQ(Receive(kSdpHead + "m=audio 4000 RTP/AVP 0\r\na=tcap:1 RTP/SAVP\r\na=acap:1 crypto:" +
                          Crypto("1", "AES_CM_128_HMAC_SHA1_80") + "\r\na=pcfg:1 t=1 a=1\r\n",
                      kSdpModeOffer),
              1);
    // Valid only until the next Receive, which replaces the media; the checks on the answer fetch
    // the record again.
    CSdpMedia& offered = *received.GetMedia(0);
    EXPECT_EQ(offered.m_negotiation, 1);
    ASSERT_EQ(offered.m_transportCaps.GetCount(), 1);
    EXPECT_EQ(offered.m_transportCaps.At(0)->nId, 1);
    EXPECT_STREQ(offered.m_transportCaps.At(0)->transport.GetText(), "RTP/SAVP");
    ASSERT_EQ(offered.m_cryptoAttributes.GetCount(), 1);
    // The number of the acap line, which the pcfg line names with a=1. The tag of the crypto value
    // is also 1 but is a separate number.
    EXPECT_EQ(offered.m_cryptoAttributes.At(0)->nCapabilityId, 1);
    ASSERT_EQ(offered.m_capConfigs.GetCount(), 1);
    EXPECT_EQ(offered.m_capConfigs.At(0)->nTransportCapId, 1);
    EXPECT_EQ(Ids(offered.m_capConfigs.At(0)->attributeIds), std::vector<int32_t>{1});

    // The answer's crypto line takes the attribute id of its acfg.
    ASSERT_EQ(Receive(kSdpHead + "m=audio 4000 RTP/SAVP 0\r\na=crypto:" + Crypto("1", "AES_CM_128_HMAC_SHA1_80") +
                          "\r\na=acfg:1 t=1 a=2\r\n",
                      kSdpModeAnswer),
              1);
    EXPECT_EQ(received.GetMedia(0)->m_negotiation, 1);
    ASSERT_EQ(received.GetMedia(0)->m_cryptoAttributes.GetCount(), 1);
    // The crypto line itself has no capability number; the 2 comes from a=2 in the acfg line.
    EXPECT_EQ(received.GetMedia(0)->m_cryptoAttributes.At(0)->nCapabilityId, 2);

    // Capability lines count in offers, the acfg line in answers.
    EXPECT_EQ(Receive(kSdpHead + "m=audio 4000 RTP/AVP 0\r\na=pcfg:x\r\na=acfg:1 t=1 a=1\r\n", kSdpModeOffer), 0);
    // The same malformed pcfg that dropped the stream from the offer is passed over in an answer,
    // so the stream stays and is not negotiated.
    ASSERT_EQ(Receive(kSdpHead + "m=audio 4000 RTP/AVP 0\r\na=pcfg:x\r\n", kSdpModeAnswer), 1);
    EXPECT_EQ(received.GetMedia(0)->m_negotiation, 0);
    EXPECT_FALSE(log.Contains(kKeyText));
}

TEST_F(SdpSecurityParse, SecureAudio)
{
    const std::string key = "a=crypto:" + Crypto("1", "AES_CM_128_HMAC_SHA1_80") + "\r\n";
    // Secure means audio with a port other than 0 that uses RTP/SAVP or offers it. Keys on video
    // do not count. In the last row the tcap line is enough, even without a key or a
    // configuration.
    const struct {
        const char* what;
        std::string media;
        bool secure;
    } rows[] = {
        {"SRTP audio", "m=audio 4000 RTP/SAVP 0\r\n" + key, true},
        {"plain audio", "m=audio 4000 RTP/AVP 0\r\n", false},
        {"refused SRTP audio", "m=audio 0 RTP/SAVP 0\r\n" + key, false},
        {"SRTP video", "m=video 4002 RTP/SAVP 31\r\n" + key, false},
        {"SRTP offered as a capability", "m=audio 4000 RTP/AVP 0\r\na=tcap:1 RTP/SAVP\r\n", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Checked first, because a dropped stream would also report no secure audio and hide the
        // reason.
        EXPECT_EQ(Receive(kSdpHead + row.media, kSdpModeOffer), 1);
        EXPECT_EQ(received.HasSecureAudio(), row.secure);
    }
}

TEST_F(SdpSecurityParse, CapturedBaresipOffers)
{
    std::string savp, avp;
    // The captures are picked by name, so their order does not matter and others may stand beside
    // them.
    for (const com::qelto::sip::SipFixtureFile& file : com::qelto::sip::ReadCapturedSipMessages()) {
        if (file.name == "baresip-sdes-savp-invite")
            savp = file.bytes;
        if (file.name == "baresip-sdes-avp-invite")
            avp = file.bytes;
    }
    // Both texts must be there before the body is cut out: without a blank line the search
    // position wraps round to 3, and substr throws on an empty text.
    ASSERT_FALSE(savp.empty() || avp.empty()) << "captured SDES offers missing";
    const auto body = [](const std::string& message) { return message.substr(message.find("\r\n\r\n") + 4); };
    // Taken from the raw text before any parsing, so the comparison further down is with what was
    // received.
    const std::string cryptoLine = LinesStarting(body(savp), "a=crypto:");
    ASSERT_FALSE(cryptoLine.empty());

    // SRTP required: RTP/SAVP with one AES_CM_128_HMAC_SHA1_80 key.
    ASSERT_EQ(Receive(body(savp), kSdpModeOffer), 1);
    ASSERT_EQ(received.GetMedia(0)->m_cryptoAttributes.GetCount(), 1);
    sLMCryptoAttribute& crypto = *received.GetMedia(0)->m_cryptoAttributes.At(0);
    EXPECT_EQ(crypto.nTag, 1);
    EXPECT_STREQ(crypto.szSuite, "AES_CM_128_HMAC_SHA1_80");
    ASSERT_EQ(crypto.keyParams.GetCount(), 1);
    EXPECT_STREQ(crypto.keyParams.At(0)->szMethod, "inline");
    EXPECT_STREQ(crypto.keyParams.At(0)->szLifetime, "");
    EXPECT_TRUE(received.HasSecureAudio());
    // An answer carries it back as received.
    received.m_originUser.Assign("agent");
    // The answer is built from the received session itself, so its own origin and name replace
    // those of the sender.
    received.m_originAddress.Assign("127.0.0.1");
    received.m_sessionName.Assign("-");
    // The session was read as an offer and has to change to answer mode before it is written.
    received.SetNegotiationMode(kSdpModeAnswer);
    EXPECT_EQ(LinesStarting(Build(received), "a=crypto:"), cryptoLine);

    // Best-effort SRTP without capability negotiation: keys on an RTP/AVP
    // stream are not read, the stream stays plain.
    ASSERT_EQ(Receive(body(avp), kSdpModeOffer), 1);
    // The parse still keeps the stream, since RTP/AVP needs no key.
    EXPECT_EQ(received.GetMedia(0)->m_cryptoAttributes.GetCount(), 0);
    EXPECT_EQ(received.GetMedia(0)->m_negotiation, 0);

    // The capture has its own key, so the usual search for the test key would prove nothing. The 7
    // skips "inline:", and 40 characters are the Base64 length of a 30-byte key.
    EXPECT_FALSE(log.Contains(cryptoLine.substr(cryptoLine.find("inline:") + 7, 40)));
}

} // namespace
