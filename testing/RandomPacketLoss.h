#pragma once
// Test helper: random loss of the UDP datagrams to or from a range of
// loopback ports (a call's RTP and RTCP), with nftables: a table of the
// helper's own whose output chain drops `percent` % of them at random
// (`numgen random mod 100 < percent drop`; the kernel here has no netem).
// The sender of a dropped datagram sees its send fail (EPERM).
// Only inside a network namespace of the test program's own
// (cmake/own-network.sh), never in the host's: elsewhere Apply fails. The
// table goes with the object (the namespace goes with the program anyway).
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <sys/stat.h>

#include <sstream>
#include <string>

namespace TestPeers {

class CRandomPacketLoss {
public:
    CRandomPacketLoss() = default;
    CRandomPacketLoss(const CRandomPacketLoss&) = delete;
    CRandomPacketLoss& operator=(const CRandomPacketLoss&) = delete;
    ~CRandomPacketLoss()
    {
        if (m_applied)
            Run("delete table inet " + std::string(kTable) + "\n");
    }

    // True when this process's network namespace is not the host's: when
    // the first process's namespace can be read, it differs from it; else
    // it holds only the interfaces that cmake/own-network.sh makes ("lo"
    // and "qtest0").
    static bool InOwnNetworkNamespace()
    {
        struct stat own {};
        struct stat host {};
        if (stat("/proc/self/ns/net", &own) == 0 && stat("/proc/1/ns/net", &host) == 0)
            return own.st_ino != host.st_ino;
        std::istringstream devices(TestFiles::ReadFileText("/proc/self/net/dev"));
        std::string line;
        bool loopback = false;
        for (int row = 0; std::getline(devices, line); ++row) {
            if (row < 2)
                continue; // the two header lines
            const std::string name = line.substr(0, line.find(':'));
            const std::string trimmed = name.substr(name.find_first_not_of(' '));
            if (trimmed != "lo" && trimmed != "qtest0")
                return false;
            loopback = loopback || trimmed == "lo";
        }
        return loopback;
    }

    // Drops `percent` % (0 to 100) of the UDP datagrams whose source or
    // destination port lies in [firstPort, lastPort], replacing an earlier
    // rate; false
    // with the reason when nft is missing, refuses, or the program shares
    // the host's namespace.
    bool Apply(int percent, int firstPort, int lastPort, std::string& error)
    {
        if (!InOwnNetworkNamespace()) {
            error = "not in a network namespace of the test's own";
            return false;
        }
        const std::string ports = std::to_string(firstPort) + "-" + std::to_string(lastPort);
        // nft's random numbers compare below 100 at most: all is a plain drop,
        // none no rule.
        const std::string drop =
            percent >= 100 ? " drop\n" : " numgen random mod 100 < " + std::to_string(percent) + " drop\n";
        std::string script = m_applied ? "flush table inet " + std::string(kTable) + "\n" : "";
        script += "table inet " + std::string(kTable) + " {\n chain out {\n  type filter hook output priority 0;\n";
        if (percent > 0)
            script += "  udp dport " + ports + drop + "  udp sport " + ports + drop;
        script += " }\n}\n";
        if (!Run(script)) {
            error = "nft: " + TestFiles::ReadFileText(m_dir.Path() + "/nft.log");
            return false;
        }
        m_applied = true;
        return true;
    }

private:
    static constexpr const char* kTable = "qelto_test_loss";

    bool Run(const std::string& script)
    {
        const std::string file = m_dir.Path() + "/rules.nft";
        TestFiles::WriteFileText(file, script);
        CPeerProcess nft;
        std::string error;
        return nft.Spawn({"nft", "-f", file}, error, m_dir.Path() + "/nft.log") && nft.WaitExit(10000) == 0;
    }

    TempDir m_dir;
    bool m_applied = false;
};

} // namespace TestPeers
