// Discovery, registration and unregistration with the test gatekeeper on
// loopback, in password and key-exchange mode, read back by tshark.
#include "manager/h323/ras/tests/RASClientFixture.h"
#include "manager/h323/ras/tests/RASReasonCodes.h"
#include "manager/h323/security/CryptoSession.h"
#include "testing/RequirePeer.h"

namespace {

using H323::eRASCS_IDLE;
using H323::eRASCS_REGISTERED;
using Msg::CH323RASEvent;
using RASTest::CRASStation;

// Every datagram both ways is a sound RasMessage to tshark; the station's
// GRQ says what the station is.
void ExpectDissected(const CRASStation& station)
{
    std::vector<std::string> lines;
    if (!station.Dissected({"h225.RasMessage", "h225.dialledDigits", "h225.t35CountryCode", "h225.algorithmOIDs_item",
                            "h225.protocolIdentifier"},
                           lines))
        return;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].substr(0, 2), "0\t") << lines[0]; // gatekeeperRequest
    EXPECT_NE(lines[0].find("\t1000\t\t"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("0.0.8.2250.0.5"), std::string::npos) << lines[0];
    EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 6) << "seven algorithm identifiers: " << lines[0];
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 2), "3\t") << lines[2]; // registrationRequest
    EXPECT_NE(lines[2].find("\t1000\t181\t"), std::string::npos) << lines[2];
}

TEST(RASRegistration, PasswordModeRegistersAndTheStationUnregisters)
{
    CRASStation station;
    ASSERT_TRUE(station.initialised);
    ASSERT_TRUE(station.Register("password-registration"));
    ASSERT_TRUE(station.WaitState(eRASCS_REGISTERED)) << station.ras->getStateName();
    EXPECT_EQ(station.ras->AuthenticationMode(), 2);
    EXPECT_EQ(station.ras->ModuleId(), 65538u); // identifier units 1 and 2
    EXPECT_TRUE(station.observer.Saw("gatekeeper id 1 2 "));
    EXPECT_TRUE(station.observer.Saw("discovery done"));
    EXPECT_EQ(station.host.serverAddress, "127.0.0.1:1720");
    EXPECT_EQ(station.gatekeeper.LastTos(), 34 << 2) << "the signalling DSCP";
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->sendURQ(false), 2);
    }
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 0);
    EXPECT_EQ(station.ras->getState(), eRASCS_IDLE);
    station.ExpectScriptPassed();
    ExpectDissected(station);
    EXPECT_FALSE(station.log.Contains(RASTest::kClearPassword));
}

TEST(RASRegistration, EachQoSRecordOfTheLoginAcceptanceReachesTheObserverInTurn)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("qos-registration", {{"qos", "1:46,2:26,4:34"}}));
    ASSERT_TRUE(station.WaitState(eRASCS_REGISTERED)) << station.ras->getStateName();
    std::vector<std::string> qos;
    for (const std::string& event : station.observer.Events())
        if (event.rfind("qos ", 0) == 0)
            qos.push_back(event);
    EXPECT_EQ(qos, (std::vector<std::string>{"qos 1 type 1 dscp 46", "qos 1 type 2 dscp 26", "qos 1 type 4 dscp 34"}));
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->sendURQ(false), 2);
    }
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 0);
    station.ExpectScriptPassed();
}

TEST(RASRegistration, KeyExchangeModeRegistersAndTheStationUnregisters)
{
    CRASStation station(true);
    ASSERT_TRUE(station.Register("eke-registration", {{"gkid", "1,2,3"}}));
    ASSERT_TRUE(station.WaitState(eRASCS_REGISTERED)) << station.ras->getStateName();
    EXPECT_EQ(station.ras->AuthenticationMode(), 9);
    EXPECT_EQ(station.ras->ModuleId(), 0u); // an identifier of three units
    ASSERT_NE(station.ras->CryptoSession(), nullptr);
    EXPECT_EQ(station.ras->CryptoSession()->GetKind(), 1);
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->sendURQ(false), 2);
    }
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 0);
    station.ExpectScriptPassed();
    ExpectDissected(station);
    EXPECT_FALSE(station.log.Contains(RASTest::kClearPassword));
}

// The user cancels a registration in place: a forced logout goes out and
// the state is idle at once; the UCF finishes the unregistration.
TEST(RASRegistration, ACancelledRegistrationLogsOutByForce)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("discovery-answer", {{"gcf", "auth=pwdSymEnc"}}));
    ASSERT_TRUE(station.WaitState(eRASCS_REGISTERED));
    station.ExpectScriptPassed();
    std::string error;
    station.gatekeeper.Run(TestH323::LoadGatekeeperScript(
        TestTree::SourcePath("testing/h323/scenarios/station-logs-out.steps"), {}, error));
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_TRUE(station.ras->cancelRegistration(true));
    }
    EXPECT_EQ(station.ras->getState(), eRASCS_IDLE);
    station.ExpectScriptPassed();
    EXPECT_TRUE(station.log.Contains("RAS : cancelRegistration(send URQ= true)."));
}

// The gatekeeper's URQ (reason undefined) with each logout request code:
// the station confirms under the URQ's number and tells the station
// control the code and whether to register again.
TEST(RASRegistration, TheGatekeeperUnregistersWithEachLogoutCode)
{
    for (const auto& c : RASTest::kLogoutCodes) {
        SCOPED_TRACE(c.logout);
        CRASStation station;
        ASSERT_TRUE(station.Register("gatekeeper-unregisters", {{"logout", c.logout}}));
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw(c.event); }))
            << ::testing::PrintToString(station.observer.Events());
        EXPECT_EQ(station.ras->getState(), eRASCS_IDLE);
        station.ExpectScriptPassed();
        ExpectDissected(station);
    }
}

TEST(RASRegistration, TheLoginAcceptancesRecoveryDataReachTheStationControl)
{
    const struct {
        const char* data;
        std::vector<std::string> events;
    } cases[] = {
        {"recovery=2 recoveryParams=128,1,30,4,5,120 hasCall=1",
         {"recovery algorithm 2", "recovery parameters 128,1,30,4,5,120", "server has a call"}},
        {"", {"recovery algorithm 0", "no call on the server"}}, // the old algorithm
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        CRASStation station;
        ASSERT_TRUE(station.Register("login-recovery-data", {{"data", c.data}}));
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("done with setup"); }))
            << station.log.Text();
        std::vector<std::string> recovery;
        for (const std::string& event : station.observer.Events())
            if (event.rfind("recovery", 0) == 0 || event.find("call") != std::string::npos)
                recovery.push_back(event);
        EXPECT_EQ(recovery, c.events);
        station.ExpectScriptPassed();
    }
}

} // namespace
