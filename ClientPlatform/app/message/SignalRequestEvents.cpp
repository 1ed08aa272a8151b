#include "message/SignalRequestEvents.h"

namespace Msg {

QELTO_SIGNAL_REQUEST_EVENTS(QELTO_SIGNAL_EVENT_CODE)

} // namespace Msg
