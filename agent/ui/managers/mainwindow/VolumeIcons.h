#pragma once
// The speaker icon ("name" property) for a volume: "VolumeOff" at 0, then
// "VolumeLow" below 30 %, "VolumeMed" below 70 % of the maximum and
// "VolumeHigh" above.
#include <QString>

inline QString VolumeIconName(int volume, int maximum)
{
    if (volume <= 0)
        return "VolumeOff";
    const double ratio = static_cast<double>(volume) / maximum;
    return ratio < 0.3 ? "VolumeLow" : ratio < 0.7 ? "VolumeMed" : "VolumeHigh";
}
