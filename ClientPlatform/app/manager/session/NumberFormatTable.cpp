#include "manager/session/NumberFormatTable.h"

#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

namespace Control {

namespace {

// The pattern with each "x" or "X" taking the next character of the number,
// cut before the first "x" left without one.
Utils::CStringW FillPattern(const Utils::CStringW& pattern, const Utils::CStringW& number)
{
    Utils::CStringW result;
    int next = 0;
    for (int i = 0; i < pattern.GetLength(); ++i) {
        const wchar_t ch = pattern.GetAt(i);
        if (ch != L'x' && ch != L'X') {
            result += ch;
            continue;
        }
        if (next >= number.GetLength())
            break;
        result += number.GetAt(next++);
    }
    return result;
}

} // namespace

CNumberFormatTable& CNumberFormatTable::GetInstance()
{
    static CNumberFormatTable table;
    return table;
}

void CNumberFormatTable::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.clear();
}

void CNumberFormatTable::AddRule(const CNumberFormatRule& rule)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.push_back(rule);
}

Utils::CStringW CNumberFormatTable::PatternFor(int length, const Utils::CStringW& domain) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const CNumberFormatRule& rule : m_rules) {
        if (!rule.extLength.IsSet() || rule.extLength.Get() != length)
            continue;
        const Utils::CStringW inter = rule.interLocation.IsSet() ? rule.interLocation.Get() : Utils::CStringW();
        Utils::CStringW intra = rule.intraLocation.IsSet() ? rule.intraLocation.Get() : Utils::CStringW();
        if (domain.IsEmpty() || inter.IsEmpty())
            return intra;
        const Utils::CStringW sipDomain =
            Config::CConfigurationManager::GetInstance()->GetStringValue(Config::Param::SipDomain, L"");
        return domain == sipDomain ? intra : inter;
    }
    return Utils::CStringW();
}

Utils::CStringW CNumberFormatTable::FormatNumber(const Utils::CStringW& text) const
{
    if (text.IsEmpty())
        return text;
    Utils::CStringW number = text;
    Utils::CStringW domain;
    const int at = text.Find(L'@');
    if (at > 0) {
        number = text.Left(at);
        domain = text.Mid(at + 1);
    }
    const bool plus = number.StartsWith(L"+");
    if (plus)
        number = number.Mid(1);
    if (!number.IsNumeric())
        return text;

    const Utils::CStringW pattern = PatternFor(number.GetLength(), domain);
    Utils::CStringW result =
        pattern.IsEmpty() || pattern.GetLength() < number.GetLength() ? number : FillPattern(pattern, number);
    return plus ? L"+" + result : result;
}

} // namespace Control
