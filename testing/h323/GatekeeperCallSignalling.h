#pragma once
// The test gatekeeper's call-signalling side: a TCP peer on loopback that
// accepts the station's connections, one after the other (or, as the
// server of TTS mode, opens one to the station), reassembles the TPKT packets it receives, parses
// them with the project's codec and answers through a script of steps
// (on a message of a type, run the step's replies) or direct sends. In a
// key-exchange session its messages carry the security token (its own
// sequence numbers and a valid ICV); it checks the station's ICVs, and
// encrypts and decrypts private-control messages both ways. Every packet
// it receives and sends is kept, for tshark and the tests.
#include "asn1per/Value.h"
#include "manager/h323/GenericData.h"
#include "signal/dorvanix/QxQ931.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace H323 {
class EKECryptoSession;
}

namespace TestPeers {

class CGatekeeperCallSignalling {
public:
    struct SMessage {
        uint8_t type = 0;               // the Q.931 message type
        std::vector<uint8_t> bytes;     // the TPKT body
        asn1per::Value userInformation; // H323-UserInformation (empty without)
        std::vector<uint8_t> bearer;    // the bearer capability IE's octets with id and length
        bool parsed = false;

        const asn1per::Value& Pdu() const { return userInformation.At("h323-uu-pdu"); }
        std::string Body() const { return std::string(Pdu().At("h323-message-body").Chosen()); }
        const asn1per::Value& BodyValue() const { return Pdu().At("h323-message-body").Alternative(); }
        // The nonStandardControl elements.
        const std::vector<asn1per::Value>& Elements() const { return Pdu().At("nonStandardControl").items; }
    };
    using Step = std::function<void(CGatekeeperCallSignalling& peer, const SMessage& message)>;

    CGatekeeperCallSignalling();
    ~CGatekeeperCallSignalling();
    CGatekeeperCallSignalling(const CGatekeeperCallSignalling&) = delete;
    CGatekeeperCallSignalling& operator=(const CGatekeeperCallSignalling&) = delete;

    // Listens on 127.0.0.1 (port 0: a free one); false when it cannot.
    bool Listen(uint16_t port = 0);
    uint16_t Port() const { return m_port; }
    // As the TTS server: connects to the station's listening port.
    bool ConnectTo(uint16_t port);
    bool WaitConnected(int milliseconds = 10000);

    // A key-exchange session shared with the station: the token on every
    // message sent, the station's ICVs checked, private messages.
    void SetSession(H323::EKECryptoSession* session, uint32_t firstSequence);
    // The same, with the session kept for as long as this side lives.
    void SetSession(std::shared_ptr<H323::EKECryptoSession> session, uint32_t firstSequence);
    bool HasSession() const { return m_session != nullptr; }

    // The script: each message of the type runs the step (steps of one type
    // in order, each once).
    void On(uint8_t type, Step step);
    // A standing step: runs for every message of the type that no step of
    // On takes.
    void OnEach(uint8_t type, Step step);
    // The standard answer: Call Proceeding and Connect to every Setup.
    void AnswerSetup();

    bool WaitForMessages(size_t count, int milliseconds = 10000);
    std::vector<SMessage> Received();
    // Every packet received and sent, TPKT framed, in order (for tshark).
    std::vector<std::vector<uint8_t>> Packets();
    // The received messages of the Q.931 type, TPKT framed, in order.
    std::vector<std::vector<uint8_t>> ReceivedPackets(uint8_t type);
    // ICVs of the station's messages that did not check (with a session).
    int BadIcvCount() const { return m_badIcv; }

    // Sends a message of the type with the body filled by `fill` (an
    // H323-UserInformation) and, with payload elements, nonStandardControl.
    bool Send(uint8_t type, const std::function<void(asn1per::Value& uu)>& fill,
              const std::vector<asn1per::Value>& elements = {});
    bool SendCallProceeding();
    bool SendConnect();
    // With cause 16, normal call clearing.
    bool SendReleaseComplete();
    bool SendInformation(const std::vector<asn1per::Value>& elements);
    // A Facility whose body `fill` completes, with tunnelled H.245 messages
    // and generic data elements.
    bool SendFacility(const std::function<void(asn1per::Value& facility)>& fill,
                      const std::vector<std::vector<uint8_t>>& h245Control = {},
                      const std::vector<H323::GenericData>& genericData = {});
    bool SendRaw(const std::vector<uint8_t>& bytes);
    // Ends the connection: an orderly close, or a reset (an error at the
    // station's end).
    void Close(bool reset = false);
    bool WaitPeerClosed(int milliseconds = 10000);
    // Connections that ended so far (listening, the next one is taken).
    int ConnectionsEnded() const { return m_connectionsEnded; }

    // Payload elements: a station-control message in clear, an encoded NSD
    // message, a station-control message encrypted as a private-control
    // message (with the session), an element under another identifier.
    static asn1per::Value DltxElement(const std::vector<uint8_t>& bytes);
    static asn1per::Value NsdElement(const asn1per::Value& nsdMessage);
    asn1per::Value EncryptedDltxElement(const std::vector<uint8_t>& bytes);
    // An NSD message encrypted as a private NSD message (with the session).
    asn1per::Value EncryptedNsdElement(const asn1per::Value& nsdMessage);
    // The station-control bytes of a private-control element the station
    // sent (decrypted with the session); empty when it is none.
    std::vector<uint8_t> DecryptedDltx(const asn1per::Value& element);
    // The NSD message of an element (an empty value when it is none).
    static asn1per::Value NsdOf(const asn1per::Value& element);
    // The security token's sequence number of a received message, -1 without.
    static int64_t TokenSequence(const SMessage& message);

private:
    void Run();
    // The next connection the station opens; false once stopped.
    bool Accept();
    // Until the connection ends.
    void Serve();
    void Handle(std::vector<uint8_t> body);
    bool SendPacket(const std::vector<uint8_t>& body);
    void AddToken(asn1per::Value& uu);
    // A private message of the kind ("privateControl", "privateNSDM").
    asn1per::Value PrivateElement(const char* kind, const std::vector<uint8_t>& bytes);

    int m_listen = -1;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_peerClosed{false};
    std::atomic<int> m_connectionsEnded{0};
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<SMessage> m_received;
    std::vector<std::vector<uint8_t>> m_packets;
    std::vector<std::pair<uint8_t, Step>> m_steps;
    std::vector<std::pair<uint8_t, Step>> m_standing;
    // Set by the test's thread while the receiver reads it.
    std::atomic<H323::EKECryptoSession*> m_session{nullptr};
    std::vector<std::shared_ptr<H323::EKECryptoSession>> m_keptSessions;
    uint32_t m_sequence = 0;
    std::atomic<int> m_badIcv{0};
    std::mutex m_sendLock;
};

} // namespace TestPeers
