#pragma once
// sipsak as a test peer: sends one request (its own OPTIONS, or the text of
// a request written by the test) to 127.0.0.1 over UDP or TCP and reads the
// final response it got.
//
//   TestPeers::CSipsakPeer sipsak;
//   ASSERT_TRUE(sipsak.Send(request, "sip:agent@127.0.0.1", port, "udp", error)) << error;
//   EXPECT_EQ(sipsak.Status(), 483) << sipsak.Log();
//
// sipsak puts a Via of its own on top of the request, naming its listening
// port (Port()), on which it waits for the response over UDP and from which
// it connects over TCP. Lines of the request may end in LF alone: sipsak
// writes CR LF. It ends once a final response arrives; a request that gets
// none keeps it retransmitting until the wait given to Send runs out.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <sstream>
#include <string>
#include <vector>

namespace TestPeers {

class CSipsakPeer {
public:
    // The port sipsak listens on (and connects from), free for UDP and TCP.
    int Port() const { return m_port; }

    // Sends the request (sipsak's own OPTIONS when empty) toward `uri`, to
    // 127.0.0.1:port over "udp" or "tcp", and waits at most `milliseconds`
    // for sipsak to end. False with the reason when sipsak cannot run.
    bool Send(const std::string& request, const std::string& uri, int port, const std::string& transport,
              std::string& error, int milliseconds = 10000)
    {
        std::vector<std::string> args = {
            "sipsak", "-vv",       "-s", uri,      "-r", std::to_string(port), "-l", std::to_string(m_port),
            "-H",     "127.0.0.1", "-E", transport};
        if (!request.empty()) {
            const std::string file = m_dir.Path() + "/request.sip";
            TestFiles::WriteFileText(file, request);
            args.push_back("-f");
            args.push_back(file);
        }
        if (!m_process.Spawn(args, error, LogPath()))
            return false;
        m_process.WaitExit(milliseconds);
        return true;
    }

    // The final response of the last Send: its status (0 when none came)
    // and reason phrase.
    int Status() const { return ParseStatus().first; }
    std::string Reason() const { return ParseStatus().second; }

    // What sipsak wrote, for a failure's message.
    std::string Log() const { return TestFiles::ReadFileText(LogPath()); }

private:
    std::string LogPath() const { return m_dir.Path() + "/sipsak.log"; }

    // With -vv sipsak reports each response as "** reply received ... **"
    // followed by its indented status line.
    std::pair<int, std::string> ParseStatus() const
    {
        std::pair<int, std::string> result(0, std::string());
        std::istringstream lines(Log());
        std::string line;
        bool next = false;
        while (std::getline(lines, line)) {
            if (line.rfind("** reply received", 0) == 0) {
                next = true;
                continue;
            }
            if (!next)
                continue;
            // A reply to a retransmitted request is reported over two lines.
            std::istringstream words(line);
            std::string version;
            int status = 0;
            if (!(words >> version >> status) || version != "SIP/2.0")
                continue;
            next = false;
            std::string reason;
            std::getline(words >> std::ws, reason);
            if (!reason.empty() && reason.back() == '\r')
                reason.pop_back();
            result = {status, reason};
        }
        return result;
    }

    TempDir m_dir;
    int m_port = FreeUdpTcpPort();
    CPeerProcess m_process;
};

} // namespace TestPeers
