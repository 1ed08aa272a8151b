#pragma once
// Reading and writing the user agent records' fixed-width texts and numbers,
// format parameters and transport texts, and walking their lists, for the
// media connection helper.
#include "sipua/sdp/OwnedList.h"
#include "sipua/sdp/Sdp.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace RecordText {

// The text of a fixed-width field, up to its terminator or its width.
template <std::size_t N>
std::string Get(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// Copies the text into the field, cut to its width less the terminator.
template <std::size_t N>
void Set(char (&field)[N], const std::string& text)
{
    std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// ASCII case changes and comparison without regard to case.
std::string Upper(std::string text);
std::string Lower(std::string text);
bool EqualNoCase(const std::string& a, const std::string& b);

// The decimal number at the start of the text (blanks skipped, an optional
// sign), clamped at the 32-bit limits; false when there is no digit.
bool ReadDecimal(const std::string& text, int32_t& value);
// ReadDecimal, or 0 when the text holds no number.
int32_t DecimalOrZero(const std::string& text);
// A number with its base taken from its prefix: "0x" hexadecimal, a leading
// "0" octal, else decimal; clamped at the 32-bit limits. False when there
// is no digit.
bool ReadAutoBase(const std::string& text, int32_t& value);
// Exactly three numbers separated by commas ("352,288,2"); blanks before
// each number are allowed.
bool ReadThreeDecimals(const std::string& text, int32_t (&values)[3]);
// Exactly six hexadecimal digits as three bytes ("42e01f").
bool ReadThreeHexBytes(const std::string& text, uint8_t (&bytes)[3]);
// A value clamped to 0 .. 65,535.
uint16_t ClampToUInt16(int32_t value);

// The protocol code of a transport text ("RTP/AVP" 1, "RTP/SAVP" 2,
// "TCP/BFCP" or "tcp/bfcp" 3, "TCP/TLS/BFCP" 4), compared exactly; 0 for
// another text.
int32_t ProtocolOfTransport(const std::string& transport);
// The transport text of a protocol code; empty for another code.
const char* TransportOfProtocol(int32_t protocol);

// The parameters of one format, collected in order and then handed to the
// format's own array.
class CParamList {
public:
    // A value longer than its field is left out (logged) rather than cut,
    // so that the far end never reads a corrupted value.
    void Add(const char* name, const std::string& value);
    void AddNumber(const char* name, int64_t value) { Add(name, std::to_string(value)); }
    // Replaces the format's parameters with the list.
    void MoveInto(ZHSIP::sLMFormatParamSet& format) const;

private:
    std::vector<ZHSIP::sLMFormatParam> m_params;
};

// Calls f on each element of an owned list, in order. The walk moves the
// list's cursor, which is iteration state rather than part of its value.
template <class T, class F>
void ForEach(const ZHSIP::COwnedList<T>& list, F f)
{
    auto& walk = const_cast<ZHSIP::COwnedList<T>&>(list);
    for (T* element = walk.First(); element != nullptr; element = walk.Next())
        f(*element);
}

} // namespace RecordText
