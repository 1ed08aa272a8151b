/*
 * Compiles Clone and the destructors of the two base events.
 */
#include "message/SignalBaseEvent.h"

namespace Msg {

QELTO_SIGNAL_BASE_EVENTS(QELTO_SIGNAL_EVENT_CODE)

} // namespace Msg
