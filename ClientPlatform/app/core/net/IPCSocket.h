#pragma once
// Utils::CIPCSocket: a local message connection between processes of the same
// user. The pipe name ("\\.\pipe\QeltoTPLZ-<user>") names a Unix-domain
// message socket "QeltoTPLZ-<user>" in the user's private runtime folder
// ($XDG_RUNTIME_DIR/qelto-agent, else /tmp/qelto-agent-<uid>; mode 0700,
// the socket 0600). A server connection only holds the name and, from the
// first accept on, the listening endpoint; each accepted client is a
// connection of its own. Clients of another user are refused.
#include "core/net/BaseSocket.h"

#include <atomic>

namespace Utils {

class CIPCSocket : public CBaseSocket {
public:
    CIPCSocket() : CBaseSocket(SOCKET_TYPE_IPC) {}
    ~CIPCSocket() override;

    // Stores the pipe name; always true.
    bool SetPipeName(const CStringW& name);
    // The pipe name (the connection's address text).
    CStringW GetPipeName() const;

    // Opens the endpoint of a server connection when it is not open yet:
    // true when it listens. An endpoint left by a process that ended is
    // replaced; one that another listener (a second instance) serves is
    // never taken over: false, logged.
    bool Listen();

    // Waits for the next client of the listening server connection and
    // makes this object its connection. True when a client of this user
    // connected; false when the server connection is not listening or was
    // closed, or wakeHandle became readable. A closed server is not opened
    // again: a listener stopped at this moment must leave no endpoint behind.
    // While the process has no descriptor (or memory) for the client, the
    // client waits in the queue and the accept is tried again after a pause
    // that grows to a second (logged once); it never spins.
    bool Accept(CIPCSocket& server, int wakeHandle = -1);

    // One message into the buffer: its length, or -1 when the connection
    // failed or closed, the message was empty or longer than the buffer.
    int Read(void* buffer, int size);
    // One message: the byte count, or -1. When the peer's queue stays full
    // for the send time-out, the message is not sent (ETIMEDOUT); the
    // connection stays usable.
    int Write(const void* data, int length);
    // false: a message for a peer whose queue is full fails at once
    // (EAGAIN) instead of waiting for room up to the send time-out, so that
    // a peer that does not read holds up no sender.
    void SetWaitForRoom(bool wait) { m_waitForRoom = wait; }

    int Receive(void* buffer, int size, CStringA* sourceAddress = nullptr,
                uint16_t* sourcePort = nullptr) override;
    int Send(const void* data, int length) override { return Write(data, length); }
    // Closes the connection; a server connection also removes its endpoint.
    void Close() override;

    // The file-system path of the endpoint of a pipe name; empty (and logged)
    // when the private folder cannot be made or the name is unusable.
    static CStringA GetSocketPath(const CStringW& pipeName);

    // True when the process at the other end of the connected local socket
    // runs as this process's user; otherwise false with that user and
    // process (-1 when unknown).
    static bool IsPeerOfThisUser(int fd, int& peerUid, int& peerPid);

protected:
    int OpenHandle() override;

private:
    CStringW m_pipeName;
    CStringA m_endpointPath;  // set on a server connection once it listens
    std::atomic<bool> m_waitForRoom{true};
};

} // namespace Utils
