/*
 * Starts the servers and the proxy that the HTTP client's tests talk to, and keeps and searches
 * the logs of the run. Each peer builds its arguments or its configuration file first and then
 * hands over to CPeer::Start, which launches the program and waits until its port accepts
 * connections. A failure comes back as false with a reason in the error text. Output of the peers
 * goes to the folder of the global test environment, which searches all its files for the
 * registered secrets after the last test.
 */
#include "HTTPTestPeers.h"

#include "core/base/LogAdaptor.h"
#include "core/base/Logger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace {

// Writes every line of the client's logger, at every level, to a file.
class CFileLog : public Utils::ILogAdaptor {
public:
    explicit CFileLog(const std::string& path) : m_out(path) {}
    bool Start() override { return true; }
    void Stop() override {}
    bool IsStarted() const override { return true; }
    void Write(const Utils::CLogEntry& entry) override
    {
        // Keeps a line and its line break together when several threads log at once.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_out.write(entry.line.data(), static_cast<std::streamsize>(entry.line.size()));
        m_out << '\n';
        m_out.flush();
    }

private:
    std::mutex m_mutex;
    std::ofstream m_out;
};

// The run's log folder; at the end, every file in it is searched for every
// secret the tests used.
class CLogEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_log = std::make_unique<CFileLog>(m_dir.Path() + "/client.log");
        Utils::CLogger* log = Utils::CLogger::GetInstance();
        log->SetLocalLogLevel(Utils::LOG_DEBUG);
        log->SetLocalLoggingEnabled(true);
        log->SetLogCategories(L"ALL");
        log->AddLogAdaptor(m_log.get(), true);
    }
    void TearDown() override
    {
        // Detached before the files are read, so the client's log no longer grows, and before
        // m_log is destroyed, since the logger was given a plain pointer to it.
        Utils::CLogger::GetInstance()->RemoveLogAdaptor(m_log.get());
        int files = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path())) {
            if (!entry.is_regular_file())
                continue;
            ++files;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const std::string& secret : secrets) {
                // The message gives only the length of the secret, so the test report does not
                // repeat the text itself.
                EXPECT_EQ(text.find(secret), std::string::npos)
                    << "a secret of the tests (" << secret.size() << " characters) is in the log " << entry.path();
            }
        }
        EXPECT_GT(files, 0);
    }

    TempDir m_dir;
    std::unique_ptr<CFileLog> m_log;
    std::vector<std::string> secrets;
};

// Gtest owns the environment and deletes it, so this pointer must not be freed here.
CLogEnvironment* g_environment =
    static_cast<CLogEnvironment*>(::testing::AddGlobalTestEnvironment(new CLogEnvironment));

} // namespace

namespace HTTPTestLogs {

const std::string& Folder()
{
    return g_environment->m_dir.Path();
}

void AddSecret(const std::string& secret)
{
    g_environment->secrets.push_back(secret);
}

} // namespace HTTPTestLogs

namespace HTTPTestPeers {

// The redirection is added at the end of the text. In a pipeline it therefore covers the last
// command, which is also the one whose exit status decides the result.
bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The list must hold at least the program's name, because args[0] is used in the error text.
bool CPeer::Start(const std::vector<std::string>& args, const std::string& logName, std::string& error)
{
    if (!m_process.Start(args, error, HTTPTestLogs::Folder() + "/" + logName))
        return false;
    if (!m_process.WaitUntil([this] { return TestPeers::Accepts(m_port); })) {
        error = args[0] + " did not start on port " + std::to_string(m_port) + " (see its log " + logName + ")";
        // The program may be running without accepting connections, so it is stopped before the
        // failure is reported.
        m_process.Stop();
        return false;
    }
    return true;
}

bool CFixture::Start(std::string& error, const std::string& cert, const std::string& key,
                     const std::string& clientCa)
{
    std::vector<std::string> args = {"python3", TestPeers::PeerScript("http_fixture.py"), "--port", std::to_string(m_port)};
    if (!cert.empty())
        args.insert(args.end(), {"--cert", cert, "--key", key});
    if (!clientCa.empty())
        args.insert(args.end(), {"--client-ca", clientCa});
    // The port in the name keeps the logs of several fixtures apart: port 8081 writes
    // fixture-8081.log.
    return CPeer::Start(args, "fixture-" + std::to_string(m_port) + ".log", error);
}

bool CApache::Start(std::string& error, const std::string& digestUser, const std::string& digestPassword,
                    const std::string& basicUser, const std::string& basicPassword)
{
    const std::string d = m_dir.Path();
    if (access("/usr/sbin/apache2", X_OK) != 0 && !Run("command -v apache2")) {
        error = "apache2 is not installed (package apache2-bin)";
        return false;
    }
    std::filesystem::create_directories(d + "/www/digest");
    std::filesystem::create_directories(d + "/www/basic");
    std::ofstream(d + "/www/index.txt") << "plain page\n";
    std::ofstream(d + "/www/digest/page.txt") << "digest page\n";
    std::ofstream(d + "/www/basic/page.txt") << "basic page\n";
    // htdigest reads the password from the terminal, or from its input when
    // it has no terminal (setsid).
    if (!Run("printf '%s\\n%s\\n' '" + digestPassword + "' '" + digestPassword + "' | setsid htdigest -c " + d +
             "/digest.pw digest-realm " + digestUser) ||
        !Run("htpasswd -b -c " + d + "/basic.pw " + basicUser + " '" + basicPassword + "'")) {
        error = "htdigest or htpasswd failed (package apache2-utils)";
        return false;
    }
    std::ifstream stored(d + "/digest.pw");
    std::string line;
    std::getline(stored, line);
    // A line of the file reads user:realm:hash, so the text after the last colon is the hash. With
    // no colon, rfind gives npos, npos + 1 wraps to 0 and the whole line is kept.
    m_ha1 = line.substr(line.rfind(':') + 1);
    const bool root = geteuid() == 0;
    if (root) {
        // The server drops to nobody: it must read its files.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(d))
            chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
        // The iterator above visits what is inside the folder but not the folder itself, and
        // without access to it nobody could reach any file below.
        chmod(d.c_str(), 0755);
    }
    const std::string modules = "/usr/lib/apache2/modules/";
    std::ofstream conf(d + "/httpd.conf");
    conf << "ServerRoot " << d << "\nListen 127.0.0.1:" << m_port << "\nPidFile " << d << "/httpd.pid\n"
         << "ErrorLog " << HTTPTestLogs::Folder() << "/apache-" << m_port << ".log\nLogLevel info\n"
         << "ServerName 127.0.0.1\nDocumentRoot " << d << "/www\n";
    // Each name gives both the module and its file: auth_basic becomes auth_basic_module in
    // mod_auth_basic.so.
    for (const char* module : {"mpm_prefork", "authz_core", "authz_user", "authn_core", "authn_file",
                               "auth_digest", "auth_basic"})
        conf << "LoadModule " << module << "_module " << modules << "mod_" << module << ".so\n";
    if (root)
        conf << "User nobody\nGroup nogroup\n";
    conf << "<Location /digest>\nAuthType Digest\nAuthName digest-realm\nAuthDigestProvider file\nAuthUserFile " << d
         << "/digest.pw\nRequire valid-user\n</Location>\n"
         << "<Location /basic>\nAuthType Basic\nAuthName basic-realm\nAuthBasicProvider file\nAuthUserFile " << d
         << "/basic.pw\nRequire valid-user\n</Location>\n";
    // Closing writes out the buffered text; the server must find the complete file when it starts.
    conf.close();
    // With -X the server stays in the foreground as a single process, so stopping m_process stops
    // the server itself. This log takes its console output, while ErrorLog writes to
    // apache-<port>.log.
    return CPeer::Start({"apache2", "-f", d + "/httpd.conf", "-X"}, "apache-start-" + std::to_string(m_port) + ".log",
                        error);
}

bool CTinyproxy::Start(std::string& error, const std::string& user, const std::string& password)
{
    const std::string d = m_dir.Path();
    std::ofstream conf(d + "/tinyproxy.conf");
    conf << "Port " << m_port << "\nListen 127.0.0.1\nTimeout 30\nLogLevel Info\nAllow 127.0.0.1\n"
         << "LogFile \"" << HTTPTestLogs::Folder() << "/tinyproxy-" << m_port << ".log\"\n";
    // Without a user no BasicAuth line is written, and the proxy serves loopback clients without a
    // login.
    if (!user.empty())
        conf << "BasicAuth " << user << " " << password << "\n";
    conf.close();
    // The option -d keeps tinyproxy in the foreground, so m_process holds the proxy itself and not
    // a parent that has already exited.
    return CPeer::Start({"tinyproxy", "-d", "-c", d + "/tinyproxy.conf"}, "tinyproxy-start-" + std::to_string(m_port) + ".log",
                        error);
}

void CTestSettings::GetTrustedCertsPEM(Utils::CArray<Utils::CStringA>& certificates)
{
    // The result replaces whatever the caller's array held. A file that cannot be read adds an
    // empty text, so there is still one entry for each name in trustedPemFiles.
    certificates.DeleteAll();
    for (const std::string& file : trustedPemFiles) {
        std::ifstream in(file);
        const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        certificates.Add(Utils::CStringA(pem.c_str()));
    }
}

} // namespace HTTPTestPeers
