#include "message/SignalRegistrationEvents.h"

namespace Msg {

QELTO_SIGNAL_REGISTRATION_EVENTS(QELTO_SIGNAL_EVENT_CODE)

} // namespace Msg
