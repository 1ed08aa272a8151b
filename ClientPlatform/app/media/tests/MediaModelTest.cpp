// The engine formats, capability sets and media connections: defaults,
// derived names, class-aware equality and deep copies.
#include "media/AudioFormat.h"
#include "media/BaseMediaConnection.h"
#include "media/MediaCapabilities.h"
#include "media/MediaSession.h"
#include "media/VideoFormat.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

TEST(MediaFormat, CodecNamesFollowTheCodecId)
{
    const struct {
        int32_t codecId;
        const wchar_t* name;
    } cases[] = {
        {0, L""},          {2, L"G.711 A-Law"},  {3, L"G.711 A-Law"},  {4, L"G.711 Mu-Law"},
        {5, L"G.711 Mu-Law"}, {6, L"G.722"},     {8, L"G.722"},        {9, L"G.723"},
        {10, L""},         {11, L"G.729"},       {13, L"G.729"},       {14, L""},
        {16, L"G.729"},    {17, L"G.729"},       {18, L"G.723"},       {22, L"G.726"},
        {23, L"DTMF"},     {24, L"AMR-WB"},      {25, L"iLBC"},        {31, L"H.261"},
        {34, L"H.263"},    {107, L"H.263 2000"}, {108, L"H.263 1998"}, {109, L"H.264"},
        {110, L"H.264 SVC"}, {111, L""},         {-1, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utils::CMediaFormat::CodecName(c.codecId), c.name) << c.codecId;
}

TEST(MediaFormat, DefaultsOfEachClass)
{
    const struct {
        std::unique_ptr<Utils::CMediaFormat> format;
        int32_t payloadType, codecId;
        const wchar_t* name;
        int32_t maxBitRate;
    } cases[] = {
        {std::make_unique<Utils::CMediaFormat>(), 0, 0, L"", 64},
        {std::make_unique<Utils::CAudioFormat>(), 0, 0, L"", 64},
        {std::make_unique<Utils::CG729Format>(), 0, 0, L"", 64},
        {std::make_unique<Utils::CAMRWBFormat>(), 100, 24, L"AMR-WB", 64},
        {std::make_unique<Utils::CVideoFormat>(), 0, 0, L"", -1},
        {std::make_unique<Utils::CH261Format>(), 31, 31, L"H.261", -1},
        {std::make_unique<Utils::CH263Format>(), 34, 34, L"H.263", -1},
        {std::make_unique<Utils::CH264Format>(), 109, 109, L"H.264", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.format->payloadType, c.payloadType);
        EXPECT_EQ(c.format->codecId, c.codecId);
        EXPECT_EQ(c.format->codecName, c.name);
        EXPECT_EQ(c.format->maxBitRate, c.maxBitRate);
    }

    Utils::CAMRWBFormat amr;
    EXPECT_EQ(amr.sampleRate, 16000);
    EXPECT_EQ(amr.packetSize, 320);
    Utils::CH263Format h263;
    EXPECT_EQ(h263.annexes, 0);
    EXPECT_EQ(h263.rtpPacking, Utils::CH263Format::PACKING_RFC_2190);
    Utils::CH264Format h264;
    EXPECT_EQ(h264.level, -1);
    EXPECT_TRUE(h264.parameterAdd);
}

TEST(MediaFormat, EqualityNeedsTheSameClass)
{
    Utils::CAudioFormat audio;
    Utils::CG729Format g729;
    EXPECT_NE(audio, g729);
    EXPECT_NE(g729, audio);

    Utils::CH263Format a, b;
    EXPECT_EQ(a, b);
    b.customMPI.yMax = 288;
    EXPECT_NE(a, b);

    std::unique_ptr<Utils::CMediaFormat> copy(g729.Clone());
    EXPECT_EQ(*copy, g729);
    EXPECT_NE(dynamic_cast<Utils::CG729Format*>(copy.get()), nullptr);
}

TEST(MediaFormat, H264LevelsAndProfilesFollowTheTables)
{
    const struct {
        int32_t index, idc;
    } levels[] = {{0, 10}, {8, 31}, {12, 42}, {14, 51}};
    for (const auto& c : levels) {
        EXPECT_EQ(Utils::CH264Format::LevelIndexToLevelIdc(c.index), c.idc);
        EXPECT_EQ(Utils::CH264Format::LevelIdcToLevelIndex(c.idc), c.index);
    }
    EXPECT_EQ(Utils::CH264Format::LevelIndexToLevelIdc(15), 0);
    EXPECT_EQ(Utils::CH264Format::LevelIdcToLevelIndex(33), -1);
    EXPECT_EQ(Utils::CH264Format::ProfileIndexToProfileIdc(0), 66);
    EXPECT_EQ(Utils::CH264Format::ProfileIndexToProfileIdc(9), 86);
    EXPECT_EQ(Utils::CH264Format::ProfileIndexToProfileIdc(-1), 0);
    EXPECT_EQ(Utils::CH264Format::ProfileIdcToProfileIndex(244), 6);
    EXPECT_EQ(Utils::CH264Format::ProfileIdcToProfileIndex(67), -1);

    Utils::CH264Format h264;
    h264.SetLevel(12);
    EXPECT_EQ(h264.maxBitRate, 50000);
    h264.SetLevel(-1);
    EXPECT_EQ(h264.level, -1);
    EXPECT_EQ(h264.maxBitRate, 0);
    EXPECT_NE(h264.ToString().Find(L"Level: Unknown"), -1);
}

TEST(MediaCapabilities, AddFormatRefusesAPairAlreadyThere)
{
    Utils::CMediaCapabilities set;
    Utils::CAudioFormat pcma(8, 2, 8000, 2, 160, 1);
    EXPECT_FALSE(set.AddFormat(nullptr));
    EXPECT_TRUE(set.AddFormat(&pcma));
    EXPECT_FALSE(set.AddFormat(&pcma));
    pcma.payloadType = 96;
    EXPECT_TRUE(set.AddFormat(&pcma));
    ASSERT_EQ(set.GetFormatCount(), 2u);
    EXPECT_EQ(set.GetFormatAt(0)->payloadType, 8);
    EXPECT_EQ(set.GetFormatAt(1)->payloadType, 96);
    EXPECT_NE(set.GetFormatAt(1), &pcma);
    EXPECT_EQ(set.FindFormat(2, -1), 0);
    EXPECT_EQ(set.FindFormat(2, 96), 1);
    EXPECT_EQ(set.FindFormat(4, -1), -1);
    EXPECT_EQ(set.GetFormatAt(2), nullptr);
}

// A copy takes the mapping as it stands (pairs beyond the formats' own
// included); a move hands over the formats themselves and empties the source.
TEST(MediaCapabilities, CopyTakesTheMappingWholeAndMoveEmptiesTheSource)
{
    Utils::CMediaCapabilities set;
    const Utils::CAudioFormat pcma(8, 2, 8000, 2, 160, 1);
    const Utils::CAudioFormat pcmu(0, 1, 8000, 2, 160, 1);
    ASSERT_TRUE(set.AddFormat(&pcma));
    ASSERT_TRUE(set.AddFormat(&pcmu));
    set.GetPayloadMapping().Add(Utils::CPayloadTypeCodecPair(101, 99));
    set.SetSRTPEnabled(true);

    Utils::CMediaCapabilities copy;
    ASSERT_TRUE(copy.AddFormat(&pcmu));
    copy = set;
    EXPECT_EQ(copy, set);
    EXPECT_TRUE(copy.GetPayloadMapping() == set.GetPayloadMapping());
    EXPECT_EQ(copy.GetPayloadMapping().GetCount(), 3u);
    EXPECT_NE(copy.GetFormatAt(0), set.GetFormatAt(0));

    const Utils::CMediaFormat* first = set.GetFormatAt(0);
    Utils::CMediaCapabilities moved(std::move(set));
    EXPECT_EQ(moved.GetFormatAt(0), first);
    EXPECT_EQ(moved, copy);
    EXPECT_EQ(moved.GetPayloadMapping().GetCount(), 3u);
    EXPECT_TRUE(moved.IsSRTPEnabled());
    // NOLINTBEGIN(bugprone-use-after-move): the moved-from state is the subject
    EXPECT_EQ(set.GetFormatCount(), 0u);
    EXPECT_EQ(set.GetPayloadMapping().GetCount(), 0u);
    EXPECT_FALSE(set.IsSRTPEnabled());
    // NOLINTEND(bugprone-use-after-move)

    copy = std::move(moved);
    EXPECT_EQ(copy.GetFormatAt(0), first);
    EXPECT_EQ(moved.GetFormatCount(), 0u); // NOLINT(bugprone-use-after-move)
}

TEST(MediaConnection, CloneCopiesEverythingIntoNewObjects)
{
    Utils::CVideoConnection video;
    video.localAddress = Utils::CHostAddress(L"192.0.2.1", 6000);
    video.remoteAddress = Utils::CHostAddress(L"192.0.2.2", 7000);
    video.protocol = Utils::MEDIA_PROTOCOL_SRTP;
    video.bandwidth = 768;
    video.state.txState = Utils::MEDIA_STATE_ACTIVE;
    video.state.rxState = Utils::MEDIA_STATE_MUTED;
    Utils::CH264Format h264;
    video.txCapabilities.AddFormat(&h264);
    Utils::CH261Format h261;
    video.farEndCapabilities.AddFormat(&h261);

    std::unique_ptr<Utils::CBaseMediaConnection> copy(video.Clone());
    ASSERT_NE(dynamic_cast<Utils::CVideoConnection*>(copy.get()), nullptr);
    EXPECT_EQ(copy->GetMediaType(), Utils::MEDIA_CONNECTION_VIDEO);
    EXPECT_EQ(copy->localAddress, video.localAddress);
    EXPECT_EQ(copy->remoteAddress, video.remoteAddress);
    EXPECT_EQ(copy->protocol, Utils::MEDIA_PROTOCOL_SRTP);
    EXPECT_EQ(copy->bandwidth, 768);
    EXPECT_EQ(copy->state.txState, Utils::MEDIA_STATE_ACTIVE);
    EXPECT_EQ(copy->state.rxState, Utils::MEDIA_STATE_MUTED);
    EXPECT_EQ(copy->txCapabilities, video.txCapabilities);
    EXPECT_EQ(copy->farEndCapabilities, video.farEndCapabilities);
    EXPECT_EQ(copy->rxCapabilities.GetFormatCount(), 0u);
    EXPECT_NE(copy->txCapabilities.GetFormatAt(0), video.txCapabilities.GetFormatAt(0));

    // The copy's formats are its own: freeing the source's leaves them.
    video.txCapabilities.RemoveAllFormats();
    EXPECT_EQ(copy->txCapabilities.GetFormatAt(0)->codecName, L"H.264");

    Utils::CAudioConnection audio;
    EXPECT_EQ(audio.GetMediaType(), Utils::MEDIA_CONNECTION_AUDIO);
    EXPECT_EQ(audio.bandwidth, -1);
    EXPECT_EQ(audio.state.txState, Utils::MEDIA_STATE_IDLE);
}

} // namespace
