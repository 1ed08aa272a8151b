#pragma once
// tshark as a test peer: it captures the UDP traffic of one port on the
// loopback interface into a file of its own, and reads the capture back
// through its SIP dissector, an independent judge of what the peers and the
// code under test sent. Capturing needs the privilege to open the
// interface (root or the capture capabilities); Start says when it is
// missing.
//
// tshark picks the dissector of a UDP datagram by its ports, the lower one
// first, and only then tries the SIP dissector's heuristic. The ports drawn
// for the peers and those the system takes for a socket's sends include
// ports that tshark gives to other protocols (22222 to rtpproxy, 30030 to a
// packet mirror, 37008 to TZSP, ...), whose dissectors read a SIP message as
// a malformed packet of their own. So every port of the capture is read as
// SIP, and the end mark's port as plain data.
#include "core/testing/PeerProcess.h"
#include "core/testing/TempDir.h"
#include "core/testing/TestFiles.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <utility>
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
        // When it was captured, in microseconds of the system's realtime
        // clock (std::chrono::system_clock), to compare with times a test
        // takes itself.
        int64_t epochMicros = 0;

        // The value of the first header line with the name (compared
        // without case), without the blanks after the colon; empty when the
        // message has none.
        std::string Header(const std::string& name) const
        {
            std::istringstream lines(text);
            std::string line;
            while (std::getline(lines, line) && line != "\r" && !line.empty()) {
                if (line.size() <= name.size() || line[name.size()] != ':' ||
                    strncasecmp(line.c_str(), name.c_str(), name.size()) != 0)
                    continue;
                const size_t start = line.find_first_not_of(' ', name.size() + 1);
                const size_t end = line.find_last_not_of("\r");
                return start == std::string::npos || end < start ? std::string() : line.substr(start, end - start + 1);
            }
            return std::string();
        }
    };

    CSipCapture() = default;
    CSipCapture(const CSipCapture&) = delete;
    CSipCapture& operator=(const CSipCapture&) = delete;
    ~CSipCapture()
    {
        if (m_markSocket >= 0)
            close(m_markSocket);
    }

    // Starts capturing UDP to and from the port; true once tshark captures,
    // else false with the reason.
    bool Start(int port, std::string& error)
    {
        // The capture also takes a port of its own, to which Stop sends its
        // end mark.
        m_markSocket = BindLoopback(SOCK_DGRAM, 0, &m_markPort);
        if (m_markSocket < 0) {
            error = "no port for the capture's end mark";
            return false;
        }
        const std::string filter = "udp port " + std::to_string(port) + " or udp port " + std::to_string(m_markPort);
        if (!m_process.Start({"tshark", "-i", "lo", "-f", filter, "-w", CaptureFile()}, error,
                             m_dir.Path() + "/capture.log"))
            return false;
        // "Capturing on" comes before the capture runs; "Capture started"
        // once it does.
        if (!m_process.WaitUntil([this] { return CaptureLog().find("Capture started") != std::string::npos; },
                                 kPeerStartMs)) {
            error = "tshark did not capture on lo: " + CaptureLog();
            m_process.Stop();
            return false;
        }
        return true;
    }

    // Stops the capture once it holds everything sent before: a datagram
    // with a mark is sent to the capture's own port, and tshark is stopped
    // when its file holds the mark (tshark writes its file out in batches,
    // which can take a while on a loaded machine; loopback keeps the order
    // of the datagrams, so what was sent earlier is in the file then).
    void Stop()
    {
        if (!m_process.IsRunning())
            return;
        const std::string mark = "qelto-capture-end-" + std::to_string(getpid()) + "-" + std::to_string(m_markPort);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_markPort));
        sendto(m_markSocket, mark.data(), mark.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
        m_process.WaitUntil(
            [this, &mark] { return TestFiles::ReadFileText(CaptureFile()).find(mark) != std::string::npos; });
        m_process.Stop(15000);
    }

    // The SIP messages captured, in order.
    std::vector<SMessage> Messages()
    {
        std::vector<SMessage> messages;
        std::istringstream lines(
            Read({"-Y", "sip", "-T", "fields", "-E", "separator=/t", "-e", "frame.time_relative", "-e",
                  "frame.time_epoch", "-e", "udp.srcport", "-e", "udp.dstport", "-e", "udp.payload"}));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            SMessage message;
            std::string payload;
            std::string epoch;
            if (fields >> message.time >> epoch >> message.sourcePort >> message.destinationPort >> payload) {
                message.epochMicros = EpochMicros(epoch);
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
    // arguments, every datagram read as SIP but the end mark: see above.
    std::string Read(std::vector<std::string> arguments)
    {
        std::set<int> ports;
        std::istringstream lines(Run({"-T", "fields", "-e", "udp.srcport", "-e", "udp.dstport"}));
        int port = 0;
        while (lines >> port)
            ports.insert(port);
        std::vector<std::string> decodeAs;
        for (const int each : ports)
            decodeAs.insert(decodeAs.end(),
                            {"-d", "udp.port==" + std::to_string(each) + (each == m_markPort ? ",data" : ",sip")});
        arguments.insert(arguments.begin(), decodeAs.begin(), decodeAs.end());
        return Run(std::move(arguments));
    }

    // The lines tshark prints reading the capture with the further
    // arguments as they are, each starting with the first field (a number);
    // its notes (running as root...) share the output and are left out.
    std::string Run(std::vector<std::string> arguments)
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

    // "seconds.fraction" as tshark prints an epoch time, in microseconds.
    static int64_t EpochMicros(const std::string& text)
    {
        const size_t dot = text.find('.');
        std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1, 6);
        fraction.resize(6, '0');
        return std::strtoll(text.c_str(), nullptr, 10) * 1000000 + std::strtoll(fraction.c_str(), nullptr, 10);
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
    int m_markSocket = -1;
    int m_markPort = 0;
    CPeerProcess m_process;
};

} // namespace TestPeers
