#include "manager/history/HistoryMap.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace History {

void CHistorySessionMap::AddHistoryInfo(int32_t sessionId, int32_t historyId)
{
    const CHistoryMap* existing = Find(sessionId);
    if (existing && existing->historyId >= 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_HISTORY,
                               L"AddHistoryInfo(): Record for session id '%d' already exists.\n", sessionId);
        return;
    }
    CHistoryMap entry;
    entry.sessionId = sessionId;
    entry.historyId = historyId;
    m_entries.Add(entry);
}

void CHistorySessionMap::RemoveHistoryInfo(int32_t sessionId)
{
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        if (m_entries.GetAt(static_cast<int>(i))->sessionId == sessionId) {
            m_entries.RemoveAt(static_cast<int>(i));
            return;
        }
    }
    Utils::Log()->LogError(Utils::LOG_CAT_HISTORY,
                           L"RemoveHistoryInfo(): Unable to locate record for session id '%d'.\n", sessionId);
}

CHistoryMap* CHistorySessionMap::Find(int32_t sessionId) const
{
    for (unsigned i = 0; i < m_entries.GetCount(); ++i) {
        CHistoryMap* entry = m_entries.GetAt(static_cast<int>(i));
        if (entry->sessionId == sessionId)
            return entry;
    }
    return nullptr;
}

int32_t CHistorySessionMap::HistoryIdOf(int32_t sessionId) const
{
    const CHistoryMap* entry = Find(sessionId);
    return entry ? entry->historyId : -1;
}

} // namespace History
