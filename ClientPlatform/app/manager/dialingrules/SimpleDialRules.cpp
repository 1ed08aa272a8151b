#include "manager/dialingrules/SimpleDialRules.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/StringTokenizer.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"

#include <algorithm>

namespace Control {

namespace {

namespace P = Config::Param;

// The positive numbers of a comma-separated list, in order.
std::vector<int> PositiveLengths(const Utils::CStringW& text)
{
    std::vector<int> lengths;
    const Utils::CStringTokenizer pieces(text, L",");
    for (int i = 0; i < pieces.GetCount(); ++i) {
        const int32_t value = pieces.GetToken(i).ToInt();
        if (value > 0)
            lengths.push_back(value);
    }
    return lengths;
}

Utils::CStringW WithoutPrefix(const Utils::CStringW& number, const Utils::CStringW& prefix)
{
    return number.Mid(prefix.GetLength());
}

} // namespace

CSimpleDialRules::CSimpleDialRules(Config::IConfigurationManager& config)
{
    m_enabled = config.GetIntValue(P::DialPlanEnableDialRules, -1) != 0;
    m_outsideLineCode = config.GetStringValue(P::DialPlanOutsideLineAccessCode, L"");
    m_countryCode = config.GetStringValue(P::DialPlanCountryCode, L"");
    m_pbxPrefix = config.GetStringValue(P::DialPlanPBXPrefix, L"");
    m_areaCodeParameter = config.GetStringValue(P::DialPlanAreaCode, L"");
    m_longDistanceCode = config.GetStringValue(P::DialPlanLongDistanceAccessCode, L"");
    m_internationalCode = config.GetStringValue(P::DialPlanInternationalAccessCode, L"");
    SetAreaCode(config.GetStringValue(P::DialPlanLocalCallPrefix, L""));
    SetExtensionLengths(config.GetStringValue(P::DialPlanExtensionLengthList, L""));
    SetNationalLengths(config.GetStringValue(P::DialPlanNationalPhoneNumbLengthList, L""));
    LogSettings();
}

void CSimpleDialRules::SetStringParameter(int32_t id, const Utils::CStringW& value)
{
    switch (id) {
    case P::DialPlanCountryCode:
        m_countryCode = value;
        break;
    case P::DialPlanInternationalAccessCode:
        m_internationalCode = value;
        break;
    case P::DialPlanLongDistanceAccessCode:
        m_longDistanceCode = value;
        break;
    case P::DialPlanOutsideLineAccessCode:
        m_outsideLineCode = value;
        break;
    case P::DialPlanPBXPrefix:
        m_pbxPrefix = value;
        break;
    case P::DialPlanAreaCode:
        m_areaCodeParameter = value;
        break;
    case P::DialPlanNationalPhoneNumbLengthList:
        SetNationalLengths(value);
        break;
    case P::DialPlanLocalCallPrefix:
        SetAreaCode(value);
        break;
    case P::DialPlanExtensionLengthList:
        SetExtensionLengths(value);
        break;
    default:
        break;
    }
}

void CSimpleDialRules::SetIntegerParameter(int32_t id, int32_t value)
{
    if (id == P::DialPlanEnableDialRules) {
        m_enabled = value != 0;
    } else if (id == P::DialPlanInternalExtensNumbLength) {
        m_minExtensionLength = value > 0 ? value : 5;
        m_extensionLengths.assign(1, m_minExtensionLength);
    }
}

void CSimpleDialRules::SetAreaCode(const Utils::CStringW& text)
{
    m_areaCodes.assign(1, text);
    m_areaCodeStartsWithZero = text.StartsWith(L"0");
}

void CSimpleDialRules::SetExtensionLengths(const Utils::CStringW& text)
{
    m_extensionLengths = PositiveLengths(text);
    if (m_extensionLengths.empty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_DIAL, L"CSimpleDialRules:: empty extension list. Default to 5\n");
        m_extensionLengths.push_back(5);
    }
    m_minExtensionLength = *std::min_element(m_extensionLengths.begin(), m_extensionLengths.end());
}

void CSimpleDialRules::SetNationalLengths(const Utils::CStringW& text)
{
    m_nationalLengths = PositiveLengths(text.IsEmpty() ? Utils::CStringW(L"10") : text);
    if (m_nationalLengths.empty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_DIAL,
                               L"CSimpleDialRules:: national phone number length is empty. Default to 10\n");
        m_nationalLengths.push_back(10);
    }
    m_minNationalLength = *std::min_element(m_nationalLengths.begin(), m_nationalLengths.end());
    m_maxNationalLength = *std::max_element(m_nationalLengths.begin(), m_nationalLengths.end());
}

void CSimpleDialRules::LogSettings() const
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: ARS code: '%s'\n", m_outsideLineCode.GetString());
    log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: Country code: '%s'\n", m_countryCode.GetString());
    log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: Local Call Prefix: '%s'\n", m_areaCodeParameter.GetString());
    log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: Long Distance code: '%s'\n", m_longDistanceCode.GetString());
    log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: International code: '%s'\n", m_internationalCode.GetString());
    for (size_t i = 0; i < m_areaCodes.size(); ++i)
        log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: Area code[%d]: '%s'\n", static_cast<int>(i),
                     m_areaCodes[i].GetString());
    for (size_t i = 0; i < m_extensionLengths.size(); ++i)
        log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: Extension Len[%d]: %d\n", static_cast<int>(i),
                     m_extensionLengths[i]);
    for (size_t i = 0; i < m_nationalLengths.size(); ++i)
        log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: National Len[%d]: %d\n", static_cast<int>(i),
                     m_nationalLengths[i]);
    log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: Min National Len: %d\n", m_minNationalLength);
    log->LogInfo(Utils::LOG_CAT_DIAL, L"SimpleDialRules: Max National Len: %d\n", m_maxNationalLength);
}

bool CSimpleDialRules::IsExtensionLength(int length) const
{
    return std::find(m_extensionLengths.begin(), m_extensionLengths.end(), length) != m_extensionLengths.end();
}

bool CSimpleDialRules::IsInternalExtension(const Utils::CStringW& number, int count) const
{
    if (count <= 0)
        return false;
    if (m_extensionLengths.size() == 1 && count <= m_minExtensionLength) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"IsInternalExtension: internal PBX extension: %s\n",
                               number.GetString());
        return true;
    }
    if (IsExtensionLength(count)) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"IsInternalExtension: internal PBX extension: %s (len=%d)\n",
                               number.GetString(), count);
        return true;
    }
    return false;
}

int CSimpleDialRules::CheckLocalCall(const Utils::CStringW& number, int length) const
{
    for (const Utils::CStringW& areaCode : m_areaCodes) {
        if (length > areaCode.GetLength() && number.StartsWith(areaCode)) {
            Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"CheckLocalCall: %s matches area code '%s'\n",
                                   number.GetString(), areaCode.GetString());
            return areaCode.GetLength();
        }
    }
    return 0;
}

Utils::CStringW CSimpleDialRules::GetPbxExtension(const Utils::CStringW& number,
                                                  const Utils::CStringW& fullNumber) const
{
    if (m_pbxPrefix.IsEmpty() || number.GetLength() <= m_pbxPrefix.GetLength() || !number.StartsWith(m_pbxPrefix))
        return Utils::CStringW();
    if (IsExtensionLength(number.GetLength() - m_pbxPrefix.GetLength()))
        return WithoutPrefix(number, m_pbxPrefix);
    const int first = m_extensionLengths.front();
    const int fullLength = fullNumber.GetLength();
    if (first > fullLength)
        return fullLength > m_minExtensionLength ? fullNumber.Mid(fullLength - m_minExtensionLength) : fullNumber;
    return fullNumber.Mid(fullLength - first);
}

Utils::CStringW CSimpleDialRules::NormalizeNumber(const Utils::CStringW& number, bool)
{
    Utils::CLogger* log = Utils::Log();
    if (number.IsEmpty()) {
        log->LogError(Utils::LOG_CAT_DIAL, L"CSimpleDialRules::NormalizeNumber - input string is empty\n");
        return number;
    }
    if (!m_enabled) {
        log->LogDebug(Utils::LOG_CAT_DIAL, L"CSimpleDialRules::NormalizeNumber Dialing rules are disabled\n");
        return number;
    }
    Utils::CStringW n = number;
    if (n.StartsWith(L"+")) {
        log->LogDebug(Utils::LOG_CAT_DIAL, L"CSimpleDialRules: NormalizeNumber return + number '%s'\n", n.GetString());
        return n;
    }
    int count = CountDigits(n);
    if (IsInternalExtension(n, count)) {
        log->LogDebug(Utils::LOG_CAT_DIAL, L"CSimpleDialRules: NormalizeNumber return PBX extension '%s'\n",
                      n.GetString());
        return n;
    }
    const Utils::CStringW& areaCode = FirstAreaCode();
    if (areaCode.GetLength() + count >= m_minNationalLength + m_outsideLineCode.GetLength() &&
        n.StartsWith(m_outsideLineCode)) {
        n = WithoutPrefix(n, m_outsideLineCode);
        count -= m_outsideLineCode.GetLength();
    }
    if (count > m_minNationalLength) {
        for (const int length : m_nationalLengths) {
            if (count >= length + m_internationalCode.GetLength()) {
                if (n.StartsWith(m_internationalCode)) {
                    n = L"+" + WithoutPrefix(n, m_internationalCode);
                    log->LogDebug(Utils::LOG_CAT_DIAL,
                                  L"CSimpleDialRules: NormalizeNumber return international number '%s'\n",
                                  n.GetString());
                    return n;
                }
            } else if (count == length + m_longDistanceCode.GetLength() && n.StartsWith(m_longDistanceCode)) {
                n = WithoutPrefix(n, m_longDistanceCode);
                count -= m_longDistanceCode.GetLength();
            }
        }
    }
    for (const int length : m_nationalLengths) {
        if (count == length || (m_areaCodeStartsWithZero && count + 1 == length)) {
            log->LogDebug(Utils::LOG_CAT_DIAL,
                          L"CSimpleDialRules: NormalizeNumber return std national phone number '%s'\n", n.GetString());
            return L"+" + m_countryCode + n;
        }
    }
    for (const int length : m_nationalLengths) {
        if (areaCode.GetLength() + count == length) {
            Utils::CStringW area = areaCode;
            if (m_areaCodeStartsWithZero) {
                log->LogDebug(Utils::LOG_CAT_DIAL, L"NormalizeNumber: skip over 0\n");
                area = areaCode.Mid(1);
            }
            log->LogDebug(Utils::LOG_CAT_DIAL,
                          L"CSimpleDialRules: NormalizeNumber return std national phone number '%s'\n", n.GetString());
            return L"+" + m_countryCode + area + n;
        }
    }
    if (count <= m_minNationalLength) {
        log->LogDebug(Utils::LOG_CAT_DIAL, L"CSimpleDialRules: NormalizeNumber return number '%s'\n", n.GetString());
        return n;
    }
    return L"+" + (n.StartsWith(L"0") ? n.Mid(1) : n);
}

Utils::CStringW CSimpleDialRules::MakeDialable(const Utils::CStringW& number)
{
    if (number.IsEmpty()) {
        Utils::Log()->LogError(Utils::LOG_CAT_DIAL, L"CSimpleDialRules::MakeDialable - input string is empty\n");
        return number;
    }
    if (!m_enabled) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"CSimpleDialRules::MakeDialable Dialing rules are disabled\n");
        return number;
    }
    if (number.StartsWith(L"+"))
        return DialableInternationalNum(number.Mid(1));
    return DialableNationalNum(number, false);
}

Utils::CStringW CSimpleDialRules::DialableInternationalNum(const Utils::CStringW& number) const
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"DialableInternationalNum entered '%s'\n", number.GetString());
    Utils::CStringW result;
    if (number.GetLength() > m_countryCode.GetLength() && !m_countryCode.IsEmpty() &&
        number.StartsWith(m_countryCode)) {
        Utils::CStringW national = WithoutPrefix(number, m_countryCode);
        if (m_areaCodeStartsWithZero && !national.StartsWith(L"0"))
            national = L"0" + national;
        result = DialableNationalNum(national, true);
    } else {
        result = m_outsideLineCode + m_internationalCode + number;
    }
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"DialableInternationalNum return '%s'\n", result.GetString());
    return result;
}

Utils::CStringW CSimpleDialRules::DialableNationalNum(const Utils::CStringW& number, bool fromInternational) const
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"DialableNationalNum: input number '%s'\n", number.GetString());
    const int count = CountDigits(number);
    if (fromInternational)
        return DialableNationalNumPlus(number, count, true);
    if (IsInternalExtension(number, count))
        return number;
    if (count > m_maxNationalLength)
        return DialableNationalNumPlus(number, count, false);
    if (CheckLocalCall(number, count) > 0)
        return ProcessNationalNumber(number);
    if (std::find(m_nationalLengths.begin(), m_nationalLengths.end(), count) != m_nationalLengths.end())
        return ProcessNationalNumber(number);
    for (const int length : m_nationalLengths)
        if (count == length + m_longDistanceCode.GetLength() && number.StartsWith(m_longDistanceCode))
            return ProcessNationalNumber(WithoutPrefix(number, m_longDistanceCode));
    Utils::CStringW result = GetPbxExtension(number, number);
    if (result.IsEmpty())
        result = m_outsideLineCode + number;
    Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"DialableNationalNum return '%s'\n", result.GetString());
    return result;
}

Utils::CStringW CSimpleDialRules::DialableNationalNumPlus(const Utils::CStringW& number, int count,
                                                          bool fromInternational) const
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_DIAL, L"DialableNationalNumPlus input number '%s' len=%d\n", number.GetString(),
                  count);
    const int outsideLine = m_outsideLineCode.GetLength();
    const int longDistance = m_longDistanceCode.GetLength();
    for (const int length : m_nationalLengths) {
        if (!fromInternational) {
            if (count == length + longDistance + outsideLine &&
                number.StartsWith(m_outsideLineCode + m_longDistanceCode)) {
                log->LogDebug(Utils::LOG_CAT_DIAL, L"DialableNationalNumPlus has ARS + NDD return number as is '%s'\n",
                              number.GetString());
                return number;
            }
            if (count == length + longDistance && number.StartsWith(m_longDistanceCode)) {
                log->LogDebug(Utils::LOG_CAT_DIAL, L"DialableNationalNumPlus has NDD return number as is ARS + '%s'\n",
                              number.GetString());
                return m_outsideLineCode + number;
            }
            if (count == length + outsideLine && number.StartsWith(m_outsideLineCode)) {
                log->LogDebug(Utils::LOG_CAT_DIAL, L"DialableNationalNumPlus has ARS return number as is '%s'\n",
                              number.GetString());
                return number;
            }
        }
        if (count == length)
            return ProcessNationalNumber(number);
        if (fromInternational && m_areaCodeStartsWithZero && count + 1 == length && !number.StartsWith(L"0"))
            return ProcessNationalNumber(L"0" + number);
    }
    log->LogDebug(Utils::LOG_CAT_DIAL, L"DialableNationalNumPlus return number + ARS\n");
    return m_outsideLineCode + number;
}

Utils::CStringW CSimpleDialRules::ProcessNationalNumber(const Utils::CStringW& number) const
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(Utils::LOG_CAT_DIAL, L"ProcessNationalNumber sNumber='%s'", number.GetString());
    Utils::CStringW result;
    const int local = CheckLocalCall(number, number.GetLength());
    if (local > 0) {
        const Utils::CStringW localNumber = number.Mid(local);
        log->LogDebug(Utils::LOG_CAT_DIAL, L"processNationalNumber: sLocalNumber: '%s'\n", localNumber.GetString());
        Utils::CStringW extension = GetPbxExtension(localNumber, number);
        if (!extension.IsEmpty()) {
            log->LogDebug(Utils::LOG_CAT_DIAL, L"processNationalNumber: local extension: '%s'\n",
                          extension.GetString());
            return extension;
        }
        result = m_outsideLineCode + number;
    } else if (m_longDistanceCode == L"0" && number.StartsWith(L"0")) {
        result = m_outsideLineCode + number;
    } else {
        result = m_outsideLineCode + m_longDistanceCode + number;
    }
    log->LogDebug(Utils::LOG_CAT_DIAL, L"ProcessNationalNumber returning '%s'\n", result.GetString());
    return result;
}

} // namespace Control
