#pragma once
// CSocketCallServer: the scripted call server over real loopback sockets.
// The test gatekeeper's call-signalling side takes the station's
// connection and answers its Setup; the station-control messages of each
// Information or Facility message the station sends are the script's
// uplink, and each downlink frame of the script goes back in an
// Information message of its own. In a key-exchange session (the
// gatekeeper's, shared with its call-signalling side) the station-control
// messages go encrypted both ways. Every packet is kept for tshark.
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/h323/FastStartAnswer.h"
#include "testing/h323/GatekeeperCallSignalling.h"
#include "testing/h323call/ScriptedCallServer.h"

#include <string>
#include <vector>

namespace h323call {

class CSocketCallServer {
public:
    using Peer = TestPeers::CGatekeeperCallSignalling;

    CSocketCallServer()
        : m_script([this](const Bytes& frame) {
              m_peer.SendInformation(
                  {m_peer.HasSession() ? m_peer.EncryptedDltxElement(frame) : Peer::DltxElement(frame)});
          })
    {
        m_peer.AnswerSetup();
        for (uint8_t type : {QX_Q931_INFORMATION, QX_Q931_FACILITY})
            m_peer.OnEach(type, [this](Peer&, const Peer::SMessage& message) { TakeUplink(message); });
    }
    ~CSocketCallServer() { m_script.Stop(); }
    CSocketCallServer(const CSocketCallServer&) = delete;
    CSocketCallServer& operator=(const CSocketCallServer&) = delete;

    // Listens on loopback (port 0: a free one); false when it cannot.
    bool Listen(uint16_t port = 0) { return m_peer.Listen(port); }
    uint16_t Port() const { return m_peer.Port(); }
    CScriptedCallServer& Script() { return m_script; }
    Peer& Gatekeeper() { return m_peer; }

    // The fast-start answer to the audio proposal of the station's last
    // Setup, the plain pair toward the sink at 127.0.0.1, in a Facility: the
    // station's RTP port of that pair, 0 when there is no Setup with a
    // proposal or the Facility did not go.
    uint16_t SendFastStartAnswer(uint16_t sinkPort)
    {
        return SendFastStart([sinkPort](const asn1per::Value& proposal, asn1per::Value& answer) {
            return TestPeers::CFastStartAnswer::Answer(proposal, false, 0x7F000001, sinkPort, nullptr, {}, {}, answer);
        });
    }

    // The nullData pair for that plain pair, in a Facility: the call
    // server closes the call's audio channels (on hold); the station's RTP
    // port of the pair, 0 as above.
    uint16_t SendFastStartNullPair()
    {
        return SendFastStart([](const asn1per::Value& proposal, asn1per::Value& answer) {
            return TestPeers::CFastStartAnswer::NullPair(proposal, false, answer);
        });
    }

    // The station's RTP port of the plain pair its last Setup proposes (0
    // without one), where it sends and takes the audio of every call.
    uint16_t ProposedRtpPort()
    {
        const std::vector<Peer::SMessage> received = m_peer.Received();
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->parsed && it->Body() == "setup")
                return it->BodyValue().Has("fastStart")
                           ? TestPeers::CFastStartAnswer::StationRtpPort(it->BodyValue().At("fastStart"), false)
                           : 0;
        return 0;
    }

    // The cause values of the Release Completes the station sent, as
    // tshark reads them, one each (16: normal call clearing).
    std::vector<std::string> ReleaseCompleteCauses()
    {
        const std::vector<std::vector<uint8_t>> packets = m_peer.ReceivedPackets(QX_Q931_RELEASE_COMPLETE);
        if (packets.empty())
            return {};
        return TestPeers::CPduDissector("q931.tpkt", packets).Fields({"q931.cause_value"});
    }

    // tshark's objections to the packets both ways ("" when each is sound
    // Q.931 call signalling, or when tshark is missing and not required).
    std::string DissectionProblems()
    {
        std::string why;
        if (!TestPeers::CPduDissector::Available(why))
            return TestPeers::PeersRequired() ? why : "";
        const auto packets = m_peer.Packets();
        TestPeers::CPduDissector dissector("q931.tpkt", packets);
        std::string problems = dissector.Problems();
        if (dissector.Fields({"q931.message_type"}).size() != packets.size())
            problems += "not every packet read as Q.931\n";
        return problems.empty() ? "" : problems + dissector.Verbose();
    }

private:
    // A Facility with the fastStart elements `make` builds for the audio
    // proposal of the station's last Setup.
    template <typename Make>
    uint16_t SendFastStart(const Make& make)
    {
        const std::vector<Peer::SMessage> received = m_peer.Received();
        for (auto it = received.rbegin(); it != received.rend(); ++it) {
            const Peer::SMessage& message = *it;
            if (!message.parsed || message.Body() != "setup")
                continue;
            if (!message.BodyValue().Has("fastStart"))
                return 0;
            const asn1per::Value& proposal = message.BodyValue().At("fastStart");
            asn1per::Value answer = message.BodyValue();
            if (!make(proposal, answer.Set("fastStart")) || !m_peer.SendFacility([&](asn1per::Value& facility) {
                    facility.Set("fastStart") = answer.At("fastStart");
                }))
                return 0;
            return TestPeers::CFastStartAnswer::StationRtpPort(proposal, false);
        }
        return 0;
    }

    void TakeUplink(const Peer::SMessage& message)
    {
        if (!message.parsed || !message.Pdu().Has("nonStandardControl"))
            return;
        const asn1per::Value dltxElement = Peer::DltxElement({});
        const auto& dltx = dltxElement.At("nonStandardIdentifier").Alternative().arcs;
        for (const asn1per::Value& element : message.Elements()) {
            const asn1per::Value& id = element.At("nonStandardIdentifier");
            if (id.Chosen() == "object" && id.Alternative().arcs == dltx)
                m_script.TakeUplink(element.At("data").octets);
            else if (const Bytes uplink = m_peer.DecryptedDltx(element); !uplink.empty())
                m_script.TakeUplink(uplink);
        }
    }

    CScriptedCallServer m_script;
    Peer m_peer;
};

} // namespace h323call
