#include "adaptor/signal/zhsip/PendingLineReservations.h"

int CPendingLineReservations::IndexOf(bool byRequestingSession, int32_t id) const
{
    for (unsigned i = 0; i < m_reservations.GetCount(); ++i) {
        const CReservingSessionInformation* entry = m_reservations.GetAt(static_cast<int>(i));
        if ((byRequestingSession ? entry->requestingSessionId : entry->reservationLineId) == id)
            return static_cast<int>(i);
    }
    return -1;
}

CReservingSessionInformation* CPendingLineReservations::FindByRequestingSession(int32_t requestingSessionId) const
{
    const int index = IndexOf(true, requestingSessionId);
    return index < 0 ? nullptr : m_reservations.GetAt(index);
}

CReservingSessionInformation* CPendingLineReservations::FindByReservationLine(int32_t reservationLineId) const
{
    const int index = IndexOf(false, reservationLineId);
    return index < 0 ? nullptr : m_reservations.GetAt(index);
}

void CPendingLineReservations::Add(const CReservingSessionInformation& reservation)
{
    if (reservation.requestingSessionId >= 0) {
        const int index = IndexOf(true, reservation.requestingSessionId);
        if (index >= 0)
            m_reservations.RemoveAt(index);
    }
    m_reservations.Add(reservation);
}

bool CPendingLineReservations::RemoveByReservationLine(int32_t reservationLineId)
{
    const int index = IndexOf(false, reservationLineId);
    return index >= 0 && m_reservations.RemoveAt(index);
}
