#pragma once
// baresip as an RTP peer on loopback, without the project's SIP stack: it
// calls the kit's SIP answering stub (CSipUdpUasPeer), whose 200 puts the
// call's audio at a loopback RTP port of the test's with one codec (PCMU,
// PCMA or G.722, and telephone-event), so that baresip sends RTP of a WAV
// file there and records the audio it receives back.
//
//   TestPeers::CBaresipRtpPeer peer;
//   ASSERT_TRUE(peer.Start(TestPeers::ERtpCodec::PCMU, ourRtp.Port(), inputWav, error)) << error;
//   ... exchange RTP with 127.0.0.1:peer.RtpPort() ...
//   ASSERT_TRUE(peer.Hangup(error)) << error;
//   ... read peer.ReceivedWav() ...
//
// baresip ends the call by itself when its input file ends: give it a file
// longer than the exchange.
#include "testing/BaresipControl.h"
#include "testing/BaresipPeer.h"
#include "testing/SipUdpUasPeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace TestPeers {

// The codecs of the call, by their static payload types.
enum class ERtpCodec { PCMU = 0, PCMA = 8, G722 = 9 };

class CBaresipRtpPeer {
public:
    // The payload type of telephone-event in the answer, which must be the
    // one baresip offers.
    static constexpr int kTelephoneEventType = 101;
    // How long the stub waits for baresip's BYE: as long as a test runs.
    static constexpr int kCallMs = 600000;

    // Starts the stub and baresip, which calls the stub; true once the call
    // is established with the codec, its audio going to 127.0.0.1 at
    // `ourRtpPort` from the WAV file (16-bit mono PCM at any rate), else
    // false with the reason.
    bool Start(ERtpCodec codec, int ourRtpPort, const std::string& inputWav, std::string& error)
    {
        const int rate = WavRate(inputWav);
        if (rate <= 0) {
            error = inputWav + " is not a 16-bit mono PCM WAV file";
            return false;
        }
        m_stub.Expect("INVITE", kPeerStartMs);
        m_stub.Reply("INVITE", Answer(codec, ourRtpPort));
        m_stub.Expect("ACK", kPeerStartMs);
        m_stub.Expect("BYE", kCallMs);
        m_stub.Reply("BYE", "SIP/2.0 200 OK\n{via}\nFrom: {from}\nTo: {to}\nCall-ID: {call_id}\nCSeq: {cseq}\n");
        if (!m_stub.Start(error))
            return false;
        m_baresip.PlayAndRecord(inputWav, rate, m_records.Path());
        if (!m_baresip.Start(error, "kit"))
            return false;
        m_control = std::make_unique<CBaresipControl>(m_baresip.ControlPort());
        if (!m_control->Connect() ||
            !m_control->Command("dial", "sip:peer@127.0.0.1:" + std::to_string(m_stub.Port()))) {
            error = "baresip took no dial command: " + Log();
            return false;
        }
        if (m_control->AwaitEvent("CALL_ESTABLISHED", 1, kPeerStartMs) < 0) {
            error = "baresip's call was not established: " + Log();
            return false;
        }
        const std::string offer = Offer();
        m_rtpPort = OfferedAudioPort(offer);
        if (m_rtpPort <= 0 || offer.find("a=rtpmap:" + std::to_string(kTelephoneEventType) + " telephone-event/8000") ==
                                  std::string::npos) {
            error = "baresip's offer has no audio port or another telephone-event type:\n" + offer;
            return false;
        }
        return true;
    }

    // baresip's RTP port, from the offer the stub received.
    int RtpPort() const { return m_rtpPort; }

    // Ends the call (unless baresip ended it already) and baresip, so that
    // its recordings are complete; true once the stub answered its BYE and
    // baresip ended, else false with the reason.
    bool Hangup(std::string& error)
    {
        if (!m_control) {
            error = "no call";
            return false;
        }
        // A call that baresip ended already takes no hangup.
        m_control->Command("hangup", "");
        if (m_control->AwaitEvent("CALL_CLOSED", 1, kPeerStartMs) < 0 || !m_stub.Finish(kPeerStartMs)) {
            error = "the call did not end: " + Log();
            return false;
        }
        m_control.reset();
        if (!m_baresip.Quit(kPeerStartMs)) {
            error = "baresip did not end: " + Log();
            return false;
        }
        return true;
    }

    // The WAV file of the audio baresip received and decoded (16-bit mono
    // at the codec's rate, 8 or 16 kHz); complete after Hangup. Empty when
    // baresip wrote none.
    std::string ReceivedWav() const
    {
        std::string found;
        for (const std::string& name : TestFiles::NamesIn(m_records.Path()))
            if (name.size() > 8 && name.compare(name.size() - 8, 8, "-dec.wav") == 0)
                found = m_records.Path() + "/" + name; // the last call's: the names hold the time
        return found;
    }

    // What baresip and the stub logged, for a failure's message.
    std::string Log() const { return "baresip:\n" + m_baresip.Log() + "\nSIP stub:\n" + m_stub.Log(); }

private:
    // The 200's text with the answer: the codec at our port, and
    // telephone-event.
    static std::string Answer(ERtpCodec codec, int ourRtpPort)
    {
        const int type = static_cast<int>(codec);
        const char* name = codec == ERtpCodec::PCMU ? "PCMU" : codec == ERtpCodec::PCMA ? "PCMA" : "G722";
        const std::string event = std::to_string(kTelephoneEventType);
        return "SIP/2.0 200 OK\n{via}\nFrom: {from}\nTo: {to};tag=kit\nCall-ID: {call_id}\nCSeq: {cseq}\n"
               "Contact: <{contact}>\nContent-Type: application/sdp\n\n"
               "v=0\no=- 1 1 IN IP4 127.0.0.1\ns=-\nc=IN IP4 127.0.0.1\nt=0 0\n"
               "m=audio " +
               std::to_string(ourRtpPort) + " RTP/AVP " + std::to_string(type) + " " + event +
               "\na=rtpmap:" + std::to_string(type) + " " + name + "/8000\na=rtpmap:" + event +
               " telephone-event/8000\na=fmtp:" + event + " 0-15\na=ptime:20\na=sendrecv\n";
    }

    // The body of the INVITE the stub received.
    std::string Offer() const
    {
        for (const SUasRequest& request : m_stub.Requests())
            if (request.method == "INVITE")
                return request.body;
        return std::string();
    }

    static int OfferedAudioPort(const std::string& offer)
    {
        const size_t media = offer.find("m=audio ");
        return media == std::string::npos ? 0 : std::atoi(offer.c_str() + media + 8);
    }

    // The rate of a canonical 16-bit mono PCM WAV file; 0 for any other.
    static int WavRate(const std::string& path)
    {
        const std::string head = TestFiles::ReadFileText(path).substr(0, 44);
        const auto little = [&head](size_t at, size_t size) {
            uint32_t value = 0;
            for (size_t i = 0; i < size; ++i)
                value |= static_cast<uint32_t>(static_cast<unsigned char>(head[at + i])) << (8 * i);
            return value;
        };
        if (head.size() < 44 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 8, "WAVEfmt ") != 0 ||
            little(20, 2) != 1 || little(22, 2) != 1 || little(34, 2) != 16)
            return 0;
        return static_cast<int>(little(24, 4));
    }

    TempDir m_records;
    CSipUdpUasPeer m_stub;
    CBaresipPeer m_baresip;
    std::unique_ptr<CBaresipControl> m_control;
    int m_rtpPort = 0;
};

} // namespace TestPeers
