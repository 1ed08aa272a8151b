// Every reject reason of the gatekeeper arriving at the station control as
// its CH323RASEvent code, and the GCFs the station refuses.
#include "core/base/TextConversion.h"
#include "manager/h323/ras/tests/RASClientFixture.h"
#include "manager/h323/ras/tests/RASReasonCodes.h"

namespace {

using H323::eRASCS_DISCOVERING;
using H323::eRASCS_IDLE;
using H323::eRASCS_REGISTERED;
using Msg::CH323RASEvent;
using RASTest::CRASStation;

TEST(RASRejects, EachGRJReasonIsItsDiscoveryFailureCode)
{
    for (const auto& c : RASTest::kGRJCodes) {
        SCOPED_TRACE(c.reason);
        CRASStation station;
        ASSERT_TRUE(station.Register("discovery-reject", {{"reason", c.reason}}));
        EXPECT_EQ(station.WaitEvent(CH323RASEvent::DISCOVERY_FAILED), c.code);
        EXPECT_EQ(station.ras->getState(), eRASCS_IDLE);
        station.ExpectScriptPassed();
    }
}

// Each RRJ reason, and each login denial in an RRJ of undefined reason; the
// IP telephone's address of a denial is kept.
TEST(RASRejects, EachRRJReasonAndLoginDenialIsItsRegistrationFailureCode)
{
    for (const auto& c : RASTest::kRRJCodes) {
        SCOPED_TRACE(c.reason + " " + c.deny);
        CRASStation station;
        ASSERT_TRUE(station.Register("registration-reject", {{"reason", c.reason}, {"deny", c.deny}}));
        EXPECT_EQ(station.WaitEvent(CH323RASEvent::REGISTRATION_FAILED), c.code);
        EXPECT_EQ(station.ras->getState(), eRASCS_IDLE);
        if (c.code == 64)
            EXPECT_STREQ(Utils::WideToUtf8(station.ras->IPTelephoneAddress()).GetString(), "10.1.2.3");
        station.ExpectScriptPassed();
    }
}

TEST(RASRejects, EachURJReasonEndsTheUnregistrationWithItsCode)
{
    for (const auto& c : RASTest::kURJCodes) {
        SCOPED_TRACE(c.reason);
        CRASStation station;
        ASSERT_TRUE(station.Register("unregistration-reject", {{"reason", c.reason}}));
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

// A key-exchange GCF whose ICV does not hold (a gatekeeper without the
// password's key): registration failure 4, no RRQ, no session kept.
TEST(RASRejects, AKeyExchangeGCFFailingItsICVFailsTheRegistrationWith4)
{
    CRASStation station(true);
    ASSERT_TRUE(station.Register("discovery-answer", {{"gcf", "auth=keyExch icv=wrong"}}, 1500));
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::REGISTRATION_FAILED), 4);
    EXPECT_EQ(station.ras->CryptoSession(), nullptr);
    EXPECT_TRUE(station.log.Contains("ERROR: RAS : ValidateGCF: Validation failed"));
    ASSERT_TRUE(station.gatekeeper.WaitDone(30000));
    EXPECT_EQ(station.gatekeeper.Failures().size(), 1u) << "no RRQ";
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
