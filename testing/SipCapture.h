#pragma once
// The SIP messages of a loopback capture (CLoopbackCapture: tshark on lo,
// needs the capture privilege), read back through tshark's SIP dissector,
// an independent judge of what the peers and the code under test sent.
#include "testing/LoopbackCapture.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <strings.h>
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

        // The port of the first "m=audio" line of the message's SDP body;
        // 0 when it has none.
        int AudioPort() const
        {
            const size_t body = text.find("\r\n\r\n");
            const size_t line = body == std::string::npos ? body : text.find("\nm=audio ", body);
            return line == std::string::npos ? 0 : std::atoi(text.c_str() + line + 9);
        }
    };

    // Starts capturing UDP to and from the port; true once tshark captures,
    // else false with the reason.
    bool Start(int port, std::string& error) { return m_capture.Start({port}, error); }

    // Stops the capture once it holds everything sent before.
    void Stop() { m_capture.Stop(); }

    // The SIP messages captured, in order.
    std::vector<SMessage> Messages()
    {
        std::vector<SMessage> messages;
        std::istringstream lines(m_capture.ReadAs("sip", {"-Y", "sip", "-T", "fields", "-E", "separator=/t", "-e",
                                                          "frame.time_relative", "-e", "frame.time_epoch", "-e",
                                                          "udp.srcport", "-e", "udp.dstport", "-e", "udp.payload"}));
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
        std::string problems = m_capture.Problems("sip");
        std::istringstream sdpless(
            m_capture.ReadAs("sip", {"-Y", "sip.Content-Type contains \"application/sdp\" && !sdp.version", "-T",
                                     "fields", "-e", "frame.number"}));
        std::string line;
        while (std::getline(sdpless, line))
            problems += "frame " + line + ": application/sdp body without an SDP version line\n";
        return problems;
    }

private:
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

    CLoopbackCapture m_capture;
};

} // namespace TestPeers
