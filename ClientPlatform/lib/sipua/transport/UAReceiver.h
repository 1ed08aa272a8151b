#pragma once
// CUAReceiver: one receive thread on one socket (the UDP socket, or one TCP
// connection). It blocks in reads of at most kReceiveBufferSize bytes and
// hands every read to the line manager with the sender's address; framing
// is the network input manager's job. A read of 0 or less while the
// receiver should still run, or a TCP read the line manager refuses as out
// of step, ends
// the thread with a "SocketError" event for the timer-event task, which
// then releases the connection.
#include "sipua/transport/ConnectionRecord.h"

#include "core/base/Event.h"
#include "core/base/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>

// The socket wrappers of sipua/support live outside the namespace.
class CUATCPSocket;
class CUAUDPSocket;

namespace ZHSIP {

class IUALineManager;
struct sSipTransportInfo;

class CUAReceiver {
public:
    static constexpr int32_t kReceiveBufferSize = 31744;
    // The connection number the UDP socket's datagrams are handed up with.
    static constexpr ConnectionId kUdpSocketConnection = 0;

    // `connection`: the record it serves, null for the UDP socket.
    CUAReceiver(IUALineManager* lineManager, SConnectionRecord* connection);
    // Stops the thread.
    ~CUAReceiver();
    CUAReceiver(const CUAReceiver&) = delete;
    CUAReceiver& operator=(const CUAReceiver&) = delete;

    // Starts the thread on the socket; a receiver that has a socket already
    // is left alone. The receiver does not own the socket.
    void StartReceiving(CUATCPSocket* socket);
    void StartReceiving(CUAUDPSocket* socket);
    // Clears the run flag, shuts the socket down (which ends a blocking read)
    // and waits for the thread; then forgets the connection and the socket,
    // which the owner closes.
    void Stop();

    bool IsRunning() const { return m_running.load(); }

private:
    static int ReceiveLoop(void* receiver);
    void Start();
    // One read into the buffer with the sender's address: the byte count.
    int Read(char* buffer, sSipTransportInfo& source);

    IUALineManager* const m_lineManager;
    SConnectionRecord* m_connection;
    CUATCPSocket* m_tcpSocket = nullptr;
    CUAUDPSocket* m_udpSocket = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_run{false};
    std::unique_ptr<Utils::CEvent> m_exited;
    Utils::CThread m_thread;
};

} // namespace ZHSIP
