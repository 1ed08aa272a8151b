#pragma once
// What the connection tells its listeners: the stream's state
// (Strophe::IConnectionListener) and every received stanza
// (Strophe::IStanzaListener). Both are called on the loop thread.
#include <strophe.h>

namespace Strophe {

class CXMLElement;

class IConnectionListener {
public:
    // Connected and signed in.
    virtual void OnConnected() = 0;
    // Ended or failed: the library's error code (0 none) and its stream
    // error, null when the server sent none.
    virtual void OnDisconnected(int error, xmpp_stream_error_t* streamError) = 0;

protected:
    ~IConnectionListener() = default;
};

class IStanzaListener {
public:
    virtual void OnStanzaReceived(CXMLElement* element) = 0;
    virtual void OnStanzaSent(CXMLElement* element) = 0;

protected:
    ~IStanzaListener() = default;
};

} // namespace Strophe
