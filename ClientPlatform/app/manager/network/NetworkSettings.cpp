#include "manager/network/NetworkSettings.h"

#include <climits>

namespace Network {

namespace {

// A decimal number with an optional sign that fits 32 bits.
bool ParseInt(const Utils::CStringW& text, int& value)
{
    const int length = text.GetLength();
    int i = (length > 0 && (text.GetAt(0) == L'-' || text.GetAt(0) == L'+')) ? 1 : 0;
    if (i == length)
        return false;
    long long number = 0;
    for (; i < length; ++i) {
        const wchar_t c = text.GetAt(i);
        if (c < L'0' || c > L'9')
            return false;
        number = number * 10 + (c - L'0');
        if (number > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    if (text.GetAt(0) == L'-')
        number = -number;
    if (number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace

bool INetworkSettings::GetInt(int id, int& value)
{
    Utils::CStringW text;
    return GetText(id, text) && ParseInt(text, value);
}

bool INetworkSettings::GetBool(int id, bool& value)
{
    int number = 0;
    if (!GetInt(id, number) || (number != 0 && number != 1))
        return false;
    value = number == 1;
    return true;
}

bool INetworkSettings::SetInt(int id, int value)
{
    return SetText(id, Utils::CStringW(value));
}

bool INetworkSettings::SetBool(int id, bool value)
{
    return SetText(id, value ? L"1" : L"0");
}

bool INetworkSettings::GetBoolOr(int id, bool defaultValue)
{
    bool value = defaultValue;
    return GetBool(id, value) ? value : defaultValue;
}

} // namespace Network
