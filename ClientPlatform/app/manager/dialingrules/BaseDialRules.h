#pragma once
// Control::CBaseDialRules: what the dialing-rules manager asks of a rule set.
// An empty result means that the rule set has no answer for the number.
#include "core/base/StringW.h"

namespace Control {

class CBaseDialRules {
public:
    virtual ~CBaseDialRules() = default;

    // The number as this station dials it.
    virtual Utils::CStringW MakeDialable(const Utils::CStringW& number) = 0;
    // The canonical form of the number; the flag is not used by the rules.
    virtual Utils::CStringW NormalizeNumber(const Utils::CStringW& number, bool incomingCall) = 0;
};

// The digit count the rules compare: the decimal digits of the number, plus
// one when it begins with '+'.
inline int CountDigits(const Utils::CStringW& number)
{
    int count = number.StartsWith(L"+") ? 1 : 0;
    for (int i = 0; i < number.GetLength(); ++i)
        if (number.GetAt(i) >= L'0' && number.GetAt(i) <= L'9')
            ++count;
    return count;
}

} // namespace Control
