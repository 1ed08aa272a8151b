#include "manager/media/VideoCapabilityManager.h"
#include "media/VideoFormat.h"

#include <algorithm>

namespace Media {

namespace {

bool IsH263Family(int32_t codecId)
{
    return codecId == Utils::ENGINE_CODEC_H263 || codecId == Utils::ENGINE_CODEC_H263_1998 ||
           codecId == Utils::ENGINE_CODEC_H263_2000;
}

// Both sides offer the picture size: the far end's interval becomes the
// slower of the two and the size counts as matched. Otherwise the far end
// loses the size.
void NarrowPictureSize(uint16_t& farEnd, uint16_t local, bool& matched)
{
    if (farEnd > 0 && local > 0) {
        farEnd = std::max(farEnd, local);
        matched = true;
    } else {
        farEnd = 0;
    }
}

void NarrowBitRate(Utils::CMediaFormat& farEnd, const Utils::CMediaFormat& local)
{
    farEnd.maxBitRate = std::min(farEnd.maxBitRate, local.maxBitRate);
}

// The custom limits of an H.264 format, in the order of CH264Elements'
// limits.
struct SCustomLimits {
    uint16_t* mbps;
    uint16_t* fs;
    uint16_t* dpb;
    uint16_t* br;
    uint16_t* cpb;
};

SCustomLimits CustomLimitsOf(Utils::CH264Format& format)
{
    return {&format.customMaxMBPS, &format.customMaxFS, &format.customMaxDPB, &format.customMaxBR,
            &format.customMaxCPB};
}

uint16_t Smaller(uint16_t value, int32_t limit)
{
    return static_cast<uint16_t>(std::min<int32_t>(value, limit));
}

// The far end asked for a higher level: it comes down to the local level,
// keeping a custom value only where it differs from that level's limit.
void LowerFarEndLevel(Utils::CH264Format& farEnd, Utils::CH264Format& local)
{
    Utils::CH264Elements farLimits, localLevel;
    farEnd.GetEffectiveLevelLimits(farLimits);
    Utils::CH264Format::GetLevelLimits(local.level, localLevel);
    farEnd.level = local.level;
    const SCustomLimits mine = CustomLimitsOf(local);
    const SCustomLimits theirs = CustomLimitsOf(farEnd);
    const struct {
        uint16_t* farValue;
        uint16_t localValue;
        int32_t farLimit, levelLimit;
    } limits[] = {
        {theirs.mbps, *mine.mbps, farLimits.maxMBPS, localLevel.maxMBPS},
        {theirs.fs, *mine.fs, farLimits.maxFS, localLevel.maxFS},
        {theirs.dpb, *mine.dpb, farLimits.maxDPB, localLevel.maxDPB},
        {theirs.br, *mine.br, farLimits.maxBR, localLevel.maxBR},
        {theirs.cpb, *mine.cpb, farLimits.maxCPB, localLevel.maxCPB},
    };
    for (const auto& limit : limits) {
        const uint16_t value = Smaller(limit.localValue, limit.farLimit);
        *limit.farValue = value == limit.levelLimit ? 0 : value;
    }
    local.farSpropParameterSets.Empty();
}

// The far end asked for the local level or a lower one: both keep the far
// end's level with the smaller custom values, and the local format takes
// the far end's values and parameter sets.
void MeetAtFarEndLevel(Utils::CH264Format& farEnd, Utils::CH264Format& local)
{
    const SCustomLimits mine = CustomLimitsOf(local);
    const SCustomLimits theirs = CustomLimitsOf(farEnd);
    if (farEnd.level == local.level) {
        *theirs.mbps = std::min(*theirs.mbps, *mine.mbps);
        *theirs.fs = std::min(*theirs.fs, *mine.fs);
        *theirs.dpb = std::min(*theirs.dpb, *mine.dpb);
        *theirs.br = std::min(*theirs.br, *mine.br);
        *theirs.cpb = std::min(*theirs.cpb, *mine.cpb);
    } else {
        Utils::CH264Elements localLimits;
        local.GetEffectiveLevelLimits(localLimits);
        *theirs.mbps = Smaller(*theirs.mbps, localLimits.maxMBPS);
        *theirs.fs = Smaller(*theirs.fs, localLimits.maxFS);
        *theirs.dpb = Smaller(*theirs.dpb, localLimits.maxDPB);
        *theirs.br = Smaller(*theirs.br, localLimits.maxBR);
        *theirs.cpb = Smaller(*theirs.cpb, localLimits.maxCPB);
        local.level = farEnd.level;
    }
    *mine.mbps = *theirs.mbps;
    *mine.fs = *theirs.fs;
    *mine.dpb = *theirs.dpb;
    *mine.br = *theirs.br;
    *mine.cpb = *theirs.cpb;
    local.farSpropParameterSets = farEnd.farSpropParameterSets;
}

} // namespace

bool CVideoCapabilityManager::NegotiateH261(Utils::CH261Format& farEnd, const Utils::CH261Format& local)
{
    NarrowBitRate(farEnd, local);
    bool matched = false;
    NarrowPictureSize(farEnd.qcifMPI, local.qcifMPI, matched);
    NarrowPictureSize(farEnd.cifMPI, local.cifMPI, matched);
    farEnd.temporalSpatialTradeOff = farEnd.temporalSpatialTradeOff && local.temporalSpatialTradeOff;
    farEnd.stillImageTransmission = farEnd.stillImageTransmission && local.stillImageTransmission;
    farEnd.videoBadMBsCap = farEnd.videoBadMBsCap && local.videoBadMBsCap;
    return matched;
}

int CVideoCapabilityManager::ProcessMediaCapabilities(Utils::CBaseMediaConnection* connection, int32_t context) const
{
    if (!connection)
        return 1;
    Utils::CMediaCapabilities local = connection->rxCapabilities;
    connection->rxCapabilities.RemoveAllFormats();
    Utils::CMediaCapabilities& farEnd = connection->txCapabilities;
    for (unsigned i = 0; i < farEnd.GetFormatCount();) {
        Utils::CMediaFormat* format = farEnd.GetFormatAt(static_cast<int>(i));
        const int32_t codec = format ? format->codecId : Utils::ENGINE_CODEC_NONE;
        int match = -1;
        if (codec == Utils::ENGINE_CODEC_H261) {
            match = local.FindFormat(Utils::ENGINE_CODEC_H261, -1);
            auto* h261 = dynamic_cast<Utils::CH261Format*>(format);
            const auto* mine = dynamic_cast<const Utils::CH261Format*>(local.GetFormatAt(match));
            if (!h261 || !mine || !NegotiateH261(*h261, *mine))
                match = -1;
        } else if (IsH263Family(codec)) {
            auto* h263 = dynamic_cast<Utils::CH263Format*>(format);
            match = h263 ? NegotiateH263(*h263, local, context) : -1;
        } else if (codec == Utils::ENGINE_CODEC_H264) {
            auto* h264 = dynamic_cast<Utils::CH264Format*>(format);
            match = h264 ? NegotiateH264(*h264, local, context) : -1;
        } else {
            // Other codecs pass through untouched and match nothing.
            ++i;
            continue;
        }
        if (match < 0) {
            farEnd.RemoveFormatAt(static_cast<int>(i));
            continue;
        }
        connection->rxCapabilities.AddFormat(local.GetFormatAt(match));
        local.RemoveFormatAt(match);
        ++i;
    }
    if (connection->rxCapabilities.GetFormatCount() == 0) {
        connection->ResetMedia();
        return 1;
    }
    for (unsigned i = 0; i < local.GetFormatCount(); ++i)
        connection->rxCapabilities.AddFormat(local.GetFormatAt(static_cast<int>(i)));
    return 0;
}

int CVideoCapabilityManager::NegotiateH263(Utils::CH263Format& farEnd, const Utils::CMediaCapabilities& local,
                                           int32_t /*context*/) const
{
    for (unsigned i = 0; i < local.GetFormatCount(); ++i) {
        const auto* mine = dynamic_cast<const Utils::CH263Format*>(local.GetFormatAt(static_cast<int>(i)));
        if (!mine || !IsH263Family(mine->codecId))
            continue;
        NarrowBitRate(farEnd, *mine);
        if ((farEnd.rtpPacking & mine->rtpPacking) == 0)
            continue;
        bool matched = false;
        NarrowPictureSize(farEnd.sqcifMPI, mine->sqcifMPI, matched);
        NarrowPictureSize(farEnd.qcifMPI, mine->qcifMPI, matched);
        NarrowPictureSize(farEnd.cifMPI, mine->cifMPI, matched);
        NarrowPictureSize(farEnd.cif4MPI, mine->cif4MPI, matched);
        if (farEnd.customMPI.mpi > 0 && mine->customMPI.mpi > 0) {
            farEnd.customMPI.mpi = std::max(farEnd.customMPI.mpi, mine->customMPI.mpi);
            farEnd.customMPI.xMax = std::min(farEnd.customMPI.xMax, mine->customMPI.xMax);
            farEnd.customMPI.yMax = std::min(farEnd.customMPI.yMax, mine->customMPI.yMax);
            matched = true;
        } else {
            farEnd.customMPI = Utils::CH263CustomMPI();
        }
        farEnd.temporalSpatialTradeOff = farEnd.temporalSpatialTradeOff && mine->temporalSpatialTradeOff;
        farEnd.errorCompensation = farEnd.errorCompensation && mine->errorCompensation;
        // Annexes F, I, T and J stay only where this side has them; the
        // bits from H.245 are left as they are.
        constexpr uint16_t kSdpAnnexes = Utils::CH263Format::ANNEX_F | Utils::CH263Format::ANNEX_I |
                                         Utils::CH263Format::ANNEX_T | Utils::CH263Format::ANNEX_J;
        farEnd.annexes = static_cast<uint16_t>(farEnd.annexes & (~kSdpAnnexes | mine->annexes));
        if (matched)
            return static_cast<int>(i);
    }
    return -1;
}

int CVideoCapabilityManager::NegotiateH264(Utils::CH264Format& farEnd, Utils::CMediaCapabilities& local,
                                           int32_t context) const
{
    const int index = local.FindFormat(Utils::ENGINE_CODEC_H264, -1);
    auto* mine = dynamic_cast<Utils::CH264Format*>(local.GetFormatAt(index));
    if (!mine || mine->packetizationMode != farEnd.packetizationMode)
        return -1;
    if (!IsProfileCompatible(mine->profile, mine->profileIOP, farEnd.profile, farEnd.profileIOP) &&
        !IsProfileCompatible(0, CONSTRAINT_SET1, farEnd.profile, farEnd.profileIOP))
        return -1;
    if (context == 1 || context == 2) {
        constexpr uint8_t kConstraints = CONSTRAINT_SET0 | CONSTRAINT_SET1 | CONSTRAINT_SET2;
        mine->profile = farEnd.profile;
        mine->profileIOP =
            static_cast<uint8_t>((mine->profileIOP & ~kConstraints) | (farEnd.profileIOP & kConstraints));
    }
    farEnd.codecId = mine->codecId;
    farEnd.codecName = mine->codecName;
    if (farEnd.level > mine->level)
        LowerFarEndLevel(farEnd, *mine);
    else
        MeetAtFarEndLevel(farEnd, *mine);
    int32_t bitRate = std::min(farEnd.maxBitRate, mine->maxBitRate);
    if (farEnd.customMaxBR != 0)
        bitRate = std::min<int32_t>(bitRate, farEnd.customMaxBR);
    farEnd.maxBitRate = bitRate;
    mine->maxBitRate = bitRate;
    return index;
}

bool CVideoCapabilityManager::IsProfileCompatible(int32_t localProfile, uint8_t localIOP, int32_t farProfile,
                                                  uint8_t farIOP)
{
    if (localProfile != 0)
        return false;
    const bool set0 = (farIOP & CONSTRAINT_SET0) != 0;
    const bool set1 = (farIOP & CONSTRAINT_SET1) != 0;
    if (localIOP & CONSTRAINT_SET1) {
        switch (farProfile) {
        case 0:
            return set1;
        case 1:
            return set0;
        case 2:
            return set0 && set1;
        default:
            return false;
        }
    }
    switch (farProfile) {
    case 0:
        return !set1;
    case 2:
        return set0 && !set1;
    default:
        return false;
    }
}

} // namespace Media
