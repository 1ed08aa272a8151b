#include "agent/settings/korp/KorpParameters.h"

#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpParameterTable.h"

#include <algorithm>
#include <cwctype>
#include <map>

namespace WEQConfigurationModule {

namespace {

// 477 SipUserPassword, the application's five passwords, 507
// ExchangeUserPassword, 516 NonPersistentExchangeUserPassword, 643
// InstantMsgPassword, 707 IdentityCertPassword, 712 SIPPasswordHA1.
constexpr int32_t kSecret[] = {477, 741, 732, 761, 785, 815, 507, 516, 643, 707, 712};

const std::map<Utils::CStringW, const KorpParameterTable::SRow*>& ByName()
{
    static const auto table = [] {
        std::map<Utils::CStringW, const KorpParameterTable::SRow*> rows;
        for (const auto& row : KorpParameterTable::kRows)
            rows.emplace(row.name, &row);
        return rows;
    }();
    return table;
}

bool SameText(const Utils::CStringW& a, const Utils::CStringW& b, bool caseSensitive)
{
    if (caseSensitive)
        return a == b;
    return a.GetLength() == b.GetLength() &&
           std::equal(a.GetString(), a.GetString() + a.GetLength(), b.GetString(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

} // namespace

int32_t GetParameterId(const Utils::CStringW& name)
{
    const auto found = ByName().find(name);
    return found == ByName().end() ? -1 : found->second->number;
}

int32_t GetMappedSettingId(int32_t number)
{
    for (const auto& row : KorpParameterTable::kRows) {
        if (row.number == number)
            return row.setting >= 0 ? row.setting : -1;
    }
    return -1;
}

int32_t MapTextToValue(const Utils::CStringW& text, const std::vector<Utils::CStringW>& names,
                       const std::vector<int32_t>& values, bool caseSensitive)
{
    if (names.size() != values.size())
        return -1;
    for (size_t i = 0; i < names.size(); ++i) {
        if (SameText(text, names[i], caseSensitive))
            return values[i];
    }
    return -1;
}

bool IsSecretParameter(int32_t id)
{
    return std::find(std::begin(kSecret), std::end(kSecret), id) != std::end(kSecret);
}

bool IsLogHidden(int32_t id)
{
    return IsSecretParameter(id) || IsHiddenValue(id);
}

} // namespace WEQConfigurationModule

namespace WEQConfigurationModule {

bool ParseDecimal(const Utils::CStringW& text, int32_t& value)
{
    const std::wstring digits(text.GetString());
    size_t start = !digits.empty() && digits[0] == L'-' ? 1 : 0;
    if (digits.size() == start || digits.size() - start > 10)
        return false;
    int64_t number = 0;
    for (size_t i = start; i < digits.size(); ++i) {
        if (digits[i] < L'0' || digits[i] > L'9')
            return false;
        number = number * 10 + (digits[i] - L'0');
    }
    number = start ? -number : number;
    if (number < INT32_MIN || number > INT32_MAX)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

} // namespace WEQConfigurationModule
