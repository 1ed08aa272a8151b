// The call-signalling channel against the test gatekeeper's call-signalling
// side on loopback: the Setup and the connected state, station-control
// messages in clear and encrypted both ways, remote ping and trace route,
// the ends of the connection as the station control hears of them, the
// refused packets; every packet read by tshark's dissectors.
#include "manager/h323/callsignal/H225Q931CallControl.h"

#include "asn1per/VendorIdentifiers.h"
#include "manager/h323/FeatureDescriptors.h"
#include "manager/h323/FeatureNegotiator.h"
#include "manager/h323/GenericDataValue.h"
#include "manager/h323/H323Timer.h"
#include "manager/h323/callsignal/SignallingSecurity.h"
#include "manager/h323/security/CryptoSession.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "testing/LogCapture.h"
#include "testing/PduDissector.h"
#include "testing/RequirePeer.h"
#include "testing/WaitUntil.h"
#include "testing/h323/ChannelHost.h"
#include "testing/h323/GatekeeperCallSignalling.h"
#include "testing/h323/SharedEkeSession.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

using H323::CH225Q931CallControl;
using TestPeers::CGatekeeperCallSignalling;
using Message = CGatekeeperCallSignalling::SMessage;

namespace {

// Runs one channel against a gatekeeper on loopback. The host object fills all four roles that
// initialize asks for, so its event list shows in one sequence what the channel reports. Channel
// and gatekeeper work on their own threads, which is why the tests wait for an event, a state or a
// log line before they compare.
class CallSignallingChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The listener joins the bus before the timer singleton learns its id, so the id already
        // belongs to a registered listener when the first timer message is posted.
        GetMessageManager()->AddMessageListener(&m_timers);
        H323::CH323Timer::Instance().SetDestinationListenerId(m_timers.GetListenerId());
        ASSERT_TRUE(m_gatekeeper.Listen());
        ASSERT_TRUE(m_channel.initialize(&m_host, &m_host, &m_host, &m_host));
    }
    void TearDown() override
    {
        // The channel ends before its packets are judged and before the timers' listener leaves
        // the bus, so the capture is no longer growing while it is read.
        m_channel.terminate();
        CheckDissected();
        GetMessageManager()->UnregisterListener(m_timers.GetListenerId());
    }

    // Opens the connection; `answer` lets the gatekeeper answer the Setup.
    void Open(bool answer = true)
    {
        // The answer has to be installed before the connection is opened, because the Setup goes
        // out as part of establishing it. A failed assertion in here returns from Open alone; a
        // test that must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
        if (answer)
            m_gatekeeper.AnswerSetup();
        // A local port is drawn before connecting, and the tests that reconnect by hand do the
        // same. The bounds are read from the host at this moment, so a test may narrow the band
        // before it calls Open.
        const uint16_t port = m_channel.getCallSigPort();
        ASSERT_GE(port, m_host.bandLow);
        ASSERT_LE(port, m_host.bandHigh);
        m_channel.setServerAddress(L"127.0.0.1", m_gatekeeper.Port());
        ASSERT_TRUE(m_channel.establishSignalingChannel());
        // The Connect is handled on the channel's thread, so the active state is polled for.
        // Without an answer Open returns at once and the test checks the state itself.
        if (answer)
            ASSERT_TRUE(TestThreads::WaitUntil(
                [this] { return m_channel.getCallState() == CH225Q931CallControl::kU10Active; }));
    }

    // The gatekeeper's received messages of the type, waited for.
    std::vector<Message> ReceivedOf(uint8_t type, size_t count)
    {
        std::vector<Message> found;
        // The list is rebuilt on every poll, as Received gives the whole history. The count is a
        // minimum: extra messages are returned too, and a count of 0 does not wait. A time-out is
        // not reported here but gives a shorter list, which the caller's size check then catches.
        TestThreads::WaitUntil([&] {
            found.clear();
            for (const Message& message : m_gatekeeper.Received())
                if (message.type == type)
                    found.push_back(message);
            return found.size() >= count;
        });
        return found;
    }

    // Every packet both ways is sound H.225.0 call signalling to tshark
    // (but those refused on purpose, from `skip` on).
    void CheckDissected()
    {
        if (!m_skipDissection)
            CheckDissectedPackets(m_gatekeeper.Packets(), 0);
    }
    // The packets come by value because the refused ones are erased from the list. Without tshark,
    // or without packets, there is nothing to judge and the check passes.
    static void CheckDissectedPackets(std::vector<std::vector<uint8_t>> packets, size_t refused)
    {
        std::string why;
        if (!TestPeers::CPduDissector::Available(why) || packets.empty())
            return;
        // A refused packet is left out.
        for (size_t i = 0; i < refused; ++i)
            for (auto it = packets.begin(); it != packets.end(); ++it)
                if ((*it)[0] != 3) {
                    // Erasing invalidates the iterator, so the inner loop is left at once and the
                    // next refused packet is searched for from the beginning. Refused means here
                    // that the first byte is not the TPKT version 3.
                    packets.erase(it);
                    break;
                }
        TestPeers::CPduDissector dissector("q931.tpkt", packets);
        EXPECT_EQ(dissector.Problems(), "") << dissector.Verbose();
        // One message type per packet shows that tshark really decoded each as Q.931; a packet it
        // passed over would raise no problem but would be missing from this count.
        EXPECT_EQ(dissector.Fields({"q931.message_type"}).size(), packets.size());
    }

    // A key-exchange session both ends share, kept until both have ended
    // (the channel's end releases its connection in the session).
    H323::EKECryptoSession* Session()
    {
        // The fixture keeps ownership and hands out a plain pointer. Call it once per test, since
        // a second call would destroy the session given out before.
        m_session = TestPeers::SharedEkeSession();
        return m_session.get();
    }

    // Members are destroyed in reverse order, the channel first and the session last. The channel
    // and the gatekeeper hold the session by plain pointer, so it has to stay declared above them.
    std::unique_ptr<H323::EKECryptoSession> m_session;
    bustest::CRecordingListener m_timers;
    CChannelHost m_host;
    CGatekeeperCallSignalling m_gatekeeper;
    CH225Q931CallControl m_channel;
    // Set by a test whose packets are broken on purpose, so that TearDown does not hand them to
    // tshark.
    bool m_skipDissection = false;
};

} // namespace

// The Setup is read twice, by the gatekeeper's own decoder and by tshark, so that a mistake shared
// by the station's encoder and the test's decoder would still show.
TEST_F(CallSignallingChannel, SetupWithItsFieldsReachesTheConnectedState)
{
    Open();
    EXPECT_EQ(m_host.ChannelEvents(), std::vector<std::string>{"CSChannelSetupComplete"});
    const std::vector<Message> setups = ReceivedOf(QX_Q931_SETUP, 1);
    ASSERT_EQ(setups.size(), 1u);
    const Message& setup = setups[0];
    ASSERT_TRUE(setup.parsed);
    // The element identifier 0x04, the length 3 and three octets. Without its top bit, 0x98 is the
    // transfer rate 0x18 that tshark reports at the end of this test.
    EXPECT_EQ(setup.bearer, (std::vector<uint8_t>{0x04, 0x03, 0x80, 0x98, 0xA2}));
    ASSERT_EQ(setup.Body(), "setup");
    const asn1per::Value& body = setup.BodyValue();
    // The object identifier of H.225.0 in version 5; the last arc is the version.
    EXPECT_EQ(body.At("protocolIdentifier").arcs, (std::vector<uint32_t>{0, 0, 8, 2250, 0, 5}));
    EXPECT_EQ(body.At("conferenceGoal").Chosen(), "callIndependentSupplementaryService");
    EXPECT_EQ(body.At("callType").Chosen(), "pointToPoint");
    EXPECT_EQ(body.At("activeMC").number, 0);
    EXPECT_EQ(body.At("mediaWaitForConnect").number, 1);
    EXPECT_EQ(body.At("canOverlapSend").number, 1);
    EXPECT_EQ(body.At("multipleCalls").number, 0);
    EXPECT_EQ(body.At("maintainConnection").number, 1);
    EXPECT_EQ(setup.Pdu().At("h245Tunnelling").number, 1);
    EXPECT_EQ(body.At("fastStart").items.size(), 2u);
    const std::vector<uint8_t> conference = {0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 10, 1, 2, 3};
    // The same 16 octets are expected in the conference identifier and in the call identifier.
    EXPECT_EQ(body.At("conferenceID").octets, conference);
    EXPECT_EQ(body.At("callIdentifier").At("guid").octets, conference);
    EXPECT_TRUE(body.At("sourceInfo").Has("terminal"));
    EXPECT_FALSE(setup.Pdu().Has("genericData")) << "no token and no features without a session";
    EXPECT_EQ(m_channel.getSequenceNumber(), 1);

    std::string why;
    if (!TestPeers::CPduDissector::Available(why))
        QELTO_PEER_MISSING() << why;
    // The station speaks first on the connection, so the first packet captured in either direction
    // is its Setup.
    TestPeers::CPduDissector dissector("q931.tpkt", {m_gatekeeper.Packets()[0]});
    const std::vector<std::string> fields =
        dissector.Fields({"q931.message_type", "q931.information_transfer_capability", "q931.transfer_mode",
                          "q931.information_transfer_rate", "h225.conferenceGoal", "h225.callType",
                          "h225.h245Tunnelling", "h225.fastStart"});
    // Fields gives one string per packet, with the values joined by tabs in the order they were
    // asked for; one packet therefore gives one entry.
    ASSERT_EQ(fields.size(), 1u) << ::testing::PrintToString(fields);
    // Speech, circuit mode, multirate; callIndependentSupplementaryService
    // (4), pointToPoint (0), tunnelling, two fast-start channels.
    EXPECT_EQ(fields[0], "0x05\t0x00\t0x00\t0x18\t4\t0\t1\t2");
}

TEST_F(CallSignallingChannel, StationControlMessagesInClearBothWays)
{
    Open();
    const std::vector<uint8_t> downlink = {0x10, 0x20, 0x30, 0x40};
    ASSERT_TRUE(m_gatekeeper.SendInformation({CGatekeeperCallSignalling::DltxElement(downlink)}));
    // The message is delivered on the channel's thread, so the event is awaited before the host's
    // list is compared.
    ASSERT_TRUE(m_host.events.WaitFor("DLTXReceived"));
    EXPECT_EQ(m_host.Dltx(), std::vector<std::vector<uint8_t>>{downlink});

    // Two framed messages in one call leave as two Information messages.
    const std::vector<uint8_t> uplink = {3, 0, 0, 7, 0xA1, 0xA2, 0xA3, 3, 0, 0, 6, 0xB1, 0xB2};
    // The 13 bytes are a packet of 7 and one of 6. The four-byte headers serve only to split the
    // buffer and are not sent on: the elements carry bodies of 3 and 2 bytes.
    ASSERT_TRUE(m_channel.sendDLTXMessages(uplink.data(), uplink.size()));
    const std::vector<Message> information = ReceivedOf(QX_Q931_INFORMATION, 2);
    ASSERT_EQ(information.size(), 2u);
    const std::vector<std::vector<uint8_t>> expected = {{0xA1, 0xA2, 0xA3}, {0xB1, 0xB2}};
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(information[i].Elements().size(), 1u);
        const asn1per::Value& element = information[i].Elements()[0];
        EXPECT_EQ(element.At("nonStandardIdentifier").Alternative().arcs,
                  (std::vector<uint32_t>{2, 16, 840, 1, asn1per::vendor::kArcA, 4, 2, 10}));
        EXPECT_EQ(element.At("data").octets, expected[i]);
    }
    // A message that does not fit the 2,048-byte buffer is not sent.
    const std::vector<uint8_t> large(3000, 0x5A);
    // The failure concerns this message alone; the connection stays active, as the next line
    // checks.
    EXPECT_EQ(m_channel.sendInfoMsg(large.data(), large.size(), true), CH225Q931CallControl::kSendFailed);
    EXPECT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU10Active);

    // The length of 5 fits the one body byte, so the version 4 is the sole reason for the refusal.
    // The failure is reported to the sender instead of the bytes being skipped.
    const std::vector<uint8_t> broken = {4, 0, 0, 5, 1};
    LogCapture log;
    EXPECT_FALSE(m_channel.sendDLTXMessages(broken.data(), broken.size()));
    EXPECT_TRUE(log.Contains("ERROR: Q931: processSCAPITPKTMessages: TPKTMessage::Parse returned error."));
}

TEST_F(CallSignallingChannel, StationControlMessagesEncryptedBothWays)
{
    H323::EKECryptoSession* session = Session();
    // The host's RAS sequence and the start value given to the gatekeeper belong together, one for
    // each end of the connection; change both or neither. The session is set before Open because
    // the Setup already carries a token.
    m_host.rasSequence = 100;
    m_channel.setSecuritySession(session);
    m_gatekeeper.SetSession(session, 100);
    Open();
    const std::vector<Message> setups = ReceivedOf(QX_Q931_SETUP, 1);
    ASSERT_EQ(setups.size(), 1u);
    // The station numbers its own messages from 0, whatever the RAS sequence is: the Setup has 0
    // and the first Information below has 1.
    EXPECT_EQ(CGatekeeperCallSignalling::TokenSequence(setups[0]), 0);

    LogCapture log;
    const std::vector<uint8_t> downlink = {0x51, 0x52, 0x53, 0x54, 0x55};
    // A clear station-control message is refused in this session; the
    // encrypted one after it is taken.
    ASSERT_TRUE(m_gatekeeper.SendInformation({CGatekeeperCallSignalling::DltxElement({0xEE})}));
    // Both messages travel on one connection in this order. Once the second is delivered the first
    // has been dealt with, so a list holding only the second proves the refusal without a wait for
    // something that must not happen.
    ASSERT_TRUE(m_gatekeeper.SendInformation({m_gatekeeper.EncryptedDltxElement(downlink)}));
    ASSERT_TRUE(m_host.events.WaitFor("DLTXReceived"));
    EXPECT_EQ(m_host.Dltx(), std::vector<std::vector<uint8_t>>{downlink});
    EXPECT_TRUE(log.Contains("Unexpected DLTX OID - received unencrypted DLTX in DHEKE profile"));

    const std::vector<uint8_t> uplink = {3, 0, 0, 8, 0xC1, 0xC2, 0xC3, 0xC4};
    ASSERT_TRUE(m_channel.sendDLTXMessages(uplink.data(), uplink.size()));
    const std::vector<Message> information = ReceivedOf(QX_Q931_INFORMATION, 1);
    ASSERT_EQ(information.size(), 1u);
    ASSERT_EQ(information[0].Elements().size(), 1u);
    const asn1per::Value& element = information[0].Elements()[0];
    EXPECT_NE(element.At("data").octets, (std::vector<uint8_t>{0xC1, 0xC2, 0xC3, 0xC4})) << "not in clear";
    // What the gatekeeper decrypts is the body without its four-byte packet header, the same bytes
    // that leave in clear when there is no session.
    EXPECT_EQ(m_gatekeeper.DecryptedDltx(element), (std::vector<uint8_t>{0xC1, 0xC2, 0xC3, 0xC4}));
    EXPECT_EQ(CGatekeeperCallSignalling::TokenSequence(information[0]), 1);

    // An encrypted NSD request is answered (the answer goes as it is).
    asn1per::World world;
    asn1per::Value ping = world.Make("H225-EXT", "NsdMessage");
    // The target is not an ipv4 address, so the answer has status 1, where a finished ping gives
    // 3. This keeps the test independent of the right to open ICMP sockets.
    ping.Select("remotePingRequest").Set("target").Select("kind1");
    ASSERT_TRUE(m_gatekeeper.SendInformation({m_gatekeeper.EncryptedNsdElement(ping)}));
    const std::vector<Message> answers = ReceivedOf(QX_Q931_INFORMATION, 2);
    ASSERT_EQ(answers.size(), 2u);
    // Entry 0 is the station-control message sent above, so the answer is entry 1. NsdOf reads it
    // without the session, because its payload is not encrypted.
    const asn1per::Value answer = CGatekeeperCallSignalling::NsdOf(answers[1].Elements()[0]);
    ASSERT_EQ(answer.Chosen(), "remotePingResponse");
    EXPECT_EQ(answer.Alternative().At("status").number, 1);
    // The check value is separate from the encryption of the payload: the answer with its clear
    // payload has to carry a valid one as well.
    EXPECT_EQ(m_gatekeeper.BadIcvCount(), 0) << "every message of the station carries a valid ICV";
}

TEST_F(CallSignallingChannel, ReplayedMessageIsRefused)
{
    H323::EKECryptoSession* session = Session();
    m_channel.setSecuritySession(session);
    m_gatekeeper.SetSession(session, 0);
    Open();
    ASSERT_TRUE(m_gatekeeper.SendInformation({m_gatekeeper.EncryptedDltxElement({0x61})}));
    ASSERT_TRUE(m_host.events.WaitFor("DLTXReceived"));
    LogCapture log;
    // The same packet again: its ICV is sound, its sequence number old.
    const std::vector<std::vector<uint8_t>> packets = m_gatekeeper.Packets();
    ASSERT_TRUE(m_gatekeeper.SendRaw(packets.back()));
    // Both lines come from the channel's thread, in this order.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return log.Contains("Sequence number not validated."); }));
    EXPECT_TRUE(log.Contains("less than expected value"));
    // A new message after the replay shows that refusing the old one has not upset the expected
    // sequence number. The wait is for the second delivery in total; the exact list below shows
    // that the replay was not delivered.
    ASSERT_TRUE(m_gatekeeper.SendInformation({m_gatekeeper.EncryptedDltxElement({0x62})}));
    ASSERT_TRUE(m_host.events.WaitFor("DLTXReceived", 2));
    EXPECT_EQ(m_host.Dltx(), (std::vector<std::vector<uint8_t>>{{0x61}, {0x62}}));
    EXPECT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU10Active) << "the channel stays up";
}

TEST_F(CallSignallingChannel, PingAndTraceRouteOfTheLoopbackAreAnswered)
{
    // The loopback is really pinged and traced here. The handling of ping results without a socket
    // is covered by the next test.
    if (geteuid() != 0)
        GTEST_SKIP() << "ICMP sockets need root (or a ping group range) here";
    Open();
    asn1per::World world;
    asn1per::Value ping = world.Make("H225-EXT", "NsdMessage");
    asn1per::Value& request = ping.Select("remotePingRequest");
    request.Set("first").number = 3;
    request.Set("second").number = 0;
    asn1per::Value& target = request.Set("target").Select("ipv4");
    target.Set("value").number = 4;
    target.Set("address").octets = {127, 0, 0, 1};
    ASSERT_TRUE(m_gatekeeper.SendInformation({CGatekeeperCallSignalling::NsdElement(ping)}));
    std::vector<Message> information = ReceivedOf(QX_Q931_INFORMATION, 1);
    ASSERT_EQ(information.size(), 1u);
    const asn1per::Value pingAnswer = CGatekeeperCallSignalling::NsdOf(information[0].Elements()[0]);
    ASSERT_EQ(pingAnswer.Chosen(), "remotePingResponse");
    const asn1per::Value& response = pingAnswer.Alternative();
    // Status 3 marks a ping that was carried out; a request that could not be gives 1, as the next
    // test shows.
    EXPECT_EQ(response.At("status").number, 3);
    EXPECT_EQ(response.At("sent").number, 3);
    EXPECT_EQ(response.At("received").number, 3);
    EXPECT_EQ(response.At("minimum").number, 1) << "below 10 ms gives 1";
    EXPECT_EQ(response.At("target").Alternative().At("address").octets, (std::vector<uint8_t>{127, 0, 0, 1}));

    asn1per::Value trace = world.Make("H225-EXT", "NsdMessage");
    asn1per::Value& destination = trace.Select("remoteTracerouteRequest").Select("ipv4");
    destination.Set("value").number = 4;
    destination.Set("address").octets = {127, 0, 0, 1};
    ASSERT_TRUE(m_gatekeeper.SendInformation({CGatekeeperCallSignalling::NsdElement(trace)}));
    // The wait counts from the start of the connection: the ping answer is the first Information
    // and the trace answer the second.
    information = ReceivedOf(QX_Q931_INFORMATION, 2);
    ASSERT_EQ(information.size(), 2u);
    const asn1per::Value traceAnswer = CGatekeeperCallSignalling::NsdOf(information[1].Elements()[0]);
    ASSERT_EQ(traceAnswer.Chosen(), "remoteTracerouteResponse");
    const asn1per::Value& hop = traceAnswer.Alternative().At("hop");
    EXPECT_EQ(traceAnswer.Alternative().At("status").number, 3);
    EXPECT_EQ(hop.At("number").number, 1) << "the loopback is the first hop";
    EXPECT_EQ(hop.At("reached").number, 1);
    EXPECT_EQ(hop.At("target").Alternative().At("address").octets, (std::vector<uint8_t>{127, 0, 0, 1}));
    // The hop carries three times, while the single answer covers the whole route because the
    // target is already reached at hop 1.
    EXPECT_EQ(hop.At("times").items.size(), 3u);
}

TEST_F(CallSignallingChannel, PingRequestWithoutAnIpAddressIsAnsweredAtOnce)
{
    Open();
    asn1per::World world;
    asn1per::Value ping = world.Make("H225-EXT", "NsdMessage");
    asn1per::Value& request = ping.Select("remotePingRequest");
    // Any target other than an IP address will do here: no ping can be started, so the answer
    // comes at once with status 1.
    request.Set("target").Select("kind2");
    // A station-control message after the request is not processed.
    ASSERT_TRUE(m_gatekeeper.SendInformation(
        {CGatekeeperCallSignalling::NsdElement(ping), CGatekeeperCallSignalling::DltxElement({0x01})}));
    const std::vector<Message> information = ReceivedOf(QX_Q931_INFORMATION, 1);
    ASSERT_EQ(information.size(), 1u);
    const asn1per::Value answer = CGatekeeperCallSignalling::NsdOf(information[0].Elements()[0]);
    ASSERT_EQ(answer.Chosen(), "remotePingResponse");
    EXPECT_EQ(answer.Alternative().At("status").number, 1);
    EXPECT_TRUE(m_host.Dltx().empty());

    // The round trips 4, 9 and 30 ms in tens of ms, at least 1.
    H323::SPingResult result;
    // The result is made up and handed straight to the channel, so the conversion is tested
    // without ICMP and without root. The average of 4, 9 and 30 is 43 / 3, cut to 14.
    result.destination = inet_addr("127.0.0.1");
    result.sent = result.received = 3;
    result.minimum = 4;
    result.maximum = 30;
    result.average = 14;
    result.result = 1;
    m_channel.processPingResult(result);
    const std::vector<Message> more = ReceivedOf(QX_Q931_INFORMATION, 2);
    ASSERT_EQ(more.size(), 2u);
    const asn1per::Value answered = CGatekeeperCallSignalling::NsdOf(more[1].Elements()[0]);
    const asn1per::Value& clamped = answered.Alternative();
    // Whole tens are kept and 0 is raised to 1: 4 ms gives 0 and so 1, 30 ms gives 3, 14 ms gives
    // 1.
    EXPECT_EQ(clamped.At("minimum").number, 1);
    EXPECT_EQ(clamped.At("maximum").number, 3);
    EXPECT_EQ(clamped.At("average").number, 1);
}

TEST_F(CallSignallingChannel, ReleaseCompleteTellsTheObserverInOrder)
{
    Open();
    ASSERT_TRUE(m_gatekeeper.SendReleaseComplete());
    // The status is the last of the four reports, so waiting for it makes sure the exact
    // comparison below does not meet an unfinished list.
    ASSERT_TRUE(m_host.events.WaitFor("CSChannelStatus"));
    EXPECT_EQ(m_host.ChannelEvents(), (std::vector<std::string>{"CSChannelSetupComplete", "CSChannelReleaseComplete",
                                                                "CSChannelEndpointLogoff", "CSChannelStatus 15 0"}));
    EXPECT_EQ(m_channel.getLastCloseCode(), CH225Q931CallControl::kServerReleaseComplete);
    EXPECT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU0Null);
    // The station closes its end of the TCP connection too; it does not leave that to the
    // gatekeeper.
    EXPECT_TRUE(m_gatekeeper.WaitPeerClosed());
}

TEST_F(CallSignallingChannel, PeerCloseWithAndWithoutError)
{
    Open();
    // An orderly close is reported as closed by the server, with code 75. The reset further down
    // is reported as a failure instead, with the socket error attached.
    m_gatekeeper.Close(false);
    ASSERT_TRUE(m_host.events.WaitFor("CSChannelClosedByServer"));
    EXPECT_EQ(m_host.ChannelEvents().back(), "CSChannelClosedByServer 75");
    EXPECT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU0Null);

    // The same channel connects again, to another gatekeeper. This shows that an ended connection
    // leaves it reusable once it has a new local port and server address.
    CGatekeeperCallSignalling second;
    ASSERT_TRUE(second.Listen());
    second.AnswerSetup();
    ASSERT_NE(m_channel.getCallSigPort(), 0);
    m_channel.setServerAddress(L"127.0.0.1", second.Port());
    ASSERT_TRUE(m_channel.establishSignalingChannel());
    ASSERT_TRUE(
        TestThreads::WaitUntil([this] { return m_channel.getCallState() == CH225Q931CallControl::kU10Active; }));
    LogCapture log;
    // Closing with an error resets the connection, so the station's read fails with ECONNRESET
    // instead of finding the end of the stream.
    second.Close(true);
    ASSERT_TRUE(m_host.events.WaitFor("CSChannelFailed", 1, std::chrono::seconds(5)))
        << m_host.events.Text() << log.Text();
    // The expected text is built from the constant because the number behind ECONNRESET differs
    // between platforms.
    EXPECT_EQ(m_host.ChannelEvents().back(), "CSChannelFailed 4 " + std::to_string(ECONNRESET));
}

TEST_F(CallSignallingChannel, RefusedPacketsCloseTheChannelWithTheirReason)
{
    // The first two cases fail in the packet header and give code 65; the third is framed
    // correctly but its body is unreadable, which gives 66. In the first, 0x40 0x00 announces 64 *
    // 256 = 16384 bytes while six are sent, so the refusal must come from the header without
    // waiting for the body. In the third, 0x55 stands where Q.931 has its protocol discriminator
    // 0x08.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* event;
        const char* logged;
    } cases[] = {
        {"longer than the receive buffer",
         {3, 0, 0x40, 0x00, 0x08, 0x02},
         "CSChannelFailed 1 65",
         "TPKT length 16384 exceeds the 8192 bytes of the body"},
        {"bad version", {1, 0, 0, 8, 0x08, 0x02, 0x00, 0x00}, "CSChannelFailed 1 65", "bad TKPT header"},
        {"no Q.931 message",
         {3, 0, 0, 8, 0x55, 0x02, 0x00, 0x00},
         "CSChannelFailed 1 66",
         "QxH225Q931ParseMessage failed"},
    };
    m_skipDissection = true; // the refused packets are not sound, by design
    for (const auto& c : cases) {
        // Each case gets its own gatekeeper, since the refusal ends the connection, while the
        // channel is the same throughout and has to recover from the case before.
        CGatekeeperCallSignalling gatekeeper;
        ASSERT_TRUE(gatekeeper.Listen());
        gatekeeper.AnswerSetup();
        ASSERT_NE(m_channel.getCallSigPort(), 0);
        m_channel.setServerAddress(L"127.0.0.1", gatekeeper.Port());
        ASSERT_TRUE(m_channel.establishSignalingChannel()) << c.name;
        ASSERT_TRUE(
            TestThreads::WaitUntil([this] { return m_channel.getCallState() == CH225Q931CallControl::kU10Active; }));
        LogCapture log;
        // Two cases expect the same event text, so the wait is for one more than there were;
        // otherwise the second would be satisfied by the report of the first. The log capture is
        // new in each round for the same reason.
        const size_t before = m_host.events.Count(c.event);
        ASSERT_TRUE(gatekeeper.SendRaw(c.bytes));
        ASSERT_TRUE(m_host.events.WaitFor(c.event, before + 1)) << c.name << "\n" << log.Text();
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        EXPECT_TRUE(gatekeeper.WaitPeerClosed()) << c.name;
        EXPECT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU0Null) << c.name;
    }
}

// The roles of the TCP connection are swapped: the server dials and the station accepts. The call
// itself is not swapped, as the station still sends the Setup.
TEST_F(CallSignallingChannel, ServerOpenedConnectionIsAdoptedInTtsMode)
{
    m_host.tts = true;
    auto listening = std::make_shared<Utils::CTCPSocket>();
    // Port 0 lets the system choose a free port, which the server is then told.
    ASSERT_GE(listening->Listen(0), 0);
    CGatekeeperCallSignalling server;
    server.AnswerSetup();
    // The system completes the connection from the listening socket's queue, so connecting before
    // Accept does not block this single thread.
    ASSERT_TRUE(server.ConnectTo(static_cast<uint16_t>(listening->GetLocalPort())));
    const int accepted = listening->Accept();
    ASSERT_GE(accepted, 0);
    auto socket = std::make_shared<Utils::CTCPSocket>();
    socket->AttachAccepted(accepted);
    // The accepted socket is handed over before establishing, and no server address is set: the
    // channel uses this connection and does not dial one of its own.
    m_channel.setSignalingSocket(socket);
    ASSERT_TRUE(m_channel.establishSignalingChannel());
    ASSERT_TRUE(
        TestThreads::WaitUntil([this] { return m_channel.getCallState() == CH225Q931CallControl::kU10Active; }));
    ASSERT_TRUE(server.WaitForMessages(1));
    const Message setup = server.Received()[0];
    ASSERT_EQ(setup.Pdu().At("genericData").items.size(), 1u);
    H323::GenericData tts;
    ASSERT_TRUE(H323::GenericDataFromValue(setup.Pdu().At("genericData").items[0], tts));
    EXPECT_TRUE(H323::IsTTSIdentifier(tts.id));
    // The parameters are read by position: the number 1, the host's module id and a boolean. For
    // the last one just the kind is checked, not its value.
    ASSERT_EQ(tts.parameters.size(), 3u);
    EXPECT_EQ(tts.parameters[0].content.number, 1u);
    EXPECT_EQ(tts.parameters[1].content.number, m_host.GetModuleId());
    EXPECT_EQ(tts.parameters[2].content.kind, H323::Content::kBool);

    // A packet the channel cannot read is dropped; the server's connection stays.
    LogCapture log;
    // Version 4 is no accepted header. On a connection the station opened itself, a bad version
    // closes the channel with code 65, as the test of the refused packets shows; here the state
    // must stay active.
    ASSERT_TRUE(server.SendRaw({4, 0, 0, 8, 1, 2, 3, 4}));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return log.Contains("TPKTMessage::Parse returned error."); }));
    EXPECT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU10Active);
    ASSERT_TRUE(server.SendReleaseComplete());
    ASSERT_TRUE(m_host.events.WaitFor("CSChannelEndpointLogoff"));
    EXPECT_EQ(m_host.ChannelEvents(), (std::vector<std::string>{"CSChannelSetupComplete", "CSChannelReleaseComplete",
                                                                "CSChannelEndpointLogoff"}))
        << "no status 15 in TTS mode";
    // TearDown looks at the fixture's gatekeeper, which has no part in this test, so this server's
    // packets are checked by hand. The 1 leaves out the version 4 packet sent above.
    CheckDissectedPackets(server.Packets(), 1);
}

TEST_F(CallSignallingChannel, FastStartResultsAsStatusReports)
{
    Open();
    // The host returns the result for the fast start and the channel translates it; the two
    // numbers are unrelated, as 4 gives status 13 and 3 gives 14. Several results may share a
    // status, and 7 and 8 leave just a log line.
    const struct {
        int result;
        const char* status; // the observer's report, or a log line
        bool nullChannels;  // the station answers with null channels
    } cases[] = {
        {0, "CSChannelStatus 12 0", false},
        {1, "CSChannelStatus 12 0", false},
        {4, "CSChannelStatus 13 0", false},
        {9, "CSChannelStatus 19 0", true},
        {10, "CSChannelStatus 16 0", false},
        {12, "CSChannelStatus 16 0", false},
        {3, "CSChannelStatus 14 0", true},
        {7, "Call start request has been ignored.", false},
        {8, "Error Processing Video FastStart", false},
    };
    asn1per::World world;
    std::vector<uint8_t> olc;
    ASSERT_EQ(world.Encode(asn1per::samples::Olc(1), olc), 0);
    size_t facilities = 0;
    for (const auto& c : cases) {
        LogCapture log;
        m_host.fastStartResult = c.result;
        // Results 0 and 1 end in the same report, as do 10 and 12, so the wait looks for an
        // increase over the earlier count.
        const size_t before = m_host.events.Count(c.status);
        ASSERT_TRUE(m_gatekeeper.SendFacility(
            [&](asn1per::Value& facility) { facility.Set("fastStart").Append().octets = olc; }));
        // A row's text is either a report to the host or a log line, so both places are searched.
        // The capture belongs to this round and cannot match a line from an earlier row.
        ASSERT_TRUE(TestThreads::WaitUntil([&] {
            return m_host.events.Count(c.status) > before || log.Contains(c.status);
        })) << c.result;
        if (c.nullChannels) {
            // ReceivedOf returns the Facilities of the whole connection, so the running total is
            // what to expect: 1 after result 9 and 2 after result 3.
            const std::vector<Message> sent = ReceivedOf(QX_Q931_FACILITY, ++facilities);
            ASSERT_EQ(sent.size(), facilities) << c.result;
            // Two null channels, as many as the fast-start channels the Setup offered.
            EXPECT_EQ(sent.back().BodyValue().At("fastStart").items.size(), 2u) << c.result;
        }
    }
    // ReceivedOf also returns messages beyond the count asked for, so a Facility sent for another
    // row would make this comparison fail.
    EXPECT_EQ(ReceivedOf(QX_Q931_FACILITY, facilities).size(), facilities) << "only where the table says";

    // Tunnelled H.245 messages go to the H.245 controller one by one.
    std::vector<uint8_t> tcs;
    ASSERT_EQ(world.Encode(asn1per::samples::TerminalCapabilitySet(), tcs), 0);
    // One Facility carries the same message twice, and the controller must be called twice.
    ASSERT_TRUE(m_gatekeeper.SendFacility([](asn1per::Value&) {}, {tcs, tcs}));
    EXPECT_TRUE(m_host.events.WaitFor("processIncomingMsg", 2));
}

TEST_F(CallSignallingChannel, AFacilityWhileTheCallProceedsBringsItsFastStart)
{
    // The server's fast-start answer in a Facility between its Call
    // Proceeding and its Connect (state U3).
    asn1per::World world;
    std::vector<uint8_t> olc;
    ASSERT_EQ(world.Encode(asn1per::samples::Olc(1), olc), 0);
    // This handler stands in for the usual answer and is installed before Open so that it is there
    // when the Setup arrives. The Call Proceeding goes first to bring the channel to U3; the
    // Connect is held back until the state has been checked.
    m_gatekeeper.On(QX_Q931_SETUP, [&](CGatekeeperCallSignalling& peer, const Message&) {
        peer.SendCallProceeding();
        peer.SendFacility([&](asn1per::Value& facility) { facility.Set("fastStart").Append().octets = olc; });
    });
    LogCapture log;
    Open(false);
    // The wait also ends when the Facility is refused, so that a failure shows at once in the
    // counts below and not as a time-out.
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        return m_host.events.Count("CSChannelStatus 12 0") == 1 || log.Contains("Got Facility in invalid state");
    }));
    EXPECT_EQ(m_host.events.Count("processFastStart answer"), 1u);
    EXPECT_EQ(m_host.events.Count("CSChannelStatus 12 0"), 1u) << "the fast start taken";
    EXPECT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU3OutgoingProceeding);
    // Taking the fast start early must not disturb the rest of the call: the Connect still leads
    // to the active state.
    ASSERT_TRUE(m_gatekeeper.SendConnect());
    EXPECT_TRUE(
        TestThreads::WaitUntil([this] { return m_channel.getCallState() == CH225Q931CallControl::kU10Active; }));
}

TEST_F(CallSignallingChannel, AnEFCProposalMakesTheFacilitysFastStartAProposal)
{
    Open();
    H323::FeatureNegotiatorController negotiator(3);
    // The connection is already up, so the negotiator plays no part in the Setup here and serves
    // just the Facilities that follow.
    m_host.negotiator = &negotiator;
    asn1per::World world;
    std::vector<uint8_t> olc;
    ASSERT_EQ(world.Encode(asn1per::samples::Olc(1), olc), 0);
    H323::GenericData proposal;
    proposal.id = H323::GenericIdentifier::Standard(6);
    proposal.hasParameters = true;
    // The parameter is what makes the element a proposal; the same identifier without parameters,
    // as in the next one, leaves the fast start an answer.
    proposal.parameters.emplace_back().id = H323::GenericIdentifier::Standard(1);
    H323::GenericData plain;
    plain.id = H323::GenericIdentifier::Standard(6);
    // The flag holds for its own Facility only.
    const struct {
        // The order matters: the proposal comes first, so a flag left over from it would turn one
        // of the two following Facilities into a proposal as well.
        std::vector<H323::GenericData> genericData;
        const char* event;
    } cases[] = {{{proposal}, "processFastStart proposal"},
                 {{plain}, "processFastStart answer"},
                 {{}, "processFastStart answer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        const size_t before = m_host.events.Count(c.event);
        ASSERT_TRUE(m_gatekeeper.SendFacility(
            [&](asn1per::Value& facility) { facility.Set("fastStart").Append().octets = olc; }, {}, c.genericData));
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_host.events.Count(c.event) > before; }));
    }
    EXPECT_EQ(m_host.events.Count("processFastStart proposal"), 1u);
    // The negotiator is local to this test while the host lives on through TearDown, so the host's
    // pointer is taken back.
    m_host.negotiator = nullptr;
}

// The template marks the place of the check value in an encoded message, so it may occur there
// once. If the payload contains the same bytes, the channel changes the template and encodes
// again, up to a fixed number of tries.
TEST_F(CallSignallingChannel, IcvTemplateMovesWhileItOccursTwiceBounded)
{
    H323::EKECryptoSession* session = Session();
    m_channel.setSecuritySession(session);
    m_gatekeeper.SetSession(session, 0);
    Open();
    uint8_t icvTemplate[H323::CSignallingSecurity::kTemplateSize];
    // The template belongs to a singleton and may have been moved by an earlier test, so its
    // present value is read instead of assuming a starting one.
    H323::CSignallingSecurity::Instance().GetTemplate(icvTemplate);
    LogCapture log;
    // The payload holds the template itself: one move, then it is sent.
    std::vector<uint8_t> payload(icvTemplate, icvTemplate + sizeof icvTemplate);
    EXPECT_EQ(m_channel.sendInfoMsg(payload.data(), payload.size(), false), CH225Q931CallControl::kSendOk);
    ASSERT_EQ(ReceivedOf(QX_Q931_INFORMATION, 1).size(), 1u);
    uint8_t moved[H323::CSignallingSecurity::kTemplateSize];
    H323::CSignallingSecurity::Instance().GetTemplate(moved);
    // A move adds 1 to the first byte and leaves the others alone. The cast makes the expectation
    // wrap from 255 to 0 as the byte itself does.
    EXPECT_EQ(moved[0], static_cast<uint8_t>(icvTemplate[0] + 1));
    EXPECT_EQ(std::memcmp(moved + 1, icvTemplate + 1, sizeof moved - 1), 0);

    // Each of the next eight templates in it: the message is given up.
    payload.clear();
    for (int k = 0; k < CH225Q931CallControl::kMaxIcvRetries; ++k) {
        payload.insert(payload.end(), moved, moved + sizeof moved);
        // The index is that of the first byte of the copy just appended. With a first byte of 5
        // the copies begin with 5, 6, 7 and so on, so whichever template the next try uses is
        // already in the payload.
        payload[payload.size() - sizeof moved] = static_cast<uint8_t>(moved[0] + k);
    }
    EXPECT_EQ(m_channel.sendInfoMsg(payload.data(), payload.size(), false), CH225Q931CallControl::kSendFailed);
    size_t conflicts = 0;
    for (size_t at = log.Text().find("conflicting ICV"); at != std::string::npos;
         at = log.Text().find("conflicting ICV", at + 1))
        ++conflicts;
    // One conflict comes from the first message, which then went out, and one from each try for
    // the second.
    EXPECT_EQ(conflicts, 1u + CH225Q931CallControl::kMaxIcvRetries);
    EXPECT_EQ(m_gatekeeper.BadIcvCount(), 0);
}

TEST_F(CallSignallingChannel, LocalPortInsideTheBandAndQ931TimeOut)
{
    m_host.bandLow = 30000;
    m_host.bandHigh = 30001;
    // Six draws from a band of two ports: the choice has to return to numbers already given out
    // instead of running past the upper bound.
    for (int i = 0; i < 6; ++i) {
        const uint16_t port = m_channel.getCallSigPort();
        EXPECT_TRUE(port == 30000 || port == 30001) << port;
    }
    // No answer is installed, so the call stays in the state after the Setup and the stack's timer
    // for it keeps running.
    Open(false);
    ASSERT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU1CallInitiated);
    // The stack's Setup timer expires: the channel closes instead of
    // sending the stack's Release Complete.
    for (int id = H323::CH323Timer::kFirstBusTimerId;
         id < H323::CH323Timer::kFirstBusTimerId + H323::CH323Timer::kSlotCount; ++id)
        H323::CH323Timer::Instance().OnTimeout(id);
    ASSERT_TRUE(m_host.events.WaitFor("CSChannelFailed 1 72"));
    EXPECT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU0Null);
    EXPECT_TRUE(m_gatekeeper.WaitPeerClosed());
    // A count of 0 returns what is there without waiting. That is enough after the peer has seen
    // the connection close, as nothing can follow.
    EXPECT_EQ(ReceivedOf(QX_Q931_RELEASE_COMPLETE, 0).size(), 0u);
}

TEST_F(CallSignallingChannel, InformationElementsInTheirOrder)
{
    Open();
    asn1per::World world;
    asn1per::Value update = world.Make("H225-EXT", "NsdMessage");
    update.Select("loginInfoUpdate").Select("qosParameters");
    asn1per::Value reserved = world.Make("H225-EXT", "NsdMessage");
    reserved.Select("reserved14");
    asn1per::Value foreign = CGatekeeperCallSignalling::DltxElement({0x99});
    // The element differs from a good station-control message in its identifier alone, which is no
    // longer an object identifier. Its payload 0x99 must therefore not appear at the host.
    foreign.Set("nonStandardIdentifier").Select("h221NonStandard").Set("t35CountryCode").number = 181;
    // An element without an object identifier and an NSD message of an
    // unknown kind are passed over; a station-control message is handed on
    // and the loop goes on to the login information update.
    ASSERT_TRUE(m_gatekeeper.SendInformation({foreign, CGatekeeperCallSignalling::NsdElement(reserved),
                                              CGatekeeperCallSignalling::DltxElement({0x71}),
                                              CGatekeeperCallSignalling::NsdElement(update)}));
    // The login information update is the last of the four elements, so the earlier three have
    // been dealt with when its event arrives.
    ASSERT_TRUE(m_host.events.WaitFor("ReceivedQoSInfo"));
    EXPECT_EQ(m_host.Dltx(), std::vector<std::vector<uint8_t>>{{0x71}});
    const std::vector<std::string> events = m_host.events.Events();
    EXPECT_LT(std::find(events.begin(), events.end(), "DLTXReceived"),
              std::find(events.begin(), events.end(), "ReceivedQoSInfo"));

    // A payload that is no NSD message ends the message's processing.
    asn1per::Value broken = CGatekeeperCallSignalling::NsdElement(update);
    broken.Set("data").octets = {0xFF, 0xFF, 0xFF};
    LogCapture log;
    ASSERT_TRUE(m_gatekeeper.SendInformation({broken, CGatekeeperCallSignalling::DltxElement({0x72})}));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return log.Contains("Error processing NSDMessage"); }));
    // A separate message follows to show both sides of the rule: 0x72, behind the broken element
    // in the same message, is lost, while 0x73 in the next message is taken.
    ASSERT_TRUE(m_gatekeeper.SendInformation({CGatekeeperCallSignalling::DltxElement({0x73})}));
    ASSERT_TRUE(m_host.events.WaitFor("DLTXReceived", 2));
    EXPECT_EQ(m_host.Dltx(), (std::vector<std::vector<uint8_t>>{{0x71}, {0x73}}));
}

TEST_F(CallSignallingChannel, SignallingSocketOptionsAndTheApplicationsClose)
{
    LogCapture log;
    // There is no socket yet, so the call reports false. The log after Open nevertheless says that
    // keepalive is set, although the test makes no second call for it.
    EXPECT_FALSE(m_channel.applyTcpKeepaliveSettings({true, 30, 5, 3}));
    EXPECT_TRUE(log.Contains("TCP keepalive option cannot be applied. Reason: socket has not been created yet."));
    EXPECT_FALSE(m_channel.applyQoSSettings({-1, 46}));
    Open();
    EXPECT_TRUE(log.Contains("Q931: TCP keepalive option is successfully set."));
    EXPECT_TRUE(m_channel.applyQoSSettings({-1, 46}));
    m_channel.closeSignalingChannel(0, CH225Q931CallControl::kClosedByApplication);
    // A close by the application is reported without a code, unlike a close by the server or a
    // failure, and the media side is told exactly once.
    EXPECT_EQ(m_host.ChannelEvents().back(), "CSChannelClosed");
    EXPECT_EQ(m_host.events.Count("closeMediaInResources"), 1u);
    EXPECT_TRUE(m_gatekeeper.WaitPeerClosed());
    // With the call gone the result is kNoContext, which a caller can tell from the kSendFailed of
    // an oversized message.
    EXPECT_EQ(m_channel.sendInfoMsg(nullptr, 0, true), CH225Q931CallControl::kNoContext);
}

TEST_F(CallSignallingChannel, TheStationsOwnEndReleasesTheConnectionTheServersEndDoesNot)
{
    // The category and the code together decide whether a Release Complete is sent. Within
    // category 0 the station's own reasons send one, while the two codes for an end coming from
    // the server do not; the time-out in category 1 sends none either.
    const struct {
        bool answered; // the Setup answered: the connection active, else still initiated
        int category;
        int code;
        bool released;
    } cases[] = {
        {true, 0, CH225Q931CallControl::kClosedByApplication, true},  // sign-out, the shutdown
        {false, 0, CH225Q931CallControl::kClosedByApplication, true}, // a login cancelled before the answer
        {true, 0, 50, true},                                          // a registration the RAS client gave up
        {true, 0, CH225Q931CallControl::kServerUnregistered, false},  // the server's URQ
        {true, 0, CH225Q931CallControl::kServerReleaseComplete, false}, // the server's Release Complete
        {true, 1, 72, false},                                         // a Q.931 time-out: nothing more is sent
    };
    // The fixture's gatekeeper serves all the cases and keeps their messages, so each case
    // compares the number before and after its own close.
    const auto releases = [this] {
        size_t count = 0;
        for (const Message& message : m_gatekeeper.Received())
            count += message.type == QX_Q931_RELEASE_COMPLETE ? 1 : 0;
        return count;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.code) + (c.answered ? "" : " unanswered"));
        const size_t before = releases();
        const int ended = m_gatekeeper.ConnectionsEnded();
        if (c.answered) {
            // Open asserts inside a function of its own; the wrapper makes such a failure end this
            // test instead of going on with a channel that is not connected.
            ASSERT_NO_FATAL_FAILURE(Open());
        } else {
            // A Setup the gatekeeper's side takes without an answer.
            m_gatekeeper.On(QX_Q931_SETUP, [](CGatekeeperCallSignalling&, const Message&) {});
            ASSERT_NO_FATAL_FAILURE(Open(false));
            // Each case opens one connection with one Setup, so the Setups seen are the ended
            // connections plus this one: 2 in the second case. Waiting for it makes sure the close
            // does not overtake the Setup.
            ASSERT_EQ(ReceivedOf(QX_Q931_SETUP, size_t(ended) + 1).size(), size_t(ended) + 1);
        }
        m_channel.closeSignalingChannel(c.category, c.code);
        // The gatekeeper's side has read all the station sent once its
        // connection ended.
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_gatekeeper.ConnectionsEnded() > ended; }));
        EXPECT_EQ(releases() - before, c.released ? 1u : 0u);
        EXPECT_EQ(m_channel.getCallState(), CH225Q931CallControl::kU0Null);
    }
    // tshark reads each Release Complete with its cause, normal call
    // clearing.
    std::string why;
    // Without tshark the test ends here; the number of messages sent has already been checked case
    // by case.
    if (!TestPeers::CPduDissector::Available(why))
        return;
    const std::vector<std::vector<uint8_t>> released = m_gatekeeper.ReceivedPackets(QX_Q931_RELEASE_COMPLETE);
    TestPeers::CPduDissector dissector("q931.tpkt", released);
    // Three entries, one for each table row that expects a release: message type 0x5a is Release
    // Complete, 16 is the cause and 5 the releaseComplete choice of the message body.
    EXPECT_EQ(dissector.Fields({"q931.message_type", "q931.cause_value", "h225.h323_message_body"}),
              (std::vector<std::string>(3, "0x5a\t16\t5")))
        << dissector.Verbose();
}

TEST_F(CallSignallingChannel, NegotiatedFeaturesInTheSetup)
{
    H323::FeatureNegotiatorController negotiator(3);
    H323::FeatureSetElement replacement;
    replacement.replacementFeatureSet = true;
    replacement.presence = H323::FeatureSetElement::kSupportedPresent;
    H323::GenericData qzf;
    qzf.id = H323::GenericIdentifier::Oid(H323::QZFIdentifier());
    H323::GenericData efc;
    efc.id = H323::GenericIdentifier::Standard(6);
    replacement.supportedFeatures = {qzf, efc};
    // Applying the replacement set is what makes the features negotiated; the next line confirms
    // it, so that a wrong Setup cannot be put down to the preparation.
    ASSERT_TRUE(negotiator.IsSupportedReplacement(replacement, false));
    ASSERT_TRUE(negotiator.IsFeatureNegotiated(1) && negotiator.IsFeatureNegotiated(2));
    // The negotiator has to be in place before Open, because the Setup is built from it while the
    // connection is being established.
    m_host.negotiator = &negotiator;
    Open();
    const std::vector<Message> setups = ReceivedOf(QX_Q931_SETUP, 1);
    ASSERT_EQ(setups.size(), 1u);
    const asn1per::Value& body = setups[0].BodyValue();
    ASSERT_TRUE(body.Has("desiredFeatures"));
    std::vector<H323::GenericData> desired;
    ASSERT_TRUE(H323::ReadGenericDataList(body.At("desiredFeatures"), desired));
    // The desired features keep the order of the replacement set, the QZF identifier first and the
    // standard identifier 6 second.
    ASSERT_EQ(desired.size(), 2u);
    EXPECT_TRUE(desired[0].id.IsOid(H323::QZFIdentifier()));
    EXPECT_TRUE(desired[1].id.IsStandard(6));
    EXPECT_TRUE(body.Has("supportedFeatures"));
    EXPECT_EQ(setups[0].Pdu().At("genericData").items.size(), 2u) << "one sub-feature element per feature";
    // The Connect gives the H.245 side the non-audio bit rate (384 kbit/s)
    // in 100 bit/s both ways.
    EXPECT_TRUE(m_host.events.WaitFor("ModifyUserVideoBitRate 3840 3840"));
}
