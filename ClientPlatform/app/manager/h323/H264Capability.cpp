// The H.264 generic capability: profile, level and the custom limits as
// ITU-T H.241 collapsing parameters, read into the format and written
// from it.
#include "manager/h323/H264Capability.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/h323/H323MediaHelper.h"

#include <algorithm>

namespace {

enum : int64_t {
    kCustomMaxMBPS = 3,
    kCustomMaxFS = 4,
    kCustomMaxDPB = 5,
    kCustomMaxBRandCPB = 6,
    kProfile = 41,
    kLevel = 42,
};

// The units of the H.241 custom parameters.
constexpr int64_t kMbpsUnit = 500, kFsUnit = 256, kDpbUnit = 32768, kBrUnit = 25;

// The format's custom fields are 16 bits wide: a larger value is held at
// the largest they take rather than wrapped to a smaller one.
uint16_t Saturated(int64_t value)
{
    return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 0xFFFF));
}

int32_t ProfileIndex(int64_t value)
{
    switch (value) {
    case 64:
        return 0; // baseline
    case 32:
        return 1; // main
    case 16:
        return 2; // extended
    default:
        return -1;
    }
}

int64_t ProfileBits(int32_t profile)
{
    switch (profile) {
    case 0:
        return 64;
    case 1:
        return 32;
    case 2:
        return 16;
    default:
        return 0;
    }
}

// H.241 level values 15, 22, ... 113 are the level indexes 0 to 14.
int32_t LevelIndex(int64_t value)
{
    if (value < 15 || value > 113 || (value - 15) % 7 != 0)
        return -1;
    return static_cast<int32_t>((value - 15) / 7);
}

int64_t LevelValue(int32_t level)
{
    return level >= 0 && level <= 14 ? 15 + 7 * level : 0;
}

int64_t CeilingOf(int64_t value, int64_t unit)
{
    return (value + unit - 1) / unit;
}

void AddParameter(asn1per::Value& collapsing, int64_t number, const char* kind, int64_t value)
{
    asn1per::Value& parameter = collapsing.Append();
    parameter.Set("parameterIdentifier").Select("standard").number = number;
    parameter.Set("parameterValue").Select(kind).number = value;
}

} // namespace

bool CH323MediaHelper::parseH264Format(Utils::CH264Format& format, const asn1per::Value& capability)
{
    const asn1per::Value& generic = capability.Alternative();
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL, L"CH323MediaHelper::parseH264Format");
    format.SetCodec(100, Utils::ENGINE_CODEC_H264);
    if (const int64_t rate = generic.At("maxBitRate").number; rate != 0)
        format.maxBitRate = static_cast<int32_t>(rate / 10);
    int64_t brAndCpb = -1;
    if (generic.Has("collapsing"))
        for (const asn1per::Value& parameter : generic.At("collapsing").items) {
            const asn1per::Value& identifier = parameter.At("parameterIdentifier");
            if (identifier.Chosen() != "standard")
                continue;
            const int64_t value = parameter.At("parameterValue").Alternative().number & 0xFFFF;
            switch (const int64_t number = identifier.Alternative().number) {
            case kCustomMaxMBPS:
                format.customMaxMBPS = Saturated(value * kMbpsUnit);
                break;
            case kCustomMaxFS:
                format.customMaxFS = Saturated(value * kFsUnit);
                break;
            case kCustomMaxDPB:
                format.customMaxDPB = Saturated(value * kDpbUnit);
                break;
            case kCustomMaxBRandCPB:
                brAndCpb = value;
                break;
            case kProfile:
                format.profile = ProfileIndex(value);
                break;
            case kLevel:
                format.level = LevelIndex(value);
                break;
            default:
                Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                                      L"CH323MediaHelper:parseH264Format Unknown H264 Parameter %d",
                                      static_cast<int>(number));
                break;
            }
        }
    format.customMaxBR = 0;
    format.customMaxCPB = 0;
    if (brAndCpb >= 0) {
        Utils::CH264Elements limits;
        Utils::CH264Format::GetLevelLimits(format.level, limits);
        const int64_t rate = brAndCpb * kBrUnit;
        format.customMaxBR = Saturated(rate);
        // Without a known level there is no ratio to scale the buffer by.
        format.customMaxCPB = limits.maxBR != 0 ? Saturated(rate * limits.maxCPB / limits.maxBR) : 0;
        format.maxBitRate = static_cast<int32_t>(std::min<int64_t>(format.maxBitRate, rate));
    }
    return true;
}

void BuildH264Capability(const Utils::CH264Format& format, asn1per::Value& generic)
{
    generic.Set("capabilityIdentifier").Select("standard").arcs.assign(kH264CapabilityIdentifier);
    generic.Set("maxBitRate").number = static_cast<int64_t>(format.maxBitRate) * 10;
    asn1per::Value& collapsing = generic.Set("collapsing");
    AddParameter(collapsing, kProfile, "booleanArray", ProfileBits(format.profile));
    AddParameter(collapsing, kLevel, "unsignedMin", LevelValue(format.level));
    if (format.customMaxMBPS != 0)
        AddParameter(collapsing, kCustomMaxMBPS, "unsignedMin", CeilingOf(format.customMaxMBPS, kMbpsUnit));
    if (format.customMaxFS != 0)
        AddParameter(collapsing, kCustomMaxFS, "unsignedMin", CeilingOf(format.customMaxFS, kFsUnit));
    if (format.customMaxDPB != 0)
        AddParameter(collapsing, kCustomMaxDPB, "unsignedMin", CeilingOf(format.customMaxDPB, kDpbUnit));
    if (format.customMaxBR != 0 || format.customMaxCPB != 0) {
        Utils::CH264Elements limits;
        Utils::CH264Format::GetLevelLimits(format.level, limits);
        int64_t value = 0;
        if (limits.maxCPB != 0 && format.customMaxCPB > limits.maxCPB)
            value = int64_t{format.customMaxCPB} * limits.maxBR * 1200 / (int64_t{limits.maxCPB} * 30000);
        else if (format.customMaxBR > limits.maxBR)
            value = int64_t{format.customMaxBR} * 1200 / 30000;
        AddParameter(collapsing, kCustomMaxBRandCPB, "unsignedMin", value);
    }
}
