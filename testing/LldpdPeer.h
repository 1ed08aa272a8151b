#pragma once
// lldpd as a test peer: one daemon on one interface of the test's network
// namespace, as a network connectivity device (LLDP-MED class 4), with its
// control socket and start-up configuration in a folder of its own (never
// the system's). Its configuration lines (lldpcli commands) are read at
// start, before it sends its first unit. Neighbors reads what it learnt.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/VethPair.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace TestPeers {

class CLldpdPeer {
public:
    bool Start(const std::string& interfaceName, const std::vector<std::string>& configuration, std::string& error)
    {
        std::string lines;
        for (const std::string& line : configuration)
            lines += line + "\n";
        TestFiles::WriteFileText(ConfigFile(), lines);
        // lldpd runs its lldpcli as its own unprivileged user, which must
        // reach the socket in this folder.
        chmod(m_dir.Path().c_str(), 0755);
        if (!m_process.Start({"lldpd", "-d", "-u", Socket(), "-I", interfaceName, "-M", "4", "-O", ConfigFile(), "-L",
                              "/usr/sbin/lldpcli"},
                             error, LogFile()))
            return false;
        std::string probe;
        if (!m_process.WaitUntil([&] {
                return RunCommand({"lldpcli", "-u", Socket(), "show", "configuration"}, probe);
            })) {
            error = "lldpd did not answer on its control socket: " + Log();
            return false;
        }
        return true;
    }

    // lldpcli's key-value lines (lldp.<interface>.<key>=<value>) for the
    // neighbours lldpd knows now.
    std::string Neighbors()
    {
        const std::string output = m_dir.Path() + "/neighbors.txt";
        CPeerProcess cli;
        std::string error;
        if (!cli.Spawn({"lldpcli", "-u", Socket(), "-f", "keyvalue", "show", "neighbors", "details"}, error, output) ||
            cli.WaitExit(30000) != 0)
            return "";
        return TestFiles::ReadFileText(output);
    }

    std::string Log() const { return TestFiles::ReadFileText(LogFile()); }

private:
    std::string Socket() const { return m_dir.Path() + "/lldpd.socket"; }
    std::string ConfigFile() const { return m_dir.Path() + "/lldpd.conf"; }
    std::string LogFile() const { return m_dir.Path() + "/lldpd.log"; }

    TempDir m_dir;
    CPeerProcess m_process;
};

} // namespace TestPeers
