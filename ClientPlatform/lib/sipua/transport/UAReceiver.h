#pragma once
// CUAReceiver: one receive thread on one socket (the UDP socket, or one TCP
// connection). It blocks in reads of at most kReceiveBufferSize bytes and
// hands every read to the line manager with the sender's address; framing
// is the network input manager's job. A read of 0 or less while the
// receiver should still run ends the thread with a "SocketError" event for
// the timer-event task, which then releases the connection.
#include "sipua/transport/ConnectionRecord.h"

#include "core/base/Event.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace ZHSIP {

class IUALineManager;

class CUAReceiver {
public:
    static constexpr int32_t kReceiveBufferSize = 31744;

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
    // Clears the run flag, closes the socket (which ends a blocking read) and
    // waits for the thread; then forgets the connection.
    void Stop();

    bool IsRunning() const { return m_running.load(); }

private:
    static int ReceiveLoop(void* receiver);
    void Start();

    IUALineManager* const m_lineManager;
    SConnectionRecord* m_connection;
    CUATCPSocket* m_tcpSocket = nullptr;
    CUAUDPSocket* m_udpSocket = nullptr;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_run{false};
    std::unique_ptr<Utils::CEvent> m_exited;
};

} // namespace ZHSIP
