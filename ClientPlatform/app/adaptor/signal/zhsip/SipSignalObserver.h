#pragma once
// The two faces the signal interface shows its SIP adaptor: where the
// adaptor's signal events and raw SIP messages go (ISipSignalObserver) and
// where its configuration comes from (ISipSignalHelper).
#include "core/base/StringW.h"

#include <cstdint>

namespace Msg {
class CSignalBaseEvent;
}

class CSipConfigInformation;

class ISipSignalObserver {
public:
    virtual ~ISipSignalObserver() = default;
    // Posts the event; the caller keeps its own object, a receiver that
    // keeps the event clones it.
    virtual void OnSignalEvent(Msg::CSignalBaseEvent& event) = 0;
    // A SIP message sent to the peer, byte for byte.
    virtual void OnRawSipMessageSent(const char* bytes, int32_t length, const char* peerHost, uint16_t peerPort) = 0;
    // Received bytes (zero-terminated, any piece of the stream) from the peer.
    virtual void OnRawSipMessageReceived(const char* text, int32_t length, const char* peerHost, uint16_t peerPort) = 0;
};

class ISipSignalHelper {
public:
    virtual ~ISipSignalHelper() = default;
    // Fills the adaptor's configuration record in place; false when it
    // cannot (for example, no local address for UDP).
    virtual bool GetConfigInformation(CSipConfigInformation& info) = 0;
    // The configured SIP user account; true.
    virtual bool GetSipUserAccount(Utils::CStringW& account) = 0;
};
