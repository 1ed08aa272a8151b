#pragma once
// HTTP(S) peers of the tests, each on free loopback ports and stopped with
// its object: the kit's own server (peers/http_peer.py: routes, files,
// scripted answers, TLS with an optional client CA), apache2 with digest and
// basic login, and tinyproxy with an optional basic login. The SOAP service
// peer builds on them (SoapServicePeer.h). A peer writes its
// output into the log folder it is given (so that a test program can check
// all its logs in one place) or else into a folder of its own. A peer that
// cannot start says why.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace TestPeers {

// Runs a shell command without its output; true when it exits with 0.
inline bool RunQuiet(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The most the kernel may hold of what a TCP connection received and its
// program has not read yet (the maximum of tcp_rmem); what a sender may
// have sent beyond what the receiving program took.
inline long long SocketReceiveBufferMax()
{
    std::istringstream values(TestFiles::ReadFileText("/proc/sys/net/ipv4/tcp_rmem"));
    long long least = 0;
    long long initial = 0;
    long long most = 6 * 1024 * 1024;
    values >> least >> initial >> most;
    return most;
}

// A peer program listening on loopback ports.
class CServerPeer {
public:
    explicit CServerPeer(const std::string& logFolder = "") : m_logFolder(logFolder.empty() ? m_dir.Path() : logFolder)
    {
    }

    int Port() const { return m_port; }
    // Listens on `port` instead of a free one; before the start. A port
    // below 1024 needs root (the test's own network namespace).
    void UsePort(int port) { m_port = port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

protected:
    // Starts the program with its output in the log folder's `logName` and
    // waits until every port accepts connections; false with the reason
    // otherwise.
    bool Launch(const std::vector<std::string>& args, const std::string& logName, const std::vector<int>& ports,
                std::string& error)
    {
        if (!m_process.Start(args, error, LogPath(logName)))
            return false;
        const bool up = m_process.WaitUntil([&ports] {
            for (int port : ports) {
                if (!Accepts(port))
                    return false;
            }
            return true;
        });
        if (!up) {
            error = args[0] + " did not start on port " + std::to_string(ports.front()) + " (see its log " +
                    LogPath(logName) + ")";
            m_process.Stop();
        }
        return up;
    }
    std::string LogPath(const std::string& name) const { return m_logFolder + "/" + name; }
    // The lines of a log the peer writes.
    static std::vector<std::string> LogLines(const std::string& path)
    {
        std::vector<std::string> lines;
        std::istringstream log(TestFiles::ReadFileText(path));
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }
    // A free port other than `taken` (for a second, HTTPS port).
    static int OtherFreePort(int taken)
    {
        int port = FreePort();
        while (port == taken)
            port = FreePort();
        return port;
    }

    TempDir m_dir; // the peer's files
    std::string m_logFolder;
    int m_port = FreePort();
    CPeerProcess m_process;
};

// How far the basic sign-in of a peer with one reaches (the control-manager
// and device-services peers; http_peer.py's session_refused): its login
// alone; every path, in the login's realm; or a session cookie the login
// sets, which every other path needs.
enum class SignInReach { Login, RealmWide, CookieSession };

// Its name in a test's name.
inline std::string SignInReachName(SignInReach reach)
{
    return reach == SignInReach::Login       ? "LoginOnly"
           : reach == SignInReach::RealmWide ? "RealmWide"
                                             : "CookieSession";
}

// A peer script of the kit in peers/ built on http_peer.py's server: plain
// HTTP on Port(), HTTPS on TlsPort() when started with a certificate, its
// files below Root(), and a request log.
class CScriptedHttpPeer : public CServerPeer {
public:
    int TlsPort() const { return m_tlsPort; }
    // The requests received so far, "<scheme> <method> <target>", in order.
    std::vector<std::string> Requests() const { return LogLines(RequestLog()); }
    // How many requests with the method for the target came, on either port.
    int Received(const std::string& method, const std::string& target) const
    {
        int count = 0;
        for (const std::string& line : Requests())
            count += line.compare(line.find(' ') + 1, std::string::npos, method + " " + target) == 0 ? 1 : 0;
        return count;
    }
    // The URL of the path on the port of the scheme ("http" or "https").
    std::string Url(const std::string& path, const std::string& scheme = "http") const
    {
        return scheme + "://127.0.0.1:" + std::to_string(scheme == "https" ? m_tlsPort : m_port) + path;
    }

protected:
    CScriptedHttpPeer(std::string script, std::string name, const std::string& logFolder,
                      std::string python = "python3")
        : CServerPeer(logFolder), m_script(std::move(script)), m_name(std::move(name)), m_python(std::move(python))
    {
    }
    // The HTTPS options for the certificate and key (PEM files).
    std::vector<std::string> TlsOptions(const std::string& cert, const std::string& key) const
    {
        return {"--tls-port", std::to_string(m_tlsPort), "--cert", cert, "--key", key};
    }
    // Starts the script with the options; HTTPS when they hold TlsOptions.
    bool StartWith(const std::vector<std::string>& options, bool tls, std::string& error)
    {
        std::vector<std::string> args = {m_python, "-B", PeerScript(m_script), "--root", Root()};
        args.insert(args.end(), {"--log", RequestLog(), "--port", std::to_string(m_port)});
        args.insert(args.end(), options.begin(), options.end());
        std::error_code ignored;
        std::filesystem::create_directories(Root(), ignored);
        std::vector<int> ports = {m_port};
        if (tls)
            ports.push_back(m_tlsPort);
        return Launch(args, m_name + "-" + std::to_string(m_port) + ".log", ports, error);
    }
    // Puts a file below the root (path "dir/x.txt", served as "/dir/x.txt").
    // A file not written (a full disk) fails the test here, not later as a
    // wrong answer of the server.
    void Put(const std::string& path, const std::string& bytes) const
    {
        if (!TestFiles::WriteFileText(Root() + "/" + path, bytes))
            ADD_FAILURE() << "cannot write " << Root() << "/" << path;
    }
    std::string Root() const { return m_dir.Path() + "/root"; }
    // The files of a folder below the root whose names begin with a number
    // ("<n>-..." or "<n>.txt"), as name and text, in the order of that number.
    std::vector<std::pair<std::string, std::string>> NumberedFiles(const std::string& folder) const
    {
        std::vector<std::pair<int, std::pair<std::string, std::string>>> numbered;
        const std::string path = Root() + "/" + folder;
        for (const std::string& name : TestFiles::NamesIn(path))
            numbered.push_back({std::atoi(name.c_str()), {name, TestFiles::ReadFileText(path + "/" + name)}});
        std::sort(numbered.begin(), numbered.end());
        std::vector<std::pair<std::string, std::string>> files;
        for (auto& entry : numbered)
            files.push_back(std::move(entry.second));
        return files;
    }
    std::string RequestLog() const { return LogPath(m_name + "-" + std::to_string(m_port) + "-requests.log"); }
    void SetSignInReach(SignInReach reach) const
    {
        std::error_code ignored;
        std::filesystem::remove(Root() + "/realm-wide", ignored);
        std::filesystem::remove(Root() + "/cookie-session", ignored);
        if (reach != SignInReach::Login)
            Put(reach == SignInReach::RealmWide ? "realm-wide" : "cookie-session", "");
    }
    // The body bytes an "endless", "huge", "gzip" or "challenge-huge" scripted answer of the path
    // sent before the client went away; -1 while it goes on.
    long long BodyBytesSent(const std::string& path) const
    {
        const std::string sent = TestFiles::ReadFileText(Root() + "/" + path + ".sent");
        return sent.empty() ? -1 : std::stoll(sent);
    }

    int m_tlsPort = OtherFreePort(m_port);

private:
    std::string m_script;
    std::string m_name;
    std::string m_python;
};

// The kit's HTTP(S) server (peers/http_peer.py, where its routes and
// scripted answers are listed). It serves the files put below its root and
// logs every request.
class CHttpServer : public CScriptedHttpPeer {
public:
    explicit CHttpServer(const std::string& logFolder = "") : CScriptedHttpPeer("http_peer.py", "http", logFolder) {}

    // Plain HTTP only.
    bool Start(std::string& error) { return StartWith({"--auth-log", AuthorizationLog()}, false, error); }
    // Plain HTTP and HTTPS with the certificate and key (PEM files); with
    // clientCa (a PEM file) HTTPS demands a client certificate it issued.
    bool Start(std::string& error, const std::string& cert, const std::string& key, const std::string& clientCa = "")
    {
        std::vector<std::string> options = TlsOptions(cert, key);
        if (!clientCa.empty())
            options.insert(options.end(), {"--client-ca", clientCa});
        options.insert(options.end(), {"--auth-log", AuthorizationLog()});
        return StartWith(options, true, error);
    }

    // What a login test needs of each request so far, in the order the
    // responses started: "<connection> <method> <target> <status>
    // <authorization>", the connection numbered from 1 as they came, the
    // authorization "-", "Basic <user>:<password>", "Digest <user> <realm>"
    // or the scheme's name (peers/http_peer.py).
    std::vector<std::string> Authorizations() const { return LogLines(AuthorizationLog()); }

    using CScriptedHttpPeer::BodyBytesSent;
    using CScriptedHttpPeer::Put;
    // The answers to the path's next requests, used up in order: a status
    // code, "empty", "stall", "endless", "huge", "gzip", "challenge-huge",
    // "challenge <body bytes> <WWW-Authenticate value>", "cut" or a status
    // line as it is sent ("HTTP/1.1 404").
    void Script(const std::string& path, const std::vector<std::string>& answers) const
    {
        std::string lines;
        for (const std::string& answer : answers)
            lines += answer + "\n";
        Put(path + ".status", lines);
    }

private:
    std::string AuthorizationLog() const { return LogPath("http-" + std::to_string(m_port) + "-authorizations.log"); }
};

// apache2 serving /index.txt, /digest/ (digest login, realm "digest-realm")
// and /basic/ (basic login) from the users it is given.
class CApache : public CServerPeer {
public:
    using CServerPeer::CServerPeer;

    bool Start(std::string& error, const std::string& digestUser, const std::string& digestPassword,
               const std::string& basicUser, const std::string& basicPassword)
    {
        const std::string d = m_dir.Path();
        if (access("/usr/sbin/apache2", X_OK) != 0 && !RunQuiet("command -v apache2")) {
            error = "apache2 is not installed (package apache2-bin)";
            return false;
        }
        TestFiles::WriteFileText(d + "/www/index.txt", "plain page\n");
        TestFiles::WriteFileText(d + "/www/digest/page.txt", "digest page\n");
        TestFiles::WriteFileText(d + "/www/basic/page.txt", "basic page\n");
        // htdigest reads the password from the terminal, or from its input
        // when it has no terminal (setsid).
        if (!RunQuiet("printf '%s\\n%s\\n' '" + digestPassword + "' '" + digestPassword + "' | setsid htdigest -c " +
                      d + "/digest.pw digest-realm " + digestUser) ||
            !RunQuiet("htpasswd -b -c " + d + "/basic.pw " + basicUser + " '" + basicPassword + "'")) {
            error = "htdigest or htpasswd failed (package apache2-utils)";
            return false;
        }
        const std::string stored = TestFiles::ReadFileText(d + "/digest.pw");
        const std::string line = stored.substr(0, stored.find('\n'));
        m_ha1 = line.substr(line.rfind(':') + 1);
        const bool root = geteuid() == 0;
        if (root) {
            // The server drops to nobody: it must read its files.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(d))
                chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
            chmod(d.c_str(), 0755);
        }
        const std::string modules = "/usr/lib/apache2/modules/";
        std::ostringstream conf;
        conf << "ServerRoot " << d << "\nListen 127.0.0.1:" << m_port << "\nPidFile " << d << "/httpd.pid\n"
             << "ErrorLog " << LogPath("apache-" + std::to_string(m_port) + ".log") << "\nLogLevel info\n"
             << "ServerName 127.0.0.1\nDocumentRoot " << d << "/www\n";
        for (const char* module :
             {"mpm_prefork", "authz_core", "authz_user", "authn_core", "authn_file", "auth_digest", "auth_basic"})
            conf << "LoadModule " << module << "_module " << modules << "mod_" << module << ".so\n";
        if (root)
            conf << "User nobody\nGroup nogroup\n";
        conf << "<Location /digest>\nAuthType Digest\nAuthName digest-realm\nAuthDigestProvider file\nAuthUserFile "
             << d << "/digest.pw\nRequire valid-user\n</Location>\n"
             << "<Location /basic>\nAuthType Basic\nAuthName basic-realm\nAuthBasicProvider file\nAuthUserFile " << d
             << "/basic.pw\nRequire valid-user\n</Location>\n";
        TestFiles::WriteFileText(d + "/httpd.conf", conf.str());
        return Launch({"apache2", "-f", d + "/httpd.conf", "-X"}, "apache-start-" + std::to_string(m_port) + ".log",
                      {m_port}, error);
    }
    // The HA1 htdigest stored for the digest user.
    const std::string& StoredHA1() const { return m_ha1; }

private:
    std::string m_ha1;
};

// tinyproxy, with basic login when a user is given.
class CTinyproxy : public CServerPeer {
public:
    using CServerPeer::CServerPeer;

    bool Start(std::string& error, const std::string& user = "", const std::string& password = "")
    {
        const std::string d = m_dir.Path();
        std::ostringstream conf;
        conf << "Port " << m_port << "\nListen 127.0.0.1\nTimeout 30\nLogLevel Info\nAllow 127.0.0.1\n"
             << "LogFile \"" << LogPath("tinyproxy-" + std::to_string(m_port) + ".log") << "\"\n";
        if (!user.empty())
            conf << "BasicAuth " << user << " " << password << "\n";
        TestFiles::WriteFileText(d + "/tinyproxy.conf", conf.str());
        return Launch({"tinyproxy", "-d", "-c", d + "/tinyproxy.conf"},
                      "tinyproxy-start-" + std::to_string(m_port) + ".log", {m_port}, error);
    }
};

} // namespace TestPeers
