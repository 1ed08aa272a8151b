#pragma once
// The SIP-over-TCP peer (peers/sip_stream_peer.py): a test writes a plan of
// connections, writes and pauses, runs it against a SIP server's TCP port
// and reads the responses that came back, with where each arrived.
//
//   TestPeers::CSipStreamPeer peer;
//   peer.Connect("a");
//   peer.Send("a", options.substr(0, 40));
//   peer.Pause(200);
//   peer.Send("a", options.substr(40));
//   peer.Expect("a", 1);
//   ASSERT_TRUE(peer.Run(port, error)) << error;
//   EXPECT_TRUE(peer.Completed()) << peer.Log();
//   EXPECT_EQ(peer.Replies()[0].status, 200) << peer.Log();
//
// Every "{via_port}" in the bytes written becomes the port on which the
// peer listens for connections the server opens toward it.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <sstream>
#include <string>
#include <vector>

namespace TestPeers {

struct SStreamReply {
    std::string where; // the connection's name, or "listener"
    int status = 0;
    std::string callId;
    std::string reason;
};

class CSipStreamPeer {
public:
    void Connect(const std::string& name) { m_plan << "connect " << name << "\n"; }
    // One write of the bytes on the connection.
    void Send(const std::string& name, const std::string& bytes)
    {
        const std::string file = m_dir.Path() + "/payload" + std::to_string(m_payloads++);
        TestFiles::WriteFileText(file, bytes);
        m_plan << "send " << name << " " << file << "\n";
    }
    void Pause(int milliseconds) { m_plan << "pause " << milliseconds << "\n"; }
    // Waits (at most `milliseconds`) until the connection has had `count`
    // responses in all.
    void Expect(const std::string& name, int count, int milliseconds = 5000)
    {
        m_plan << "expect " << name << " " << count << " " << milliseconds << "\n";
    }
    void Close(const std::string& name) { m_plan << "close " << name << "\n"; }
    // Waits (at most `milliseconds`) until the server has closed the
    // connection; ServerClosed tells afterwards whether it did.
    void ExpectClosed(const std::string& name, int milliseconds = 5000)
    {
        m_plan << "closed " << name << " " << milliseconds << "\n";
    }

    // Runs the plan against 127.0.0.1:port, waiting at most `milliseconds`
    // for it to end; false with the reason only when python3 cannot run
    // (Completed() tells whether the plan ran to its end).
    bool Run(int port, std::string& error, int milliseconds = 30000)
    {
        const std::string plan = m_dir.Path() + "/plan";
        TestFiles::WriteFileText(plan, m_plan.str());
        if (!m_process.Spawn(
                {"python3", PeerScript("sip_stream_peer.py"), "--port", std::to_string(port), "--plan", plan}, error,
                LogPath()))
            return false;
        m_exitCode = m_process.WaitExit(milliseconds);
        return true;
    }

    // True when the last Run went through every step of the plan.
    bool Completed() const { return m_exitCode == 0; }

    // The responses in the order they arrived.
    std::vector<SStreamReply> Replies() const
    {
        std::vector<SStreamReply> replies;
        std::istringstream lines(Log());
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string tag;
            SStreamReply reply;
            if (!(words >> tag >> reply.where >> reply.status >> reply.callId) || tag != "REPLY")
                continue;
            std::getline(words >> std::ws, reply.reason);
            replies.push_back(reply);
        }
        return replies;
    }

    // True when the server closed the connection during the last Run.
    bool ServerClosed(const std::string& name) const
    {
        std::istringstream lines(Log());
        std::string line;
        while (std::getline(lines, line)) {
            if (line == "CLOSED " + name)
                return true;
        }
        return false;
    }

    // What the peer printed, for a failure's message.
    std::string Log() const { return TestFiles::ReadFileText(LogPath()); }

private:
    std::string LogPath() const { return m_dir.Path() + "/peer.log"; }

    TempDir m_dir;
    std::ostringstream m_plan;
    int m_payloads = 0;
    int m_exitCode = -1;
    CPeerProcess m_process;
};

} // namespace TestPeers
