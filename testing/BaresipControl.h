#pragma once
// A connection to baresip's control socket (its ctrl_tcp module): commands
// go out as JSON in netstrings and each is answered by a netstring of its
// own; while the connection is open baresip also reports its events on it
// ("REGISTER_OK", "CALL_ESTABLISHED", ...), which are kept with the time
// they arrived. baresip serves one control connection at a time: a new one
// replaces the one before, whose events then stop.
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace TestPeers {

class CBaresipControl {
public:
    // One event as it arrived.
    struct SEvent {
        std::string type;
        int64_t arrivedMicros = 0; // system_clock, microseconds since 1970
        std::string param;         // e.g. the key of a "CALL_DTMF_START"
    };

    explicit CBaresipControl(int port) : m_port(port) {}
    ~CBaresipControl()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    CBaresipControl(const CBaresipControl&) = delete;
    CBaresipControl& operator=(const CBaresipControl&) = delete;

    // Connects to the control socket on 127.0.0.1; true once connected.
    bool Connect()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_port));
        return m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    // Sends the command and waits (at most `milliseconds`) for its answer;
    // true when baresip took it. The parameters go into the JSON as they
    // are: no quotes or backslashes.
    bool Command(const std::string& name, const std::string& params, int milliseconds = 3000)
    {
        const std::string command = R"({"command":")" + name + R"(","params":")" + params + R"(","token":"q"})";
        const std::string netstring = std::to_string(command.size()) + ":" + command + ",";
        if (m_fd < 0 ||
            send(m_fd, netstring.data(), netstring.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(netstring.size()))
            return false;
        m_answer.clear();
        const auto end = Deadline(milliseconds);
        while (m_answer.empty())
            if (!ReadUntil(end))
                return false;
        return m_answer.find(R"("ok":true)") != std::string::npos;
    }

    // The whole answer (JSON) to the last command that got one.
    const std::string& Answer() const { return m_answer; }

    // The arrival time of the `count`th event of the type (1 the first)
    // since the connection, waited for at most `milliseconds`; -1 when it
    // did not come.
    int64_t AwaitEvent(const std::string& type, size_t count, int milliseconds)
    {
        const SEvent* event = Await(type, count, milliseconds);
        return event != nullptr ? event->arrivedMicros : -1;
    }
    // The parameter of that event; empty when it did not come.
    std::string AwaitEventParam(const std::string& type, size_t count, int milliseconds)
    {
        const SEvent* event = Await(type, count, milliseconds);
        return event != nullptr ? event->param : std::string();
    }

private:
    const SEvent* Await(const std::string& type, size_t count, int milliseconds)
    {
        const auto end = Deadline(milliseconds);
        for (;;) {
            size_t seen = 0;
            for (const SEvent& event : m_events)
                if (event.type == type && ++seen == count)
                    return &event;
            if (!ReadUntil(end))
                return nullptr;
        }
    }

    static std::chrono::steady_clock::time_point Deadline(int milliseconds)
    {
        return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    }

    // Reads what comes before the deadline into whole netstrings; false when
    // the deadline passed or the connection ended.
    bool ReadUntil(std::chrono::steady_clock::time_point end)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{m_fd, POLLIN, 0};
        if (left.count() < 0 || poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        const int64_t arrived =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        // An acknowledgement held back for the next send would hold back
        // baresip's next event too (it writes small segments, which wait
        // for the acknowledgement of the one before): acknowledge at once.
        const int quick = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
        m_buffer.append(buffer, static_cast<size_t>(n));
        TakeNetstrings(arrived);
        return true;
    }

    // Each whole "<length>:<json>," of the buffer: an event or an answer.
    void TakeNetstrings(int64_t arrived)
    {
        for (;;) {
            const size_t colon = m_buffer.find(':');
            if (colon == std::string::npos)
                return;
            const size_t length = std::strtoul(m_buffer.c_str(), nullptr, 10);
            if (m_buffer.size() < colon + 1 + length + 1)
                return;
            const std::string json = m_buffer.substr(colon + 1, length);
            m_buffer.erase(0, colon + 1 + length + 1);
            if (json.find(R"("event":true)") != std::string::npos)
                m_events.push_back({Field(json, "type"), arrived, Field(json, "param")});
            else if (json.find(R"("token":"q")") != std::string::npos)
                m_answer = json;
        }
    }

    // The text of a string field of the JSON object; empty when it has none.
    static std::string Field(const std::string& json, const std::string& name)
    {
        const std::string key = "\"" + name + "\":\"";
        const size_t start = json.find(key);
        if (start == std::string::npos)
            return {};
        const size_t end = json.find('"', start + key.size());
        return end == std::string::npos ? std::string() : json.substr(start + key.size(), end - start - key.size());
    }

    int m_port;
    int m_fd = -1;
    std::string m_buffer;
    std::string m_answer;
    std::vector<SEvent> m_events;
};

} // namespace TestPeers
