#pragma once
// An independent check of RTCP on loopback: tshark captures the UDP traffic
// of the given RTCP ports (CLoopbackCapture, needs the capture privilege)
// and reads every datagram of the capture as RTCP. It reports, per port the
// datagrams went to, how many compound packets came and how many packets of
// each RTCP type (200 SR, 201 RR, 202 SDES, 203 BYE, 204 APP) they held, the
// texts of their SDES items, and every frame that tshark finds malformed or
// marks with an expert error; and the datagrams' bytes as they came.
// Give it RTCP ports only.
#include "testing/LoopbackCapture.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace TestPeers {

class CRtcpCaptureCheck {
public:
    // The RTCP that went to one port.
    struct SPort {
        int compounds = 0;
        std::map<int, int> packetTypes; // RTCP packet type -> packets
    };

    // Starts capturing UDP to and from the ports; true once tshark
    // captures, else false with the reason.
    bool Start(const std::vector<int>& ports, std::string& error) { return m_capture.Start(ports, error); }

    // Stops the capture once it holds everything sent before.
    void Stop() { m_capture.Stop(); }

    // The compound packets captured, by the port they went to.
    std::map<int, SPort> Ports()
    {
        std::map<int, SPort> ports;
        // Each frame's packet types come as one comma-separated field.
        std::istringstream lines(m_capture.ReadAs(
            "rtcp", {"-Y", "rtcp", "-T", "fields", "-E", "separator=/t", "-e", "udp.dstport", "-e", "rtcp.pt"}));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            int port = 0;
            std::string types;
            if (!(fields >> port >> types))
                continue;
            SPort& entry = ports[port];
            ++entry.compounds;
            std::istringstream list(types);
            for (std::string type; std::getline(list, type, ',');)
                ++entry.packetTypes[std::atoi(type.c_str())];
        }
        return ports;
    }

    // The texts of the SDES items (CNAME, PHONE, TOOL, ...) captured, by the
    // port they went to. Texts holding a tab or a '|' come split.
    std::map<int, std::set<std::string>> SdesTexts()
    {
        std::map<int, std::set<std::string>> texts;
        std::istringstream lines(
            m_capture.ReadAs("rtcp", {"-Y", "rtcp.sdes.text", "-T", "fields", "-E", "separator=/t", "-E",
                                      "aggregator=|", "-e", "udp.dstport", "-e", "rtcp.sdes.text"}));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            int port = 0;
            std::string items;
            if (!(fields >> port) || !std::getline(fields >> std::ws, items))
                continue;
            std::istringstream list(items);
            for (std::string text; std::getline(list, text, '|');)
                texts[port].insert(text);
        }
        return texts;
    }

    // The datagrams captured, by the port they went to, each as its bytes,
    // in the order they came: what tshark cannot judge, such as SRTCP,
    // whose encrypted part it reads as RTCP of random content.
    std::map<int, std::vector<std::string>> Datagrams()
    {
        std::map<int, std::vector<std::string>> datagrams;
        std::istringstream lines(m_capture.ReadAs(
            "rtcp", {"-Y", "udp", "-T", "fields", "-E", "separator=/t", "-e", "udp.dstport", "-e", "udp.payload"}));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            int port = 0;
            std::string hex;
            if (!(fields >> port >> hex))
                continue;
            std::string bytes;
            for (size_t at = 0; at + 1 < hex.size(); at += 2) {
                if (hex[at] == ':')
                    ++at;
                bytes.push_back(static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16)));
            }
            datagrams[port].push_back(bytes);
        }
        return datagrams;
    }

    // One line for each frame that tshark finds malformed or marks with an
    // expert error, read as RTCP: "frame <n>: <what tshark says>"; empty
    // when every datagram is a sound compound packet.
    std::string Problems() { return m_capture.Problems("rtcp"); }

private:
    CLoopbackCapture m_capture;
};

} // namespace TestPeers
