// Starting an outgoing call: line and line-appearance reservation, off-hook
// dialling and joining a dialog.
#include "manager/session/CallSession.h"

namespace Control {

int32_t CCallSession::Start(bool, int32_t, const Utils::CStringW&, const Utils::CStringW&) { return -1; }
void CCallSession::GoOffHook(bool) {}
int32_t CCallSession::StartOffHook() { return -1; }
int32_t CCallSession::ProcessLineReservationEvent(const Msg::CSignalLineReservationEvent&) { return 1; }
int32_t CCallSession::Join(const Utils::CStringW&, const Utils::CStringW&, const Utils::CStringW&, int32_t,
                           const Utils::CStringW&, const Utils::CStringW&)
{
    return -1;
}

} // namespace Control
