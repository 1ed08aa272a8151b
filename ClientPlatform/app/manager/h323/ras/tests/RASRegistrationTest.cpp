// Discovery, registration and unregistration with the test gatekeeper on
// loopback, in password and key-exchange mode, read back by tshark.
#include "manager/h323/H323Config.h"
#include "manager/h323/ras/tests/RASClientFixture.h"
#include "manager/h323/ras/tests/RASReasonCodes.h"
#include "manager/h323/security/CryptoSession.h"
#include "testing/RequirePeer.h"
#include "testing/h323/LoginRequestOfRrq.h"

#include <sstream>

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
    // The H.245 side starts the registration anew and ends its video at
    // the unregistration.
    EXPECT_EQ(station.host.mediaSignallingResets, 1);
    EXPECT_EQ(station.host.videoStops, 0);
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->sendURQ(false), 2);
    }
    EXPECT_EQ(station.host.videoStops, 1);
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

// The login request of the RRQ and its maintainConnection ("1" or "0"),
// as tshark dissects the RRQ, and whether the GRQ offered server-opened
// signalling (a replacement feature set). False (noted) without tshark.
bool DissectedRegistration(const CRASStation& station, asn1per::Value& login, std::string& maintainConnection,
                           bool& grqOffersServerSignalling)
{
    std::vector<std::string> lines;
    if (!station.Dissected({"h225.RasMessage", "h225.replacementFeatureSet", "data.data", "h225.maintainConnection"},
                           lines))
        return false;
    bool found = false;
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        fields.resize(4);
        if (fields[0] == "0") // gatekeeperRequest
            grqOffersServerSignalling = fields[1] == "1";
        if (fields[0] != "3" || found) // the first registrationRequest
            continue;
        std::string error;
        EXPECT_TRUE(TestH323::LoginRequestOfRrq(fields[2], login, error)) << error;
        maintainConnection = fields[3];
        found = true;
    }
    EXPECT_TRUE(found) << "no RRQ: " << ::testing::PrintToString(lines);
    return found;
}

// The login request carries what the station's settings, as the login
// left them in the configuration record, ask for: the dynamic-IP product
// flag, shared station control or the third mode's telephone number, the
// emergency location of each kind (the extension; the emergency number as
// the station dials it, cut to 15 characters, through the dialing rules and
// cut to the 16 the field holds; none when emergency calls are blocked),
// and the station value unless the server opens the signalling
// connection, which the RRQ's maintainConnection says. Outside shared
// station control the GRQ offers server-opened signalling.
TEST(RASRegistration, TheLoginRequestCarriesWhatTheSettingsAskFor)
{
    const struct {
        const char* what;
        int loginMode;
        bool dynamicIp, block, ownExtension, serverSignalling;
        const wchar_t *emergencyNumber, *dialingPrefix;
        const char *telephoneNumber, *location;
    } cases[] = {
        {"shared control, the own extension", 2, false, false, true, false, L"", L"00", "-", "locationText 1000"},
        {"third mode, dynamic IP, a long emergency number", 3, true, false, false, false, L"(1234) 567-890 123 456 789",
         L"00", "5551234", "emergencyNumber 0012345678901234"},
        {"a long emergency number without a dialing prefix: its first 15 digits", 3, false, false, false, false,
         L"(1234) 567-890 123 456 789", L"", "5551234", "emergencyNumber 123456789012345"},
        {"emergency calls blocked, the server opens the signalling", 2, false, true, true, true, L"", L"00", "-",
         "configured"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Config::CConfigurationManager settings;
        H323::CH323Config config(settings);
        CRASStation station(false, &config);
        station.host.dialingPrefix = c.dialingPrefix;
        // The login's settings, made after the station control started.
        config.loginMode = c.loginMode;
        config.telecommuterNumber = L"5551234";
        config.dynamicIpProductId = c.dynamicIp;
        config.blockEmergencyCall = c.block;
        config.useOwnExtensionForEmergency = c.ownExtension;
        config.emergencyNumber = c.emergencyNumber;
        ASSERT_TRUE(station.Register(
            "discovery-answer",
            {{"gcf", c.serverSignalling ? "auth=pwdSymEnc tts=1 ttsModule=65538" : "auth=pwdSymEnc"}}));
        station.ExpectScriptPassed();
        asn1per::Value login;
        std::string maintainConnection;
        bool grqOffersServerSignalling = false;
        if (!DissectedRegistration(station, login, maintainConnection, grqOffersServerSignalling))
            continue;
        EXPECT_EQ(grqOffersServerSignalling, c.loginMode != 2);
        EXPECT_EQ(maintainConnection, c.serverSignalling ? "1" : "0");
        EXPECT_EQ(login.Has("dynamicIpProductId"), c.dynamicIp);
        EXPECT_EQ(login.Has("sharedControl"), c.loginMode == 2);
        EXPECT_EQ(TestH323::LoginText(login, "telephoneNumber"), c.telephoneNumber);
        EXPECT_EQ(TestH323::EmergencyLocationOf(login), c.location);
        EXPECT_EQ(login.Has("stationValue") ? login.At("stationValue").number : -1, c.serverSignalling ? -1 : 32768);
    }
}

} // namespace
