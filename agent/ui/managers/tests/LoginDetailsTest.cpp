// The texts built from the sign-in state: the current-login text, the agent
// id as shown, and the tray-only tool tip and double-click balloon.
#include "agent/ui/managers/LoginDetails.h"

#include <gtest/gtest.h>

namespace {

using LoginDetails::Snapshot;

// Varies only the station, agent state and signaling; extension and agent id are the same in every
// snapshot, so the expected texts can spell them out. They stay filled in even when signed out, so
// a text that omits them does so because of the state.
Snapshot State(bool station, int agent, int signaling = 2)
{
    Snapshot s;
    s.stationRegistered = station;
    s.agentState = agent;
    s.signaling = signaling;
    s.extension = "4711";
    s.agentId = "ann.lee";
    return s;
}

TEST(LoginDetailsTest, CurrentLoginTextNamesWhatIsSignedIn)
{
    EXPECT_EQ(LoginDetails::CurrentLoginText(State(true, 0)), "Station Id: 4711");
    EXPECT_EQ(LoginDetails::CurrentLoginText(State(true, 1)), "Station Id: 4711\nAgent Id: ann.lee");
    // An agent line alone starts with the line break.
    EXPECT_EQ(LoginDetails::CurrentLoginText(State(false, 3)), "\nAgent Id: ann.lee");
    EXPECT_EQ(LoginDetails::CurrentLoginText(State(false, 0)), "");
    // Only a state above 0 adds the agent line; -1 is treated like 0 here.
    EXPECT_EQ(LoginDetails::CurrentLoginText(State(false, -1)), "");
}

TEST(LoginDetailsTest, DisplayedAgentIdKeepsOnlyWordCharacters)
{
    EXPECT_EQ(LoginDetails::DisplayAgentId("ann.lee"), "annlee");
    // The hyphen, space and @ are dropped and the underscore stays, so `a-b c@d_1` becomes
    // `abcd_1`.
    EXPECT_EQ(LoginDetails::DisplayAgentId("a-b c@d_1"), "abcd_1");
    EXPECT_EQ(LoginDetails::DisplayAgentId("1234"), "1234");
}

TEST(LoginDetailsTest, TrayToolTipByStationAndAgentState)
{
    const std::pair<int, const char*> rows[] = {
        {0, "Station signed in 4711"},
        {1, "Agent Ready - extension: 4711 agent: ann.lee"},
        {2, "Agent Busy - extension: 4711 agent: ann.lee"},
        {3, "Agent Auxiliary - extension: 4711 agent: ann.lee"},
        {4, "Agent Auxiliary pending - extension: 4711 agent: ann.lee"},
        {5, "Agent After Call Work - extension: 4711 agent: ann.lee"},
        {6, "Agent After Call Work pending - extension: 4711 agent: ann.lee"},
        {7, "Agent Do not disturb - extension: 4711 agent: ann.lee"},
    };
    for (const auto& [agent, text] : rows)
        EXPECT_EQ(LoginDetails::TrayToolTip(State(true, agent)).value_or("<none>"), text) << agent;
    // Do not disturb pending and unknown states leave the tool tip alone.
    EXPECT_FALSE(LoginDetails::TrayToolTip(State(true, 8)).has_value());
    // An empty result differs from an empty text: it means that there is no new tool tip to set.
    EXPECT_FALSE(LoginDetails::TrayToolTip(State(true, -1)).has_value());
    // H.323 never names the agent.
    EXPECT_EQ(LoginDetails::TrayToolTip(State(true, 1, 1)).value_or(""), "Agent Ready - extension: 4711");
    // The station is decided first: without it, agent state 1 makes no difference.
    EXPECT_EQ(LoginDetails::TrayToolTip(State(false, 1)).value_or(""), "Station signed out");
}

TEST(LoginDetailsTest, TrayBalloonText)
{
    EXPECT_EQ(LoginDetails::TrayBalloonText(State(false, 1)), "Signed out");
    EXPECT_EQ(LoginDetails::TrayBalloonText(State(true, 0)), "Signed in with extension 4711");
    EXPECT_EQ(LoginDetails::TrayBalloonText(State(true, 1)), "Signed in with extension 4711 and agent ann.lee");
    // With signaling 1 the words "and agent" stay and only the id is left out, so the text ends in
    // a space. The tool tip drops the whole agent part in the same case.
    EXPECT_EQ(LoginDetails::TrayBalloonText(State(true, 1, 1)), "Signed in with extension 4711 and agent ");
    // State -1 also keeps the agent words without an id, unlike state 0, which leaves them out
    // entirely.
    EXPECT_EQ(LoginDetails::TrayBalloonText(State(true, -1)), "Signed in with extension 4711 and agent ");
}

} // namespace
