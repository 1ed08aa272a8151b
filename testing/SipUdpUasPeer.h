#pragma once
// The SIP-over-UDP answering peer (peers/sip_udp_uas_peer.py): a test writes
// a plan of requests to wait for and responses to send, starts it, sends
// its requests to the peer's port and reads which requests came, in order.
//
//   TestPeers::CSipUdpUasPeer peer;
//   peer.Expect("INVITE");
//   peer.Reply("INVITE", "SIP/2.0 180 Ringing\n{via}\nFrom: {from}\n"
//                        "To: {to};tag=b1\nCall-ID: {call_id}\nCSeq: {cseq}\n");
//   peer.Expect("CANCEL");
//   ASSERT_TRUE(peer.Start(error)) << error;
//   ... make the call to 127.0.0.1:peer.Port() ...
//   EXPECT_TRUE(peer.Finish()) << peer.Log();
//   EXPECT_EQ(peer.Requests()[1].method, "CANCEL") << peer.Log();
//
// A response text holds the status line and header lines, then optionally
// an empty line and the body; Content-Length is added. "{via}", "{from}",
// "{to}", "{call_id}" and "{cseq}" become the answered request's values,
// "{contact}" the peer's URI.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace TestPeers {

// A request as it first arrived (its retransmissions are not repeated).
struct SUasRequest {
    std::string method;
    std::string cseq;   // "1 INVITE"
    std::string branch; // of the top Via
    std::string rack;   // "" when none
    std::string toTag;  // "" when none
    int bodyLength = 0;
    std::string body; // its bytes (an SDP offer, ...)
};

class CSipUdpUasPeer {
public:
    // Waits (at most `milliseconds`) for one more request of the method.
    void Expect(const std::string& method, int milliseconds = 5000)
    {
        m_plan << "expect " << method << " " << milliseconds << "\n";
    }
    // Answers the last request of the method with the response text.
    void Reply(const std::string& method, const std::string& response)
    {
        const std::string file = m_dir.Path() + "/response" + std::to_string(m_responses++);
        TestFiles::WriteFileText(file, response);
        m_plan << "reply " << method << " " << file << "\n";
    }
    void Pause(int milliseconds) { m_plan << "pause " << milliseconds << "\n"; }

    // Starts the plan and waits until the peer listens; false with the
    // reason when it does not.
    bool Start(std::string& error)
    {
        const std::string plan = m_dir.Path() + "/plan";
        TestFiles::WriteFileText(plan, m_plan.str());
        if (!m_process.Spawn({"python3", PeerScript("sip_udp_uas_peer.py"), "--plan", plan}, error, LogPath()))
            return false;
        if (!m_process.WaitUntil([this] { return Log().find("READY ") != std::string::npos; }, kPeerStartMs)) {
            error = "the peer did not start: " + Log();
            return false;
        }
        const std::string log = Log();
        m_port = std::atoi(log.c_str() + log.find("READY ") + 6);
        return true;
    }
    int Port() const { return m_port; }

    // Waits (at most `milliseconds`) for the plan to end: true when it ran
    // through every step.
    bool Finish(int milliseconds = 30000) { return m_process.WaitExit(milliseconds) == 0; }

    std::vector<SUasRequest> Requests() const
    {
        std::vector<SUasRequest> requests;
        std::istringstream lines(Log());
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string tag;
            if (line.compare(0, 5, "BODY ") == 0 && !requests.empty()) {
                requests.back().body = FromHex(line.substr(5));
                continue;
            }
            SUasRequest request;
            if (!(words >> tag >> request.method >> request.cseq >> request.branch >> request.rack >> request.toTag >>
                  request.bodyLength) ||
                tag != "REQUEST")
                continue;
            for (std::string* text : {&request.cseq, &request.rack})
                for (char& c : *text)
                    c = c == '_' ? ' ' : c;
            for (std::string* text : {&request.rack, &request.toTag})
                if (*text == "-")
                    text->clear();
            requests.push_back(request);
        }
        return requests;
    }

    // What the peer printed, for a failure's message.
    std::string Log() const { return TestFiles::ReadFileText(LogPath()); }

private:
    std::string LogPath() const { return m_dir.Path() + "/peer.log"; }

    static std::string FromHex(const std::string& hex)
    {
        std::string bytes;
        for (size_t at = 0; at + 1 < hex.size(); at += 2)
            bytes.push_back(static_cast<char>(std::strtol(hex.substr(at, 2).c_str(), nullptr, 16)));
        return bytes;
    }

    TempDir m_dir;
    std::ostringstream m_plan;
    int m_responses = 0;
    int m_port = 0;
    CPeerProcess m_process;
};

} // namespace TestPeers
