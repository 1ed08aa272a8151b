#pragma once
// baresip as a test peer: a user agent in a folder of its own that answers
// calls to sip:<user>@127.0.0.1 by itself (G.711, audio bridged within the
// process, so no sound device is needed), on free loopback ports: SIP on
// Port() (baresip binds Port() + 1 too), RTP on the two ports above and its
// control socket on Port() + 4. It may register with a registrar instead,
// and may let calls ring instead of answering them. Stopped with the object.
#include "core/testing/PeerProcess.h"
#include "core/testing/TempDir.h"
#include "core/testing/TestFiles.h"

#include <chrono>
#include <fstream>
#include <poll.h>
#include <string>

namespace TestPeers {

class CBaresipPeer {
public:
    // Before the start: its user registers with the registrar on that
    // loopback port, so that a proxy there finds it; Start then waits for
    // the registration too.
    void RegisterWith(int registrarPort) { m_registrarPort = registrarPort; }
    // Before the start: calls ring (180) until the caller ends them.
    void LetCallsRing() { m_answerMode = "manual"; }

    // Writes its configuration and account and starts it; true once it says
    // it is ready (within `readyMs`), else false with the reason.
    bool Start(std::string& error, const std::string& user = "carol", int readyMs = 5000)
    {
        if (m_port == 0) {
            error = "no free ports for baresip";
            return false;
        }
        const std::string folder = m_dir.Path();
        std::ofstream(folder + "/config") << "poll_method epoll\n"
                                          << "sip_listen 127.0.0.1:" << m_port << "\n"
                                          << "net_interface 127.0.0.1\n"
                                          << "rtp_ports " << m_port + 2 << "-" << m_port + 3 << "\n"
                                          << "module_path /usr/lib/baresip/modules\n"
                                          << "module g711.so\nmodule aubridge.so\n"
                                          << "module_app account.so\nmodule_app ctrl_tcp.so\n"
                                          << "ctrl_tcp_listen 127.0.0.1:" << m_port + 4 << "\n"
                                          << "audio_player aubridge," << user << "\n"
                                          << "audio_source aubridge," << user << "\n"
                                          << "audio_alert aubridge," << user << "\n";
        const std::string registrar = m_registrarPort != 0 ? ":" + std::to_string(m_registrarPort) : "";
        std::ofstream(folder + "/accounts")
            << "<sip:" << user << "@127.0.0.1" << registrar << ">;regint=" << (m_registrarPort != 0 ? 3600 : 0)
            << ";answermode=" << m_answerMode << "\n";
        if (!m_process.Start({"baresip", "-f", folder}, error, LogFile()))
            return false;
        if (!m_process.WaitUntil([this] { return Log().find("baresip is ready.") != std::string::npos; }, readyMs)) {
            error = "baresip did not come up: " + Log();
            return false;
        }
        if (m_registrarPort != 0 &&
            !m_process.WaitUntil([this] { return Log().find("200 OK") != std::string::npos; }, readyMs)) {
            error = "baresip did not register: " + Log();
            return false;
        }
        return true;
    }

    int Port() const { return m_port; }

    // What baresip wrote so far.
    std::string Log() const { return TestFiles::ReadFileText(LogFile()); }

    // Asks baresip to quit over its control socket and waits (at most
    // `milliseconds`) for its end; true when it ended so. Otherwise the
    // object stops it as any peer.
    bool Quit(int milliseconds = 3000)
    {
        return m_process.IsRunning() && SendQuit(milliseconds) && m_process.WaitExit(milliseconds) >= 0;
    }

private:
    std::string LogFile() const { return m_dir.Path() + "/baresip.log"; }

    // The control socket takes JSON commands as netstrings and answers each
    // with a netstring of its own, which is waited for before closing.
    bool SendQuit(int milliseconds) const
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_port + 4));
        const std::string command = R"({"command":"quit","params":"","token":"q"})";
        const std::string netstring = std::to_string(command.size()) + ":" + command + ",";
        bool answered =
            connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            send(fd, netstring.data(), netstring.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(netstring.size());
        std::string reply;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (answered && reply.find(R"("token":"q")") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            char buffer[1024];
            const ssize_t n = poll(&p, 1, 50) > 0 ? recv(fd, buffer, sizeof buffer, 0) : 0;
            if (n < 0 || (n == 0 && p.revents != 0) || std::chrono::steady_clock::now() >= end)
                answered = false;
            else
                reply.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
        return answered;
    }

    TempDir m_dir;
    int m_port = FreePortRun(5);
    int m_registrarPort = 0;
    std::string m_answerMode = "auto";
    CPeerProcess m_process;
};

} // namespace TestPeers
