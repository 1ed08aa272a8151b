#pragma once
// Test helpers: a peer program started by a test and always stopped with it,
// and free loopback ports for it.
#include "testing/TreePaths.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace TestPeers {

// A server script or scenario file of the test kit (testing/peers).
inline std::string PeerScript(const std::string& name)
{
    return TestTree::SourcePath("testing/peers/" + name);
}

// The address 127.0.0.1 at the port.
inline sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// A socket of the type bound to 127.0.0.1 at the port (0 = any free one);
// its descriptor (-1 on failure), and its port in `boundPort`.
inline int BindLoopback(int type, int port, int* boundPort)
{
    int fd = socket(AF_INET, type, 0);
    sockaddr_in sa = LoopbackAddress(port);
    socklen_t len = sizeof sa;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    if (boundPort)
        *boundPort = ntohs(sa.sin_port);
    return fd;
}

// The draw of free ports: each port is handed out once per process, so that
// peers of one test, which are given their ports before any of them binds
// one, never share a port. Ports are drawn below the kernel's range of ports
// for outgoing connections (32768 and up), which the connections a test
// opens take meanwhile. The test programs run in a network namespace of
// their own (cmake/own-network.sh), where nothing but the demo's peers, which
// draw from a half of their own, binds ports of the range.
class CPortDraw {
public:
    static CPortDraw& Instance()
    {
        static CPortDraw draw;
        return draw;
    }

    // A base from which `count` ports, `step` apart, were never handed out
    // and are free on 127.0.0.1 for `type` (and for TCP too when `tcpToo`);
    // 0 when no such run was found.
    int Run(int count, int step, int type, bool tcpToo)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::uniform_int_distribution<int> bases(m_first, m_last - count * step);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const int base = bases(m_random);
            bool free = true;
            for (int i = 0; i < count && free; ++i)
                free = Free(base + i * step, type) && (!tcpToo || Free(base + i * step, SOCK_STREAM));
            if (!free)
                continue;
            for (int i = 0; i < count; ++i)
                m_given.insert(base + i * step);
            return base;
        }
        return 0;
    }

    // For the demo's peers, a program of their own that shares a network
    // namespace with a test's peers: they draw from the upper half of the
    // range, a test from the lower, so that neither takes a run the other
    // drew before its peer binds it (baresip binds its media ports at each
    // call). Before the first draw.
    void UseDemoHalf()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_first = kMiddle;
        m_last = kLast;
    }

private:
    static constexpr int kFirst = 20000;
    static constexpr int kMiddle = 26000;
    static constexpr int kLast = 32000;

    bool Free(int port, int type) const
    {
        if (m_given.count(port) != 0)
            return false;
        const int fd = BindLoopback(type, port, nullptr);
        if (fd < 0)
            return false;
        close(fd);
        return true;
    }

    std::mutex m_lock;
    int m_first = kFirst;
    int m_last = kMiddle;
    std::mt19937 m_random{std::random_device{}()};
    std::set<int> m_given;
};

// A port free on 127.0.0.1 for the given socket type, handed out once.
inline int FreePort(int type = SOCK_STREAM)
{
    return CPortDraw::Instance().Run(1, 1, type, false);
}

// True when something is bound to the port on 127.0.0.1 (for the type).
inline bool PortTaken(int port, int type)
{
    int fd = BindLoopback(type, port, nullptr);
    if (fd >= 0) {
        close(fd);
        return false;
    }
    return errno == EADDRINUSE;
}

// True once something accepts TCP connections on the loopback address
// (127.0.0.1 unless given) and port. Unlike PortTaken it binds nothing, so it
// cannot take the port from a peer that is about to bind it.
inline bool Accepts(int port, const char* address = "127.0.0.1")
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address, &sa.sin_addr);
    const bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

// A free port on 127.0.0.1 for both UDP and TCP, handed out once.
inline int FreeUdpTcpPort()
{
    return CPortDraw::Instance().Run(1, 1, SOCK_DGRAM, true);
}

// A base port from which `count` ports, `step` apart, are free on 127.0.0.1
// for UDP, and for TCP too when `tcpToo` is set, all handed out once; 0 when
// no such run was found. For peers that take several ports counted from one
// they are given.
inline int FreePortRun(int count, int step = 1, bool tcpToo = true)
{
    return CPortDraw::Instance().Run(count, step, SOCK_DGRAM, tcpToo);
}

// How long a peer may take to come up before its start counts as failed:
// generous, as tests run in parallel on loaded machines with few cores.
constexpr int kPeerStartMs = 30000;

// A program run by the test; stopped (TERM, then KILL) when the object goes.
class CPeerProcess {
public:
    CPeerProcess() = default;
    CPeerProcess(const CPeerProcess&) = delete;
    CPeerProcess& operator=(const CPeerProcess&) = delete;
    ~CPeerProcess() { Stop(); }

    // The program runs in a process group of its own, and a stop that has to
    // kill ends the whole group: for peers that fork workers, which would
    // otherwise outlive a killed main process. Set before the start.
    void SetOwnProcessGroup() { m_ownGroup = true; }

    // Starts the program found on PATH (or /usr/sbin); false with the reason
    // when it cannot be started or ends at once (bad arguments, port taken).
    // Its output goes to `logFile` when given. Its input is read from
    // `inputFile` when given.
    bool Start(const std::vector<std::string>& args, std::string& error, const std::string& logFile = "",
               const std::string& inputFile = "")
    {
        if (!Spawn(args, error, logFile, inputFile))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!IsRunning()) {
            error = args[0] + " ended at once";
            return false;
        }
        return true;
    }

    // Starts the program as Start does, without waiting to see it run: for
    // programs that do their work and end, which may be done within moments.
    bool Spawn(const std::vector<std::string>& args, std::string& error, const std::string& logFile = "",
               const std::string& inputFile = "")
    {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const char* out = logFile.empty() ? "/dev/null" : logFile.c_str();
        posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addopen(&actions, 0, inputFile.empty() ? "/dev/null" : inputFile.c_str(), O_RDONLY, 0);
        // Nothing else of the test's: a peer left running after a test
        // program died would otherwise hold the program's sockets and pipes
        // (the web engine's, whose processes then wait for it while holding
        // the program's output, which CTest reads to its end).
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (m_ownGroup) {
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
            posix_spawnattr_setpgroup(&attributes, 0);
        }
        // Peers such as dnsmasq live in /usr/sbin, which a plain user's PATH
        // may lack.
        std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
        if (path.find("/usr/sbin") == std::string::npos) {
            path += ":/usr/sbin:/sbin";
            setenv("PATH", path.c_str(), 1);
        }
        int rc = posix_spawnp(&m_pid, args[0].c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        m_exitCode = -1;
        if (rc != 0) {
            m_pid = -1;
            error = args[0] + ": " + strerror(rc) + " (is its package installed?)";
            return false;
        }
        return true;
    }

    // True while the program runs.
    bool IsRunning()
    {
        int status = 0;
        if (m_pid <= 0)
            return false;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            Ended(status);
            return false;
        }
        return true;
    }

    // Waits (at most `milliseconds`) until `ready` holds; false when the
    // program ended or the time ran out.
    template <typename Ready>
    bool WaitUntil(Ready ready, int milliseconds = kPeerStartMs)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            if (!IsRunning())
                return false;
            if (ready())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits (at most `milliseconds`) for the program to end by itself: its
    // exit code, or -1 when a signal ended it or it did not end in time (it
    // is stopped then).
    int WaitExit(int milliseconds)
    {
        WaitUntil([] { return false; }, milliseconds);
        if (IsRunning()) {
            Stop();
            return -1;
        }
        return m_exitCode;
    }

    // Sends a signal to the running program (SIGSTOP and SIGCONT make a
    // peer stall and go on); false when it does not run.
    bool Signal(int signal) { return m_pid > 0 && kill(m_pid, signal) == 0; }

    // Asks the process to end, and kills it when it has not ended within
    // the grace time.
    void Stop(int graceMs = 2000)
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < graceMs / 10; ++i) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                Ended(status);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(m_ownGroup ? -m_pid : m_pid, SIGKILL);
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        m_exitCode = -1;
    }

private:
    void Ended(int status)
    {
        m_pid = -1;
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_pid = -1;
    int m_exitCode = -1;
    bool m_ownGroup = false;
};

} // namespace TestPeers
