#pragma once
// Control::CAudioStateBoard: the audio state (transmit and receive) of every
// call and conference of the session list, as the session managers left it
// after their last message. The sessions live on "tMSM" alone; this copy is
// what other threads (the external-application interface) read, under the
// board's own lock.
#include <cstdint>
#include <mutex>
#include <vector>

namespace Control {

struct SAudioStateEntry {
    int32_t sessionId = -1;    // a call session's id; -1 for a conference's entry
    int32_t conferenceId = -1; // a conference's id; -1 for a call's entry
    int32_t txState = 0;
    int32_t rxState = 0;
};

class CAudioStateBoard {
public:
    static CAudioStateBoard& Instance();

    // Replaces every entry.
    void Publish(std::vector<SAudioStateEntry> entries);
    // The call's state when conferenceId is -1, else the conference's; false
    // when the board has none.
    bool Find(int32_t sessionId, int32_t conferenceId, int32_t& txState, int32_t& rxState) const;

private:
    mutable std::mutex m_mutex;
    std::vector<SAudioStateEntry> m_entries;
};

} // namespace Control
