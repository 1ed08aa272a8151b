#pragma once
// The SIP adaptor's pending line reservations, in the order they were last
// updated. Searches are linear and the first match wins. The list has no
// lock: the adaptor holds its own lock around every use.
#include "adaptor/signal/zhsip/ReservingSessionInformation.h"
#include "core/base/Array.h"

#include <cstdint>

class CPendingLineReservations {
public:
    // The entry, or null.
    CReservingSessionInformation* FindByRequestingSession(int32_t requestingSessionId) const;
    CReservingSessionInformation* FindByReservationLine(int32_t reservationLineId) const;
    // Removes the entry of the same requesting session, when the id is 0 or
    // more, and appends a copy of the reservation, so that an updated entry
    // moves to the end.
    void Add(const CReservingSessionInformation& reservation);
    // Removes the first entry of the reservation line; false when none.
    bool RemoveByReservationLine(int32_t reservationLineId);

    unsigned GetCount() const { return m_reservations.GetCount(); }
    // The entry at the index, or null beyond the end.
    const CReservingSessionInformation* GetAt(int index) const { return m_reservations.GetAt(index); }

private:
    int IndexOf(bool byRequestingSession, int32_t id) const;

    Utils::CArray<CReservingSessionInformation> m_reservations;
};
