/*
 * Compiles Clone and the destructors of the listed call-control events.
 */
#include "message/SignalControlEvents.h"

namespace Msg {

QELTO_SIGNAL_CONTROL_EVENTS(QELTO_SIGNAL_EVENT_CODE)

} // namespace Msg
