#include "media/VideoFormat.h"

#include <cstddef>
#include <iterator>

namespace Utils {

namespace {

// profile_idc by profile index.
const int32_t kProfileIdc[] = {66, 77, 88, 100, 110, 122, 244, 44, 83, 86};

// The text of each profile index; the later profiles have no name here.
const wchar_t* const kProfileText[] = {L"Baseline", L"Main", L"Extended"};

// level_idc, maximum bit rate (kbit/s) and name by level index.
struct SH264Level {
    int32_t levelIdc;
    int32_t maxBitRate;
    const wchar_t* name;
};
const SH264Level kLevels[] = {
    {10, 64, L"1"},     {11, 192, L"1.1"},   {12, 384, L"1.2"},   {13, 768, L"1.3"},   {20, 2000, L"2"},
    {21, 4000, L"2.1"}, {22, 4000, L"2.2"},  {30, 10000, L"3"},   {31, 14000, L"3.1"}, {32, 20000, L"3.2"},
    {40, 20000, L"4"},  {41, 50000, L"4.1"}, {42, 50000, L"4.2"}, {50, 135000, L"5"},  {51, 240000, L"5.1"},
};

template <class T, std::size_t N>
bool InTable(const T (&)[N], int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N;
}

// Pictures per second of a minimum picture interval in units of 1/30 s;
// 0 for no interval.
int FramesPerSecond(uint16_t mpi)
{
    return mpi == 0 ? 0 : 30 / mpi;
}

} // namespace

// The base comparison checks that both objects are of the same class, so the
// casts below are safe.
bool CVideoFormat::operator==(const CMediaFormat& other) const
{
    return CMediaFormat::operator==(other) &&
           subType == static_cast<const CVideoFormat&>(other).subType;
}

CStringW CVideoFormat::HeaderText() const
{
    return CStringW().Format(L"%s\n\tCodec ID: %d\n\tMax Bitrate: %dKbps\n\tSubType: %d\n\t"
                             L"Payload Type: %d\n\t",
                             codecName.GetString(), codecId, maxBitRate, subType, payloadType);
}

bool CH261Format::operator==(const CMediaFormat& other) const
{
    if (!CVideoFormat::operator==(other))
        return false;
    const auto& h261 = static_cast<const CH261Format&>(other);
    return qcifMPI == h261.qcifMPI && cifMPI == h261.cifMPI &&
           temporalSpatialTradeOff == h261.temporalSpatialTradeOff &&
           stillImageTransmission == h261.stillImageTransmission &&
           videoBadMBsCap == h261.videoBadMBsCap;
}

CStringW CH261Format::ToString() const
{
    CStringW text = HeaderText();
    text +=
        CStringW().Format(L"cifMP:\t%dfps\n\tqcifMP:\t%dfps\n\t", FramesPerSecond(cifMPI), FramesPerSecond(qcifMPI));
    if (temporalSpatialTradeOff)
        text += L"\n\ttemporalSpatialTradeOffCapability";
    if (stillImageTransmission)
        text += L"\n\tstillImageTransmission";
    if (videoBadMBsCap)
        text += L"\n\tvideoBadMBsCap";
    return text;
}

bool CH263Format::operator==(const CMediaFormat& other) const
{
    if (!CVideoFormat::operator==(other))
        return false;
    const auto& h263 = static_cast<const CH263Format&>(other);
    return sqcifMPI == h263.sqcifMPI && qcifMPI == h263.qcifMPI && cifMPI == h263.cifMPI && cif4MPI == h263.cif4MPI &&
           cif16MPI == h263.cif16MPI && customMPI == h263.customMPI &&
           temporalSpatialTradeOff == h263.temporalSpatialTradeOff && errorCompensation == h263.errorCompensation &&
           version == h263.version && bpp == h263.bpp && annexes == h263.annexes && rtpPacking == h263.rtpPacking;
}

CStringW CH263Format::ToString() const
{
    CStringW text = HeaderText();
    text +=
        CStringW().Format(L"cifMPI:\t%dfps\n\tqcifMPI:\t%dfps\n\t", FramesPerSecond(cifMPI), FramesPerSecond(qcifMPI));
    if (customMPI.mpi != 0) {
        text += CStringW().Format(L"customMPI:\t%dfps\n\tcustom Resolution:\t%dx%d\n\t", FramesPerSecond(customMPI.mpi),
                                  customMPI.xMax, customMPI.yMax);
    }
    if (temporalSpatialTradeOff)
        text += L"temporalSpatialTradeOffCapability\n\t";
    if (errorCompensation)
        text += L"errorCompensation\n\t";
    text += L"RTP Packing:\t";
    if (rtpPacking & PACKING_RFC_2190)
        text += L"RFC_2190  ";
    if (rtpPacking & PACKING_RFC_2429)
        text += L"RFC_2429  ";
    text += L"\n\tSupported Annexes:\t";
    const struct {
        uint16_t bit;
        const wchar_t* name;
    } annexNames[] = {{ANNEX_F, L"F  "}, {ANNEX_I, L"I  "}, {ANNEX_T, L"T  "}, {ANNEX_J, L"J  "}};
    for (const auto& annex : annexNames) {
        if (annexes & annex.bit)
            text += annex.name;
    }
    return text;
}

bool CH264Format::operator==(const CMediaFormat& other) const
{
    if (!CVideoFormat::operator==(other))
        return false;
    const auto& h264 = static_cast<const CH264Format&>(other);
    return profile == h264.profile && profileIOP == h264.profileIOP && level == h264.level &&
           packetizationMode == h264.packetizationMode &&
           maxRcmdNaluSize == h264.maxRcmdNaluSize && parameterAdd == h264.parameterAdd &&
           redundantPicCap == h264.redundantPicCap &&
           nearSpropParameterSets == h264.nearSpropParameterSets &&
           farSpropParameterSets == h264.farSpropParameterSets &&
           customMaxMBPS == h264.customMaxMBPS && customMaxFS == h264.customMaxFS &&
           customMaxDPB == h264.customMaxDPB && customMaxBR == h264.customMaxBR &&
           customMaxCPB == h264.customMaxCPB;
}

CStringW CH264Format::ToString() const
{
    CStringW text = HeaderText();
    text += CStringW().Format(L"Profile: %s Profile\n\t",
                              InTable(kProfileText, profile) ? kProfileText[profile] : L"Unknown");
    text += CStringW().Format(L"Profile IOP: %2hx\n\t", static_cast<unsigned short>(profileIOP));
    text += CStringW().Format(L"Level: %s\n\t", InTable(kLevels, level) ? kLevels[level].name : L"Unknown");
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

void CH264Format::SetLevel(int32_t levelIndex)
{
    level = levelIndex;
    maxBitRate = InTable(kLevels, levelIndex) ? kLevels[levelIndex].maxBitRate : 0;
}

int32_t CH264Format::ProfileIndexToProfileIdc(int32_t profileIndex)
{
    return InTable(kProfileIdc, profileIndex) ? kProfileIdc[profileIndex] : 0;
}

int32_t CH264Format::ProfileIdcToProfileIndex(int32_t profileIdc)
{
    for (std::size_t i = 0; i < std::size(kProfileIdc); ++i) {
        if (kProfileIdc[i] == profileIdc)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t CH264Format::LevelIndexToLevelIdc(int32_t levelIndex)
{
    return InTable(kLevels, levelIndex) ? kLevels[levelIndex].levelIdc : 0;
}

int32_t CH264Format::LevelIdcToLevelIndex(int32_t levelIdc)
{
    for (std::size_t i = 0; i < std::size(kLevels); ++i) {
        if (kLevels[i].levelIdc == levelIdc)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace Utils
