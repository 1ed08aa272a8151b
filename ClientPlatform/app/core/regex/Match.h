#pragma once
// Regex::CMatch: the result of matching a pattern against a subject: where
// the match lies, a copy of the subject, and the captured groups as texts
// and positions. The empty result (no match) has start -1 and end 0.
#include "core/base/Array.h"
#include "core/base/StringA.h"
#include "core/base/StringW.h"

#include <cstdint>

namespace Regex {

class CMatch {
public:
    // Byte offsets of one captured group in the subject; -1 for a group
    // that did not take part in the match.
    struct GroupPosition {
        int32_t start = -1;
        int32_t end = -1;
    };

    // The empty result.
    CMatch();
    // The result of a successful match: `offsets` holds `count` pairs of
    // start and end offsets, the whole match first, then groups 1 to
    // count - 1.
    CMatch(const Utils::CStringA& subject, const int32_t* offsets, int count);
    CMatch(const CMatch& other);
    CMatch& operator=(const CMatch& other);
    virtual ~CMatch();

    // Back to no match; the group texts are removed, the group positions
    // stay as they were.
    void Reset();

    bool IsMatched() const { return m_matched; }
    int32_t GetStart() const { return m_start; }
    int32_t GetEnd() const { return m_end; }
    // The index of the last matched byte: end offset minus 1.
    int32_t GetLastIndex() const { return m_end - 1; }
    const Utils::CStringA& GetSubject() const { return m_subject; }
    // Text of groups 1, 2, ...: each byte widened to one character; empty
    // for a group that did not take part.
    const Utils::CArray<Utils::CStringW>& GetGroups() const { return m_groups; }
    const Utils::CArray<GroupPosition>& GetGroupPositions() const { return m_positions; }

    static constexpr unsigned kGroupArrayStep = 10;

private:
    int32_t m_start = -1;
    int32_t m_end = 0;
    bool m_matched = false;
    Utils::CStringA m_subject;
    Utils::CArray<Utils::CStringW> m_groups{kGroupArrayStep, kGroupArrayStep};
    Utils::CArray<GroupPosition> m_positions{kGroupArrayStep, kGroupArrayStep};
};

} // namespace Regex
