#include "sipua/sdp/SdpFields.h"

#include "core/base/TextConversion.h"

namespace ZHSIP {

bool CopyToField(char* field, size_t size, const char* text, size_t length)
{
    if (length >= size)
        return false;
    memcpy(field, text, length);
    field[length] = '\0';
    return true;
}

Utils::CStringW* NewBandwidthText(const char* type, int32_t value)
{
    auto* text = new Utils::CStringW(Utils::NarrowToWide(type));
    text->Append(L":");
    text->Append(Utils::CStringW(value));
    return text;
}

} // namespace ZHSIP
