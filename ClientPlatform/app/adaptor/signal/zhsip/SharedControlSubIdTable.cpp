#include "adaptor/signal/zhsip/SharedControlSubIdTable.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstddef>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kSubIdNone = static_cast<size_t>(-1);

// For start indices that never decrease, the first index at or after the
// start where `isAt` holds. No index is tested twice, so one pass over a
// text costs time linear in its length.
template <class Test>
class CSubIdForwardSearch {
public:
    CSubIdForwardSearch(size_t length, Test isAt) : m_length(length), m_isAt(isAt) {}

    size_t From(size_t start)
    {
        if (m_found != kSubIdNone && m_found >= start)
            return m_found;
        for (size_t i = start > m_tested ? start : m_tested; i < m_length; ++i) {
            if (m_isAt(i)) {
                m_tested = i + 1;
                m_found = i;
                return i;
            }
        }
        m_tested = m_length;
        m_found = kSubIdNone;
        return kSubIdNone;
    }

private:
    const size_t m_length;
    Test m_isAt;
    size_t m_tested = 0; // every index below was tested
    size_t m_found = kSubIdNone;
};

template <class Test>
CSubIdForwardSearch<Test> SubIdForwardSearch(size_t length, Test isAt)
{
    return CSubIdForwardSearch<Test>(length, isAt);
}

bool SubIdWordAt(const std::wstring& text, size_t at, const wchar_t* word)
{
    return text.compare(at, std::wcslen(word), word) == 0;
}

// Line terminators: what "." does not match.
bool SubIdLineBreak(wchar_t ch)
{
    return ch == L'\n' || ch == L'\r' || ch == L'\u2028' || ch == L'\u2029';
}

constexpr wchar_t kSubIdOpen[] = L"<uri>sip";
constexpr wchar_t kSubIdKey[] = L"subid_ipcs=";
constexpr wchar_t kSubIdClose[] = L"</uri>";
constexpr size_t kSubIdOpenLength = sizeof(kSubIdOpen) / sizeof(wchar_t) - 1;
constexpr size_t kSubIdKeyLength = sizeof(kSubIdKey) / sizeof(wchar_t) - 1;
constexpr size_t kSubIdCloseLength = sizeof(kSubIdClose) / sizeof(wchar_t) - 1;

// The number of digits of "subid_ipcs=<digits></uri>" at `at`; 0 when that
// text is not there.
size_t SubIdDigitsAt(const std::wstring& text, size_t at)
{
    if (!SubIdWordAt(text, at, kSubIdKey))
        return 0;
    size_t digits = 0;
    for (size_t i = at + kSubIdKeyLength; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        ++digits;
    return digits > 0 && SubIdWordAt(text, at + kSubIdKeyLength + digits, kSubIdClose) ? digits : 0;
}

// Every (URI, id) pair that the expression
//   <uri>(sips?:[^:]+:[^;]+);.*?subid_ipcs=(\d+)</uri>
// (ECMAScript: "." matches anything but a line terminator, \d is 0-9)
// finds in the text, searching again from the end of each match. Run by
// hand because a backtracking engine spends time quadratic in the length of
// a line full of "<uri>sip:a:b;" that never closes, and the body comes from
// the network.
//
// The expression has one way to match at a start: "[^:]+" ends at the first
// ":" after "sip:" or "sips:", "[^;]+" at the first ";" after that, ".*?" at
// the first "subid_ipcs=<digits></uri>" after that, which must lie on the
// same line. Start candidates are the places of "<uri>sip" in order; the
// first that matches wins.
std::vector<std::pair<Utils::CStringW, Utils::CStringW>> FindSubIdElements(const std::wstring& text)
{
    const size_t n = text.size();
    auto open = SubIdForwardSearch(n, [&](size_t i) { return SubIdWordAt(text, i, kSubIdOpen); });
    auto colon = SubIdForwardSearch(n, [&](size_t i) { return text[i] == L':'; });
    auto semicolon = SubIdForwardSearch(n, [&](size_t i) { return text[i] == L';'; });
    auto lineBreak = SubIdForwardSearch(n, [&](size_t i) { return SubIdLineBreak(text[i]); });
    auto tail = SubIdForwardSearch(n, [&](size_t i) { return SubIdDigitsAt(text, i) > 0; });

    std::vector<std::pair<Utils::CStringW, Utils::CStringW>> found;
    size_t next = 0;
    for (size_t start = open.From(next); start != kSubIdNone; start = open.From(next)) {
        next = start + 1;
        size_t scheme = start + kSubIdOpenLength;
        if (scheme < n && text[scheme] == L's')
            ++scheme;
        if (scheme >= n || text[scheme] != L':')
            continue;
        const size_t hostColon = colon.From(scheme + 1);
        if (hostColon == kSubIdNone || hostColon == scheme + 1)
            continue;
        const size_t uriEnd = semicolon.From(hostColon + 1);
        if (uriEnd == kSubIdNone || uriEnd == hostColon + 1)
            continue;
        const size_t key = tail.From(uriEnd + 1);
        if (key == kSubIdNone)
            continue;
        const size_t lineEnd = lineBreak.From(uriEnd + 1);
        if (lineEnd != kSubIdNone && lineEnd < key)
            continue;
        const size_t digits = SubIdDigitsAt(text, key);
        const size_t uriStart = start + kSubIdOpenLength - 3; // at "sip"
        found.emplace_back(Utils::CStringW(text.c_str() + uriStart, static_cast<int>(uriEnd - uriStart)),
                           Utils::CStringW(text.c_str() + key + kSubIdKeyLength, static_cast<int>(digits)));
        next = key + kSubIdKeyLength + digits + kSubIdCloseLength;
    }
    return found;
}

} // namespace

CSharedControlSubIdTable& CSharedControlSubIdTable::GetInstance()
{
    static CSharedControlSubIdTable table;
    return table;
}

void CSharedControlSubIdTable::UpdateFromBody(const Utils::CStringW& body)
{
    const auto found = FindSubIdElements(std::wstring(body.GetString(), static_cast<size_t>(body.GetLength())));
    if (found.empty())
        return;

    Entries entries;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [uri, subscriptionId] : found)
            m_entries[uri] = subscriptionId;
        entries = m_entries;
    }
    Utils::CLogger* log = Utils::Log();
    for (const auto& [uri, subscriptionId] : entries) {
        log->LogDebug(Utils::LOG_CAT_SIGADAP, L"Shared Control New: Key [%s]\n", uri.GetString());
        log->LogDebug(Utils::LOG_CAT_SIGADAP, L"Shared Control New: Value [%s]\n", subscriptionId.GetString());
    }
}

bool CSharedControlSubIdTable::Find(const Utils::CStringW& uri, Utils::CStringW& subscriptionId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto entry = m_entries.find(uri);
    if (entry == m_entries.end())
        return false;
    subscriptionId = entry->second;
    return true;
}

CSharedControlSubIdTable::Entries CSharedControlSubIdTable::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries;
}
