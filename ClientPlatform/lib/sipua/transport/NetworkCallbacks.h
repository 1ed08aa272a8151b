#pragma once
// The network interface a SIP adaptor may give the transport instead of its
// own sockets: every send, connection open and close then goes to these
// three functions.
#include <cstdint>

namespace ZHSIP {

struct sSipTransportInfo;

struct SNetworkCallbacks {
    // Sends the bytes to the address record; `useDefaultConnection` lets it
    // fall back to its default connection when it does not know the
    // record's connection. 1 sent, 0 not.
    int32_t (*send)(const char* bytes, int32_t length, const sSipTransportInfo* address, bool useDefaultConnection);
    // A connection to the host and port over the protocol code, tagged with
    // the caller's identifier; null when it cannot be opened.
    void* (*open)(const char* host, int32_t port, int32_t protocol, int32_t owner, int32_t reserved);
    void (*close)(void* connection);
};

} // namespace ZHSIP
