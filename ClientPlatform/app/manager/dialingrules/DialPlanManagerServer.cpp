// The server dial plan: entries matched key by key, 'x' any key, 'z' the
// point of the public dial tone, '+' a free tail that takes every further
// key.
#include "manager/dialingrules/DialPlanManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"

namespace Control {

namespace {

// The group of an entry's first key: '0' to '9' 0 to 9, '*' 10, '#' 11; -1
// for any other character.
int GroupIndex(wchar_t key)
{
    // The result is also the index into m_groups, so the three ranges must stay within kGroups.
    if (key >= L'0' && key <= L'9')
        return key - L'0';
    if (key == L'*')
        return 10;
    if (key == L'#')
        return 11;
    return -1;
}

bool IsWildcard(wchar_t ch)
{
    return ch == L'x' || ch == L'X';
}

bool IsTonePoint(const Utils::CStringW& entry, int index)
{
    // The bounds check lets callers ask about the position after the last character.
    return index < entry.GetLength() && (entry.GetAt(index) == L'z' || entry.GetAt(index) == L'Z');
}

} // namespace

void CDialPlanManager::SetDialPlan(const Utils::CArray<Utils::CStringW>& entries)
{
    ClearDialPlan();
    for (unsigned i = 0; i < entries.GetCount(); ++i) {
        const Utils::CStringW& entry = *entries.GetAt(static_cast<int>(i));
        if (entry.IsEmpty())
            continue;
        if (entry.GetAt(0) == L'+') {
            Utils::Log()->LogError(Utils::LOG_CAT_DIAL,
                                   L"SetDialPlan: entry '%ls' begins with '+'; the dial plan is not used.\n",
                                   entry.GetString());
            // m_hasPlan is still false from ClearDialPlan, so the entries already sorted into
            // groups are not consulted.
            return;
        }
        const int group = GroupIndex(entry.GetAt(0));
        // An entry with another first character is left out, so a wildcard takes effect only from
        // the second character on.
        if (group >= 0)
            m_groups[static_cast<size_t>(group)].push_back(entry);
    }
    m_hasPlan = entries.GetCount() > 0;
}

void CDialPlanManager::DigitWithServerPlan(wchar_t digit)
{
    if (digit == L'#' && m_position >= 1) {
        ++m_position;
        EndDigitCollection();
        return;
    }
    // "**" at the start stands for '+'; matching starts again.
    if (m_position == 1 && digit == L'*' && m_collected.StartsWith(L"*")) {
        // The stars match no entry as '+', so position and group are reset and the next key
        // chooses the group. For "**49" the number is "+49" and '4' is matched at index 0.
        m_collected = L"+" + m_collected.Mid(1);
        m_position = 0;
        m_currentGroup = -1;
        return;
    }
    // In the free tail nothing is matched any more; the number ends with '#' or the inter-digit
    // time-out.
    if (m_freeTail) {
        m_collected += digit;
        m_interDigitTimer.Start();
        return;
    }
    m_collected += digit;
    RestartInterDigitTimer();
    // The digit has already been added, so m_collected is not empty and an unset emergency number
    // cannot match.
    if (m_collected == m_config.GetStringValue(Config::Param::EmergencyNumber, L"")) {
        EndDigitCollection();
        return;
    }
    if (m_currentGroup < 0) {
        m_currentGroup = GroupIndex(digit);
        if (m_currentGroup < 0) {
            EndDigitCollection();
            return;
        }
        // The group is copied because MatchCandidates overwrites wildcards, and the entries must
        // stay intact for the next number.
        m_candidates = m_groups[static_cast<size_t>(m_currentGroup)];
        m_matching.clear();
        for (size_t i = 0; i < m_candidates.size(); ++i)
            m_matching.push_back(i);
    }
    MatchCandidates(digit);
}

void CDialPlanManager::MatchCandidates(wchar_t digit)
{
    // The key is compared at index `at`; from here on m_position is the length of the matched
    // part.
    const int at = m_position++;
    std::vector<size_t> still;
    std::vector<size_t> tone;
    for (const size_t index : m_matching) {
        Utils::CStringW& candidate = m_candidates[index];
        // A candidate that is already used up gives 0, which equals no key, so it drops out.
        const wchar_t expected = at < candidate.GetLength() ? candidate.GetAt(at) : L'\0';
        if (expected == L'+') {
            // The free tail wins at once over the other candidates. The caller has already
            // collected this key.
            m_matching.assign(1, index);
            m_freeTail = true;
            return;
        }
        if (expected == digit) {
            still.push_back(index);
        } else if (IsWildcard(expected)) {
            // Writing the key into the copy lets the prefix test below compare real digits: after
            // "911", "9xx" has become "911" and "91xx" has become "911x", which starts with it.
            candidate = candidate.Left(at) + digit + candidate.Mid(at + 1);
            still.push_back(index);
        } else {
            continue;
        }
        if (IsTonePoint(candidate, at + 1))
            tone.push_back(index);
    }
    if (!tone.empty()) {
        // Candidates without a tone point here are dropped. The extra step skips the 'z', which no
        // key matches: with "9z1xx", '9' moves m_position to 2, where '1' is expected.
        m_matching = tone;
        ++m_position;
        PublicDialTonePoint();
        return;
    }
    if (still.empty()) {
        Utils::Log()->LogDebug(Utils::LOG_CAT_DIAL, L"No more match found. Ending digit collection.\n");
        EndDigitCollection();
        return;
    }
    m_matching = still;
    for (const size_t index : m_matching) {
        const Utils::CStringW& complete = m_candidates[index];
        if (complete.GetLength() != m_position)
            continue;
        // A complete entry waits while a longer candidate continues it; the next key or the
        // inter-digit time-out then decides.
        for (const size_t other : m_matching) {
            const Utils::CStringW& longer = m_candidates[other];
            if (longer.GetLength() > complete.GetLength() && longer.StartsWith(complete))
                return;
        }
        EndDigitCollection();
        return;
    }
}

} // namespace Control
