#pragma once
// tshark as a test peer: it captures the UDP traffic of one port on the
// loopback interface into a file of its own, and reads the capture back
// through its SIP dissector, an independent judge of what the peers and the
// code under test sent. Capturing needs the privilege to open the
// interface (root or the capture capabilities); Start says when it is
// missing.
#include "core/testing/PeerProcess.h"
#include "core/testing/TempDir.h"
#include "core/testing/TestFiles.h"

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

namespace TestPeers {

class CSipCapture {
public:
    // One SIP datagram of the capture, in capture order.
    struct SMessage {
        int sourcePort = 0;
        int destinationPort = 0;
        std::string text; // the whole message
        double time = 0;  // seconds since the first frame captured
    };

    // Starts capturing UDP to and from the port; true once tshark captures,
    // else false with the reason.
    bool Start(int port, std::string& error)
    {
        if (!m_process.Start({"tshark", "-i", "lo", "-f", "udp port " + std::to_string(port), "-w", CaptureFile()},
                             error, m_dir.Path() + "/capture.log"))
            return false;
        // "Capturing on" comes before the capture runs; "Capture started"
        // once it does.
        if (!m_process.WaitUntil([this] { return CaptureLog().find("Capture started") != std::string::npos; }, 10000)) {
            error = "tshark did not capture on lo: " + CaptureLog();
            m_process.Stop();
            return false;
        }
        return true;
    }

    // Stops the capture once what was sent has had a moment to be taken.
    // tshark writes out what it holds as it ends, which can take a while on
    // a loaded machine: killed early, it would leave a capture cut short.
    void Stop()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        m_process.Stop(15000);
    }

    // The SIP messages captured, in order.
    std::vector<SMessage> Messages()
    {
        std::vector<SMessage> messages;
        std::istringstream lines(Read({"-Y", "sip", "-T", "fields", "-E", "separator=/t", "-e", "frame.time_relative",
                                       "-e", "udp.srcport", "-e", "udp.dstport", "-e", "udp.payload"}));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            SMessage message;
            std::string payload;
            if (fields >> message.time >> message.sourcePort >> message.destinationPort >> payload) {
                message.text = FromHex(payload);
                messages.push_back(message);
            }
        }
        return messages;
    }

    // One line for each frame that tshark finds malformed or marks with an
    // expert error, and for each SIP message whose SDP body it cannot read:
    // "frame <n>: <what tshark says>"; empty when every message is sound.
    std::string Problems()
    {
        std::string problems;
        std::istringstream flagged(Read({"-Y", "_ws.malformed || _ws.expert.severity >= error", "-T", "fields", "-E",
                                         "separator=/t", "-e", "frame.number", "-e", "_ws.expert.message"}));
        std::string line;
        while (std::getline(flagged, line))
            problems += "frame " + line + "\n";
        std::istringstream sdpless(Read({"-Y", "sip.Content-Type contains \"application/sdp\" && !sdp.version", "-T",
                                         "fields", "-e", "frame.number"}));
        while (std::getline(sdpless, line))
            problems += "frame " + line + ": application/sdp body without an SDP version line\n";
        return problems;
    }

private:
    std::string CaptureFile() const { return m_dir.Path() + "/capture.pcapng"; }
    std::string CaptureLog() const { return TestFiles::ReadFileText(m_dir.Path() + "/capture.log"); }

    // The lines tshark prints reading the capture with the further
    // arguments, each starting with the first field (a number); its notes
    // (running as root...) share the output and are left out.
    std::string Read(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), {"tshark", "-r", CaptureFile()});
        const std::string output = m_dir.Path() + "/read.txt";
        CPeerProcess reader;
        std::string error;
        if (!reader.Spawn(arguments, error, output) || reader.WaitExit(30000) != 0)
            return "0\ttshark could not read the capture: " + error + TestFiles::ReadFileText(output) + "\n";
        std::istringstream lines(TestFiles::ReadFileText(output));
        std::string line;
        std::string fields;
        while (std::getline(lines, line))
            if (!line.empty() && isdigit(static_cast<unsigned char>(line[0])))
                fields += line + "\n";
        return fields;
    }

    static std::string FromHex(const std::string& hex)
    {
        std::string bytes;
        for (size_t at = 0; at + 1 < hex.size(); at += 2) {
            if (hex[at] == ':')
                ++at;
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
        }
        return bytes;
    }

    TempDir m_dir;
    CPeerProcess m_process;
};

} // namespace TestPeers
