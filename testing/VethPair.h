#pragma once
// Test helper: a veth pair in the test's own network namespace, both ends
// up; removed with the object. Needs root (the test programs run as root in
// namespaces of their own under CTest in CI).
#include "testing/PeerProcess.h"

#include <string>

namespace TestPeers {

// Runs a short command to its end; true for exit code 0.
inline bool RunCommand(const std::vector<std::string>& args, std::string& error, int limitMs = 30000)
{
    CPeerProcess process;
    if (!process.Spawn(args, error))
        return false;
    if (process.WaitExit(limitMs) != 0) {
        error = args[0] + " failed";
        return false;
    }
    return true;
}

class CVethPair {
public:
    CVethPair() = default;
    CVethPair(const CVethPair&) = delete;
    CVethPair& operator=(const CVethPair&) = delete;
    ~CVethPair()
    {
        std::string error;
        if (!m_first.empty())
            RunCommand({"ip", "link", "del", m_first}, error);
    }

    // False with the reason when the pair cannot be made (no privilege, no
    // veth support).
    bool Create(const std::string& first, const std::string& second, std::string& error)
    {
        if (!RunCommand({"ip", "link", "add", first, "type", "veth", "peer", "name", second}, error))
            return false;
        m_first = first;
        return RunCommand({"ip", "link", "set", first, "up"}, error) &&
               RunCommand({"ip", "link", "set", second, "up"}, error);
    }

private:
    std::string m_first;
};

} // namespace TestPeers
