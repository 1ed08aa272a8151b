#pragma once
// The demo's peers for the tour of the program, started as scripts/run.sh
// starts them (demo_peers or demo_h323_peers of this build), with their
// output in a file of the test's: "ready" once they run, and the lines they
// print ("sip <port>", "xmpp <address> <CA file>", "registered <n>" ...)
// read by their first word. Stopped (SIGTERM, by the process id) with the
// object.
#include "testing/PeerProcess.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <sstream>
#include <string>
#include <vector>

namespace TourSteps {

constexpr int kTourPeersReadyMs = 60000;

class CTourPeers {
public:
    // Starts the demo program (a path of the build) with the options and
    // waits (bounded) until it printed "ready"; false with its output.
    bool Start(const std::string& program, const std::vector<std::string>& options, std::string& error)
    {
        std::vector<std::string> command{TestTree::BuildPath(program)};
        command.insert(command.end(), options.begin(), options.end());
        // The peers' own folders go below the demo's, as scripts/run.sh has it.
        const ScopedEnv below("TMPDIR", m_folder.Path().c_str());
        if (!m_process.Start(command, error, Output()))
            return false;
        if (m_process.WaitUntil([this] { return HasLine("ready"); }, kTourPeersReadyMs))
            return true;
        error = "the demo peers did not start: " + Printed();
        return false;
    }
    // The folder the demo writes its tones, recordings and logs into.
    std::string Folder() const { return m_folder.Path(); }
    std::string Printed() const { return TestFiles::ReadFileText(Output()); }
    bool HasLine(const std::string& line) const { return Printed().find(line + "\n") != std::string::npos; }
    // The words after `key` on the first line that starts with it.
    std::vector<std::string> Values(const std::string& key) const
    {
        std::istringstream lines(Printed());
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string first;
            if (!(words >> first) || first != key)
                continue;
            std::vector<std::string> values;
            for (std::string word; words >> word;)
                values.push_back(word);
            return values;
        }
        return {};
    }
    // A signal to the demo program (SIGUSR1: the H.323 demo rings the
    // station); false when it is not running.
    bool Signal(int signal) { return m_process.Signal(signal); }
    void Stop() { m_process.Stop(); }

private:
    std::string Output() const { return m_folder.Path() + "/peers.txt"; }

    TempDir m_folder;
    TestPeers::CPeerProcess m_process;
};

} // namespace TourSteps
