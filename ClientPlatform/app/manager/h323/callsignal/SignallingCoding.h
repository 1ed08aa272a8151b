#pragma once
// The process-wide ASN.1 coding contexts of the call-signalling channel,
// made on first use: H.225.0 user information for sending (used under the
// channel's send lock) and for receiving (under the signal manager's lock),
// and the clear token for each direction. Each is null when the stack
// refused to make it.
#include "signal/dorvanix/QxASN1.h"

namespace H323 {

QxASN1Context* SignallingSendContext();
QxASN1Context* SignallingReceiveContext();
QxASN1Context* ClearTokenSendContext();
QxASN1Context* ClearTokenReceiveContext();

} // namespace H323
