#pragma once
// Control::CSimpleDialRules: the rule set every installation has. From a few
// configured prefixes and lengths (country, area, outside-line,
// long-distance and international codes, PBX prefix, national and extension
// lengths) it tells internal extensions, local, national and international
// numbers apart, makes a number dialable from this station and normalizes it
// to "+", the country code and the national number. Numbers reach it already
// cleaned (decimal digits, '#', '*' and '+').
#include "manager/dialingrules/BaseDialRules.h"

#include <cstdint>
#include <vector>

namespace Config {
class IConfigurationManager;
}

namespace Control {

class CSimpleDialRules : public CBaseDialRules {
public:
    // Reads the dial-plan parameters from the configuration.
    explicit CSimpleDialRules(Config::IConfigurationManager& config);

    Utils::CStringW MakeDialable(const Utils::CStringW& number) override;
    Utils::CStringW NormalizeNumber(const Utils::CStringW& number, bool incomingCall) override;

    // A changed dial-plan parameter (ids of ParameterNumbers.h); other ids
    // are ignored.
    void SetStringParameter(int32_t id, const Utils::CStringW& value);
    void SetIntegerParameter(int32_t id, int32_t value);

private:
    void SetAreaCode(const Utils::CStringW& text);
    void SetExtensionLengths(const Utils::CStringW& text);
    void SetNationalLengths(const Utils::CStringW& text);
    void LogSettings() const;

    bool IsInternalExtension(const Utils::CStringW& number, int count) const;
    bool IsExtensionLength(int length) const;
    // The length of the area code the number begins with (when longer than
    // it), else 0.
    int CheckLocalCall(const Utils::CStringW& number, int length) const;
    Utils::CStringW GetPbxExtension(const Utils::CStringW& number, const Utils::CStringW& fullNumber) const;
    Utils::CStringW DialableInternationalNum(const Utils::CStringW& number) const;
    Utils::CStringW DialableNationalNum(const Utils::CStringW& number, bool fromInternational) const;
    Utils::CStringW DialableNationalNumPlus(const Utils::CStringW& number, int count, bool fromInternational) const;
    Utils::CStringW ProcessNationalNumber(const Utils::CStringW& number) const;
    const Utils::CStringW& FirstAreaCode() const { return m_areaCodes.front(); }

    Utils::CStringW m_outsideLineCode;
    Utils::CStringW m_pbxPrefix;
    Utils::CStringW m_countryCode;
    // Always exactly one entry, the local call prefix, also when empty.
    std::vector<Utils::CStringW> m_areaCodes{Utils::CStringW()};
    // Stored and logged only.
    Utils::CStringW m_areaCodeParameter;
    Utils::CStringW m_longDistanceCode;
    Utils::CStringW m_internationalCode;
    std::vector<int> m_nationalLengths;
    std::vector<int> m_extensionLengths;
    int m_minExtensionLength = 0;
    int m_maxNationalLength = 0;
    int m_minNationalLength = 0;
    bool m_areaCodeStartsWithZero = false;
    bool m_enabled = true;
};

} // namespace Control
