#pragma once
// An independent check of RTP on loopback: tshark captures the UDP traffic
// of the given RTP ports (CLoopbackCapture, needs the capture privilege) and
// reads every datagram of the capture as RTP. It reports how many RTP
// packets went to each port, with which payload types and DiffServ code
// points, tshark's analysis of each stream (loss, jitter), and every frame that
// tshark finds malformed or marks with an expert error. Give it RTP ports
// only: a datagram of another protocol on them (RTCP, when it shares the
// port) reads as a bad RTP packet. It also gives the audio of the PCMU
// packets that went to some ports in a stretch of time (PcmuAudio; its
// user links voiceengine), for tones judged on the wire, and the
// telephone-event packets of a payload type (EventPackets).
#include "testing/LoopbackCapture.h"
#include "voiceengine/codecs/G711.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TestPeers {

class CRtpCaptureCheck {
public:
    // The RTP packets that went to one port.
    struct SStream {
        int packets = 0;
        std::set<int> payloadTypes;
        std::set<int> dscps; // the DiffServ code points of the packets' IP headers
    };

    // tshark's analysis of one RTP stream (-z rtp,streams).
    struct SAnalysis {
        int packets = 0;
        int lost = 0;
        double meanJitterMs = 0;
        double maxJitterMs = 0;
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
        std::istringstream lines(
            m_capture.ReadAs("rtp", {"-Y", "rtp.version == 2", "-T", "fields", "-E", "separator=/t", "-e",
                                     "udp.dstport", "-e", "rtp.p_type", "-e", "ip.dsfield.dscp"}));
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
            int dscp = 0;
            if (fields >> dscp)
                stream.dscps.insert(dscp);
        }
        return streams;
    }

    // How many RTP packets went from each source port to each destination
    // port between two times of NowMicros.
    std::map<std::pair<int, int>, int> Flows(int64_t fromMicros, int64_t toMicros)
    {
        std::map<std::pair<int, int>, int> flows;
        std::istringstream lines(
            m_capture.ReadAs("rtp", {"-Y", "rtp.version == 2", "-T", "fields", "-E", "separator=/t", "-e",
                                     "frame.time_epoch", "-e", "udp.srcport", "-e", "udp.dstport"}));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            double epoch = 0;
            int source = 0;
            int destination = 0;
            if (!(fields >> epoch >> source >> destination))
                continue;
            const auto micros = static_cast<int64_t>(epoch * 1e6);
            if (micros >= fromMicros && micros <= toMicros)
                ++flows[{source, destination}];
        }
        return flows;
    }

    // tshark's analysis of each RTP stream, by the port it went to. Its
    // table's rows read: start and end time, source address and port,
    // destination address and port, SSRC, payload, packets, lost and
    // "(share%)", minimum, mean and maximum delta, minimum, mean and
    // maximum jitter (ms), and a problem mark.
    std::map<int, SAnalysis> Analysis()
    {
        std::map<int, SAnalysis> analysis;
        std::istringstream lines(m_capture.ReportAs("rtp", {"-q", "-z", "rtp,streams"}));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream row(line);
            std::vector<std::string> fields;
            for (std::string field; row >> field;)
                fields.push_back(field);
            // The share of lost packets, "(x%)", ends the counts; the six
            // delta and jitter columns follow it.
            size_t share = 0;
            while (share < fields.size() && (fields[share].front() != '(' || fields[share].back() != ')'))
                ++share;
            if (share < 9 || share + 6 >= fields.size() || fields[6].rfind("0x", 0) != 0)
                continue;
            SAnalysis& stream = analysis[std::atoi(fields[5].c_str())];
            stream.packets = std::atoi(fields[share - 2].c_str());
            stream.lost = std::atoi(fields[share - 1].c_str());
            stream.meanJitterMs = std::atof(fields[share + 5].c_str());
            stream.maxJitterMs = std::atof(fields[share + 6].c_str());
        }
        return analysis;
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

    // One RTP packet of a telephone-event payload type (RFC 4733): the port
    // it came from, its RTP timestamp (the same in every packet of one
    // event) and the event it carries (its payload's first byte).
    struct SEventPacket {
        int sourcePort = 0;
        uint32_t timestamp = 0;
        int event = -1;
    };

    // The RTP packets of the payload type, in capture order.
    std::vector<SEventPacket> EventPackets(int payloadType)
    {
        std::vector<SEventPacket> packets;
        std::istringstream lines(m_capture.ReadAs(
            "rtp", {"-Y", "rtp.version == 2 && rtp.p_type == " + std::to_string(payloadType), "-T", "fields", "-E",
                    "separator=/t", "-e", "udp.srcport", "-e", "rtp.timestamp", "-e", "rtp.payload"}));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            SEventPacket packet;
            std::string payload;
            if (!(fields >> packet.sourcePort >> packet.timestamp >> payload) || payload.size() < 2)
                continue;
            packet.event = static_cast<int>(std::strtoul(payload.substr(0, 2).c_str(), nullptr, 16));
            packets.push_back(packet);
        }
        return packets;
    }

    // Now on the wall clock, in microseconds since 1970, as the capture
    // stamps its packets.
    static int64_t NowMicros()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // The audio (8 kHz, in arrival order) of the PCMU packets that went to
    // one of the ports between two times of NowMicros.
    std::vector<int16_t> PcmuAudio(const std::vector<int>& ports, int64_t fromMicros, int64_t toMicros)
    {
        constexpr int kPcmu = 0;
        std::vector<int16_t> samples;
        std::istringstream lines(m_capture.ReadAs("rtp", {"-Y", "rtp.version == 2", "-T", "fields", "-E",
                                                          "separator=/t", "-e", "frame.time_epoch", "-e", "udp.dstport",
                                                          "-e", "rtp.p_type", "-e", "rtp.payload"}));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            double epoch = 0;
            int port = 0;
            int type = -1;
            std::string payload;
            if (!(fields >> epoch >> port >> type >> payload) || type != kPcmu ||
                std::find(ports.begin(), ports.end(), port) == ports.end())
                continue;
            const auto micros = static_cast<int64_t>(epoch * 1e6);
            if (micros < fromMicros || micros > toMicros)
                continue;
            // "ff7e..." (older tshark: "ff:7e:...")
            payload.erase(std::remove(payload.begin(), payload.end(), ':'), payload.end());
            for (size_t at = 0; at + 1 < payload.size(); at += 2)
                samples.push_back(
                    qvoe::UlawToLinear(static_cast<uint8_t>(std::strtoul(payload.substr(at, 2).c_str(), nullptr, 16))));
        }
        return samples;
    }

private:
    CLoopbackCapture m_capture;
};

} // namespace TestPeers
