/*
 * Compiles Clone and the destructors of the listed line events.
 */
#include "message/SignalLineEvents.h"

namespace Msg {

QELTO_SIGNAL_LINE_EVENTS(QELTO_SIGNAL_EVENT_CODE)

} // namespace Msg
