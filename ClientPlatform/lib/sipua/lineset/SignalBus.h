#pragma once
// ISignalBus: the signal events a line set posts on the message bus for the
// signaling managers. The line set holds the bus through this interface.
#include <cstdint>

namespace ZHSIP {

class ISignalBus {
public:
    virtual ~ISignalBus() = default;

    // Posts the fast-response error event (category 6, type 917,
    // "SignalFastResponseErrorEvent") for the signaling manager with that id:
    // a request of the line set got no first response in time.
    virtual void PostSignalFastResponseEvent(int32_t signalingManagerId) = 0;
    // Posts the suspicious-event signal for the signaling manager with that
    // id: sending to its server failed. `waitForNextConnect` tells it to
    // wait for the next connection before reacting.
    virtual void PostSuspiciousEvent(int32_t signalingManagerId, uint8_t waitForNextConnect) = 0;
    // Posts the socket connection event (eventType 2, socketHandle 0) for
    // the caller with that identifier: the external network interface could
    // not open its connection.
    virtual void PostSocketConnectionFailed(int32_t owner) = 0;
};

} // namespace ZHSIP
