/*
 * Turns the text of a local dial plan into regular expressions. ConvertLocalDialPlan runs once for
 * each plan and fills the plan text, the expression for complete numbers and the one for tone
 * points. LongerMatchExpression then works on that plan text for a given count of dialed digits
 * and tells whether more keys could still lead to a match. Both split the text at '|', rewrite
 * each alternative and join them again. The second relies on the forms the first produces: "(\*)"
 * for the star key and "(E*)" for a repetition.
 */
#include "manager/dialingrules/LocalDialPlan.h"

#include "core/base/StringTokenizer.h"

#include <vector>

namespace Control {

namespace {

std::vector<Utils::CStringW> Alternatives(const Utils::CStringW& text)
{
    const Utils::CStringTokenizer pieces(text, L"|");
    std::vector<Utils::CStringW> alternatives;
    alternatives.reserve(static_cast<size_t>(pieces.GetCount()));
    for (int i = 0; i < pieces.GetCount(); ++i)
        alternatives.push_back(pieces.GetToken(i));
    return alternatives;
}

Utils::CStringW Joined(const std::vector<Utils::CStringW>& alternatives)
{
    Utils::CStringW text;
    for (size_t i = 0; i < alternatives.size(); ++i) {
        if (i > 0)
            text += L'|';
        text += alternatives[i];
    }
    return text;
}

Utils::CStringW Replaced(const Utils::CStringW& text, int start, int count, const Utils::CStringW& replacement)
{
    // Used for replacements of another length, so indexes after `start` are no longer valid for
    // the result.
    return text.Left(start) + replacement + text.Mid(start + count);
}

// Every '*' key as the group "(\*)".
bool EscapeStars(Utils::CStringW& text)
{
    std::vector<Utils::CStringW> alternatives = Alternatives(text);
    if (alternatives.empty())
        return false;
    // A bare '*' would be a repetition in the expression. The backslash is also how HasRepetition
    // tells the key from a repetition.
    for (Utils::CStringW& alternative : alternatives)
        alternative.Replace(L"*", L"(\\*)");
    text = Joined(alternatives);
    return true;
}

// The start of the bracket class that ends at `close`, nesting counted; -1
// when it has none.
int BracketClassStart(const Utils::CStringW& text, int close)
{
    // The walk begins on the closing bracket itself, which makes the depth 1; the '[' that brings
    // it back to 0 is the match.
    int depth = 0;
    for (int i = close; i >= 0; --i) {
        if (text.GetAt(i) == L']')
            ++depth;
        else if (text.GetAt(i) == L'[' && --depth == 0)
            return i;
    }
    return -1;
}

// Every element E followed by '+' as "(E*)"; false when an alternative
// begins with '+'.
bool ExpandRepeats(Utils::CStringW& text)
{
    std::vector<Utils::CStringW> alternatives = Alternatives(text);
    for (Utils::CStringW& alternative : alternatives) {
        // A leading '+' has no element to repeat, so the whole plan is rejected.
        if (alternative.StartsWith(L"+"))
            return false;
        // Each pass removes the first '+' and inserts none, so the loop ends.
        for (int plus = alternative.Find(L'+'); plus > 0; plus = alternative.Find(L'+')) {
            const wchar_t before = alternative.GetAt(plus - 1);
            // The element is a whole bracket class or else just the character before the '+':
            // "[1-3]+" becomes "([1-3]*)".
            const int classStart = before == L']' ? BracketClassStart(alternative, plus - 1) : -1;
            const int start = classStart >= 0 ? classStart : plus - 1;
            Utils::CStringW element = alternative.Mid(start, plus - start);
            // The repeated any-key is limited to digits: "9.+" becomes "9(\d*)". It therefore
            // cannot take the '.' that the longer-match check appends to the digits.
            if (before == L'.')
                element = L"\\d";
            alternative = Replaced(alternative, start, plus - start + 1, L"(" + element + L"*)");
        }
    }
    text = Joined(alternatives);
    return true;
}

// The plan text and the tone points from the alternatives; alternatives
// beginning with 'z' are dropped.
void BuildDialPlanRegexes(const Utils::CStringW& text, CLocalDialPlan& plan)
{
    std::vector<Utils::CStringW> kept;
    Utils::CStringW tones;
    for (Utils::CStringW alternative : Alternatives(text)) {
        if (alternative.StartsWith(L"z"))
            continue;
        for (int z = alternative.Find(L'z'); z >= 0; z = alternative.Find(L'z')) {
            // The prefix is stored with its 'z', then the 'z' is deleted before the next search,
            // so a later prefix holds only one. "9z1z2" gives the tone points "9z" and "91z" and
            // the plan alternative "912".
            tones += alternative.Left(z + 1) + L"|";
            alternative.Delete(z);
        }
        kept.push_back(alternative);
    }
    plan.planText = Joined(kept);
    // The parentheses make both anchors apply to every alternative, so only whole numbers match.
    plan.mainExpression = L"^(" + plan.planText + L")$";
    plan.toneExpression.Empty();
    // Left drops the '|' after the last tone point, which would otherwise add an empty
    // alternative.
    if (!tones.IsEmpty())
        plan.toneExpression = L"^(" + tones.Left(tones.GetLength() - 1) + L")$";
}

bool IsOpening(wchar_t ch)
{
    return ch == L'[' || ch == L'(';
}

bool IsClosing(wchar_t ch)
{
    return ch == L']' || ch == L')';
}

// Whether the group holds a '*' that repeats (one not escaped by '\').
bool HasRepetition(const Utils::CStringW& group)
{
    for (int i = 0; i < group.GetLength(); ++i)
        if (group.GetAt(i) == L'*' && (i == 0 || group.GetAt(i - 1) != L'\\'))
            return true;
    return false;
}

// The alternative as the longer-match expression uses it: whole when it
// repeats, cut to `digitCount` positions and one any-key when it is longer,
// else empty (dropped).
Utils::CStringW LongerAlternative(Utils::CStringW alternative, int digitCount)
{
    // A position is what one key fills: a plain character, or a whole outermost bracket or group.
    int positions = 0;
    int depth = 0;
    int groupStart = -1;
    bool repeats = false;
    for (int i = 0; i < alternative.GetLength(); ++i) {
        const wchar_t ch = alternative.GetAt(i);
        int positionStart = -1;
        if (IsOpening(ch)) {
            if (depth++ == 0)
                groupStart = i;
        } else if (IsClosing(ch) && depth > 0) {
            // An inner closing bracket, as in "([1-3]*)", does not finish the position yet.
            if (--depth > 0)
                continue;
            const Utils::CStringW group = alternative.Mid(groupStart, i - groupStart + 1);
            if (HasRepetition(group)) {
                // The added '.' takes the key still to come, which "\d*" cannot match: "(\d*)"
                // becomes "((\d*).)", so "9((\d*).)" matches "91.".
                const Utils::CStringW rewritten = L"(" + group + L".)";
                alternative = Replaced(alternative, groupStart, group.GetLength(), rewritten);
                repeats = true;
                // Moves to the end of the longer text, so that the inserted characters are not
                // counted as positions.
                i = groupStart + rewritten.GetLength() - 1;
            }
            positionStart = groupStart;
        } else if (depth == 0) {
            positionStart = i;
        }
        if (positionStart >= 0 && ++positions == digitCount + 1) {
            // A repetition can take up several keys, so counting positions does not show where to
            // cut.
            if (repeats)
                return alternative;
            // This is the first position beyond the dialed digits. For "9[2-9].." and 2 digits it
            // starts at index 6, which gives "9[2-9].".
            return alternative.Left(positionStart) + L".";
        }
    }
    return repeats ? alternative : Utils::CStringW();
}

} // namespace

bool ConvertLocalDialPlan(const Utils::CStringW& text, CLocalDialPlan& plan)
{
    Utils::CStringW converted = text;
    // The order matters. Lower case first, so that 'X' and 'Z' count as 'x' and 'z'; the '.'
    // before the repeats, which look for it; and the stars before the repeats, whose own '*' must
    // not be escaped.
    converted.MakeLower();
    converted.Replace(L"x", L".");
    if (!EscapeStars(converted) || !ExpandRepeats(converted))
        return false;
    BuildDialPlanRegexes(converted, plan);
    return true;
}

Utils::CStringW LongerMatchExpression(const Utils::CStringW& planText, int digitCount)
{
    std::vector<Utils::CStringW> kept;
    for (const Utils::CStringW& alternative : Alternatives(planText)) {
        const Utils::CStringW longer = LongerAlternative(alternative, digitCount);
        if (!longer.IsEmpty())
            kept.push_back(longer);
    }
    // With nothing kept this is "^()$", which matches only an empty text. The caller's text has at
    // least the '.', so the answer is then that no longer number is possible.
    return L"^(" + Joined(kept) + L")$";
}

} // namespace Control
