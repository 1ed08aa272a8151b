#pragma once
// Test helper: an XMPP server that attacks the client before TLS, on a
// loopback address of its own at the client's port 5222 (each server takes
// the next 127.0.0.N from 100 on). It takes one connection, reads the
// client's stream header, answers with its own and then sends stream
// features that never end: elements nested without end (kDeep, "<a>" after
// "<a>"), one start tag whose attribute value never ends (kEndless), an
// element that is not well-formed followed by text without end
// (kMalformed), empty elements without end (kWide, "<a/>" after "<a/>"),
// or one element of kAttributes attributes followed by blanks without end
// (kManyAttributes); or, instead of features, a reference that never ends
// (kReference, "&aaa..."). It writes until the client closes the
// connection or it has sent `budget` bytes, and keeps every byte the
// client sent. Stopped with the object.
#include "testing/WaitUntil.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace TestPeers {

class CHostileXmppServer {
public:
    static constexpr int kPort = 5222;
    enum class etAttack { kDeep, kEndless, kMalformed, kWide, kManyAttributes, kReference };
    // The attributes of kManyAttributes' element (their names are "a" and a
    // number, the tag within the stream's 1 MiB bound).
    static constexpr size_t kAttributes = 90000;

    CHostileXmppServer(etAttack attack, size_t budget)
        : m_attack(attack), m_budget(budget), m_address("127.0.0." + std::to_string(NextHost()))
    {
    }
    ~CHostileXmppServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }
    CHostileXmppServer(const CHostileXmppServer&) = delete;
    CHostileXmppServer& operator=(const CHostileXmppServer&) = delete;

    // Listens and starts serving; false with the reason when it cannot.
    bool Start(std::string& error)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        inet_pton(AF_INET, m_address.c_str(), &address.sin_addr);
        if (m_listener < 0 || setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
            bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 1) != 0) {
            error = "the hostile XMPP server cannot listen on " + m_address + ": " + std::strerror(errno);
            return false;
        }
        m_thread = std::thread([this] { Serve(); });
        return true;
    }

    const std::string& Address() const { return m_address; }
    // Everything the client sent so far.
    std::string Received() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }
    size_t Sent() const { return m_sent; }
    // True once the client closed the connection (within the bound).
    bool WaitClosedByClient(std::chrono::milliseconds limit = std::chrono::seconds(30)) const
    {
        return TestThreads::WaitUntil([this] { return m_closedByClient.load(); }, limit);
    }

private:
    static int NextHost()
    {
        static std::atomic<int> next{100};
        return next++;
    }

    // Waits for the socket to be readable or (when `writing`) writable;
    // takes what the client sent. False once the client closed or the
    // server stops.
    bool Pump(int fd, bool writing, bool& writable)
    {
        writable = false;
        while (!m_stop) {
            pollfd watch{fd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0};
            if (poll(&watch, 1, 50) <= 0)
                continue;
            if (watch.revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    m_closedByClient = true;
                    return false;
                }
                std::lock_guard<std::mutex> lock(m_lock);
                m_received.append(buffer, static_cast<size_t>(got));
            }
            writable = (watch.revents & POLLOUT) != 0;
            return true;
        }
        return false;
    }

    bool HeaderArrived() const
    {
        const std::string text = Received();
        const size_t header = text.find("<stream:stream");
        return header != std::string::npos && text.find('>', header) != std::string::npos;
    }

    // The next part of the attack: the stream's start and the attack's
    // opening, then its units.
    std::string NextPart(bool first)
    {
        std::string part;
        if (first) {
            part = "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                   "xmlns:stream='http://etherx.jabber.org/streams' id='hostile' from='xmpp.test' "
                   "version='1.0'>";
            part += m_attack == etAttack::kReference ? "&" : "<stream:features>";
            part += m_attack == etAttack::kEndless          ? "<a v='"
                    : m_attack == etAttack::kMalformed      ? "<a v='1' v='2'/>"
                    : m_attack == etAttack::kManyAttributes ? "<a"
                                                            : "";
        }
        while (part.size() < 65536)
            part += NextUnit();
        return part;
    }

    std::string NextUnit()
    {
        const size_t unit = m_units++;
        switch (m_attack) {
        case etAttack::kDeep:
            return "<a>";
        case etAttack::kWide:
            return "<a/>";
        case etAttack::kManyAttributes:
            if (unit < kAttributes) {
                static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
                std::string name;
                for (size_t n = unit; name.empty() || n > 0; n /= 36)
                    name += digits[n % 36];
                return " a" + name + "=''";
            }
            return unit == kAttributes ? "/>" : " ";
        default:
            return "a";
        }
    }

    void Serve()
    {
        int fd = -1;
        while (!m_stop && fd < 0) {
            pollfd watch{m_listener, POLLIN, 0};
            if (poll(&watch, 1, 50) > 0)
                fd = accept(m_listener, nullptr, nullptr);
        }
        bool writable = false;
        while (fd >= 0 && !HeaderArrived() && Pump(fd, false, writable)) {
        }
        bool first = true;
        std::string part;
        size_t at = 0;
        while (fd >= 0 && !m_closedByClient && Pump(fd, m_sent < m_budget, writable)) {
            if (!writable)
                continue;
            if (at == part.size()) {
                part = NextPart(first);
                first = false;
                at = 0;
            }
            const ssize_t put = send(fd, part.data() + at, part.size() - at, MSG_NOSIGNAL);
            if (put < 0)
                break;
            at += static_cast<size_t>(put);
            m_sent += static_cast<size_t>(put);
        }
        if (fd >= 0)
            close(fd);
    }

    const etAttack m_attack;
    const size_t m_budget;
    const std::string m_address;
    int m_listener = -1;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_closedByClient{false};
    std::atomic<size_t> m_sent{0};
    size_t m_units = 0;
    mutable std::mutex m_lock;
    std::string m_received;
};

} // namespace TestPeers
