#pragma once
// CUASignalBus: the user agent's signal events posted on the message bus,
// each to every interested listener and addressed by its target id to the
// signaling manager the line set or connection belongs to. Posting never
// waits for a receiver, so the user agent's threads may post at any time.
#include "sipua/lineset/SignalBus.h"

class CUASignalBus : public ZHSIP::ISignalBus {
public:
    void PostSignalFastResponseEvent(int32_t signalingManagerId) override;
    void PostSuspiciousEvent(int32_t signalingManagerId, uint8_t waitForNextConnect) override;
    void PostSocketConnectionFailed(int32_t owner) override;
};
