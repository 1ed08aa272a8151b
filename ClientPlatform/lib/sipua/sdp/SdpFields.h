#pragma once
// Helpers of the SDP model's code: the fixed-width text fields of the
// interface records, the wide bandwidth texts and the log of the user
// agent's category.
#include "core/base/Logger.h"
#include "core/base/StringW.h"

#include <cstddef>
#include <cstring>
#include <string>

namespace ZHSIP {

class CStr;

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

// A bandwidth entry's text: the type, ":" and the decimal value ("AS:64").
Utils::CStringW* NewBandwidthText(const char* type, int32_t value);

inline Utils::CLogger& SdpLog()
{
    return *Utils::CLogger::GetInstance();
}

} // namespace ZHSIP
