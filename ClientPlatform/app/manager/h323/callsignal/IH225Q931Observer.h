#pragma once
// The life of the call-signalling channel as the station control sees it:
// the channel calls these on its threads (receiver, pinger or the caller's).
namespace H323Control {

class IH225Q931Observer {
public:
    virtual ~IH225Q931Observer() = default;
    // A processing error (1), a connect failure (3) or a socket loss (as 4).
    virtual void CSChannelFailed(int category, int code) = 0;
    virtual void CSChannelSetupComplete() = 0;
    // Ended by the application or the registration.
    virtual void CSChannelClosed() = 0;
    // The server closed the socket (75).
    virtual void CSChannelClosedByServer(int code) = 0;
    virtual void CSChannelStatus(int status, int argument) = 0;
    // Release Complete (73) or an unregistration from the server (74).
    virtual void CSChannelEndpointLogoff() = 0;
    virtual void CSChannelReleaseComplete() = 0;
};

// The station control's processor of the call server's station-control
// messages (their content is the station control's, not the channel's).
class IDLTXMessageProcessor {
public:
    virtual ~IDLTXMessageProcessor() = default;
    virtual void DLTXReceived(const unsigned char* bytes, int length) = 0;
};

} // namespace H323Control
