#pragma once
// sipp as a test peer: one call of a scenario (one of sipp's own, one of the
// kit's files in peers/ or an XML text written into its folder) on free loopback ports, run to its end or
// stopped with the object.
//
//   TestPeers::CSippPeer sipp;
//   ASSERT_TRUE(sipp.StartScenario(kScenario, "127.0.0.1:5060", error)) << error;
//   EXPECT_EQ(sipp.Wait(30000), 0) << sipp.Log();
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/pattern/TextPattern.h"

#include <string>
#include <vector>

namespace TestPeers {

class CSippPeer {
public:
    // Its SIP port, free on 127.0.0.1 for UDP and TCP (sipp's -t t1 takes
    // TCP).
    int Port() const { return m_port; }

    // Starts one call of sipp's own scenario (uac, uas, ...) toward `remote`
    // ("127.0.0.1:<port>", empty for none), with `extra` options added;
    // false with the reason.
    bool StartBuiltIn(const std::string& scenario, const std::string& remote, std::string& error,
                      const std::vector<std::string>& extra = {})
    {
        return Run({"-sn", scenario}, remote, error, extra);
    }
    // As StartBuiltIn, with a scenario file of the test kit's peers folder
    // (its name there), read in place.
    bool StartKitScenario(const std::string& name, const std::string& remote, std::string& error,
                          const std::vector<std::string>& extra = {})
    {
        return Run({"-sf", PeerScript(name)}, remote, error, extra);
    }
    // As StartBuiltIn, with a scenario of the test's (the XML text).
    bool StartScenario(const std::string& xml, const std::string& remote, std::string& error,
                       const std::vector<std::string>& extra = {})
    {
        const std::string file = m_dir.Path() + "/scenario.xml";
        TestFiles::WriteFileText(file, xml);
        return Run({"-sf", file}, remote, error, extra);
    }

    // Waits (at most `milliseconds`) for sipp to end: its exit code (0 when
    // the call went as the scenario says), or -1 when it had to be stopped.
    int Wait(int milliseconds) { return m_process.WaitExit(milliseconds); }

    // What sipp wrote, for a failure's message.
    std::string Log() const { return TestFiles::ReadFileText(m_dir.Path() + "/sipp.log"); }

    // The options (added to a start's `extra`) that make sipp write every
    // message it sends and receives to Messages().
    std::vector<std::string> MessageTraceOptions() const
    {
        return {"-trace_msg", "-message_file", m_dir.Path() + "/messages.log"};
    }
    std::string Messages() const { return TestFiles::ReadFileText(m_dir.Path() + "/messages.log"); }
    // How many places of Messages() match the regular expression.
    size_t MessagesMatching(const std::string& pattern) const
    {
        return TextPattern::Count(Messages(), pattern);
    }

private:
    // sipp's media (two ports, 2 apart) and control sockets are bound on
    // loopback too, on free ports rather than its fixed defaults, so that
    // several instances run side by side. A scenario that takes longer than
    // 90 s fails: long enough for a client that starts on a loaded machine
    // before its first request, as the tests' own waits are.
    bool Run(std::vector<std::string> args, const std::string& remote, std::string& error,
             const std::vector<std::string>& extra)
    {
        const int media = FreePortRun(2, 2, false);
        const int control = FreePort(SOCK_DGRAM);
        if (m_port == 0 || media == 0 || control == 0) {
            error = "no free ports for sipp";
            return false;
        }
        args.insert(args.begin(), "sipp");
        for (const char* option : {"-i", "127.0.0.1", "-mi", "127.0.0.1", "-ci", "127.0.0.1", "-m", "1", "-nostdin",
                                   "-timeout", "90", "-timeout_error"})
            args.push_back(option);
        for (const auto& option :
             {std::make_pair("-p", m_port), std::make_pair("-mp", media), std::make_pair("-cp", control)}) {
            args.push_back(option.first);
            args.push_back(std::to_string(option.second));
        }
        args.insert(args.end(), extra.begin(), extra.end());
        if (!remote.empty())
            args.push_back(remote);
        return m_process.Spawn(args, error, m_dir.Path() + "/sipp.log");
    }

    TempDir m_dir;
    int m_port = FreeUdpTcpPort();
    CPeerProcess m_process;
};

} // namespace TestPeers
