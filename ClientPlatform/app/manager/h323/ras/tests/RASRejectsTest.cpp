// Every reject reason of the gatekeeper arriving at the station control as
// its CH323RASEvent code, and the GCFs the station refuses.
#include "core/base/TextConversion.h"
#include "manager/h323/ras/tests/RASClientFixture.h"

namespace {

using H323::eRASCS_DISCOVERING;
using H323::eRASCS_IDLE;
using H323::eRASCS_REGISTERED;
using Msg::CH323RASEvent;
using RASTest::CRASStation;

TEST(RASRejects, EachGRJReasonIsItsDiscoveryFailureCode)
{
    // resourceUnavailable, terminalExcluded, invalidRevision, undefinedReason,
    // securityDenial, genericDataReason, neededFeatureNotSupported
    const int codes[] = {5, 6, 27, 63, 4, 63, 63};
    for (int reason = 1; reason <= 7; ++reason) {
        SCOPED_TRACE(reason);
        CRASStation station;
        ASSERT_TRUE(station.Register("discovery-reject", {{"reason", std::to_string(reason)}}));
        EXPECT_EQ(station.WaitEvent(CH323RASEvent::DISCOVERY_FAILED), codes[reason - 1]);
        EXPECT_EQ(station.ras->getState(), eRASCS_IDLE);
        station.ExpectScriptPassed();
    }
}

TEST(RASRejects, EachRRJReasonIsItsRegistrationFailureCode)
{
    const int codes[] = {16, 9, 10, 17, 18, 20, 7, 27, 27, 5, 19, 4};
    for (int reason = 1; reason <= 12; ++reason) {
        SCOPED_TRACE(reason);
        CRASStation station;
        ASSERT_TRUE(station.Register("registration-reject", {{"reason", std::to_string(reason)}, {"deny", ""}}));
        EXPECT_EQ(station.WaitEvent(CH323RASEvent::REGISTRATION_FAILED), codes[reason - 1]);
        EXPECT_EQ(station.ras->getState(), eRASCS_IDLE);
        station.ExpectScriptPassed();
    }
}

// An RRJ of undefined reason with a login denial: the denial's reason
// decides the code; reason 9 keeps the RRJ's (7); reason 4 with the IP
// telephone's address gives 64 and keeps the address.
TEST(RASRejects, EachLoginDenialIsItsRegistrationFailureCode)
{
    const struct {
        const char* deny;
        int code;
    } cases[] = {
        {"deny=1", 8},  {"deny=2", 1},  {"deny=3", 2}, {"deny=4", 3},   {"deny=5", 11},  {"deny=6", 12},
        {"deny=7", 13}, {"deny=8", 15}, {"deny=9", 7}, {"deny=10", 21}, {"deny=11", 22}, {"deny=4 phone=10,1,2,3", 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deny);
        CRASStation station;
        ASSERT_TRUE(station.Register("registration-reject", {{"reason", "7"}, {"deny", c.deny}}));
        EXPECT_EQ(station.WaitEvent(CH323RASEvent::REGISTRATION_FAILED), c.code);
        if (c.code == 64)
            EXPECT_STREQ(Utils::WideToUtf8(station.ras->IPTelephoneAddress()).GetString(), "10.1.2.3");
        station.ExpectScriptPassed();
    }
}

TEST(RASRejects, EachURJReasonEndsTheUnregistrationWithItsCode)
{
    const struct {
        int reason;
        int code;
        int state;
    } cases[] = {
        {1, 0, eRASCS_IDLE}, {2, 2, eRASCS_REGISTERED}, {3, 63, eRASCS_IDLE}, {4, 63, eRASCS_IDLE}, {5, 4, eRASCS_IDLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        CRASStation station;
        ASSERT_TRUE(station.Register("unregistration-reject", {{"reason", std::to_string(c.reason)}}));
        ASSERT_TRUE(station.WaitState(eRASCS_REGISTERED));
        {
            com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
            EXPECT_EQ(station.ras->sendURQ(true), 2);
        }
        EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), c.code);
        EXPECT_EQ(station.ras->getState(), c.state);
        station.ExpectScriptPassed();
    }
}

// GCFs the station does not take: no RRQ follows and discovery fails with
// the code (the gatekeeper's wait for the RRQ runs out).
TEST(RASRejects, RefusedGCFsFailTheDiscoveryWithoutAnRRQ)
{
    const struct {
        const char* gcf;
        bool keyExchangeOffered;
        int code;
    } cases[] = {
        {"auth=pwdSymEnc challenges=2", false, 29},
        {"auth=pwdSymEnc challenges=0", false, 29},
        {"auth=none", false, 29},
        {"auth=keyExch", false, 29}, // key exchange not offered
        {"auth=pwdSymEnc observedPort=9", false, 55},
        {"auth=pwdSymEnc observed=ipv6", false, 56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gcf);
        CRASStation station(c.keyExchangeOffered);
        ASSERT_TRUE(station.Register("discovery-answer", {{"gcf", c.gcf}}, 1500));
        EXPECT_EQ(station.WaitEvent(CH323RASEvent::DISCOVERY_FAILED), c.code);
        ASSERT_TRUE(station.gatekeeper.WaitDone(30000));
        const auto failures = station.gatekeeper.Failures();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("expect registrationRequest): nothing arrived"), std::string::npos) << failures[0];
    }
}

TEST(RASRejects, AGatekeeperIdentifierTheStationControlRefusesStopsTheDiscovery)
{
    CRASStation station;
    station.observer.acceptGatekeeper = false;
    ASSERT_TRUE(station.Register("discovery-answer", {{"gcf", "auth=pwdSymEnc gkid=7"}}, 1500));
    ASSERT_TRUE(station.gatekeeper.WaitDone(30000));
    EXPECT_TRUE(station.observer.Saw("gatekeeper id 7 "));
    EXPECT_FALSE(station.observer.Saw("discovery done"));
    EXPECT_EQ(station.ras->getState(), eRASCS_DISCOVERING);
    EXPECT_EQ(station.gatekeeper.Failures().size(), 1u);
    EXPECT_TRUE(station.bus.Of<CH323RASEvent>().empty());
}

} // namespace
