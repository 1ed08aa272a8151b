// Server-opened signalling against the test gatekeeper: the TTS listening
// socket a GCF offering it makes, the server's connections to it (an
// unlisted address's closed, a second one settled by a keep-alive RRQ, a
// third while the second is pending closed, a second one from another
// address closed), the reconnection after a link failure, and a TTS range
// without a free port.
#include "manager/h323/ras/tests/RASClientFixture.h"
#include "testing/TestText.h"

#include <algorithm>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using H323::eRASCS_REGISTERED;
using Msg::CH323RASEvent;
using RASTest::CRASStation;
using TestText::CountOf;

void ServerConnectionUnregister(CRASStation& station)
{
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->sendURQ(false), 2);
        EXPECT_FALSE(station.ras->TTSInUse()) << "the listening socket closes with the URQ";
    }
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 0);
    station.ExpectScriptPassed();
}

TEST(RASServerConnection, TheServersConnectionTheSecondOneAndAnUnlistedOne)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("server-connections", {{"ttl", "600"}}));
    // The second connection replaces the first once the keep-alive RCF
    // named the same server.
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        return CountOf(station.log.Text(), "RAS :END of KA-RCF processing") == 1;
    })) << station.log.Text();
    EXPECT_EQ(station.ras->getState(), eRASCS_REGISTERED);
    EXPECT_TRUE(station.observer.Saw("TTS"));
    const std::vector<std::string> events = station.observer.Events();
    const std::vector<std::string> last(events.end() - std::min<size_t>(events.size(), 3), events.end());
    const std::vector<std::string> expected = {"done, waiting for the server", "done with setup", "done"};
    EXPECT_EQ(last, expected);
    EXPECT_EQ(station.host.socketsTaken, 2);
    EXPECT_TRUE(station.ras->HasSignalingConnection());
    EXPECT_FALSE(station.ras->HasPendingConnection());
    EXPECT_EQ(station.ras->TTSModuleId(), 65538u);
    const uint16_t ttsPort = station.ras->TTSPort();
    EXPECT_GE(ttsPort, station.host.firstTtsPort);
    EXPECT_LE(ttsPort, station.host.lastTtsPort);
    const std::string log = station.log.Text();
    EXPECT_EQ(CountOf(log, "127.0.0.9 is in no server list; connection closed."), 1u) << log;
    EXPECT_EQ(CountOf(log, "a second connection is pending; 127.0.0.1 closed."), 1u);
    EXPECT_EQ(CountOf(log, "Signaling connection established from  127.0.0.1"), 2u);
    EXPECT_EQ(CountOf(log, "Phone got registered to duplicated main server in STATE_ARE_UTHERE"), 1u);
    ServerConnectionUnregister(station);

    // The RRQs name the TTS port as their call-signalling address, as
    // tshark reads them; the initial one offers server-opened signalling
    // in a replacement feature set and asks the server to keep the
    // connection (maintainConnection), which the keep-alive RRQ leaves out.
    std::vector<std::string> lines;
    if (!station.Dissected({"h225.RasMessage", "h225.keepAlive", "h225.ipV4_port", "h225.replacementFeatureSet",
                            "h225.oid", "h225.maintainConnection"},
                           lines))
        return;
    size_t rrqs = 0;
    for (const std::string& line : lines)
        if (line.rfind("3\t", 0) == 0) {
            ++rrqs;
            EXPECT_NE(line.find(std::to_string(ttsPort)), std::string::npos) << line;
            const bool initial = line.rfind("3\t0\t", 0) == 0;
            const std::string maintainConnection = line.substr(line.rfind('\t') + 1);
            EXPECT_EQ(maintainConnection, initial ? "1" : "") << line;
            const std::string features = line.substr(0, line.rfind('\t'));
            EXPECT_EQ(features.find("\t1\t2.16.840.1.") != std::string::npos &&
                          features.rfind(".1.9") == features.size() - 4,
                      initial)
                << line;
        }
    EXPECT_EQ(rrqs, 2u) << "the initial RRQ and the keep-alive RRQ of the second connection";
}

TEST(RASServerConnection, ASecondConnectionFromAnotherAddressThanTheRegisteredOneIsClosed)
{
    CRASStation station;
    station.host.ListGatekeeperAt(2, station.gatekeeper.Port());
    ASSERT_TRUE(station.Register("server-second-connection", {{"ttl", "600"}, {"second", "2"}}));
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        return CountOf(station.log.Text(), "RAS :END of KA-RCF processing") == 1;
    })) << station.log.Text();
    EXPECT_EQ(station.ras->getState(), eRASCS_REGISTERED);
    EXPECT_TRUE(station.ras->HasSignalingConnection()) << "the first connection stays";
    EXPECT_FALSE(station.ras->HasPendingConnection());
    EXPECT_EQ(station.host.socketsTaken, 1);
    EXPECT_FALSE(station.observer.Saw("done"));
    ServerConnectionUnregister(station);
}

TEST(RASServerConnection, AKeepAliveRRJWhileASecondConnectionWaitsDropsBoth)
{
    CRASStation station;
    station.host.ListGatekeeperAt(2, station.gatekeeper.Port());
    ASSERT_TRUE(station.Register("server-second-connection-rejected"));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("keep-alive failed 16"); }))
        << station.log.Text();
    station.ExpectScriptPassed();
    EXPECT_FALSE(station.ras->HasSignalingConnection());
    EXPECT_FALSE(station.ras->HasPendingConnection());
}

TEST(RASServerConnection, AfterALinkFailureTheServerConnectsAgain)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("server-reconnects", {{"ttl", "600"}}));
    // The connection that came during the download is taken once it ended.
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return station.observer.Saw("done with setup"); }, std::chrono::seconds(30)))
        << station.log.Text();
    const std::vector<std::string> first = station.observer.Events();
    EXPECT_EQ(first[first.size() - 2], "done, waiting for the server");
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        station.ras->callSignalingLinkFailed();
        EXPECT_EQ(station.ras->getState(), H323::eRASCS_TCP_WAIT);
        EXPECT_FALSE(station.ras->HasSignalingConnection());
        // The keep-alive RRQ of the short period, after which the server
        // connects again.
        EXPECT_TRUE(station.ras->startkeepaliveForConnect());
    }
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.host.socketsTaken == 2; })) << station.log.Text();
    // The station is registered again before it reports the new channel.
    ASSERT_TRUE(TestThreads::WaitUntil([&] {
        return station.ras->getState() == eRASCS_REGISTERED && station.observer.Count("done with setup") >= 2;
    })) << station.log.Text();
    EXPECT_TRUE(station.ras->HasSignalingConnection());
    EXPECT_EQ(station.observer.Count("done with setup"), 2u);
    ServerConnectionUnregister(station);
}

// A new registration while the server's connection is held, as the
// station control starts one after a failure, forgets the server's
// connections before the H.245 side is reset, then sends its GRQ.
TEST(RASServerConnection, ANewRegistrationForgetsTheServersConnectionsFirst)
{
    CRASStation station;
    std::string error;
    std::vector<TestH323::SGatekeeperStep> steps =
        TestH323::LoadGatekeeperScript(TestTree::SourcePath("testing/h323/scenarios/server-reconnects.steps"),
                                       {{"extension", "1000"}, {"gkid", "1,2"}, {"ttl", "600"}}, error);
    // Registered, the server's connection taken; then the new GRQ.
    const auto keepAlive = std::find_if(steps.begin(), steps.end(), [](const TestH323::SGatekeeperStep& step) {
        return step.message == "registrationRequest" && step.Field("keepAlive") == "1";
    });
    ASSERT_NE(keepAlive, steps.end()) << error;
    steps.erase(keepAlive, steps.end());
    steps.push_back({"expect", "gatekeeperRequest", {}, 0});
    ASSERT_TRUE(station.Run(std::move(steps)));
    ASSERT_TRUE(
        TestThreads::WaitUntil([&] { return station.observer.Saw("done with setup"); }, std::chrono::seconds(30)))
        << station.log.Text();
    int heldAtReset = -1;
    station.host.onMediaSignallingReset = [&] {
        heldAtReset = station.ras->HasSignalingConnection() || station.ras->HasPendingConnection();
    };
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        ASSERT_TRUE(station.ras->HasSignalingConnection());
        station.ras->startRegistration(L"1000", RASTest::ScrambledPassword(RASTest::kPassword),
                                       RASTest::CTestRASHost::Gatekeeper(station.gatekeeper.Port()));
        station.host.onMediaSignallingReset = nullptr;
    }
    EXPECT_EQ(heldAtReset, 0);
    EXPECT_EQ(station.host.mediaSignallingResets, 2);
    station.ExpectScriptPassed();
}

TEST(RASServerConnection, ATTSRangeWithoutAFreePortFailsTheDiscovery)
{
    // A listening socket of the test holds the range's only port.
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    CRASStation station;
    station.host.firstTtsPort = station.host.lastTtsPort = ntohs(address.sin_port);
    ASSERT_TRUE(station.Register("discovery-answer", {{"gcf", "tts=1 ttsModule=65538"}}, 3000));
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::DISCOVERY_FAILED), 60) << station.log.Text();
    EXPECT_FALSE(station.observer.Saw("done, waiting for the server"));
    EXPECT_EQ(station.observer.Events().back(), "no TTS");
    EXPECT_FALSE(station.ras->TTSInUse());
    close(holder);
}

} // namespace
