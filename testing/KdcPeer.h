#pragma once
// Test helper: an MIT Kerberos realm "QELTO.TEST" in a temporary folder,
// its KDC (krb5kdc) on a free port of 127.0.0.1 for UDP and TCP. The
// folder holds the realm's database, the KDC's kdc.conf and a krb5.conf
// for the clients (KRB5_CONFIG), whose default credential cache is in the
// folder too, so a test never reads or writes its user's tickets. Users and
// service principals are added with kadmin.local; keytabs and caches are
// files of the folder. Stopped with the object.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <string>
#include <vector>

namespace TestPeers {

class CKdc {
public:
    static constexpr const char* kRealm = "QELTO.TEST";

    // Creates the realm and starts the KDC; false with the reason when it
    // does not start. Missing() then tells whether Kerberos's server
    // programs are not installed.
    bool Start(std::string& error)
    {
        // The port is in the configuration, which the database's creation
        // reads: another program may take the port before the KDC binds it,
        // and then another port is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = FreeUdpTcpPort();
            WriteConfiguration();
            if (attempt == 0 && !Run({"kdb5_util", "create", "-s", "-r", kRealm, "-P", "master-secret"}, error))
                return false;
            m_kdc.Stop();
            if (m_kdc.Start(Environment({"krb5kdc", "-n", "-r", kRealm}), error, Path("krb5kdc.out")) &&
                m_kdc.WaitUntil([this] { return Accepts(m_port); }))
                return true;
        }
        error = "krb5kdc did not start: " + error + " " + TestFiles::ReadFileText(Path("kdc.log"));
        return false;
    }

    bool Missing() const { return m_missing; }
    int Port() const { return m_port; }
    // The clients' configuration, for KRB5_CONFIG.
    std::string ConfigPath() const { return Path("krb5.conf"); }
    // A file of the realm's folder.
    std::string Path(const std::string& name) const { return m_dir.Path() + "/" + name; }

    // A user (a principal of the realm) with a password.
    bool AddUser(const std::string& user, const std::string& password, std::string& error)
    {
        return Admin("addprinc -pw " + password + " " + user, error);
    }

    // A service principal ("ldap/127.0.0.1") with a random key, written to
    // the keytab file, for the service's KRB5_KTNAME.
    bool AddService(const std::string& principal, const std::string& keytab, std::string& error)
    {
        return Admin("addprinc -randkey " + principal, error) && Admin("ktadd -k " + keytab + " " + principal, error);
    }

    // A ticket for the user in the credential cache file, as a logged-on
    // user's login would leave it (kinit with the user's key).
    bool Kinit(const std::string& user, const std::string& cache, std::string& error)
    {
        const std::string keytab = Path(user + ".keytab");
        return Admin("ktadd -norandkey -k " + keytab + " " + user, error) &&
               Run({"kinit", "-k", "-t", keytab, "-c", cache, user}, error);
    }

private:
    void WriteConfiguration() const
    {
        const std::string port = std::to_string(m_port);
        TestFiles::WriteFileText(Path("kdc.conf"), "[kdcdefaults]\n kdc_ports = " + port +
                                                       "\n kdc_tcp_ports = " + port + "\n[realms]\n " + kRealm +
                                                       " = {\n  database_name = " + Path("principal") +
                                                       "\n  key_stash_file = " + Path("stash") +
                                                       "\n  kdc_ports = " + port + "\n  kdc_tcp_ports = " + port +
                                                       "\n }\n[logging]\n kdc = FILE:" + Path("kdc.log") + "\n");
        TestFiles::WriteFileText(Path("krb5.conf"), "[libdefaults]\n default_realm = " + std::string(kRealm) +
                                                        "\n dns_lookup_kdc = false\n dns_lookup_realm = false\n"
                                                        " dns_canonicalize_hostname = false\n rdns = false\n"
                                                        " default_ccache_name = FILE:" +
                                                        Path("default.ccache") + "\n[realms]\n " + kRealm +
                                                        " = {\n  kdc = 127.0.0.1:" + port + "\n }\n");
    }

    // The command with the realm's configuration in its environment.
    std::vector<std::string> Environment(std::vector<std::string> command) const
    {
        command.insert(command.begin(),
                       {"env", "KRB5_CONFIG=" + Path("krb5.conf"), "KRB5_KDC_PROFILE=" + Path("kdc.conf")});
        return command;
    }

    bool Admin(const std::string& query, std::string& error)
    {
        return Run({"kadmin.local", "-r", kRealm, "-q", query}, error);
    }

    // Runs a command of the realm to its end; false with its output when it
    // fails.
    bool Run(const std::vector<std::string>& command, std::string& error)
    {
        const std::string log = Path("command.log");
        CPeerProcess process;
        if (!process.Spawn(Environment(command), error, log))
            return false;
        const int code = process.WaitExit(kPeerStartMs);
        if (code == 0)
            return true;
        // env answers 127 for a program it cannot find.
        m_missing = code == 127;
        error = command[0] + " failed: " + TestFiles::ReadFileText(log);
        return false;
    }

    TempDir m_dir;
    CPeerProcess m_kdc;
    int m_port = 0;
    bool m_missing = false;
};

} // namespace TestPeers
