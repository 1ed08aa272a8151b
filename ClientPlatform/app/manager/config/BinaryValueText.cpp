// The text form of binary values (LLDPTransmitContent): two characters per
// byte, 0x10 plus the high four bits, then 0x10 plus the low four bits.
#include "manager/config/ConfigurationManager.h"

namespace Config {

namespace {

constexpr wchar_t kHalfOffset = 0x10;

Utils::CStringW EncodeBinary(const unsigned char* bytes, int count)
{
    Utils::CStringW text;
    for (int i = 0; bytes && i < count; ++i) {
        text += static_cast<wchar_t>(kHalfOffset + (bytes[i] >> 4));
        text += static_cast<wchar_t>(kHalfOffset + (bytes[i] & 0x0F));
    }
    return text;
}

// Only the low four bits of each character count, the text narrowed
// byte-wise. A count beyond the text or an odd last character is ignored.
std::vector<unsigned char> DecodeBinary(const Utils::CStringW& text, int count)
{
    std::vector<unsigned char> bytes;
    const int usable = count < text.GetLength() ? count : text.GetLength();
    for (int i = 0; i + 1 < usable; i += 2) {
        const unsigned high = static_cast<unsigned char>(text.GetAt(i)) & 0x0F;
        const unsigned low = static_cast<unsigned char>(text.GetAt(i + 1)) & 0x0F;
        bytes.push_back(static_cast<unsigned char>((high << 4) | low));
    }
    bytes.push_back(0);
    return bytes;
}

} // namespace

Utils::CStringW CConfigurationManager::EncodeBinaryValue(const unsigned char* bytes, int count)
{
    return EncodeBinary(bytes, count);
}

std::vector<unsigned char> CConfigurationManager::DecodeBinaryValue(const Utils::CStringW& text, int count)
{
    return DecodeBinary(text, count);
}

Utils::CStringW CConfigurationManager::EncodeBinaryData(const unsigned char* bytes, int count)
{
    return EncodeBinary(bytes, count);
}

std::vector<unsigned char> CConfigurationManager::DecodeBinaryData(const Utils::CStringW& text, int count)
{
    return DecodeBinary(text, count);
}

} // namespace Config
