#pragma once
// The state of a session (and of a conference, which uses the same ids).
// The object only records the id and names it; which transitions are legal
// is decided by the session classes that set it.
#include "core/base/StringW.h"

#include <cstdint>

class CSessionState {
public:
    enum : int32_t {
        Inactive = 0,
        LineReserving = 1,
        LineReservingDigitStringComplete = 2,
        LineReservingURIDialing = 3,
        LineReserved = 4,
        Starting = 5,
        Joining = 6,
        Ringing = 7,
        IncomingRinging = 8,
        Active = 9,
        Holding = 10,
        Held = 11,
        Unholding = 12,
        Ending = 13,
        Transferring = 14,
        Failed = 15,
        TransferredToWhileRinging = 16,
        ConfURISetup = 17,
        ConfSessionSetup = 18,
        ConfEventSubscriptionSetup = 19,
    };

    CSessionState() = default;
    explicit CSessionState(int32_t state) : m_state(state) {}

    int32_t GetState() const { return m_state; }
    // Logs the change (old name, new name) at debug level and assigns; no
    // transition is refused.
    CSessionState& SetState(int32_t state);
    // The same, answering the new id.
    int32_t SetStateId(int32_t state);

    // The name of the current id; "unknown" outside 0-19.
    Utils::CStringW GetStateName() const { return Name(m_state); }
    static Utils::CStringW Name(int32_t state);

    bool operator==(const CSessionState& other) const { return m_state == other.m_state; }
    bool operator!=(const CSessionState& other) const { return m_state != other.m_state; }

private:
    int32_t m_state = Inactive;
};
