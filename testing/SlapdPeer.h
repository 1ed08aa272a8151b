#pragma once
// Test helper: slapd on a free port of 127.0.0.1 with one back-mdb
// database "dc=test" in a temporary folder, loaded from the test's LDIF
// before the start; the root DN binds with a simple password. A small
// schema adds the attribute names that only other directory servers know
// (sAMAccountName, nickname, company) through the auxiliary class
// "qeltoTestPerson"; core's "street" already answers to "streetAddress".
// Stopped with the object.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <csignal>
#include <string>
#include <sys/stat.h>

namespace TestPeers {

class CSlapd {
public:
    static constexpr const char* kSuffix = "dc=test";
    static constexpr const char* kRootDn = "cn=admin,dc=test";
    static constexpr const char* kRootPassword = "test-secret";

    // Loads the entries (LDIF, below "dc=test", which the helper makes) and
    // starts the server; false with the reason when it does not start.
    // Missing() then tells whether slapd is not installed.
    bool Start(const std::string& ldif, std::string& error)
    {
        const std::string& dir = m_dir.Path();
        mkdir((dir + "/db").c_str(), 0700);
        TestFiles::WriteFileText(dir + "/test.schema", kSchema);
        TestFiles::WriteFileText(dir + "/slapd.conf", Config());
        TestFiles::WriteFileText(dir + "/data.ldif", std::string(kBase) + ldif);
        CPeerProcess load;
        if (!load.Spawn({"slapadd", "-q", "-f", dir + "/slapd.conf", "-l", dir + "/data.ldif"}, error,
                        dir + "/slapadd.log")) {
            m_missing = true;
            return false;
        }
        if (load.WaitExit(kPeerStartMs) != 0) {
            error = "slapadd failed: " + TestFiles::ReadFileText(dir + "/slapadd.log");
            return false;
        }
        // Another program may take the port between its choice and the
        // start: then another port is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            m_port = FreePort();
            m_process.Stop();
            const std::string url = "ldap://127.0.0.1:" + std::to_string(m_port) + "/";
            if (m_process.Start({"slapd", "-f", dir + "/slapd.conf", "-h", url, "-d", m_debugLevel}, error,
                                dir + "/slapd.log") &&
                m_process.WaitUntil([this] { return Accepts(m_port); }))
                return true;
        }
        error = "slapd did not start: " + error + " " + TestFiles::ReadFileText(dir + "/slapd.log");
        return false;
    }

    // Before Start: the tree is kept in LDIF files (back-ldif) instead,
    // which knows no paged results and answers a paged search at once.
    void UseLdifBackend() { m_ldif = true; }

    // Lines of slapd.conf, set before Start: global ones (before the
    // database) and the database's own (after its other lines).
    void SetGlobalConfig(const std::string& lines) { m_global = lines; }
    void SetDatabaseConfig(const std::string& lines) { m_database = lines; }

    // Before Start: slapd's debug level, whose lines Log() gives ("stats"
    // shows every operation with its filter); none by default.
    void SetDebugLevel(const std::string& level) { m_debugLevel = level; }

    bool Missing() const { return m_missing; }
    int Port() const { return m_port; }
    // The server stops answering (and goes on again).
    void Stall() { m_process.Signal(SIGSTOP); }
    void Resume() { m_process.Signal(SIGCONT); }
    void Stop()
    {
        Resume();
        m_process.Stop();
    }
    std::string Log() const { return TestFiles::ReadFileText(m_dir.Path() + "/slapd.log"); }

private:
    std::string Config() const
    {
        const std::string& dir = m_dir.Path();
        return "include /etc/ldap/schema/core.schema\n"
               "include /etc/ldap/schema/cosine.schema\n"
               "include /etc/ldap/schema/inetorgperson.schema\n"
               "include " +
               dir +
               "/test.schema\n"
               "pidfile " +
               dir +
               "/slapd.pid\n"
               "argsfile " +
               dir + "/slapd.args\n" + m_global +
               (m_ldif ? "database ldif\n"
                       : "modulepath /usr/lib/ldap\nmoduleload back_mdb\ndatabase mdb\nmaxsize 104857600\n") +
               "suffix \"" + std::string(kSuffix) +
               "\"\n"
               "rootdn \"" +
               std::string(kRootDn) +
               "\"\n"
               "rootpw " +
               std::string(kRootPassword) +
               "\n"
               "directory " +
               dir + "/db\n" + (m_ldif ? "" : "index objectClass eq\n") + m_database;
    }

    static constexpr const char* kBase = "dn: dc=test\nobjectClass: dcObject\nobjectClass: organization\n"
                                         "dc: test\no: test\n\n"
                                         "dn: ou=people,dc=test\nobjectClass: organizationalUnit\nou: people\n\n";
    static constexpr const char* kSchema =
        "attributetype ( 1.3.6.1.4.1.4203.666.55.1 NAME 'sAMAccountName' EQUALITY caseIgnoreMatch "
        "SUBSTR caseIgnoreSubstringsMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )\n"
        "attributetype ( 1.3.6.1.4.1.4203.666.55.2 NAME 'nickname' SUP name )\n"
        "attributetype ( 1.3.6.1.4.1.4203.666.55.3 NAME 'company' SUP name )\n"
        "objectclass ( 1.3.6.1.4.1.4203.666.55.10 NAME 'qeltoTestPerson' AUXILIARY "
        "MAY ( sAMAccountName $ nickname $ company ) )\n";

    TempDir m_dir;
    CPeerProcess m_process;
    std::string m_global;
    std::string m_database;
    std::string m_debugLevel = "0";
    bool m_ldif = false;
    int m_port = 0;
    bool m_missing = false;
};

} // namespace TestPeers
