/*
 * Keeps one process-wide list of audio states that Publish replaces whole and Find searches, both
 * under the same mutex, so a reader sees either the old list or the new one and never a mixture.
 */
#include "manager/session/AudioStateBoard.h"

namespace Control {

CAudioStateBoard& CAudioStateBoard::Instance()
{
    static CAudioStateBoard board;
    return board;
}

void CAudioStateBoard::Publish(std::vector<SAudioStateEntry> entries)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old entries leave in the parameter, which outlives the lock, so they are freed after the
    // mutex is released.
    m_entries.swap(entries);
}

bool CAudioStateBoard::Find(int32_t sessionId, int32_t conferenceId, int32_t& txState, int32_t& rxState) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const SAudioStateEntry& entry : m_entries) {
        // A call lookup also requires the entry's conference id to be -1, so a conference's entry
        // cannot match by its session id.
        const bool match = conferenceId == -1 ? entry.conferenceId == -1 && entry.sessionId == sessionId
                                              : entry.conferenceId == conferenceId;
        if (match) {
            txState = entry.txState;
            rxState = entry.rxState;
            return true;
        }
    }
    return false;
}

} // namespace Control
