// The RAS socket over the band's RAS ports, datagrams the station drops,
// the sequence-number rule and the GRQ's and initial RRQ's retries on real
// timers.
#include "manager/h323/ras/tests/RASClientFixture.h"
#include "testing/SocketMarks.h"
#include "testing/UdpReceiver.h"

#include <sys/socket.h>

namespace {

using H323::eRASCS_REGISTERED;
using Msg::CH323RASEvent;
using RASTest::CRASStation;

TEST(RASTransport, TheSocketTakesTheFirstFreePortOfTheRangeAndKeepsIt)
{
    UdpReceiver taken(20010);
    ASSERT_EQ(taken.Port(), 20010);
    CRASStation station;
    station.host.firstRasPort = 20010;
    station.host.lastRasPort = 20012;
    com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
    ASSERT_TRUE(station.ras->initializeRASSocket());
    EXPECT_EQ(station.ras->LocalRASPort(), 20011);
    EXPECT_TRUE(station.log.Contains("ERROR: RAS : Create local RAS socket at port 20010 failed."));
    ASSERT_TRUE(station.ras->initializeRASSocket());
    EXPECT_EQ(station.ras->LocalRASPort(), 20011);
}

// The call server's signalling QoS: the RAS flow (the socket's address and
// port towards the current gatekeeper, UDP) is recorded for the H.245 side,
// and the socket carries the server's DSCP.
TEST(RASTransport, TheServersSignallingQoSIsRecordedForTheFlowAndMarksTheSocket)
{
    CRASStation station;
    station.ras->setGKAddress(RASTest::CTestRASHost::Gatekeeper(1719, 2));
    com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
    ASSERT_TRUE(station.ras->initializeRASSocket());
    const uint16_t port = station.ras->LocalRASPort();
    H323::QoSInfo server(H323::QoSInfo::kControl);
    server.priority = 5;
    server.dscp = 40;
    ASSERT_TRUE(station.ras->applyQoSSettings(server));
    ASSERT_EQ(station.host.signallingFlows.size(), 1u);
    const auto& flow = station.host.signallingFlows.front();
    EXPECT_EQ(flow.localAddress, 0x7F000001u);
    EXPECT_EQ(flow.localPort, port);
    EXPECT_EQ(flow.serverAddress, 0x7F000002u);
    EXPECT_EQ(flow.serverPort, 1719);
    EXPECT_EQ(flow.protocol, 17u);
    EXPECT_EQ(flow.priority, 5);
    EXPECT_EQ(flow.dscp, 40);
    EXPECT_EQ(TestSockets::TypeOfServiceAt(SOCK_DGRAM, port), 40 << 2);
}

// A relogin at once after a logoff: the socket closing on its own thread
// leaves the socket opened next alone, and the registration runs over it.
TEST(RASTransport, ASocketOpenedWhileTheLastOneClosesCarriesTheNextRegistration)
{
    CRASStation station;
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        ASSERT_TRUE(station.ras->initializeRASSocket());
        for (int round = 0; round < 200; ++round) {
            station.ras->closeRASSocket();
            ASSERT_TRUE(station.ras->initializeRASSocket());
        }
    }
    ASSERT_TRUE(station.Register("password-registration"));
    ASSERT_TRUE(station.WaitState(eRASCS_REGISTERED)) << station.ras->getStateName();
    EXPECT_FALSE(station.log.Contains("ERROR: sendRASMsg: socket is null"));
}

// A GCF from a port no server list holds is dropped before decoding; a
// stale one is out of sequence; a request in progress lets the GCF of the
// same number through; that GCF again is not above the last number.
TEST(RASTransport, DropsStrangersAndStaleAnswersAndHonoursARequestInProgress)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("stranger-and-stale"));
    ASSERT_TRUE(station.WaitState(eRASCS_REGISTERED)) << station.ras->getStateName();
    station.ExpectScriptPassed();
    EXPECT_TRUE(station.log.Contains("127.0.0.1 is not in the server list. Discarding the message..."));
    EXPECT_TRUE(station.log.Contains("RAS : processIncomingMsg: An out-of-sequence message received."));
    EXPECT_TRUE(station.log.Contains("RAS : RIP delay time: 2000 milliseconds."));
    EXPECT_TRUE(station.log.Contains("RAS : processIncomingMsg: Unexpected sequence number received."));
}

// Three sends of the GRQ, 3 s apart, then discovery failure 35.
TEST(RASTransport, TheUnansweredGRQFailsTheDiscoveryWithCode35)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("discovery-unanswered"));
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::DISCOVERY_FAILED), 35);
    EXPECT_EQ(station.ras->getState(), H323::eRASCS_IDLE);
    station.ExpectScriptPassed();
    EXPECT_TRUE(station.log.Contains("ERROR: RAS : GRQ retries are exhausted."));
}

// Three sends of the initial RRQ, 3 s apart, then registration failure 36.
TEST(RASTransport, TheUnansweredInitialRRQFailsWithCode36)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("registration-unanswered"));
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::REGISTRATION_FAILED), 36);
    station.ExpectScriptPassed();
    EXPECT_TRUE(station.log.Contains("ERROR: RAS : Initial RRQ retries are exhausted."));
}

// Two sends of the URQ, 3 s apart, then the unregistration ends with 43.
TEST(RASTransport, TheUnansweredURQEndsTheUnregistrationWith43)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("unregistration-unanswered"));
    ASSERT_TRUE(station.WaitState(eRASCS_REGISTERED));
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->sendURQ(false), 2);
    }
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 43);
    EXPECT_EQ(station.ras->getState(), H323::eRASCS_IDLE);
    station.ExpectScriptPassed();
}

} // namespace
