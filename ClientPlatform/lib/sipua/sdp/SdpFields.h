#pragma once
// Helpers of the SDP library's code (not for use elsewhere): the
// fixed-width text fields of the interface records, splitting and number
// reading of attribute values, the wide bandwidth texts, the secure
// transport and the log lines of the user agent's category.
#include "core/base/StringW.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ZHSIP {

class CSdpMedia;

// The text of a fixed-width field; a field that fills its whole width
// without a terminator ends at the width.
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Copies the text with its terminator into the field when it has fewer than
// N characters: true; false leaves the field as it was.
bool CopyToField(char* field, size_t size, const char* text, size_t length);
template <size_t N>
bool CopyToField(char (&field)[N], const char* text, size_t length)
{
    return CopyToField(field, N, text, length);
}
template <size_t N>
bool CopyToField(char (&field)[N], const char* text)
{
    return CopyToField(field, N, text, strlen(text));
}
template <size_t N>
bool CopyToField(char (&field)[N], const std::string& text)
{
    return CopyToField(field, N, text.data(), text.size());
}

// The parts of `text` between separators (any character of `separators`).
// With `joinRuns` a run of separators counts as one and no part is empty
// (blank-separated tokens).
std::vector<std::string> Split(const std::string& text, const char* separators, bool joinRuns);

bool StartsWith(const std::string& text, const char* prefix);

// Non-empty and decimal digits only.
bool IsDecimal(const std::string& text);

// The value of an all-digit text (clamped to the 32-bit range); 0 for any
// other text.
int32_t Number(const std::string& text);

// A bandwidth entry's text: the type, ":" and the decimal value ("AS:64").
Utils::CStringW* NewBandwidthText(const char* type, int32_t value);

constexpr char kSavp[] = "RTP/SAVP";

// Whether the media's transport is exactly "RTP/SAVP".
bool IsSavp(const CSdpMedia& media);

// An error line, and an informational one, in the user agent's category.
__attribute__((format(printf, 1, 2))) void SdpLogError(const char* format, ...);
__attribute__((format(printf, 1, 2))) void SdpLogInfo(const char* format, ...);

} // namespace ZHSIP
