// Admission against the test gatekeeper: one ARQ to three addresses, the
// ACF from each, an ACF of another module (a URQ to it, resent there when
// unanswered) and the ARJ's reasons with the module check.
#include "manager/h323/ras/tests/RASClientFixture.h"
#include "testing/TestText.h"

#include <arpa/inet.h>

namespace {

using RASTest::CRASStation;
using TestText::CountOf;

// Drives the real RAS client through admissions against a scripted gatekeeper on loopback
// addresses. A test registers a CRASStation, waits until the observer reports that setup is done,
// then sends an ARQ under the host's signal lock. The outcome is read from the observer's events,
// the RAS state, the log and the script's own verdict. Replies arrive on the receiver thread, so
// checks follow a wait for an event or for the script to finish.
constexpr uint32_t kAdmissionLoopback2 = INADDR_LOOPBACK + 1;
constexpr uint32_t kAdmissionLoopback3 = INADDR_LOOPBACK + 2;

// The station registered by the scenario (its gatekeeper also at 127.0.0.2
// and 127.0.0.3) sends one ARQ to the three addresses.
void RegisterAndSendARQ(CRASStation& station, const std::string& scenario,
                        std::map<std::string, std::string> variables)
{
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on and fails
    // at its own checks.
    ASSERT_TRUE(station.gatekeeper.AddAddress(kAdmissionLoopback2));
    ASSERT_TRUE(station.gatekeeper.AddAddress(kAdmissionLoopback3));
    station.host.ListGatekeeperAt(2, station.gatekeeper.Port());
    station.host.ListGatekeeperAt(3, station.gatekeeper.Port());
    ASSERT_TRUE(station.Register(scenario, std::move(variables)));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("done with setup"); }))
        << station.log.Text();
    // The receiver thread takes the same lock, so no ACF is handled until sendARQ has returned. It
    // is released when the helper returns, before the test starts to wait.
    com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
    station.ras->setARQCondition(true);
    ASSERT_TRUE(station.ras->sendARQ(htonl(INADDR_LOOPBACK), htonl(kAdmissionLoopback2), htonl(kAdmissionLoopback3)));
}

TEST(RASAdmission, AnACFOfTheRegisteredModuleFromAnyOfTheThreeAddressesAdmits)
{
    for (const char* from : {"1", "2", "3"}) {
        SCOPED_TRACE(from);
        // A fresh station for each address, so events and log lines from one pass cannot satisfy
        // the next. The expected module is 1 * 65536 + 2 = 65538.
        CRASStation station;
        // The gatekeeper identifier 1,2 makes the module 65538.
        RegisterAndSendARQ(station, "admission-three-addresses", {{"from", from}, {"module", "65538"}});
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("admitted"); })) << station.log.Text();
        EXPECT_EQ(station.ras->getState(), H323::eRASCS_ACF_DONE);
        // One match, although the ARQ went to three addresses.
        EXPECT_EQ(CountOf(station.log.Text(), "--> ACF: with Matching ModuleID"), 1u);
        EXPECT_TRUE(station.gatekeeper.WaitDone(5000));
        station.ExpectScriptPassed();
    }
}

TEST(RASAdmission, AnACFOfAnotherModuleUnregistersThereAndAdmitsNot)
{
    CRASStation station;
    RegisterAndSendARQ(station, "admission-foreign-module", {});
    ASSERT_TRUE(station.gatekeeper.WaitDone(15000));
    station.ExpectScriptPassed();
    // Waiting for this event first gives the negative check below its meaning: by then the foreign
    // ACF has been handled and did not admit.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("next admission"); }));
    EXPECT_FALSE(station.observer.Saw("admitted"));
    // The condition is still set, so another ARQ may follow.
    EXPECT_TRUE(station.ras->ARQCondition());
    EXPECT_EQ(station.ras->getState(), H323::eRASCS_TCP_WAIT) << "still registered with its own server";
    EXPECT_EQ(CountOf(station.log.Text(), "ACF not matching module ID, Unregistering"), 1u);
    // The URQ to the other module skips the state check in sendURQ, and with it the call to
    // StopVideo.
    EXPECT_EQ(station.host.videoStops, 0) << "the station's own session goes on";

    // Every datagram is a sound RasMessage to tshark; the ARQ says what the
    // admission asks for.
    std::vector<std::string> lines;
    // When no dissection is available the test ends here, and the checks on the datagrams are
    // skipped.
    if (!station.Dissected({"h225.RasMessage", "h225.bandWidth", "h225.callReferenceValue"}, lines))
        return;
    size_t arqs = 0;
    // The tab belongs to the prefix, so only message type 9 matches and not a longer number
    // starting with 9. The columns follow the order of the requested fields.
    for (const std::string& line : lines)
        if (line.rfind("9\t", 0) == 0) {
            ++arqs;
            EXPECT_EQ(line, "9\t100000\t4660") << "admissionRequest";
        }
    // One ARQ datagram for each of the three addresses.
    EXPECT_EQ(arqs, 3u);
}

TEST(RASAdmission, TheURQToAnotherModuleIsResentThereNotToTheRegisteredServer)
{
    CRASStation station;
    // The first URQ stays unanswered, which exercises the server that sendURQTo recorded and
    // resendRASMsg looks up.
    RegisterAndSendARQ(station, "admission-foreign-module-silent", {});
    // The script takes both sends of the URQ at the other module's address;
    // a resend to the registered server would leave its last step waiting.
    station.ExpectScriptPassed();
    EXPECT_EQ(station.ras->getState(), H323::eRASCS_TCP_WAIT) << "still registered with its own server";
}

TEST(RASAdmission, AnARJReportsItsCodeAndAnotherModule)
{
    // The code and the module check are independent: module 7 adds \"other module\" whatever the
    // reason, while the station's own module or none at all adds nothing.
    const struct {
        const char* reason; // choice number
        const char* module;
        const char* event;
    } cases[] = {
        {"5", "7", "admission failed 41 other module"}, // callerNotRegistered
        {"8", "65538", "admission failed 5"},           // resourceUnavailable, the station's module
        {"15", "", "admission failed 63"},              // exceedsCallCapacity, no generic data
        {"1", "7", "admission failed 63 other module"}, // calledPartyNotRegistered: no code of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        CRASStation station;
        ASSERT_TRUE(station.Register("admission-reject", {{"reason", c.reason}, {"module", c.module}}));
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("done with setup"); }));
        {
            // The inner block frees the lock before the wait below; held any longer, it would keep
            // the receiver thread from handling the ARJ, and the wait would time out.
            com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
            station.ras->setARQCondition(true);
            ASSERT_TRUE(station.ras->sendARQ(htonl(INADDR_LOOPBACK), 0, 0));
        }
        // The empty check has to come first, as back() on an empty list is undefined. Only the
        // last event is examined, whatever admission result it names, so that a wrong code shows
        // up in the comparison below.
        ASSERT_TRUE(TestThreads::WaitUntil([&] { return !station.observer.Events().empty() &&
                                                         station.observer.Events().back().rfind("admission", 0) == 0; }))
            << station.log.Text();
        EXPECT_EQ(station.observer.Events().back(), c.event);
        EXPECT_EQ(station.ras->getState(), H323::eRASCS_TCP_WAIT);
        station.ExpectScriptPassed();
    }
}

TEST(RASAdmission, AnACFAnsweringAnotherRequestAdmitsNot)
{
    // A keep-alive RRQ and the ARQ outstanding together: the gatekeeper's
    // first ACF carries the RRQ's sequence number, its second the ARQ's.
    CRASStation station;
    ASSERT_TRUE(station.Register("admission-other-sequence"));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("done, waiting for the server"); }));
    {
        // Both requests go out under one lock, so neither reply can be handled before the two are
        // outstanding together.
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        ASSERT_TRUE(station.ras->startkeepaliveForConnect());
        station.ras->setARQCondition(true);
        ASSERT_TRUE(station.ras->sendARQ(htonl(INADDR_LOOPBACK), 0, 0));
    }
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("admitted"); })) << station.log.Text();
    // Exactly one ACF is turned away for its sequence number; the admission counted next must
    // therefore come from the other.
    EXPECT_EQ(CountOf(station.log.Text(), "ACF ignored: bad seq number"), 1u) << station.log.Text();
    EXPECT_EQ(station.observer.Count("admitted"), 1u);
    EXPECT_EQ(station.ras->getState(), H323::eRASCS_ACF_DONE);
    station.ExpectScriptPassed();
}

// Two addresses are used here, the third being passed as 0.
TEST(RASAdmission, AnUnansweredARQGoesToEachAddressAgainThenFails)
{
    CRASStation station;
    ASSERT_TRUE(station.gatekeeper.AddAddress(kAdmissionLoopback2));
    station.host.ListGatekeeperAt(2, station.gatekeeper.Port());
    ASSERT_TRUE(station.Register("admission-unanswered"));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("done with setup"); }));
    {
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        station.ras->setARQCondition(true);
        ASSERT_TRUE(station.ras->sendARQ(htonl(INADDR_LOOPBACK), htonl(kAdmissionLoopback2), 0));
    }
    ASSERT_TRUE(station.gatekeeper.WaitDone(20000));
    station.ExpectScriptPassed();
    // Code 40 is the final failure and code 39 precedes each resend, so the count of 39 is taken
    // only after 40 has been seen.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("admission failed 40"); }));
    EXPECT_EQ(station.observer.Count("admission failed 39"), 2u) << "each resend told first";
    EXPECT_EQ(station.ras->getState(), H323::eRASCS_TCP_WAIT);
}

TEST(RASAdmission, NoARQGoesOutWithoutTheCondition)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("admission-reject", {{"reason", "5"}, {"module", ""}}));
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return station.observer.Saw("done with setup"); }));
    // May be held to the end of the test, since no reply is awaited. setARQCondition is
    // deliberately not called, so sendARQ has to refuse and log why.
    com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
    EXPECT_FALSE(station.ras->sendARQ(htonl(INADDR_LOOPBACK), 0, 0));
    EXPECT_EQ(CountOf(station.log.Text(), "Returning from SendARQ: CH323Controller::m_bARQcondition == false"), 1u);
}

} // namespace
