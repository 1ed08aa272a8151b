#pragma once
// The local dial plan (DialPlanInNonQprFormat) as regular expressions. The
// plan is a list of alternatives separated by "|": x is any key, z the point
// where the second (public) dial tone is played, "*" the star key, E+ zero
// or more repetitions of E (a key, x or a bracket class); brackets and
// parentheses pass through. The expressions match the whole collected text.
#include "core/base/StringW.h"

namespace Control {

struct CLocalDialPlan {
    // The converted alternatives without their z marks, joined by "|".
    Utils::CStringW planText;
    // "^(" plan text ")$": a complete number.
    Utils::CStringW mainExpression;
    // The points of the public dial tone, each ending in its "z"; empty
    // when the plan has none.
    Utils::CStringW toneExpression;
};

// False when the text cannot be converted: empty, or an alternative
// beginning with '+'.
bool ConvertLocalDialPlan(const Utils::CStringW& text, CLocalDialPlan& plan);

// The expression that tells whether an alternative of the plan text longer
// than `digitCount` keys can still match: a subject made of the collected
// digits followed by "." matches it exactly then.
Utils::CStringW LongerMatchExpression(const Utils::CStringW& planText, int digitCount);

} // namespace Control
