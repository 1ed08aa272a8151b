// The station data download after the login acceptance, against the test
// gatekeeper: the four steps with a "more data" answer, silence, refused
// answers; and the release checks.
#include "manager/h323/ras/RASSwitchRelease.h"
#include "manager/h323/ras/tests/RASClientFixture.h"
#include "message/FeatureAgentMessages.h"
#include "testing/TestText.h"

#include <chrono>

namespace {

using H323::eRASCS_REGISTERED;
using Msg::CH323RASEvent;
using RASTest::CRASStation;

// The parts are compared from the left: build 116 counts only within 9.4. So 9.5 build 001 passes
// although its build is lower, and 8.9 build 999 fails although its build is higher. The last five
// strings are malformed (too short, a letter among the digits, another first letter, empty) and
// must come out as not compatible.
TEST(RASSwitchRelease, ReleasesFrom94Build116AreCompatible)
{
    const struct {
        const char* release;
        bool compatible;
    } cases[] = {
        {"R016x.00.0.345.0", true},
        {"R009x.04.0.115.0", false},
        {"R009x.04.0.116.0", true},
        {"R009x.05.0.001.0", true},
        {"R008x.09.0.999.0", false},
        {"9.4", false},
        {"R01", false},
        {"R0a6x.00.0.345.0", false},
        {"X016x.00.0.345.0", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(H323::ras::IsCompatibleSwitchRelease(c.release), c.compatible) << c.release;
}

// A high build does not make up for a lower release: 15.1 build 999 is refused while 15.2 build
// 001 is taken. A string cut off after the major number, or an empty one, counts as unsupported.
TEST(RASSwitchRelease, SharedControlWithServerSignallingNeedsRelease15Point2)
{
    const struct {
        const char* release;
        bool supported;
    } cases[] = {
        {"R015x.02.0.001.0", true}, {"R015x.01.0.999.0", false},
        {"R016x.00.0.345.0", true}, {"R014x.09.0.001.0", false},
        {"R015x", false},           {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(H323::ras::SupportsSharedControlTTS(c.release), c.supported) << c.release;
}

TEST(RASStationData, ALoginWithoutSharedStationControlFails59WithURQ)
{
    CRASStation station; // in shared station control mode, without a configuration
    ASSERT_TRUE(station.Register("login-shared-control-refused"));
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::REGISTRATION_FAILED), 59);
    station.ExpectScriptPassed();
    EXPECT_EQ(station.ras->SwitchInfoStep(), 0) << "no download";
}

TEST(RASStationData, TheFourStepsFillTheStoreAndTheFACListGoesOnTheBus)
{
    CRASStation station;
    ASSERT_TRUE(station.Register("station-data-download"));
    // The list on the bus is the signal that the download has ended; the checks below read the
    // state, the step and the store only after it.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return !station.bus.Of<Msg::CFACDownloadedEvent>().empty(); }));
    EXPECT_EQ(station.ras->getState(), eRASCS_REGISTERED);
    EXPECT_TRUE(station.observer.Saw("done with setup"));
    EXPECT_EQ(station.ras->SwitchInfoStep(), 4);
    EXPECT_EQ(station.ras->FACsReceived(), 8u) << "the features came in two answers of four";

    const H323Control::CStationInfo& store = *station.host.station;
    EXPECT_EQ(TestText::Utf8(store.GetSwitchRelease()), "R016x.00.0.345.0");
    EXPECT_NE(store.GetPhoneType(), 0) << "the phone type of set type 219";
    EXPECT_EQ(store.GetDisplayLanguage(), 3u);
    EXPECT_EQ(TestText::Utf8(store.GetFeatureAccessCode(27)), "#27");
    bool stationButton = false;
    // The position of the downloaded button is not part of the test, so every button is searched
    // for its aux info.
    for (int i = 0; i < store.GetButtonCount(); ++i)
        stationButton = stationButton || TestText::Utf8(store.GetButtonAuxInfo(i)) == "2000";
    EXPECT_TRUE(stationButton) << "the downloaded button with its aux info";

    // Of the feature types 91, 27, 96 (unknown to the store) and 300, the
    // list carries the agent features 91 and 300.
    const auto events = station.bus.Of<Msg::CFACDownloadedEvent>();
    // One event, although the features came in two answers: the list goes out once, as a whole.
    // The sizes are asserted because the lines below index into it.
    ASSERT_EQ(events.size(), 1u);
    const auto& list = events.front()->data;
    ASSERT_EQ(list.GetSize(), 2u);
    EXPECT_EQ(TestText::Utf8(list.GetAt(0)->name), "Assist");
    EXPECT_EQ(TestText::Utf8(list.GetAt(0)->value), "*91");
    EXPECT_EQ(TestText::Utf8(list.GetAt(1)->name), "Remote Logout of Agent");
    EXPECT_EQ(TestText::Utf8(list.GetAt(1)->value), "#30");
    {
        // The lock covers only the send. It is released before the wait, which would otherwise
        // keep out whatever needs the signalling lock to finish the unregistration.
        com::qelto::sip::ZHSyncLockGuard lock(station.host.SignalLock());
        EXPECT_EQ(station.ras->sendURQ(false), 2);
    }
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 0);
    station.ExpectScriptPassed();
}

TEST(RASStationData, AnUnansweredRequestGoesThreeTimesThenFails42WithURQ)
{
    CRASStation station;
    // Taken before Register, so discovery and login count too; they can only lengthen the measured
    // time, never hide a missing repetition.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(station.Register("station-data-unanswered"));
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::REGISTRATION_FAILED), 42);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // With only two sends the failure would come at 6 s and miss this bound; the half second below
    // 9 s is slack for the timers.
    EXPECT_GE(elapsed, std::chrono::milliseconds(8500)) << "sends at 0, 3 and 6 s, the failure at 9 s";
    EXPECT_TRUE(station.bus.Of<Msg::CFACDownloadedEvent>().empty());
    // The URQ's own transaction takes the gatekeeper's UCF.
    EXPECT_EQ(station.WaitEvent(CH323RASEvent::UNREGISTRATION_FINISHED), 0);
    station.ExpectScriptPassed();
}

TEST(RASStationData, RefusedAnswersFailTheRegistrationWithURQ)
{
    // Code 45 is for an answer that arrives in order but names a release that is too old or
    // unreadable; code 30 is for an answer that is itself of the wrong type or unsuccessful.
    const struct {
        const char* answer;
        int code;
    } cases[] = {
        {"release=R009x.04.0.115.0", 45}, // build below 116
        {"release=9.4", 45},
        {"type=2", 30},   // the features when the release was asked for
        {"result=4", 30}, // not successful
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // A fresh station for each case, so that an event or download step of the case before
        // cannot satisfy this one.
        CRASStation station;
        ASSERT_TRUE(station.Register("station-data-refused", {{"answer", c.answer}}));
        EXPECT_EQ(station.WaitEvent(CH323RASEvent::REGISTRATION_FAILED), c.code);
        station.ExpectScriptPassed();
    }
}

} // namespace
