#pragma once
// SLineTimer: the record of a line's one running timer. The timed event that
// the event manager delivers carries the record's 32-bit id, never its
// address: whoever receives the event finds the live record again by that id
// (FindLineTimer), so an event for a record freed meanwhile finds nothing.
#include <cstdint>

namespace ZHSIP {

class CLineSet;

struct SLineTimer {
    // Registers the record under a new id, unique among the live records.
    SLineTimer(CLineSet* lineSet, int32_t lineNumber, int32_t interval);
    // Unregisters it: its id finds nothing from then on.
    ~SLineTimer();
    SLineTimer(const SLineTimer&) = delete;
    SLineTimer& operator=(const SLineTimer&) = delete;

    CLineSet* const lineSet;  // the line set that armed it
    const int32_t lineNumber; // the line it belongs to
    const int32_t interval;   // seconds it was armed with
    int32_t eventId = 0;      // the event manager's id of the timed event; 0 when none
    const uint32_t id;        // what the timed event carries
};

// The live record with this id, or null. Safe on any thread; the record
// itself is touched only under the line manager's processing token.
SLineTimer* FindLineTimer(uint32_t id);

} // namespace ZHSIP
