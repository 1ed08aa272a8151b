// The call server's conference end to end: the program's own layers (the
// hub, the control layer with the program's components, the bridge) over
// the real core, with sipp (the kit's peers/sipp_ztl_focus.xml) as the
// station's registrar and call server with a conference bridge, whose
// feature set puts the station into the ZTL environment. The control
// layer's conference operations drive it:
// - a one-step conference of the bridge's call (3001, answered as a focus)
//   with a party (2002): the bridge's dialog is transferred to the party's
//   (the REFER carries Replaces), the bridge notifies 200 and the window
//   hears the conference completed; the drop goes as a REFER to the focus
//   with ";method=BYE" and is answered; the call server's UPDATE that
//   takes "isfocus" away again ends the conference;
// - the same with the bridge 3002, which notifies 486: the window hears the
//   conference failed; holding the conference then meets a 408 from the
//   party (2003), which ends the conference and its call.
#include "message/ConferenceMessages.h"
#include "testing/AppLogFolder.h"
#include "testing/AppSippStation.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kConferenceCompleted = 0;
constexpr int kConferenceFailed = 2;

class ConferenceCoreTest : public AppTestKit::AppSippStation {
protected:
    void SetUp() override { Start("sipp_ztl_focus.xml", "focus-secret-740", "wav:focus-station", 900.0); }
};

testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// One core per process: both conferences in one test.
TEST_F(ConferenceCoreTest, JoinDropEndAndTheFailuresOfTheCallServersConferenceThroughTheControlLayer)
{
    ASSERT_NO_FATAL_FAILURE(SignIn());

    // The join: the bridge's dialog goes to the party's by an attended
    // transfer, which the bridge notifies as done.
    const std::pair<int, int> joined = OneStepConference("3001", "2002");
    const int bridgeCall = joined.first;
    const int partyCall = joined.second;
    const int conference = CreatedConference(0);
    ASSERT_NE(conference, -1) << Logs();
    ASSERT_TRUE(Until([&] { return !conferenceResults.empty(); })) << Logs();
    EXPECT_EQ(conferenceResults.front(), kConferenceCompleted) << Logs();
    // The core answers the move of the bridge's call, whose dialog the
    // transfer handed over, for that call.
    EXPECT_TRUE(Until([&] {
        for (const auto& moved : bus.Of<Msg::CMoveSessionToConferenceResponse>())
            if (moved->connectionId == bridgeCall && moved->statusCode == 0)
                return true;
        return false;
    })) << Logs();
    EXPECT_EQ(sipp.MessagesMatching("REFER sip:[^\\n]*\\n(?:[^\\n]+\\n)*Refer-To: *<?sip:[^\\n]*Replaces"), 1u)
        << sipp.Messages();
    // The transferred dialog with the bridge is over.
    EXPECT_TRUE(Removed(bridgeCall)) << Logs();

    // The drop: a REFER of the focus to itself with ";method=BYE",
    // answered.
    control->disconnectCall(partyCall, conference);
    uint32_t status = 99;
    ASSERT_TRUE(Answered<Msg::CDropParticipantResponse>(conference, status)) << Logs();
    EXPECT_EQ(status, 0u) << Logs();
    EXPECT_EQ(sipp.MessagesMatching("Refer-To: *<?sip:[^\\n]*;method=BYE"), 1u) << sipp.Messages();

    // The call server's UPDATE that takes "isfocus" away ends the
    // conference; the party's call stays a call of its own.
    ASSERT_TRUE(ConferenceEnded(conference)) << Logs();
    EXPECT_TRUE(calls.count(partyCall) && !calls[partyCall].sessionEnded);
    control->disconnectCall(partyCall, -1);
    ASSERT_TRUE(Removed(partyCall)) << Logs();

    // The bridge refuses the transfer: the window hears the conference
    // failed, and both calls stay. (The control layer also reports its
    // one-step conference again as its calls end.)
    EXPECT_EQ(std::count(conferenceResults.begin(), conferenceResults.end(), kConferenceFailed), 0);
    const std::pair<int, int> refused = OneStepConference("3002", "2003");
    const int busyBridge = refused.first;
    const int timeoutParty = refused.second;
    const int second = CreatedConference(1);
    ASSERT_NE(second, -1) << Logs();
    ASSERT_TRUE(Until([&] {
        return std::count(conferenceResults.begin(), conferenceResults.end(), kConferenceFailed) == 1;
    })) << Logs();
    EXPECT_TRUE(calls.count(busyBridge) && !calls[busyBridge].sessionEnded);

    // Holding the conference meets a 408: the conference and its call end.
    control->holdConference(second);
    ASSERT_TRUE(ConferenceEnded(second)) << Logs();
    EXPECT_TRUE(Removed(timeoutParty)) << Logs();
    control->disconnectCall(busyBridge, -1);
    EXPECT_TRUE(Removed(busyBridge)) << Logs();
}

} // namespace
