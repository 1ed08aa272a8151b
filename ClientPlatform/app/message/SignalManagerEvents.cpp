/*
 * Compiles Clone and the destructors of the listed manager events.
 */
#include "message/SignalManagerEvents.h"

namespace Msg {

QELTO_SIGNAL_MANAGER_EVENTS(QELTO_SIGNAL_EVENT_CODE)

} // namespace Msg
