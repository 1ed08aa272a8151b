// Video capability negotiation: H.261 and H.263 picture sizes, packing and
// annexes, H.264 profiles and the three level cases, pass-through and the
// order of the rebuilt receive set.
#include "manager/media/VideoCapabilityManager.h"
#include "media/VideoFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Media::CVideoCapabilityManager;

// Checks how a far end's video formats are matched with the local ones and how both sides are
// rewritten by the result. Small builders make the formats, and Offer puts the far end's into the
// transmit set and the local ones into the receive set of a connection. ProcessMediaCapabilities
// then changes that connection in place, returning 0 when something matches and 1 when nothing
// does. The H.264 tests go one level down, to the static profile check and to NegotiateH264, which
// changes the far-end format and the local set passed to it and returns -1 when there is no match.
Utils::CH261Format H261(uint16_t qcif, uint16_t cif)
{
    Utils::CH261Format format;
    format.qcifMPI = qcif;
    format.cifMPI = cif;
    return format;
}

// Only the CIF interval is set, so a cif of 0 leaves the format with no picture size to agree on.
Utils::CH263Format H263(uint16_t cif, uint16_t packing, uint16_t annexes)
{
    Utils::CH263Format format;
    format.cifMPI = cif;
    format.rtpPacking = packing;
    format.annexes = annexes;
    return format;
}

// The level goes through SetLevel while the other fields are written directly. The custom limits
// keep their defaults until a test sets them.
Utils::CH264Format H264(int32_t profile, uint8_t iop, int32_t level)
{
    Utils::CH264Format format;
    format.profile = profile;
    format.profileIOP = iop;
    format.SetLevel(level);
    return format;
}

// A video connection offered `farEnd` and able to receive `local`.
Utils::CVideoConnection Offer(const std::vector<const Utils::CMediaFormat*>& farEnd,
                              const std::vector<const Utils::CMediaFormat*>& local)
{
    Utils::CVideoConnection video;
    for (const Utils::CMediaFormat* format : farEnd)
        video.txCapabilities.AddFormat(format);
    for (const Utils::CMediaFormat* format : local)
        video.rxCapabilities.AddFormat(format);
    return video;
}

// Gives the codec ids in set order, so one comparison checks both which formats are left and their
// sequence.
std::vector<int32_t> CodecsOf(const Utils::CMediaCapabilities& set)
{
    std::vector<int32_t> codecs;
    for (unsigned i = 0; i < set.GetFormatCount(); ++i)
        codecs.push_back(set.GetFormatAt(static_cast<int>(i))->codecId);
    return codecs;
}

TEST(VideoNegotiation, PictureSizesPackingAndAnnexes)
{
    using F = Utils::CH263Format;
    // The values are minimum picture intervals: 0 means the size is not offered, and a larger
    // number means a slower picture rate.
    const Utils::CH261Format qcifOnly = H261(1, 0), cifOnly = H261(0, 1), slowQcif = H261(2, 0);
    const F plain = H263(1, F::PACKING_RFC_2190, F::ANNEX_F), rfc2429 = H263(1, F::PACKING_RFC_2429, 0);
    const F annexes = H263(2, F::PACKING_RFC_2190, F::ANNEX_F | F::ANNEX_T | 0x40);
    const F sizeless = H263(0, F::PACKING_RFC_2190, 0);
    const struct {
        const char* name;
        const Utils::CMediaFormat* farEnd;
        const Utils::CMediaFormat* local;
        int result;
    } cases[] = {
        {"H.261 QCIF against CIF", &qcifOnly, &cifOnly, 1},
        {"H.261 QCIF at the slower interval", &qcifOnly, &slowQcif, 0},
        {"H.263 packing apart", &rfc2429, &plain, 1},
        {"H.263 annexes narrowed", &annexes, &plain, 0},
        {"H.263 no common size", &sizeless, &plain, 1},
        {"H.263 against H.261", &plain, &qcifOnly, 1},
    };
    CVideoCapabilityManager manager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Utils::CVideoConnection video = Offer({c.farEnd}, {c.local});
        // Bandwidth and direction get values that differ from the reset state, so that -1 and idle
        // below prove the connection was really cleared.
        video.bandwidth = 384;
        video.state.SetSendReceive(false);
        EXPECT_EQ(manager.ProcessMediaCapabilities(&video, 0), c.result);
        if (c.result != 0) {
            // Nothing in common: the far end's format is gone and the
            // connection is reset.
            EXPECT_EQ(video.txCapabilities.GetFormatCount(), 0u);
            EXPECT_EQ(video.rxCapabilities.GetFormatCount(), 0u);
            EXPECT_EQ(video.bandwidth, -1);
            EXPECT_TRUE(video.state.IsIdle());
            continue;
        }
        ASSERT_EQ(video.rxCapabilities.GetFormatCount(), 1u);
        // A match leaves the local format as it was; the narrowing is applied to the far end's
        // copy in the transmit set.
        EXPECT_EQ(*video.rxCapabilities.GetFormatAt(0), *c.local);
    }

    Utils::CVideoConnection h261 = Offer({&qcifOnly}, {&slowQcif});
    manager.ProcessMediaCapabilities(&h261, 0);
    // The far end offers interval 1 and the local side 2; the larger wins, so neither is asked for
    // pictures faster than it can take.
    EXPECT_EQ(static_cast<Utils::CH261Format*>(h261.txCapabilities.GetFormatAt(0))->qcifMPI, 2);

    Utils::CVideoConnection h263 = Offer({&annexes}, {&plain});
    manager.ProcessMediaCapabilities(&h263, 0);
    const auto* narrowed = static_cast<Utils::CH263Format*>(h263.txCapabilities.GetFormatAt(0));
    // ANNEX_T is dropped because the local format lacks it, while ANNEX_F and 0x40 stay. The CIF
    // interval follows the same rule as H.261: 2 against 1 gives 2.
    EXPECT_EQ(narrowed->annexes, F::ANNEX_F | 0x40);
    EXPECT_EQ(narrowed->cifMPI, 2);
    // A null connection is answered with the same 1 as a failed match.
    EXPECT_EQ(manager.ProcessMediaCapabilities(nullptr, 0), 1);
}

TEST(VideoNegotiation, PassThroughAndTheOrderOfTheReceiveSet)
{
    Utils::CVideoFormat svc;
    svc.SetCodec(110, Utils::ENGINE_CODEC_H264_SVC);
    const Utils::CH261Format h261 = H261(1, 1);
    const Utils::CH264Format h264 = H264(0, 0xe0, 8);
    const Utils::CH263Format h263 = H263(1, Utils::CH263Format::PACKING_RFC_2190, 0);
    // The local side has no SVC format, and its own order, 34, 31, 109, differs from the far
    // end's, so the test can tell which order the result follows.
    Utils::CVideoConnection video = Offer({&svc, &h264, &h261}, {&h263, &h261, &h264});

    EXPECT_EQ(CVideoCapabilityManager().ProcessMediaCapabilities(&video, 0), 0);
    // SVC passes through at the head of the transmit set without a local partner and is not added
    // to the receive set.
    EXPECT_EQ(CodecsOf(video.txCapabilities), (std::vector<int32_t>{110, 109, 31}));
    // The matches in the far end's order, then the unmatched local H.263.
    EXPECT_EQ(CodecsOf(video.rxCapabilities), (std::vector<int32_t>{109, 31, 34}));
    EXPECT_EQ(*video.txCapabilities.GetFormatAt(0), svc);
}

TEST(VideoNegotiation, H264Profiles)
{
    // A local 0/0x40 needs a different far-end bit for each profile: 0x40 for profile 0, 0x80 for
    // profile 1, both for profile 2, and for profile 3 not even 0xe0 is enough. A local 0/0x00
    // turns down far ends that set 0x40. The last row shows that a local profile 1 does not take
    // profile 0.
    const struct {
        int32_t localProfile;
        uint8_t localIOP;
        int32_t farProfile;
        uint8_t farIOP;
        bool compatible;
    } cases[] = {
        {0, 0x40, 0, 0x40, true},  {0, 0x40, 0, 0x00, false}, {0, 0x40, 1, 0x80, true},  {0, 0x40, 1, 0x00, false},
        {0, 0x40, 2, 0xc0, true},  {0, 0x40, 2, 0x80, false}, {0, 0x40, 3, 0xe0, false}, {0, 0x00, 0, 0x00, true},
        {0, 0x00, 0, 0x40, false}, {0, 0x00, 2, 0x80, true},  {0, 0x00, 2, 0xc0, false}, {0, 0x00, 1, 0x80, false},
        {1, 0x40, 0, 0x40, false},
    };
    for (const auto& c : cases) {
        // The constraint bytes are cast to int because a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << c.localProfile << "/" << int(c.localIOP) << " vs " << c.farProfile << "/"
                                        << int(c.farIOP));
        EXPECT_EQ(CVideoCapabilityManager::IsProfileCompatible(c.localProfile, c.localIOP, c.farProfile, c.farIOP),
                  c.compatible);
    }

    // A Main-profile far end is taken by a constrained-baseline station only
    // with constraint set 0; context 1 makes the local format take its
    // profile and constraint bits.
    CVideoCapabilityManager manager;
    Utils::CMediaCapabilities local;
    const Utils::CH264Format constrained = H264(0, 0x41, 8);
    local.AddFormat(&constrained);
    Utils::CH264Format main = H264(1, 0x00, 8);
    EXPECT_EQ(manager.NegotiateH264(main, local, 1), -1);
    main.profileIOP = 0x80;
    EXPECT_EQ(manager.NegotiateH264(main, local, 1), 0);
    const auto* taken = static_cast<const Utils::CH264Format*>(local.GetFormatAt(0));
    EXPECT_EQ(taken->profile, 1);
    // The far end's 0x80 replaces the local 0x40, while the low bit of the local 0x41 is kept:
    // 0x80 with 0x01 gives 0x81.
    EXPECT_EQ(taken->profileIOP, 0x81);
    Utils::CH264Format otherMode = H264(0, 0x40, 8);
    otherMode.packetizationMode = 1;
    EXPECT_EQ(manager.NegotiateH264(otherMode, local, 0), -1);
}

TEST(VideoNegotiation, H264Levels)
{
    CVideoCapabilityManager manager;

    // A higher far end comes down to the local level; custom values equal
    // to that level's limits are cleared.
    Utils::CH264Format farEnd = H264(0, 0x40, 11);
    // The far end's 8000 gives way to the local 3600, which is level 8's own limit, so the field
    // ends at 0 and not at 3600.
    farEnd.customMaxFS = 8000;
    Utils::CH264Format mine = H264(0, 0x40, 8);
    mine.customMaxFS = 3600;
    mine.customMaxDPB = 6750;
    mine.customMaxBR = 12000;
    // A leftover from an earlier far end. This one sends no parameter sets, so the old value must
    // be emptied and not kept.
    mine.farSpropParameterSets = L"old";
    Utils::CMediaCapabilities local;
    local.AddFormat(&mine);
    ASSERT_EQ(manager.NegotiateH264(farEnd, local, 0), 0);
    const auto* localAfter = static_cast<const Utils::CH264Format*>(local.GetFormatAt(0));
    EXPECT_EQ(farEnd.level, 8);
    EXPECT_EQ(farEnd.customMaxFS, 0);
    EXPECT_EQ(farEnd.customMaxDPB, 0);
    // 12000 is not level 8's own limit, so it stays as a custom value, and both sides take it as
    // their maximum bit rate.
    EXPECT_EQ(farEnd.customMaxBR, 12000);
    EXPECT_EQ(farEnd.customMaxMBPS, 0);
    EXPECT_EQ(farEnd.maxBitRate, 12000);
    EXPECT_EQ(localAfter->maxBitRate, 12000);
    EXPECT_TRUE(localAfter->farSpropParameterSets.IsEmpty());

    // Equal levels: the smaller custom values on both sides.
    Utils::CH264Format equal = H264(0, 0x40, 8);
    // With 50000 against 40000 at the same level, both formats end at 40000.
    equal.customMaxMBPS = 50000;
    equal.farSpropParameterSets = L"Z0IAHpZTBYmI";
    Utils::CH264Format mineEqual = H264(0, 0x40, 8);
    mineEqual.customMaxMBPS = 40000;
    Utils::CMediaCapabilities localEqual;
    localEqual.AddFormat(&mineEqual);
    ASSERT_EQ(manager.NegotiateH264(equal, localEqual, 0), 0);
    const auto* equalAfter = static_cast<const Utils::CH264Format*>(localEqual.GetFormatAt(0));
    EXPECT_EQ(equal.customMaxMBPS, 40000);
    EXPECT_EQ(equalAfter->customMaxMBPS, 40000);
    EXPECT_EQ(equalAfter->farSpropParameterSets, L"Z0IAHpZTBYmI");

    // A lower far end: its values are held to the local effective limits
    // and the local format takes its level.
    Utils::CH264Format lower = H264(0, 0x40, 4);
    // 60000 lies within what the local level 8 can handle, so it is not cut, and the local format
    // takes it over together with level 4.
    lower.customMaxMBPS = 60000;
    Utils::CMediaCapabilities localHigh;
    const Utils::CH264Format high = H264(0, 0x40, 8);
    localHigh.AddFormat(&high);
    ASSERT_EQ(manager.NegotiateH264(lower, localHigh, 0), 0);
    const auto* highAfter = static_cast<const Utils::CH264Format*>(localHigh.GetFormatAt(0));
    EXPECT_EQ(lower.customMaxMBPS, 60000);
    EXPECT_EQ(highAfter->level, 4);
    EXPECT_EQ(highAfter->customMaxMBPS, 60000);
    // No custom bit rate was given on either side, so the maximum comes from the lower level that
    // was agreed.
    EXPECT_EQ(lower.maxBitRate, 2000);
}

} // namespace
