#include "message/SignalNotificationEvents.h"

namespace Msg {

QELTO_SIGNAL_NOTIFICATION_EVENTS(QELTO_SIGNAL_EVENT_CODE)

} // namespace Msg
