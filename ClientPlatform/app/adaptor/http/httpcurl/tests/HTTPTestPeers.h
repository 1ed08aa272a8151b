#pragma once
// Peers of the HTTP client's tests, each started on a free loopback port and
// stopped with its object: the Python fixture server (plain or TLS), apache2
// with digest and basic login, tinyproxy with basic login. A peer that
// cannot start reports why, and the test skips with that one line.
//
// Every log of the run (the client's own lines and each peer's output) goes
// into one folder; at the end of the run the folder is searched for every
// secret the tests used (HTTPTestLogs::AddSecret).
#include "adaptor/http/httpcurl/HTTPSettings.h"
#include "core/testing/PeerProcess.h"
#include "core/testing/TempDir.h"

#include <string>
#include <vector>

namespace HTTPTestLogs {

// The folder every log of the run goes to.
const std::string& Folder();
// A text that no log may contain.
void AddSecret(const std::string& secret);

} // namespace HTTPTestLogs

namespace HTTPTestPeers {

// Runs a shell command; true when it exits with 0.
bool Run(const std::string& command);

// A peer program on one port.
class CPeer {
public:
    // Starts the program and waits until it accepts connections; false with
    // the reason otherwise.
    bool Start(const std::vector<std::string>& args, const std::string& logName, std::string& error);
    int Port() const { return m_port; }
    std::string Url(const std::string& path, const char* scheme = "http") const
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(m_port) + path;
    }

protected:
    int m_port = TestPeers::FreePort();
    TestPeers::CPeerProcess m_process;
};

// The Python fixture; TLS when cert and key are given, demanding a client
// certificate when clientCa is given too.
class CFixture : public CPeer {
public:
    bool Start(std::string& error, const std::string& cert = "", const std::string& key = "",
               const std::string& clientCa = "");
};

// apache2 serving /index.txt, /digest/ (digest login, realm "digest-realm")
// and /basic/ (basic login) from users it is given.
class CApache : public CPeer {
public:
    bool Start(std::string& error, const std::string& digestUser, const std::string& digestPassword,
               const std::string& basicUser, const std::string& basicPassword);
    // The HA1 htdigest stored for the digest user.
    const std::string& StoredHA1() const { return m_ha1; }

private:
    TempDir m_dir;
    std::string m_ha1;
};

// tinyproxy, with basic login when a user is given.
class CTinyproxy : public CPeer {
public:
    bool Start(std::string& error, const std::string& user = "", const std::string& password = "");

private:
    TempDir m_dir;
};

// Settings of the client chosen by a test, installed while it lives.
class CTestSettings : public IHTTPSettings {
public:
    bool GetIdentityCertType(int32_t& type) override { type = identityType; return true; }
    bool GetIdentityCertPath(Utils::CStringW& path) override { path = identityPath; return true; }
    bool GetIdentityCertPassword(Utils::CStringW& password) override { password = identityPassword; return true; }
    Utils::CStringW GetDataDirectory() override { return dataDirectory; }
    Utils::CStringW GetLanguageInUse() override { return languageInUse; }
    void GetTrustedCertsPEM(Utils::CArray<Utils::CStringA>& certificates) override;

    int32_t identityType = IDENTITY_NONE;
    Utils::CStringW identityPath;
    Utils::CStringW identityPassword;
    Utils::CStringW dataDirectory;
    Utils::CStringW languageInUse;
    std::vector<std::string> trustedPemFiles;
};

class CScopedSettings {
public:
    CScopedSettings() : m_settings(std::make_shared<CTestSettings>()) { SetHTTPSettings(m_settings); }
    ~CScopedSettings() { SetHTTPSettings(nullptr); }
    CScopedSettings(const CScopedSettings&) = delete;
    CScopedSettings& operator=(const CScopedSettings&) = delete;
    CTestSettings* operator->() { return m_settings.get(); }

private:
    std::shared_ptr<CTestSettings> m_settings;
};

} // namespace HTTPTestPeers
