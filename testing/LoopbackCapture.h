#pragma once
// tshark as a test peer: its capture engine (dumpcap, which tshark runs to
// capture, started here without tshark's dissectors) captures the UDP
// traffic of some ports on the loopback interface into a file of its own,
// and tshark reads the capture back through one dissector, an independent judge of what the peers and the
// code under test sent. Capturing needs the privilege to open the
// interface (root or the capture capabilities); Start says when it is
// missing. CSipCapture, CRtpCaptureCheck and CRtcpCaptureCheck read its
// captures.
//
// tshark picks the dissector of a UDP datagram by its ports, the lower one
// first, and only then tries heuristics. The ports drawn for the peers and
// those the system takes for a socket's sends include ports that tshark
// gives to other protocols (22222 to rtpproxy, 30030 to a packet mirror,
// 37008 to TZSP, ...), whose dissectors read the datagrams as malformed
// packets of their own. So every port of the capture is read with the
// dissector asked for, and the end mark's port as plain data.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TestPeers {

class CLoopbackCapture {
public:
    CLoopbackCapture() = default;
    CLoopbackCapture(const CLoopbackCapture&) = delete;
    CLoopbackCapture& operator=(const CLoopbackCapture&) = delete;
    ~CLoopbackCapture()
    {
        if (m_markSocket >= 0)
            close(m_markSocket);
    }

    // Starts capturing UDP to and from the ports; true once the capture
    // runs, else false with the reason.
    bool Start(const std::vector<int>& ports, std::string& error)
    {
        // The capture also takes a port of its own, to which Stop sends its
        // end mark.
        m_markSocket = BindLoopback(SOCK_DGRAM, 0, &m_markPort);
        if (m_markSocket < 0) {
            error = "no port for the capture's end mark";
            return false;
        }
        std::string filter;
        for (const int port : ports)
            filter += "udp port " + std::to_string(port) + " or ";
        filter += "udp port " + std::to_string(m_markPort);
        if (!m_process.Start({"dumpcap", "-i", "lo", "-f", filter, "-w", CaptureFile()}, error,
                             m_dir.Path() + "/capture.log"))
            return false;
        // "Capturing on" comes before the capture runs; "File:" once the
        // interface is open and its file written to.
        if (!m_process.WaitUntil([this] { return CaptureLog().find("File: ") != std::string::npos; },
                                 kPeerStartMs)) {
            error = "dumpcap did not capture on lo: " + CaptureLog();
            m_process.Stop();
            return false;
        }
        return true;
    }

    // Stops the capture once it holds everything sent before: a datagram
    // with a mark is sent to the capture's own port, and dumpcap is stopped
    // when its file holds the mark (dumpcap writes its file out in batches,
    // which can take a while on a loaded machine; loopback keeps the order
    // of the datagrams, so what was sent earlier is in the file then).
    void Stop()
    {
        if (!m_process.IsRunning())
            return;
        const std::string mark = "qelto-capture-end-" + std::to_string(getpid()) + "-" + std::to_string(m_markPort);
        const sockaddr_in address = LoopbackAddress(m_markPort);
        sendto(m_markSocket, mark.data(), mark.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        m_process.WaitUntil(
            [this, &mark] { return TestFiles::ReadFileText(CaptureFile()).find(mark) != std::string::npos; });
        m_process.Stop(15000);
    }

    // The lines tshark prints reading the capture with the further
    // arguments, every datagram read with the dissector (e.g. "sip",
    // "rtp") but the end mark: see above.
    std::string ReadAs(const std::string& dissector, std::vector<std::string> arguments)
    {
        return Run(DecodeAs(dissector, std::move(arguments)), false);
    }

    // The same, but every line tshark prints: for the tables of its
    // statistics (-q -z ...), whose lines start with blanks or text.
    std::string ReportAs(const std::string& dissector, std::vector<std::string> arguments)
    {
        return Run(DecodeAs(dissector, std::move(arguments)), true);
    }

    // One line for each frame that tshark, reading it with the dissector,
    // finds malformed or marks with an expert error: "frame <n>: <what
    // tshark says>"; empty when every datagram is sound.
    std::string Problems(const std::string& dissector)
    {
        std::string problems;
        std::istringstream flagged(
            ReadAs(dissector, {"-Y", "_ws.malformed || _ws.expert.severity >= error", "-T", "fields", "-E",
                               "separator=/t", "-e", "frame.number", "-e", "_ws.expert.message"}));
        std::string line;
        while (std::getline(flagged, line))
            problems += "frame " + line + "\n";
        return problems;
    }

private:
    std::string CaptureFile() const { return m_dir.Path() + "/capture.pcapng"; }
    std::string CaptureLog() const { return TestFiles::ReadFileText(m_dir.Path() + "/capture.log"); }

    // The further arguments, after those that read every port of the
    // capture with the dissector and the end mark's as plain data.
    std::vector<std::string> DecodeAs(const std::string& dissector, std::vector<std::string> arguments)
    {
        std::vector<std::string> decodeAs;
        for (const int each : Ports())
            decodeAs.insert(decodeAs.end(), {"-d", "udp.port==" + std::to_string(each) +
                                                       (each == m_markPort ? ",data" : "," + dissector)});
        arguments.insert(arguments.begin(), decodeAs.begin(), decodeAs.end());
        return arguments;
    }

    // The ports of the capture's datagrams. Each reading starts tshark, so
    // once the capture has stopped with its end mark in the file, which then
    // no longer changes, they are read no more.
    const std::set<int>& Ports()
    {
        if (m_portsFinal)
            return m_ports;
        const bool stopped = !m_process.IsRunning();
        m_ports.clear();
        std::istringstream lines(Run({"-T", "fields", "-e", "udp.srcport", "-e", "udp.dstport"}, false));
        int port = 0;
        while (lines >> port)
            m_ports.insert(port);
        m_portsFinal = stopped && m_markPort != 0 && m_ports.count(m_markPort) != 0;
        return m_ports;
    }

    // The lines tshark prints reading the capture with the further
    // arguments as they are: every line, or (for fields) only those that
    // start with the first field, a number, which leaves out its notes
    // (running as root...) that share the output.
    std::string Run(std::vector<std::string> arguments, bool everyLine)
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
            if (everyLine || (!line.empty() && isdigit(static_cast<unsigned char>(line[0]))))
                fields += line + "\n";
        return fields;
    }

    TempDir m_dir;
    int m_markSocket = -1;
    int m_markPort = 0;
    CPeerProcess m_process;
    std::set<int> m_ports;
    bool m_portsFinal = false;
};

} // namespace TestPeers
