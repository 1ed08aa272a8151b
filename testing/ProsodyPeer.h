#pragma once
// Test helper: prosody, the XMPP server, for one test: its own folder with
// a generated configuration, data and log, a server certificate for the
// domain "xmpp.test" signed by a CA of the test's own (ca.pem, which the
// client is given to trust), users made with prosodyctl, and a loopback
// address of its own (the client's port is fixed at 5222: each server
// takes the next 127.0.0.N). Clients must sign in over TLS; a signed-in
// user may change the password (XEP-0077), no one may register. Stop() ends the
// process (Kill() without letting it close its streams) and Start() brings
// the same server back on the same address. Stopped with the object.
// Before Start, KeepOfflineMessages() stores messages for users
// who are not signed in, and AddComponent() accepts a component (XEP-0114)
// on kComponentPort of the same address.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestCa.h"
#include "testing/TestFiles.h"

#include <atomic>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace TestPeers {

class CProsody {
public:
    static constexpr const char* kDomain = "xmpp.test";
    static constexpr int kPort = 5222;
    static constexpr int kComponentPort = 5347;
    static constexpr const char* kComponentSecret = "component-secret";

    CProsody() : m_address("127.0.0." + std::to_string(NextHost())) {}

    // Writes the folder (configuration, certificates) and starts the server;
    // false with the reason when it does not start. Missing() then tells
    // whether prosody is not installed.
    bool Start(std::string& error)
    {
        if (!m_prepared && !Prepare(error))
            return false;
        TestFiles::WriteFileText(Path("prosody.cfg.lua"), Config());
        if (!m_process.Start({"prosody", "--config", Path("prosody.cfg.lua"), "-F"}, error, Path("prosody.out"))) {
            m_missing = !Installed();
            return false;
        }
        if (m_process.WaitUntil([this] { return Accepts(kPort, m_address.c_str()); }))
            return true;
        error = "prosody did not start: " + Log();
        return false;
    }

    // A user of the domain with the password (before or after Start).
    bool AddUser(const std::string& user, const std::string& password, std::string& error)
    {
        if (!m_prepared && !Prepare(error))
            return false;
        CPeerProcess tool;
        if (!tool.Spawn({"prosodyctl", "--config", Path("prosody.cfg.lua"), "register", user, kDomain, password}, error,
                        Path("prosodyctl.log"))) {
            m_missing = !Installed();
            return false;
        }
        if (tool.WaitExit(kPeerStartMs) == 0)
            return true;
        error = "prosodyctl register failed: " + TestFiles::ReadFileText(Path("prosodyctl.log"));
        return false;
    }

    void KeepOfflineMessages() { m_offline = true; }
    // The component's domain (a subdomain, so that the server lists it).
    void AddComponent(const std::string& domain) { m_component = domain; }

    // Ends the server: Stop lets it close its streams, Kill does not.
    void Stop() { m_process.Stop(); }
    void Kill()
    {
        m_process.Signal(SIGKILL);
        m_process.Stop();
    }

    bool Missing() const { return m_missing; }
    const std::string& Address() const { return m_address; }
    std::string Jid(const std::string& user) const { return user + "@" + kDomain; }
    // The CA the server's certificate chains to, and another one.
    std::string CaFile() const { return Path("ca.pem"); }
    std::string OtherCaFile() const { return Path("other-ca.pem"); }
    std::string Log() const { return TestFiles::ReadFileText(Path("prosody.log")); }
    // Whether the server has passed on an available presence of a resource
    // of the JID ("alice@xmpp.test/"): until then a chat message to the bare
    // JID finds no resource to go to (the server logs each stanza it sends).
    bool HasAvailablePresence(const std::string& jidPrefix) const
    {
        const std::string log = Log();
        const std::string mark = "Sending[c2s]: <presence ";
        for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
            const std::string line = log.substr(at, log.find('\n', at) - at);
            if (line.find("from='" + jidPrefix) != std::string::npos && line.find("type=") == std::string::npos)
                return true;
        }
        return false;
    }

private:
    static int NextHost()
    {
        static std::atomic<int> next{10};
        return next++;
    }

    static bool Installed() { return access("/usr/bin/prosody", X_OK) == 0; }

    std::string Path(const std::string& name) const { return m_dir.Path() + "/" + name; }

    bool Prepare(std::string& error)
    {
        mkdir(Path("data").c_str(), 0700);
        mkdir(Path("certs").c_str(), 0700);
        TestCa::CFolder certs(m_dir.Path());
        certs.Ca("ca", "XMPP Test CA");
        certs.Ca("other-ca", "Other Test CA");
        certs.Leaf("server", {kDomain, std::string("DNS:") + kDomain}, "ca");
        if (!certs.Ok()) {
            error = "test certificates: " + certs.Error();
            return false;
        }
        TestFiles::WriteFileText(Path("prosody.cfg.lua"), Config());
        m_prepared = true;
        return true;
    }

    std::string Config() const
    {
        auto quoted = [](const std::string& text) { return "\"" + text + "\""; };
        return "run_as_root = true\n"
               "pidfile = " +
               quoted(Path("prosody.pid")) +
               "\n"
               "data_path = " +
               quoted(Path("data")) +
               "\n"
               "certificates = " +
               quoted(Path("certs")) +
               "\n"
               "interfaces = { " +
               quoted(m_address) +
               " }\n"
               "c2s_ports = { " +
               std::to_string(kPort) +
               " }\n"
               "s2s_ports = { }\nhttp_ports = { }\nhttps_ports = { }\n"
               "component_ports = { " +
               (m_component.empty() ? std::string() : std::to_string(kComponentPort)) +
               " }\n"
               "component_interfaces = { " +
               quoted(m_address) +
               " }\n"
               "c2s_direct_tls_ports = { }\nlegacy_ssl_ports = { }\n"
               "log = { debug = " +
               quoted(Path("prosody.log")) +
               " }\n"
               "modules_enabled = { \"roster\", \"saslauth\", \"tls\", \"disco\", \"ping\", \"register\" }\n"
               "modules_disabled = { \"s2s\"" +
               (m_offline ? "" : ", \"offline\"") +
               " }\n"
               "authentication = \"internal_hashed\"\n"
               "c2s_require_encryption = true\n"
               "allow_registration = false\n"
               "ssl = { key = " +
               quoted(Path("server.key")) + ", certificate = " + quoted(Path("server.pem")) +
               " }\n"
               "VirtualHost " +
               quoted(kDomain) + "\n" +
               (m_component.empty() ? std::string()
                                    : "Component " + quoted(m_component) + "\n  component_secret = " +
                                          quoted(kComponentSecret) + "\n");
    }

    TempDir m_dir;
    std::string m_address;
    CPeerProcess m_process;
    bool m_prepared = false;
    bool m_missing = false;
    bool m_offline = false;
    std::string m_component;
};

} // namespace TestPeers
