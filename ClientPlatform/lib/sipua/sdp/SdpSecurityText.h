#pragma once
// Text helpers shared by the files of the SDP security steps (not for use
// elsewhere): the error log line, the secure transport, and splitting and
// number reading of attribute values.
#include "sipua/sdp/Sdp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZHSIP {
namespace SdpSecurity {

constexpr char kSavp[] = "RTP/SAVP";

// An error line in the user agent's category.
__attribute__((format(printf, 1, 2))) void LogError(const char* format, ...);

// Whether the media's transport is exactly "RTP/SAVP".
bool IsSavp(const CSdpMedia& media);

// The parts of `text` between separators. With `joinRuns` a run of
// separators counts as one and no part is empty (blank-separated tokens).
std::vector<std::string> Split(const std::string& text, char separator, bool joinRuns);

bool StartsWith(const std::string& text, const char* prefix);

// Non-empty and decimal digits only.
bool IsDecimal(const std::string& text);

// The value of an all-digit text (clamped to the 32-bit range); 0 for any
// other text.
int32_t Number(const std::string& text);

} // namespace SdpSecurity
} // namespace ZHSIP
