/*
 * Expands the event list so that Clone and the destructors of the subscription events are compiled
 * here.
 */
#include "message/SignalSubscriptionEvents.h"

namespace Msg {

QELTO_SIGNAL_SUBSCRIPTION_EVENTS(QELTO_SIGNAL_EVENT_CODE)

} // namespace Msg
