// The payload-type mapping (Find, InsertFront, ApplyMapping), the mapping a
// capability set keeps, crypto look-up and the deep copies of key records.
#include "testing/LogCapture.h"
#include "media/AudioFormat.h"
#include "media/MediaCapabilities.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>; // (payload type, codec id)

Utils::CPayloadTypeCodecMapping MappingOf(const Pairs& pairs)
{
    Utils::CPayloadTypeCodecMapping mapping;
    for (const auto& pair : pairs)
        mapping.Add(Utils::CPayloadTypeCodecPair(pair.first, pair.second));
    return mapping;
}

Pairs PairsOf(const Utils::CPayloadTypeCodecMapping& mapping)
{
    Pairs pairs;
    for (unsigned i = 0; i < mapping.GetCount(); ++i)
        pairs.emplace_back(mapping.GetAt(static_cast<int>(i))->payloadType,
                           mapping.GetAt(static_cast<int>(i))->codecId);
    return pairs;
}

// Formats as (payload type, codec id), each an audio format.
Utils::CMediaCapabilities SetOf(const Pairs& formats)
{
    Utils::CMediaCapabilities set;
    for (const auto& format : formats) {
        Utils::CAudioFormat audio(format.first, format.second, 8000, 2, 160, 1);
        set.AddFormat(&audio);
    }
    return set;
}

Pairs FormatsOf(const Utils::CMediaCapabilities& set)
{
    Pairs formats;
    for (unsigned i = 0; i < set.GetFormatCount(); ++i)
        formats.emplace_back(set.GetFormatAt(static_cast<int>(i))->payloadType,
                             set.GetFormatAt(static_cast<int>(i))->codecId);
    return formats;
}

TEST(PayloadMapping, FindKeepsTheG729FamilyApartOnPayloadType18)
{
    const struct {
        Pairs mapping;
        int32_t payloadType, codecId;
        int expected;
    } cases[] = {
        {{{18, 11}}, 18, 12, -1},      {{{18, 11}}, 18, 30, 0},
        {{{18, 11}}, 18, 11, 0},       {{{18, 9}, {18, 17}}, 18, 17, 1},
        {{{0, 4}, {18, 9}}, 18, 9, 1}, {{{96, 24}}, 96, 25, 0},
        {{{96, 24}}, 97, 24, -1},      {{}, 0, 4, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.payloadType << "/" << c.codecId);
        EXPECT_EQ(MappingOf(c.mapping).Find(c.payloadType, c.codecId), c.expected);
    }
}

TEST(PayloadMapping, InsertFrontKeepsTheExistingCodecOfATakenNumber)
{
    LogCapture capture;
    Utils::CPayloadTypeCodecMapping existing = MappingOf({{96, 24}, {97, 25}});
    existing.InsertFront(MappingOf({{96, 25}}));
    EXPECT_EQ(PairsOf(existing), (Pairs{{96, 24}, {97, 25}}));
    EXPECT_TRUE(capture.Contains("InsertFront(): new mapping (codec=25, payload type=96), an existing "
                                 "mapping(codec=24, payload type=96), revert to existing mapping"));

    Utils::CPayloadTypeCodecMapping other = MappingOf({{0, 4}, {101, 23}});
    other.InsertFront(MappingOf({{8, 2}, {0, 4}}));
    EXPECT_EQ(PairsOf(other), (Pairs{{8, 2}, {0, 4}, {101, 23}}));
}

TEST(PayloadMapping, ApplyMappingExamples)
{
    const struct {
        const char* name;
        Pairs mapping, formats;
        Pairs expectedFormats, expectedMapping;
    } cases[] = {
        {"mapped codec takes its number", {{96, 24}}, {{0, 2}, {100, 24}}, {{0, 2}, {96, 24}}, {{0, 2}, {96, 24}}},
        {"taken number moves on", {{96, 25}}, {{96, 24}}, {{97, 24}}, {{97, 24}, {96, 25}}},
        {"lowest number free in both",
         {{96, 25}, {97, 26}},
         {{96, 24}, {98, 2}},
         {{99, 24}, {98, 2}},
         {{99, 24}, {98, 2}, {96, 25}, {97, 26}}},
        {"one pair serves one format", {{96, 24}}, {{96, 24}, {100, 24}}, {{96, 24}, {100, 24}}, {{96, 24}, {100, 24}}},
        {"empty mapping keeps the formats' own", {}, {{8, 2}, {0, 4}}, {{8, 2}, {0, 4}}, {{8, 2}, {0, 4}}},
        // G.729 keeps 18 beside G.723's pair; the merge keeps the existing
        // pair of the number.
        {"G.729 apart from G.723 on 18", {{18, 9}}, {{18, 12}}, {{18, 12}}, {{18, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Utils::CMediaCapabilities set = SetOf(c.formats);
        MappingOf(c.mapping).ApplyMapping(set);
        EXPECT_EQ(FormatsOf(set), c.expectedFormats);
        EXPECT_EQ(PairsOf(set.GetPayloadMapping()), c.expectedMapping);
    }
}

TEST(PayloadMapping, AFormatWithNoFreeNumberIsRemoved)
{
    Pairs taken;
    for (int32_t pt = 96; pt < 128; ++pt)
        taken.emplace_back(pt, 200 + pt);
    Utils::CMediaCapabilities set = SetOf({{0, 4}, {96, 24}, {8, 2}});
    LogCapture capture;
    MappingOf(taken).ApplyMapping(set);
    EXPECT_EQ(FormatsOf(set), (Pairs{{0, 4}, {8, 2}}));
    EXPECT_TRUE(capture.Contains("ApplyMapping(): Removing Format: AMR-WB as no available payload type was found"));
    EXPECT_TRUE(capture.Contains("ApplyMapping(): Mapping Format: G.711 A-Law to Payload Type: 8"));
}

TEST(PayloadMapping, CapabilitySetKeepsItsPairs)
{
    Utils::CMediaCapabilities set = SetOf({{8, 2}});
    Utils::CAudioFormat pcma(8, 2, 8000, 2, 160, 1);
    EXPECT_FALSE(set.AddFormat(&pcma));
    pcma.payloadType = 9;
    EXPECT_TRUE(set.AddFormat(&pcma));
    EXPECT_EQ(PairsOf(set.GetPayloadMapping()), (Pairs{{8, 2}, {9, 2}}));
    Utils::CAudioFormat pcmu(0, 4, 8000, 2, 160, 1);
    set.AddFormat(&pcmu);
    EXPECT_EQ(set.FindFormatIndicesByCodec(2).GetCount(), 2u);
    EXPECT_EQ(*set.FindFormatIndicesByCodec(2).GetAt(1), 1);
    EXPECT_EQ(set.FindFormatIndicesByCodec(23).GetCount(), 0u);

    // A copy takes the source's mapping in place of the pairs its formats
    // would give; removing the formats leaves the mapping.
    Utils::CMediaCapabilities copy = SetOf({{18, 9}});
    set.GetPayloadMapping().Add(Utils::CPayloadTypeCodecPair(101, 23));
    copy = set;
    EXPECT_EQ(PairsOf(copy.GetPayloadMapping()), (Pairs{{8, 2}, {9, 2}, {0, 4}, {101, 23}}));
    copy.RemoveAllFormats();
    EXPECT_EQ(copy.GetPayloadMapping().GetCount(), 4u);
}

// A configuration of the protocol with one entry per (suite, session
// parameters).
Utils::CCapabilityCfg ConfigurationOf(int32_t protocol, const std::vector<std::pair<int32_t, int32_t>>& entries,
                                      int32_t firstTag)
{
    Utils::CCapabilityCfg configuration(1, 0);
    configuration.protocol = protocol;
    for (const auto& entry : entries)
        configuration.AddCryptoParam(Utils::CCryptoParam(entry.first, entry.second, 0, firstTag++));
    return configuration;
}

TEST(CryptoRecords, FindCryptoParamMatchesSrtcpLeftUnencrypted)
{
    constexpr int32_t k80 = Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80;
    constexpr int32_t k32 = Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_32;
    Utils::CMediaCapabilities set;
    set.AddCapabilityCfg(ConfigurationOf(Utils::MEDIA_PROTOCOL_SRTP, {{k80, 0}, {k32, 2}}, 1));
    set.AddCapabilityCfg(ConfigurationOf(Utils::MEDIA_PROTOCOL_SRTP, {{k80, 2}}, 10));
    set.AddCapabilityCfg(ConfigurationOf(Utils::MEDIA_PROTOCOL_RTP, {{k80, 0}}, 20));
    const struct {
        int32_t protocol, suite, params;
        int32_t tag; // 0: the default entry
    } cases[] = {
        {Utils::MEDIA_PROTOCOL_SRTP, k80, 2, 10}, // the last configuration that has one
        {Utils::MEDIA_PROTOCOL_SRTP, k80, 0, 1},  {Utils::MEDIA_PROTOCOL_SRTP, k32, 2, 2},
        {Utils::MEDIA_PROTOCOL_SRTP, k32, 0, 0},  {Utils::MEDIA_PROTOCOL_RTP, k80, 2, 20},
        {Utils::MEDIA_PROTOCOL_SRTP, k80, 4, 0},  {Utils::MEDIA_PROTOCOL_BFCP, k80, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << "/" << c.suite << "/" << c.params);
        const Utils::CCryptoParam found = set.FindCryptoParam(c.protocol, c.suite, c.params);
        EXPECT_EQ(found.tag, c.tag);
        EXPECT_EQ(found.suite, c.tag == 0 ? Utils::SRTP_SUITE_NONE : c.suite);
    }
}

TEST(CryptoRecords, CopiesShareNoKeyBuffers)
{
    uint8_t key[Utils::CKeyParam::kMasterKeySize];
    for (int i = 0; i < Utils::CKeyParam::kMasterKeySize; ++i)
        key[i] = static_cast<uint8_t>(0xa0 + i);
    const int32_t values[3] = {1, 2, 3};
    const Utils::CCryptoParam crypto(Utils::SRTP_SUITE_AES_CM_128_HMAC_SHA1_80, Utils::SRTP_KEY_METHOD_INLINE, key,
                                     nullptr, 2, values, 5, 7);
    ASSERT_EQ(crypto.keyParams.GetCount(), 1u);
    EXPECT_EQ(crypto.keyParams.GetAt(0)->masterKey[15], 0xaf);
    EXPECT_EQ(crypto.keyParams.GetAt(0)->masterSalt[0], 0); // no salt given: zeros
    EXPECT_EQ(crypto.keyParams.GetAt(0)->keyValues[2], 3);
    EXPECT_EQ(crypto.capabilityNumber, 5);
    EXPECT_EQ(crypto.tag, 7);

    Utils::CCapabilityCfg configuration(1, 1);
    configuration.AddCryptoParamIfAbsent(crypto);
    configuration.AddCryptoParamIfAbsent(crypto);
    EXPECT_EQ(configuration.cryptoParams.GetCount(), 1u);
    Utils::CMediaCapabilities source;
    source.AddCapabilityCfg(configuration);

    Utils::CMediaCapabilities copy(source);
    Utils::CKeyParam* copied = copy.GetCapabilityCfgAt(0)->cryptoParams.GetAt(0)->keyParams.GetAt(0);
    const Utils::CKeyParam* original = source.GetCapabilityCfgAt(0)->cryptoParams.GetAt(0)->keyParams.GetAt(0);
    EXPECT_NE(copied, original);
    EXPECT_NE(static_cast<const void*>(copied->masterKey), static_cast<const void*>(original->masterKey));
    EXPECT_EQ(copy, source);
    copied->masterKey[0] = 0;
    EXPECT_EQ(original->masterKey[0], 0xa0);
    EXPECT_NE(copy, source);
}

} // namespace
