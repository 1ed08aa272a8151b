// The audio codec table of H.245 AudioCapability choices.
#include "manager/h323/AudioCapability.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <string_view>

namespace {

enum EFrames { kTenths, kCount, kDefault }; // frames per packet: value / 10, the value, 1

struct SAudioRow {
    const char* choice;
    int32_t codecId;
    EFrames frames;
    bool sizeFromValue; // the packet size is the choice's value, else 1
};

const SAudioRow kAudioRows[] = {
    {"g711Alaw64k", 2, kTenths, true},
    {"g711Alaw56k", 3, kTenths, true},
    {"g711Ulaw64k", 4, kTenths, true},
    {"g711Ulaw56k", 5, kTenths, true},
    {"g722-64k", 6, kTenths, true},
    {"g722-56k", 7, kTenths, true},
    {"g722-48k", 8, kTenths, true},
    {"g7231", 9, kCount, true},
    {"g728", 0, kDefault, false},
    {"g729", 11, kCount, true},
    {"g729AnnexA", 12, kCount, true},
    {"is11172AudioCapability", 0, kDefault, false},
    {"is13818AudioCapability", 0, kDefault, false},
    {"g729wAnnexB", 13, kDefault, true},
    {"g729AnnexAwAnnexB", 17, kDefault, true},
};

const SAudioRow kOther = {"", 0, kDefault, false};

const SAudioRow& RowOf(const asn1per::Value& capability)
{
    const std::string_view chosen = capability.Chosen();
    for (const SAudioRow& row : kAudioRows)
        if (chosen == row.choice)
            return row;
    return kOther;
}

// The choice's frame count: G.723.1's maxAl-sduAudioFrames, else the
// alternative's integer.
int32_t ValueOf(const asn1per::Value& capability)
{
    const asn1per::Value& chosen = capability.Alternative();
    if (capability.Chosen() == "g7231")
        return static_cast<int32_t>(chosen.At("maxAl-sduAudioFrames").number);
    return static_cast<int32_t>(chosen.number);
}

} // namespace

int32_t determineFramesPerPacket(const asn1per::Value& capability)
{
    const SAudioRow& row = RowOf(capability);
    switch (row.frames) {
    case kTenths:
        return ValueOf(capability) / 10;
    case kCount:
        return ValueOf(capability);
    default:
        break;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGNAL,
                          L"CH323Media: determineFramesPerPacket(): Defaulting the number of frames per packet to %d.",
                          1);
    return 1;
}

int32_t parseQxAudioCapability(const asn1per::Value& capability, Utils::CAudioFormat* format)
{
    if (format == nullptr) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGNAL, L"CAudioCallInfo::parseQxAudioCapability audio format is null");
        return -1;
    }
    const SAudioRow& row = RowOf(capability);
    format->codecId = row.codecId;
    format->frameRate = determineFramesPerPacket(capability);
    format->packetSize = row.sizeFromValue ? ValueOf(capability) : 1;
    format->UpdateCodecName();
    format->sampleRate = row.codecId >= 6 && row.codecId <= 8 ? 16000 : 8000;
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_SIGNAL, L"parseQxAudioCapability: codec: %d(%s), frameRate: %d, packetSize: %d, sampleRate: %d",
        format->codecId, format->codecName.GetString(), format->frameRate, format->packetSize, format->sampleRate);
    return 0;
}
