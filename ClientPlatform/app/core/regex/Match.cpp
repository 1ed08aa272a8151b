/*
 * Turns the raw offset pairs of a successful match into a result that stands on its own: it keeps
 * the subject and cuts each group's text out of it.
 */
#include "core/regex/Match.h"

#include "core/base/TextConversion.h"

namespace Regex {

CMatch::CMatch() = default;

CMatch::CMatch(const Utils::CStringA& subject, const int32_t* offsets, int count)
    : m_start(offsets[0]), m_end(offsets[1]), m_matched(true), m_subject(subject)
{
    // Pair 0 is the whole match, so group i comes from pair i and lands at index i - 1. With
    // offsets 3, 9, 3, 8 the match spans 3 to 9 and index 0 holds the group at 3 to 8.
    for (int i = 1; i < count; ++i) {
        GroupPosition position;
        position.start = offsets[2 * i];
        position.end = offsets[2 * i + 1];
        m_positions.Add(position);
        // A group that did not take part has no offsets.
        const int32_t length = position.start >= 0 ? position.end - position.start : 0;
        m_groups.Add(Utils::NarrowToWide(subject.Mid(position.start, length > 0 ? length : 0)));
    }
}

CMatch::CMatch(const CMatch& other) = default;

CMatch& CMatch::operator=(const CMatch& other)
{
    if (this == &other)
        return *this;
    m_start = other.m_start;
    m_end = other.m_end;
    m_matched = other.m_matched;
    m_subject = other.m_subject;
    m_groups = other.m_groups;
    m_positions = other.m_positions;
    return *this;
}

CMatch::~CMatch() = default;

void CMatch::Reset()
{
    m_start = -1;
    m_end = 0;
    m_matched = false;
    m_groups.DeleteAll();
}

} // namespace Regex
