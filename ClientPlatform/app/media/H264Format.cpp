// The H.264 format: equality, reset, text, the capability test and the
// profile and level tables (media/CodecTables.h).
#include "media/CodecTables.h"
#include "media/VideoFormat.h"

namespace Utils {

namespace {

bool IsProfileIndex(int32_t index)
{
    return index >= 0 && index < kH264ProfileCount;
}

bool IsLevelIndex(int32_t index)
{
    return index >= 0 && index < kH264LevelCount;
}

// A custom value replaces the limit when it is given.
int32_t Effective(int32_t limit, uint16_t custom)
{
    return custom != 0 ? custom : limit;
}

// The index of the table row with the idc; -1 when there is none.
template <class Row>
int32_t IndexOfIdc(const Row* rows, int32_t count, int32_t Row::*idcOf, int32_t idc)
{
    for (int32_t i = 0; i < count; ++i) {
        if (rows[i].*idcOf == idc)
            return i;
    }
    return -1;
}

} // namespace

bool CH264Format::operator==(const CMediaFormat& other) const
{
    if (!CVideoFormat::operator==(other))
        return false;
    const auto& h264 = static_cast<const CH264Format&>(other);
    return profile == h264.profile && profileIOP == h264.profileIOP && level == h264.level &&
           packetizationMode == h264.packetizationMode && maxRcmdNaluSize == h264.maxRcmdNaluSize &&
           parameterAdd == h264.parameterAdd && redundantPicCap == h264.redundantPicCap &&
           nearSpropParameterSets == h264.nearSpropParameterSets &&
           farSpropParameterSets == h264.farSpropParameterSets && customMaxMBPS == h264.customMaxMBPS &&
           customMaxFS == h264.customMaxFS && customMaxDPB == h264.customMaxDPB && customMaxBR == h264.customMaxBR &&
           customMaxCPB == h264.customMaxCPB;
}

CStringW CH264Format::ToString() const
{
    CStringW text = HeaderText();
    text += CStringW().Format(L"Profile: %s Profile\n\t",
                              IsProfileIndex(profile) ? kH264Profiles[profile].name : L"Unknown");
    text += CStringW().Format(L"Profile IOP: %2hx\n\t", static_cast<unsigned short>(profileIOP));
    text += CStringW().Format(L"Level: %s\n\t", IsLevelIndex(level) ? kH264Levels[level].name : L"Unknown");
    text += CStringW().Format(L"CustomMaxMBPS: %d\n\tCustomMaxFS: %d\n\tCustomMaxDPB: %d\n\t"
                              L"CustomMaxBR: %d\n\tCustomMaxCPB: %d\n\t",
                              customMaxMBPS, customMaxFS, customMaxDPB, customMaxBR, customMaxCPB);
    text += CStringW().Format(L"PacketizationMode: %d\n\tParameterAdd: %d\n\tRedundantPicCap: %d\n\t"
                              L"MaxRcmdNaluSize: %d\n\t",
                              packetizationMode, parameterAdd ? 1 : 0, redundantPicCap ? 1 : 0, maxRcmdNaluSize);
    if (!farSpropParameterSets.IsEmpty())
        text += CStringW().Format(L"SpropParameterSets(in): %s", farSpropParameterSets.GetString());
    else if (!nearSpropParameterSets.IsEmpty())
        text += CStringW().Format(L"SpropParameterSets(out): %s", nearSpropParameterSets.GetString());
    return text;
}

void CH264Format::Reset()
{
    const CVideoFormat common = *this;
    *this = CH264Format();
    static_cast<CVideoFormat&>(*this) = common;
}

bool CH264Format::CanSupport(const CMediaFormat& other) const
{
    const auto* asked = dynamic_cast<const CH264Format*>(&other);
    if (!asked || asked->profile != profile || asked->level > level)
        return false;
    CH264Elements mine, theirs;
    GetEffectiveLevelLimits(mine);
    asked->GetEffectiveLevelLimits(theirs);
    return mine.maxBR >= theirs.maxBR && mine.maxMBPS >= theirs.maxMBPS && mine.maxDPB >= theirs.maxDPB &&
           mine.maxFS >= theirs.maxFS;
}

void CH264Format::SetLevel(int32_t levelIndex)
{
    level = levelIndex;
    maxBitRate = IsLevelIndex(levelIndex) ? kH264Levels[levelIndex].limits.maxBR : 0;
}

void CH264Format::GetLevelLimits(int32_t levelIndex, CH264Elements& limits)
{
    limits = IsLevelIndex(levelIndex) ? kH264Levels[levelIndex].limits : CH264Elements();
}

void CH264Format::GetEffectiveLevelLimits(CH264Elements& limits) const
{
    GetLevelLimits(level, limits);
    limits.maxMBPS = Effective(limits.maxMBPS, customMaxMBPS);
    limits.maxFS = Effective(limits.maxFS, customMaxFS);
    limits.maxDPB = Effective(limits.maxDPB, customMaxDPB);
    limits.maxBR = Effective(limits.maxBR, customMaxBR);
    limits.maxCPB = Effective(limits.maxCPB, customMaxCPB);
}

int32_t CH264Format::ProfileIndexToProfileIdc(int32_t profileIndex)
{
    return IsProfileIndex(profileIndex) ? kH264Profiles[profileIndex].profileIdc : 0;
}

int32_t CH264Format::ProfileIdcToProfileIndex(int32_t profileIdc)
{
    return IndexOfIdc(kH264Profiles, kH264ProfileCount, &SH264Profile::profileIdc, profileIdc);
}

int32_t CH264Format::LevelIndexToLevelIdc(int32_t levelIndex)
{
    return IsLevelIndex(levelIndex) ? kH264Levels[levelIndex].levelIdc : 0;
}

int32_t CH264Format::LevelIdcToLevelIndex(int32_t levelIdc)
{
    return IndexOfIdc(kH264Levels, kH264LevelCount, &SH264Level::levelIdc, levelIdc);
}

} // namespace Utils
