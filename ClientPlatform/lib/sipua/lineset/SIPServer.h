#pragma once
// ISIPServer: what a line set asks of the user agent's transport. The line
// set holds the transport through a shared pointer; the transport resolves
// the names the line set connects to and opens and closes its lines'
// connections, and sends the messages the line set builds.
#include <cstdint>
#include <memory>

namespace ZHSIP {

class CSipMessage;
class CStr;
struct UATransport;

class ISIPServer {
public:
    virtual ~ISIPServer() = default;

    // Rewrites the host into a dotted IPv4 address, and a port of 5060 into
    // the port the name's service record gives, when it gives another: true.
    // False when the host is empty, too long or cannot be resolved.
    virtual bool ResolveDNSName(CStr& host, int32_t& port) = 0;
    // A connection to the host and port over the transport code (313, 414,
    // 515), tagged with the owner's index; null when it cannot be opened.
    virtual void* OpenConnection(const char* host, int32_t port, int32_t transport, int32_t owner) = 0;
    // Closes a connection that OpenConnection gave.
    virtual void CloseConnection(void* connection) = 0;
    // Sends the message to the host and port over the transport code. The
    // transport keeps the context with the message's transaction (creating
    // a client transaction for a request that has none; `transaction` is
    // passed through as the line set was given it) and gives it back when
    // the transaction times out. 0 when sent, -1 or another error code
    // when not.
    virtual int32_t SendMessage(CSipMessage* message, std::unique_ptr<UATransport> context, const char* host,
                                int32_t port, int32_t transport, int32_t transaction) = 0;
};

} // namespace ZHSIP
