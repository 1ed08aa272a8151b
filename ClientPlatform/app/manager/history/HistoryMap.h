#pragma once
// Which history record belongs to which session: one entry per session that
// has a record, and whether the far end's identity is confirmed (after which
// later events no longer change the record's remote user).
#include "core/base/Array.h"

#include <cstdint>

namespace History {

class CHistoryMap {
public:
    int32_t sessionId = -1;
    bool remoteIdentified = false;
    int32_t historyId = -1;
};

class CHistorySessionMap {
public:
    // Appends an entry, unless the session already has one with a history
    // id of 0 or more (logged as an error).
    void AddHistoryInfo(int32_t sessionId, int32_t historyId);
    // Removes the session's first entry; logged when there is none.
    void RemoveHistoryInfo(int32_t sessionId);
    // The session's first entry, or null.
    CHistoryMap* Find(int32_t sessionId) const;
    // The history id of the session's entry, -1 when none.
    int32_t HistoryIdOf(int32_t sessionId) const;

private:
    Utils::CArray<CHistoryMap> m_entries;
};

} // namespace History
