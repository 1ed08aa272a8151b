#pragma once
// Test helper: a client of the external-application interface's local
// socket, as another application connects: one message per SEQPACKET
// record, the text followed by a NUL. Reads wait with a bound.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

class CExtAppClient {
public:
    CExtAppClient() = default;
    ~CExtAppClient() { Close(); }
    CExtAppClient(const CExtAppClient&) = delete;
    CExtAppClient& operator=(const CExtAppClient&) = delete;

    // Makes the socket that the next Connect uses (a test that takes every
    // descriptor in between still connects).
    bool Open()
    {
        Close();
        m_fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        m_opened = m_fd >= 0;
        return m_opened;
    }
    bool Connect(const std::string& path)
    {
        if (!m_opened && !Open())
            return false;
        m_opened = false;
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            Close();
            return false;
        }
        return true;
    }
    // The text and its NUL as one message.
    bool Send(const std::string& text) { return SendRaw(std::string(text).append(1, '\0')); }
    // Exactly these bytes as one message.
    bool SendRaw(const std::string& bytes)
    {
        return m_fd >= 0 && send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // The next message without its NUL; empty when none came within the
    // bound or the connection closed (Closed() tells which).
    std::string Receive(std::chrono::milliseconds bound = std::chrono::seconds(30))
    {
        if (m_fd < 0)
            return {};
        pollfd ready {m_fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(bound.count())) <= 0)
            return {};
        std::string buffer(1 << 20, '\0');
        const ssize_t n = recv(m_fd, &buffer[0], buffer.size(), 0);
        if (n <= 0) {
            m_closed = true;
            return {};
        }
        buffer.resize(static_cast<size_t>(n));
        if (!buffer.empty() && buffer.back() == '\0')
            buffer.pop_back();
        return buffer;
    }
    // True once a read found the connection closed by the server.
    bool Closed() const { return m_closed; }
    // Waits for the server to close the connection, skipping messages.
    bool WaitClosed(std::chrono::milliseconds bound = std::chrono::seconds(30))
    {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (!m_closed && std::chrono::steady_clock::now() < end)
            Receive(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        return m_closed;
    }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        m_opened = false;
    }
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_opened = false; // by Open, not connected yet
    bool m_closed = false;
};
