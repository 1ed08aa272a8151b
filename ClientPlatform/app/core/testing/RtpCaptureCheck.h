#pragma once
// An independent check of RTP on loopback: tshark captures the UDP traffic
// of the given RTP ports (CLoopbackCapture, needs the capture privilege) and
// reads every datagram of the capture as RTP. It reports how many RTP
// packets went to each port, with which payload types, and every frame that
// tshark finds malformed or marks with an expert error. Give it RTP ports
// only: a datagram of another protocol on them (RTCP, when it shares the
// port) reads as a bad RTP packet.
#include "core/testing/LoopbackCapture.h"

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace TestPeers {

class CRtpCaptureCheck {
public:
    // The RTP packets that went to one port.
    struct SStream {
        int packets = 0;
        std::set<int> payloadTypes;
    };

    // Starts capturing UDP to and from the ports; true once tshark
    // captures, else false with the reason.
    bool Start(const std::vector<int>& ports, std::string& error) { return m_capture.Start(ports, error); }

    // Stops the capture once it holds everything sent before.
    void Stop() { m_capture.Stop(); }

    // The RTP packets captured, by the port they went to.
    std::map<int, SStream> Streams()
    {
        std::map<int, SStream> streams;
        std::istringstream lines(m_capture.ReadAs("rtp", {"-Y", "rtp.version == 2", "-T", "fields", "-E",
                                                          "separator=/t", "-e", "udp.dstport", "-e", "rtp.p_type"}));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            int port = 0;
            int type = 0;
            if (!(fields >> port >> type))
                continue;
            SStream& stream = streams[port];
            ++stream.packets;
            stream.payloadTypes.insert(type);
        }
        return streams;
    }

    // One line for each frame that tshark finds malformed or marks with an
    // expert error, read as RTP, and for each datagram of another version
    // than 2 (which tshark reads no further): "frame <n>: <what tshark
    // says>"; empty when every datagram is a sound RTP packet.
    std::string Problems()
    {
        std::string problems = m_capture.Problems("rtp");
        std::istringstream versions(m_capture.ReadAs(
            "rtp", {"-Y", "rtp.version != 2", "-T", "fields", "-E", "separator=/t", "-e", "frame.number"}));
        std::string line;
        while (std::getline(versions, line))
            problems += "frame " + line + ": not RTP version 2\n";
        return problems;
    }

private:
    CLoopbackCapture m_capture;
};

} // namespace TestPeers
