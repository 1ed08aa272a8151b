#include "manager/config/StoredValueText.h"

namespace Config {
namespace {

int Base36Digit(wchar_t ch)
{
    if (ch >= L'0' && ch <= L'9')
        return ch - L'0';
    if (ch >= L'a' && ch <= L'z')
        return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'Z')
        return ch - L'A' + 10;
    return -1;
}

void AppendUnit(std::vector<uint8_t>& out, uint32_t unit)
{
    out.push_back(static_cast<uint8_t>(unit & 0xFF));
    out.push_back(static_cast<uint8_t>(unit >> 8));
}

} // namespace

Utils::CStringW UnitsToBase36Text(const std::vector<uint16_t>& units)
{
    static const wchar_t kDigits[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    Utils::CStringW text;
    for (uint16_t unit : units) {
        wchar_t group[kDigitsPerUnit];
        uint32_t value = unit;
        for (int i = kDigitsPerUnit - 1; i >= 0; --i) {
            group[i] = kDigits[value % 36];
            value /= 36;
        }
        text.Append(Utils::CStringW(group, kDigitsPerUnit));
    }
    return text;
}

std::vector<uint16_t> Base36TextToUnits(const Utils::CStringW& text)
{
    std::vector<uint16_t> units;
    const int length = text.GetLength();
    for (int start = 0; start < length; start += kDigitsPerUnit) {
        uint32_t value = 0;
        for (int i = start; i < start + kDigitsPerUnit && i < length; ++i) {
            const int digit = Base36Digit(text.GetAt(i));
            if (digit < 0)
                break;
            value = value * 36 + static_cast<uint32_t>(digit);
        }
        units.push_back(static_cast<uint16_t>(value & 0xFFFF));
    }
    return units;
}

std::vector<uint8_t> TextToUtf16Bytes(const Utils::CStringW& text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(text.GetLength()) * 2);
    for (int i = 0; i < text.GetLength(); ++i) {
        // NOLINTNEXTLINE(bugprone-signed-char-misuse): wchar_t, not a byte
        const uint32_t cp = static_cast<uint32_t>(text.GetAt(i));
        if (cp > 0xFFFF && cp <= 0x10FFFF) {
            const uint32_t v = cp - 0x10000;
            AppendUnit(bytes, 0xD800 + (v >> 10));
            AppendUnit(bytes, 0xDC00 + (v & 0x3FF));
        } else {
            AppendUnit(bytes, cp > 0xFFFF ? 0xFFFD : cp);
        }
    }
    return bytes;
}

std::vector<uint16_t> BytesToUnits(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> units((bytes.size() + 1) / 2, 0);
    for (size_t i = 0; i < bytes.size(); ++i)
        units[i / 2] = static_cast<uint16_t>(units[i / 2] | (bytes[i] << (8 * (i % 2))));
    return units;
}

std::vector<uint8_t> UnitsToBytes(const std::vector<uint16_t>& units)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2);
    for (uint16_t unit : units)
        AppendUnit(bytes, unit);
    return bytes;
}

} // namespace Config
