#include "message/SignalSessionEvents.h"

namespace Msg {

QELTO_SIGNAL_SESSION_EVENTS(QELTO_SIGNAL_EVENT_CODE)

} // namespace Msg
