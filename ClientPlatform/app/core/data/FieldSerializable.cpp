#include "core/data/FieldSerializable.h"

#include <cstdint>
#include <cwchar>

namespace Data {

uint32_t ReadUInt(const XML::CMarkup& markup)
{
    const int32_t asInt = markup.GetDataInt();
    if (asInt != INT32_MAX)
        return static_cast<uint32_t>(asInt);
    const Utils::CStringW data = markup.GetElemData();
    int at = 0;
    while (data.GetAt(at) != L'\0' && std::wcschr(L" \t\n\v\f\r", data.GetAt(at)))
        ++at;
    if (data.GetAt(at) == L'+')
        ++at;
    uint64_t value = 0;
    for (; data.GetAt(at) >= L'0' && data.GetAt(at) <= L'9' && value <= UINT32_MAX; ++at)
        value = value * 10 + static_cast<uint64_t>(data.GetAt(at) - L'0');
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

uint32_t ReadUIntOrZero(const XML::CMarkup& markup)
{
    return markup.GetElemData().IsEmpty() ? 0u : ReadUInt(markup);
}

} // namespace Data
