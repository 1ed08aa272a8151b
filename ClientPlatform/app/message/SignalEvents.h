#pragma once
// Every signaling event class (type ids 835 to 928).
#include "message/SignalControlEvents.h"
#include "message/SignalLineEvents.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalNotificationEvents.h"
#include "message/SignalRegistrationEvents.h"
#include "message/SignalRequestEvents.h"
#include "message/SignalSessionEvents.h"
#include "message/SignalSubscriptionEvents.h"
