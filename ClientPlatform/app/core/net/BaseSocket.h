#pragma once
// Utils::CBaseSocket: the base of the core's sockets (UDP, TCP, TLS and the
// local IPC connection), held by shared owners.
//
// Closing a socket from any thread wakes a thread blocked on it: Close shuts
// the connection down at once, and the descriptor itself is released only
// when the last I/O call that uses it has returned (CHandleUse), so a
// descriptor number is never reused under a running call.
#include "core/base/StringA.h"
#include "core/base/StringW.h"
#include "core/base/ZHSyncLock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Utils {

// Socket type codes.
enum eSocketType : int {
    SOCKET_TYPE_NONE = 0,
    SOCKET_TYPE_UDP = 1,
    SOCKET_TYPE_TCP = 2,
    SOCKET_TYPE_TLS = 4,
    SOCKET_TYPE_IPC = 8,
};

class CBaseSocket {
public:
    // Room of the address texts, terminator included.
    static constexpr int ADDRESS_TEXT_SIZE = 32;
    // How long a blocking connect waits for the peer, in milliseconds: as
    // long as an asynchronous connect without a time-out of its own.
    static constexpr int DEFAULT_CONNECT_TIMEOUT_MS = 30000;
    // How long a send waits for the peer to take its data, in milliseconds.
    // A stream whose peer takes nothing for this long is closed: part of
    // the data may have gone, so the stream cannot go on.
    static constexpr int DEFAULT_SEND_TIMEOUT_MS = 30000;
    // Connect flag: start the connect and return without waiting for it.
    static constexpr int CONNECT_NONBLOCKING = 1;

    explicit CBaseSocket(int type);
    virtual ~CBaseSocket();
    CBaseSocket(const CBaseSocket&) = delete;
    CBaseSocket& operator=(const CBaseSocket&) = delete;

    int GetHandle() const;
    bool IsValid() const { return GetHandle() >= 0; }
    int GetType() const { return m_type; }

    // The connected flag, under the socket's own lock.
    bool IsConnected() const;
    void SetConnected(bool connected);

    // Creates the socket and binds it to the local address (null, empty or
    // "0.0.0.0" = any) at the first free port from low to high. The handle,
    // or -1 when no port of the range could be bound.
    int Create(const char* localAddress, int portLow, int portHigh);
    // The same on exactly one port (0 = any free port).
    int Create(const char* localAddress, int port);

    // Records the destination (a dotted IPv4 text or a host name) and port.
    // False for a missing address, a port outside 1..65535, an unknown host or
    // a socket that was not created. Stream sockets connect (see CTCPSocket).
    virtual bool Connect(const char* address, int port, int flags = 0);
    // Completes a connect: reads the local address and port and sets the
    // connected flag; on failure logs, closes and gives false.
    virtual bool FinishConnect();
    // Closes the socket; a thread blocked on it wakes up.
    virtual void Close();

    // Sends all bytes on the connection: the count, -1 when not connected or
    // on failure (GetLastError tells why). When the peer takes no data within
    // the send time-out, the connection is closed and the error is ETIMEDOUT.
    virtual int Send(const void* data, int length);
    // Reads what is there, at most size bytes: the count; 0 only for an empty
    // datagram; -1 when the socket failed or closed (for a stream also when
    // the peer ended it). The source address text and the source port in
    // network byte order are written when asked for.
    virtual int Receive(void* buffer, int size, CStringA* sourceAddress = nullptr,
                        uint16_t* sourcePort = nullptr);
    // What WaitForData answers when its time-out ran out.
    static constexpr int WAIT_TIMED_OUT = -2;
    // Waits until the socket has data (or closed) or wakeHandle becomes
    // readable, at most timeoutMs milliseconds when that is not negative: 1
    // for the socket, 0 for the wake handle, -1 when the socket is not open,
    // WAIT_TIMED_OUT when the time ran out.
    virtual int WaitForData(int wakeHandle, int timeoutMs = -1);

    // Stores the 802.1p priority and the DSCP value and marks the socket's
    // packets with them when the QoS gate allows; applied again whenever the
    // socket is created. False when the socket has no handle.
    bool SetQoS(int priority, int dscp);
    int GetPriority() const;
    int GetDscp() const;
    // Receive time-out in milliseconds, 0 = none. False without a handle.
    bool SetReceiveTimeout(int milliseconds);
    // The longest waits of a blocking connect and of a send, in
    // milliseconds; a value not above 0 restores the default.
    void SetConnectTimeout(int milliseconds);
    int GetConnectTimeout() const { return m_connectTimeoutMs; }
    void SetSendTimeout(int milliseconds);
    int GetSendTimeout() const { return m_sendTimeoutMs; }
    // Blocking or non-blocking I/O. False without a handle.
    bool SetBlocking(bool blocking);

    // The error number of the last failed operation.
    int GetLastError() const { return m_lastError; }
    // A stream whose peer ended it in order (its last Receive met the end
    // of the stream, reported as ECONNRESET), not with an error.
    bool EndedByPeer() const { return m_endedByPeer; }

    CStringW GetLocalAddress() const;
    CStringA GetLocalAddressA() const;
    int GetLocalPort() const;
    CStringW GetRemoteAddress() const;
    CStringA GetRemoteAddressA() const;
    int GetRemotePort() const;

    // One use of the socket's descriptor by an I/O call. Fd() is -1 when the
    // socket is not open; while the use lasts the descriptor stays valid even
    // if another thread closes the socket.
    class CHandleUse {
    public:
        explicit CHandleUse(const CBaseSocket& socket) : m_socket(socket), m_fd(socket.BeginUse()) {}
        ~CHandleUse()
        {
            if (m_fd >= 0)
                m_socket.EndUse();
        }
        CHandleUse(const CHandleUse&) = delete;
        CHandleUse& operator=(const CHandleUse&) = delete;
        int Fd() const { return m_fd; }

    private:
        const CBaseSocket& m_socket;
        int m_fd;
    };

    // Converts an address text (dotted IPv4 or host name) and port; false
    // when the host does not resolve or the port is outside 1..65535.
    static bool ToSocketAddress(const char* address, int port, sockaddr_in& out);

protected:
    // Creates the operating-system socket of the type; -1 on failure.
    virtual int OpenHandle() = 0;
    // Called once the socket is bound; false fails the creation.
    virtual bool OnBound(int fd);
    // Takes over a connected descriptor (an accepted connection).
    void Attach(int fd);
    void SetLastError(int error) { m_lastError = error; }
    // Reads the local, respectively remote, address of the descriptor.
    void ReadLocalAddress(int fd);
    void ReadRemoteAddress(int fd);
    void SetRemote(const sockaddr_in& address);
    static void FormatAddress(const sockaddr_in& address, char (&text)[ADDRESS_TEXT_SIZE], int& port);
    static void ReadAddress(int fd, int (*query)(int, sockaddr*, socklen_t*), char (&text)[ADDRESS_TEXT_SIZE],
                            int& port);
    // Waits until fd or wakeHandle is readable; see WaitForData.
    int WaitReadable(int fd, int wakeHandle, int timeoutMs = -1);

    using Deadline = std::chrono::steady_clock::time_point;
    static Deadline DeadlineIn(int milliseconds);
    // Waits until fd is ready for the events (POLLIN, POLLOUT) or has failed
    // or closed: 1; 0 once the deadline has passed; -1 when the wait itself
    // failed (the last error tells why).
    int WaitReady(int fd, short events, Deadline deadline);
    // The end of a send whose peer took no data before the deadline: logs,
    // closes the stream and gives -1 with ETIMEDOUT.
    int FailTimedOutSend(int sent, int length);

    mutable com::qelto::sip::ZHSyncLock m_lock;

private:
    int BindInRange(const char* localAddress, int portLow, int portHigh);
    void ApplyQoS(int fd);
    int BeginUse() const;
    void EndUse() const;

    const int m_type;
    int m_handle = -1;
    mutable int m_uses = 0;
    mutable int m_retiredHandle = -1;
    bool m_connected = false;
    bool m_qosSet = false;
    int m_priority = 0;
    int m_dscp = 0;
    std::atomic<int> m_lastError {0};
    std::atomic<bool> m_endedByPeer {false};
    std::atomic<int> m_connectTimeoutMs {DEFAULT_CONNECT_TIMEOUT_MS};
    std::atomic<int> m_sendTimeoutMs {DEFAULT_SEND_TIMEOUT_MS};
    char m_localAddress[ADDRESS_TEXT_SIZE] = {};
    int m_localPort = 0;
    char m_remoteAddress[ADDRESS_TEXT_SIZE] = {};
    int m_remotePort = 0;
};

} // namespace Utils
