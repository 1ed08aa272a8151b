// The formats' codec setting, reset and text, and the video formats'
// capability test with the H.264 level limits.
#include "media/VideoFormat.h"
#include "media/AudioFormat.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(MediaFormatCodec, SetCodecNamesTheCodecAndVideoClearsTheBitRate)
{
    const struct {
        std::unique_ptr<Utils::CMediaFormat> format;
        int32_t codecId;
        const wchar_t* name;
        int32_t maxBitRate;
    } cases[] = {
        {std::make_unique<Utils::CAudioFormat>(), 10, L"", 64},
        {std::make_unique<Utils::CG729Format>(), 17, L"G.729", 64},
        {std::make_unique<Utils::CVideoFormat>(), 108, L"H.263 1998", -1},
        {std::make_unique<Utils::CH263Format>(), 107, L"H.263 2000", -1},
        {std::make_unique<Utils::CH264Format>(), 110, L"H.264 SVC", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codecId);
        c.format->maxBitRate = 5;
        c.format->SetCodec(120, c.codecId);
        EXPECT_EQ(c.format->payloadType, 120);
        EXPECT_EQ(c.format->codecId, c.codecId);
        EXPECT_EQ(c.format->codecName, c.name);
        EXPECT_EQ(c.format->maxBitRate, c.maxBitRate);
    }
}

TEST(MediaFormatCodec, ResetOfEachClass)
{
    Utils::CAMRWBFormat amr;
    amr.octetAlign = true;
    amr.Reset();
    EXPECT_EQ(amr.payloadType, 0);
    EXPECT_EQ(amr.codecId, 0);
    EXPECT_EQ(amr.codecName, L"");
    EXPECT_EQ(amr.maxBitRate, 64);
    EXPECT_EQ(amr.sampleRate, 16000); // the audio values stay
    EXPECT_TRUE(amr.octetAlign);

    Utils::CH261Format h261;
    h261.qcifMPI = 1;
    h261.stillImageTransmission = true;
    h261.maxBitRate = 384;
    h261.Reset();
    EXPECT_EQ(h261.qcifMPI, 0);
    EXPECT_FALSE(h261.stillImageTransmission);
    EXPECT_EQ(h261.payloadType, 31); // only the H.261 fields reset
    EXPECT_EQ(h261.maxBitRate, 384);

    Utils::CH263Format h263;
    h263.subType = 2;
    h263.cifMPI = 1;
    h263.extraValues[4] = 3;
    h263.rtpPacking = Utils::CH263Format::PACKING_RFC_2429;
    h263.Reset();
    Utils::CH263Format expected;
    expected.SetCodec(0, 0);
    expected.maxBitRate = 64;
    expected.subType = 2;
    EXPECT_EQ(h263, expected);
    EXPECT_EQ(h263.rtpPacking, Utils::CH263Format::PACKING_RFC_2190);

    Utils::CH264Format h264;
    h264.payloadType = 97;
    h264.SetLevel(8);
    h264.profile = 1;
    h264.parameterAdd = false;
    h264.farSpropParameterSets = L"Z0IACpZTBYmI,aMljiA==";
    h264.Reset();
    EXPECT_EQ(h264.payloadType, 97);
    EXPECT_EQ(h264.maxBitRate, 14000);
    EXPECT_EQ(h264.level, -1);
    EXPECT_EQ(h264.profile, 0);
    EXPECT_TRUE(h264.parameterAdd);
    EXPECT_TRUE(h264.farSpropParameterSets.IsEmpty());
}

TEST(MediaFormatCodec, EqualityComparesEveryFieldOfTheClass)
{
    Utils::CH263Format a, b;
    b.extraValues[2] = 1;
    EXPECT_NE(a, b);
    Utils::CH264Format c, d;
    d.customMaxCPB = 1;
    EXPECT_NE(c, d);
    Utils::CAMRWBFormat e, f;
    f.octetAlign = true;
    EXPECT_NE(e, f);
    Utils::CH261Format g;
    Utils::CH263Format h;
    EXPECT_NE(static_cast<const Utils::CMediaFormat&>(g), h);
}

TEST(VideoFormatSupport, H261NeedsEveryAskedSize)
{
    const struct {
        uint16_t ownQcif, ownCif, askedQcif, askedCif;
        bool supported;
    } cases[] = {
        {1, 1, 1, 1, true},  {1, 0, 1, 0, true},  {0, 1, 0, 1, true}, {1, 0, 1, 2, false},
        {0, 1, 1, 1, false}, {1, 1, 0, 0, false}, {3, 3, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ownQcif << c.ownCif << c.askedQcif << c.askedCif);
        Utils::CH261Format own, asked;
        own.qcifMPI = c.ownQcif;
        own.cifMPI = c.ownCif;
        asked.qcifMPI = c.askedQcif;
        asked.cifMPI = c.askedCif;
        EXPECT_EQ(own.CanSupport(asked), c.supported);
    }
    Utils::CH261Format own;
    own.qcifMPI = 1;
    EXPECT_FALSE(own.CanSupport(Utils::CH263Format()));
    EXPECT_FALSE(Utils::CVideoFormat().CanSupport(Utils::CVideoFormat()));
}

TEST(VideoFormatSupport, H263SizesPackingAndAnnexes)
{
    using F = Utils::CH263Format;
    const struct {
        const char* name;
        uint16_t ownSqcif, ownCif, ownPacking, ownAnnexes;
        uint16_t askedSqcif, askedCif, askedQcif, askedPacking, askedAnnexes;
        bool supported;
    } cases[] = {
        {"cif", 0, 1, F::PACKING_RFC_2190, 0, 0, 1, 0, F::PACKING_RFC_2190, 0, true},
        {"sqcif missing", 0, 1, F::PACKING_RFC_2190, 0, 1, 1, 0, F::PACKING_RFC_2190, 0, false},
        {"packing apart", 1, 1, F::PACKING_RFC_2429, 0, 1, 1, 0, F::PACKING_RFC_2190, 0, false},
        {"packing shared", 1, 1, F::PACKING_RFC_2429 | F::PACKING_RFC_2190, 0, 1, 0, 0, F::PACKING_RFC_2190, 0, true},
        {"annex T missing", 1, 1, F::PACKING_RFC_2190, F::ANNEX_F, 0, 1, 0, F::PACKING_RFC_2190,
         F::ANNEX_F | F::ANNEX_T, false},
        {"annexes held", 1, 1, F::PACKING_RFC_2190, F::ANNEX_F | F::ANNEX_T, 0, 1, 0, F::PACKING_RFC_2190, F::ANNEX_F,
         true},
        {"qcif only asked", 1, 1, F::PACKING_RFC_2190, 0, 0, 0, 1, F::PACKING_RFC_2190, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        F own, asked;
        own.sqcifMPI = c.ownSqcif;
        own.cifMPI = c.ownCif;
        own.rtpPacking = c.ownPacking;
        own.annexes = c.ownAnnexes;
        asked.sqcifMPI = c.askedSqcif;
        asked.cifMPI = c.askedCif;
        asked.qcifMPI = c.askedQcif;
        asked.rtpPacking = c.askedPacking;
        asked.annexes = c.askedAnnexes;
        EXPECT_EQ(own.CanSupport(asked), c.supported);
    }
}

TEST(VideoFormatSupport, H264LevelAndEffectiveLimits)
{
    const struct {
        const char* name;
        int32_t ownLevel, askedLevel, askedProfile;
        uint16_t ownCustomMBPS, askedCustomFS;
        bool supported;
    } cases[] = {
        {"equal levels", 8, 8, 0, 0, 0, true},
        {"lower request", 8, 4, 0, 0, 0, true},
        {"higher request despite custom", 8, 9, 0, 60000, 0, false},
        {"custom frame size above", 8, 8, 0, 0, 3601, false},
        {"custom frame size at", 8, 8, 0, 0, 3600, true},
        {"other profile", 8, 8, 1, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Utils::CH264Format own, asked;
        own.SetLevel(c.ownLevel);
        own.customMaxMBPS = c.ownCustomMBPS;
        asked.SetLevel(c.askedLevel);
        asked.profile = c.askedProfile;
        asked.customMaxFS = c.askedCustomFS;
        EXPECT_EQ(own.CanSupport(asked), c.supported);
    }
    EXPECT_FALSE(Utils::CH264Format().CanSupport(Utils::CH263Format()));

    Utils::CH264Elements limits;
    Utils::CH264Format::GetLevelLimits(12, limits);
    EXPECT_EQ(limits.maxMBPS, 491520);
    EXPECT_EQ(limits.maxFS, 8192);
    EXPECT_EQ(limits.maxDPB, 12288);
    EXPECT_EQ(limits.maxBR, 50000);
    EXPECT_EQ(limits.maxCPB, 62500);
    Utils::CH264Format::GetLevelLimits(15, limits);
    EXPECT_EQ(limits.maxMBPS, 0);
    EXPECT_EQ(limits.maxCPB, 0);

    Utils::CH264Format custom;
    custom.SetLevel(0);
    custom.customMaxBR = 128;
    custom.GetEffectiveLevelLimits(limits);
    EXPECT_EQ(limits.maxBR, 128);
    EXPECT_EQ(limits.maxMBPS, 1485);
}

TEST(VideoFormatText, H264ShowsTheIncomingParameterSetsFirst)
{
    Utils::CH264Format h264;
    EXPECT_NE(h264.ToString().Find(L"Level: Unknown\n\t"), -1);
    EXPECT_NE(h264.ToString().Find(L"Profile: Baseline Profile\n\t"), -1);
    h264.profile = 5;
    EXPECT_NE(h264.ToString().Find(L"Profile: Unknown Profile\n\t"), -1);
    h264.nearSpropParameterSets = L"out-sets";
    EXPECT_NE(h264.ToString().Find(L"SpropParameterSets(out): out-sets"), -1);
    h264.farSpropParameterSets = L"in-sets";
    const Utils::CStringW text = h264.ToString();
    EXPECT_NE(text.Find(L"SpropParameterSets(in): in-sets"), -1);
    EXPECT_EQ(text.Find(L"out-sets"), -1);

    Utils::CH263Format h263;
    h263.cifMPI = 2;
    h263.customMPI.mpi = 3;
    h263.customMPI.xMax = 800;
    h263.customMPI.yMax = 600;
    h263.annexes = Utils::CH263Format::ANNEX_F | Utils::CH263Format::ANNEX_J;
    h263.rtpPacking = Utils::CH263Format::PACKING_RFC_2190 | Utils::CH263Format::PACKING_RFC_2429;
    EXPECT_EQ(h263.ToString(), L"H.263\n\tCodec ID: 34\n\tMax Bitrate: -1Kbps\n\tSubType: 0\n\tPayload Type: 34\n\t"
                               L"cifMPI:\t15fps\n\tqcifMPI:\t0fps\n\tcustomMPI:\t10fps\n\t"
                               L"custom Resolution:\t800x600\n\tRTP Packing:\tRFC_2190  RFC_2429  \n\t"
                               L"Supported Annexes:\tF  J  ");
}

} // namespace
