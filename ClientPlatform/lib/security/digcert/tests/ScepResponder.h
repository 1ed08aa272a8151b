#pragma once
// Test helpers for the enrolment client: the Python SCEP responder of this
// folder, started on a free loopback port, and a collector of the library's
// log lines.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include "security/digcert/DcLog.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace ScepTesting {

// Debian's interpreter, which sees the Debian Python packages.
constexpr const char* kPython = "/usr/bin/python3";

// Empty when the responder's Python packages are there, else why not.
inline std::string MissingResponderPackages()
{
    std::string command = std::string(kPython) + " -c 'import asn1crypto, cryptography' >/dev/null 2>&1";
    if (system(command.c_str()) != 0)
        return "SCEP responder needs /usr/bin/python3 with python3-asn1crypto and python3-cryptography";
    return std::string();
}

class Responder {
public:
    // Starts the responder; false with the reason when it does not come up.
    bool Start(std::string& error)
    {
        m_port = TestPeers::FreePort();
        std::string ca = m_dir.Path() + "/ca.pem";
        std::string ra = m_dir.Path() + "/ra.pem";
        if (!m_process.Start({kPython, TestPeers::PeerScript("scep_responder.py"), "--port",
                              std::to_string(m_port), "--ca-out", ca, "--ra-out", ra},
                             error, LogPath()))
            return false;
        // Ready once it accepts connections: a port merely bound may not be
        // listening yet, and a request sent then is refused.
        struct stat info;
        if (!m_process.WaitUntil(
                [&] { return TestPeers::Accepts(m_port) && stat(ra.c_str(), &info) == 0; })) {
            error = "responder did not start: " + TestFiles::ReadFileText(LogPath());
            return false;
        }
        m_caPem = TestFiles::ReadFileText(ca);
        m_raPem = TestFiles::ReadFileText(ra);
        return true;
    }

    // The server URL for a behaviour (see scep_responder.py).
    std::string Url(const std::string& mode) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + mode + "/pkiclient.exe";
    }
    int Port() const { return m_port; }
    const std::string& CaPem() const { return m_caPem; }
    const std::string& RaPem() const { return m_raPem; }
    // What the responder wrote: one line per request.
    std::string Log() const { return TestFiles::ReadFileText(LogPath()); }

private:
    std::string LogPath() const { return m_dir.Path() + "/responder.log"; }

    TempDir m_dir;
    TestPeers::CPeerProcess m_process;
    int m_port = 0;
    std::string m_caPem;
    std::string m_raPem;
};

// Collects the library's log lines while it lives.
class LogLines {
public:
    LogLines()
    {
        Lines().clear();
        dc_set_log_callback(Collect);
    }
    ~LogLines() { dc_set_log_callback(nullptr); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::pair<int, std::string>> All() const
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Lines();
    }
    bool Contains(const std::string& part) const
    {
        for (const auto& line : All())
            if (line.second.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::string Text() const
    {
        std::string text;
        for (const auto& line : All())
            text += std::to_string(line.first) + " " + line.second + "\n";
        return text;
    }

private:
    static std::vector<std::pair<int, std::string>>& Lines()
    {
        static std::vector<std::pair<int, std::string>> lines;
        return lines;
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static void Collect(int level, const char* text)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Lines().emplace_back(level, text);
    }
};

} // namespace ScepTesting
