/*
 * Compiles patterns with PCRE2 and runs them against byte strings. Compile builds the code and the
 * limits that later matches share, and both live until the next Compile or the destructor. Match
 * screens its arguments and leaves the run to Execute, which turns PCRE2's offsets into a CMatch.
 * MatchNext and ReplaceAll call Match repeatedly, each working out the next start offset from the
 * match before.
 */
#include "core/regex/Regex.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

// Must come before the include: it maps the generic pcre2 names to the 8-bit functions and types,
// which the "_8" structs declared in the header rely on.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>

namespace Regex {

namespace {

// Offsets handed back per match: the whole match and kMaxGroups groups.
constexpr int kOffsetPairs = CRegex::kMaxGroups + 1;

// PCRE2 marks an unset group with the largest size value; -1 replaces it because CMatch tells such
// a group by its negative start.
int32_t ToOffset(PCRE2_SIZE offset)
{
    return offset == PCRE2_UNSET ? -1 : static_cast<int32_t>(offset);
}

} // namespace

CRegex::CRegex() = default;

CRegex::CRegex(const Utils::CStringA& pattern)
{
    Compile(pattern);
}

CRegex::~CRegex()
{
    Free();
    m_errorText.Empty();
}

// Both free functions accept null, and the pointers are cleared so that a Compile that fails
// afterwards leaves IsValid false and a second Free does nothing.
void CRegex::Free()
{
    pcre2_code_free(m_code);
    m_code = nullptr;
    pcre2_match_context_free(m_context);
    m_context = nullptr;
}

bool CRegex::Compile(const Utils::CStringA& pattern)
{
    Free();
    m_errorText.Empty();
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.GetString()), PCRE2_ZERO_TERMINATED, 0, &error,
                           &errorOffset, nullptr);
    if (!m_code) {
        PCRE2_UCHAR message[256];
        // A negative result means PCRE2 gave no complete message; the error text then ends after
        // the offset.
        if (pcre2_get_error_message(error, message, sizeof message) < 0)
            message[0] = 0;
        m_errorText.Format(L"Error compiling pattern at offset %d: %s", static_cast<int>(errorOffset),
                           Utils::NarrowToWide(reinterpret_cast<const char*>(message)).GetString());
        return false;
    }
    m_context = pcre2_match_context_create(nullptr);
    if (m_context) {
        pcre2_set_match_limit(m_context, kMatchLimit);
        pcre2_set_depth_limit(m_context, kDepthLimit);
    }
    return true;
}

bool CRegex::CompileW(const Utils::CStringW& pattern)
{
    return Compile(Utils::WideToNarrow(pattern));
}

CMatch& CRegex::Match(CMatch& result, const Utils::CStringA& subject, int32_t start)
{
    // The result is assigned last: the subject may be the result's own.
    CMatch found;
    // The code is tested first, so GroupCount is asked of a compiled pattern only. A negative
    // start, which MatchNext passes when it holds no match, gives the empty result.
    if (m_code && start >= 0 && GroupCount() <= kMaxGroups)
        found = Execute(subject, start);
    result = found;
    return result;
}

uint32_t CRegex::GroupCount() const
{
    uint32_t groups = 0;
    pcre2_pattern_info(m_code, PCRE2_INFO_CAPTURECOUNT, &groups);
    return groups;
}

CMatch CRegex::Execute(const Utils::CStringA& subject, int32_t start) const
{
    // Ten pairs suffice because Match lets through at most 9 groups; PCRE2's result of 0, for a
    // vector that is too small, therefore cannot occur, and count stays within the offsets array
    // below.
    pcre2_match_data* data = pcre2_match_data_create(kOffsetPairs, nullptr);
    if (!data)
        return CMatch();
    CMatch found;
    const size_t length = strlen(subject.GetString());
    // A start past the end, such as 4 for "a@b", gives a negative error code and so falls through
    // to the empty result without a log entry.
    const int count = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject.GetString()), length,
                                  static_cast<PCRE2_SIZE>(start), 0, data, m_context);
    if (count > 0) {
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data);
        int32_t offsets[2 * kOffsetPairs];
        for (int i = 0; i < 2 * count; ++i)
            offsets[i] = ToOffset(vector[i]);
        found = CMatch(subject, offsets, count);
    } else if (count == PCRE2_ERROR_MATCHLIMIT || count == PCRE2_ERROR_DEPTHLIMIT || count == PCRE2_ERROR_HEAPLIMIT) {
        Utils::Log()->LogWarning(Utils::LOG_CAT_CORE,
                                 L"CRegex::Match(): match limit reached on a subject of %d bytes, no match",
                                 static_cast<int>(length));
    }
    pcre2_match_data_free(data);
    return found;
}

CMatch& CRegex::MatchW(CMatch& result, const Utils::CStringW& subject)
{
    return Match(result, Utils::WideToNarrow(subject), 0);
}

bool CRegex::MatchNext(CMatch& match)
{
    // From the last matched byte, but at least one byte after the match's
    // start: a match of one byte or none would otherwise be found again.
    const int32_t from = match.IsMatched() ? std::max(match.GetLastIndex(), match.GetStart() + 1) : -1;
    // With "aa" on "aaaa" the match 0 to 2 has last index 1, so the search resumes at 1 and finds
    // 1 to 3. An empty match at 1 has last index 0, and start + 1 moves the search to 2.
    Match(match, match.GetSubject(), from);
    return match.IsMatched();
}

Utils::CStringA ReplaceAll(const Utils::CStringA& subject, const Utils::CStringA& pattern,
                           const Utils::CStringA& replacement)
{
    Utils::CStringA result = subject;
    CRegex regex(pattern);
    CMatch match;
    regex.Match(match, result, 0);
    while (match.IsMatched()) {
        Utils::CStringA expansion = replacement;
        const Utils::CArray<Utils::CStringW>& groups = match.GetGroups();
        // Groups are expanded in ascending order on the same string, so "[$1]" with group 1 "$2"
        // and group 2 "b" becomes "[$2]" and then "[b]".
        for (unsigned i = 1; i <= groups.GetCount(); ++i) {
            Utils::CStringA name;
            name.Format("$%u", i);
            expansion.Replace(name, Utils::WideToNarrow(*groups.GetAt(static_cast<int>(i) - 1)));
        }
        Utils::CStringA text = result.Left(match.GetStart()) + expansion;
        // The end of the inserted text, where the next search starts. For "a=1;b=2" and "$2:$1"
        // the first round gives "1:a;b=2" with next 3, and the second finds "b=2" at 4.
        int32_t next = text.GetLength();
        if (match.GetLastIndex() + 1 < result.GetLength())
            text += result.Mid(match.GetLastIndex() + 1);
        // After an empty match the search steps past the byte that follows.
        if (match.GetStart() == match.GetEnd()) {
            // An empty match at the very end leaves no byte to step over, so the loop must end
            // here. "ab" with "x*" and "-" grows to "-ab", "-a-b" and "-a-b-", where next and the
            // length are both 5.
            if (next >= text.GetLength())
                return text;
            ++next;
        }
        result = text;
        regex.Match(match, result, next);
    }
    return result;
}

} // namespace Regex
