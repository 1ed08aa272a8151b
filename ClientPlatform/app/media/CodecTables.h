#pragma once
// The engine's codec tables, generated from defs/codecs.def: the display
// name of each codec id, and the H.264 profile and level tables by index.
#include "media/H264Elements.h"

#include <cstdint>

namespace Utils {

struct SCodecName {
    int32_t codecId;
    const wchar_t* name;
};
extern const SCodecName kCodecNames[];
extern const unsigned kCodecNameCount;

struct SH264Profile {
    int32_t profileIdc;
    const wchar_t* name; // as in "Profile: <name> Profile"
};
extern const SH264Profile kH264Profiles[];
extern const int32_t kH264ProfileCount;

struct SH264Level {
    int32_t levelIdc;
    const wchar_t* name; // as in "Level: <name>"
    CH264Elements limits;
};
extern const SH264Level kH264Levels[];
extern const int32_t kH264LevelCount;

} // namespace Utils
