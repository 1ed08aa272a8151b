#pragma once
// What the UA event handler and the SIP transport see of the SIP adaptor:
// the receiver of the signal events they build and of the raw SIP messages
// they carry.
#include <cstdint>

namespace Msg {
class CSignalBaseEvent;
}

class ISipSignalObserver;

class IUAEventHandlerObserver {
public:
    virtual ~IUAEventHandlerObserver() = default;
    // A signal event, handed over synchronously; the caller destroys it
    // after the call, so a receiver that keeps it clones it.
    virtual void OnSipSignalEvent(Msg::CSignalBaseEvent& event) = 0;
    // Raw SIP messages for the trace, passed on to the signal observer
    // when there is one.
    virtual void OnRawSipMessageSent(const char* bytes, int32_t length, const char* peerHost, uint16_t peerPort) = 0;
    virtual void OnRawSipMessageReceived(const char* text, int32_t length, const char* peerHost, uint16_t peerPort) = 0;
    // The adaptor's signal observer (the signal interface), or null.
    virtual ISipSignalObserver* GetSignalObserver() = 0;
};
