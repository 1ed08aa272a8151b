// The buttons by agent state: the lamps set from the agent state in SIP,
// the agent state read back from the lamps in H.323, the look-ups by
// location and the queue-statistics buttons.
#include "FeatureTesting.h"

#include "core/data/AgentRecords.h"

#include <QSignalSpy>

namespace FeatureTest {
namespace {

// Reads only the first count buttons, because the manager also keeps empty ones behind them. count
// may not exceed the number of buttons, as at() requires a valid index.
std::vector<int> Lamps(CAgentFeatureManager& manager, int count)
{
    std::vector<int> lamps;
    const FeatureModelList models = manager.getFeatureModelList();
    for (int i = 0; i < count; ++i)
        lamps.push_back(models.at(i)->getState());
    return lamps;
}

// Plain int copies of the model's states, so they can stand in the vectors that Lamps() results
// are compared with.
constexpr int on = FeatureModel::kOn;
constexpr int off = FeatureModel::kOff;

// The aux button is chosen in three steps: the one with the agent's reason code, else the one
// whose code is empty, else the first aux button.
TEST_F(FeatureManagerTest, SipAgentStateLightsTheAuxButtonOfItsReasonCodeOrTheDefaultOne)
{
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const wchar_t* reasonCode;
        std::vector<int> lamps;
    };
    // The third row's empty text is not the same as leaving the code out: MakeFeature() then adds
    // the attribute with an empty value, which marks the default button. A null would add no
    // attribute.
    const std::vector<Row> withDefault = {{L"pub", 1, L"off", L"aux-work", L"", L"1"},
                                          {L"pub", 2, L"off", L"aux-work", L"", L"3"},
                                          {L"pub", 3, L"off", L"aux-work", L"", L""},
                                          {L"pub", 4, L"on", L"auto-in"}};
    // Without the default button, auto-in has location 4 but is the third button, index 2, hence
    // the three lamps in its case.
    const std::vector<Row> withoutDefault = {{L"pub", 1, L"off", L"aux-work", L"", L"1"},
                                             {L"pub", 2, L"off", L"aux-work", L"", L"3"},
                                             {L"pub", 4, L"on", L"auto-in"}};
    const Case cases[] = {
        {"its reason code", withDefault, L"3", {off, on, off, off}},
        {"the empty reason code", withDefault, L"9", {off, off, on, off}},
        {"the first aux button", withoutDefault, L"9", {on, off, off}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Update(c.rows);
        // Attached after the list, so the single signal expected below is that of the state
        // change.
        QSignalSpy buttons(manager, &CAgentFeatureManager::updateButtonList);
        // From ready (3) to aux (2). auto-in was lit by the list and has to go dark, so each case
        // checks a lamp turned off as well as one turned on.
        manager->updateFeatureModelListByAgentState(2, 1, 3, c.reasonCode);
        EXPECT_EQ(Lamps(*manager, static_cast<int>(c.lamps.size())), c.lamps);
        EXPECT_EQ(buttons.size(), 1);
    }
    // Ready with auto-in lights the auto-in button and darkens the others.
    manager->updateFeatureModelListByAgentState(3, 1, 2, L"");
    // The manager still holds the list of the last case, so the three lamps are the two aux
    // buttons and auto-in.
    EXPECT_EQ(Lamps(*manager, 3), std::vector<int>({off, off, on}));
}

TEST_F(FeatureManagerTest, AFullSipListLightsTheButtonsOfTheAgentState)
{
    // The lamps in the list contradict most of the cases: after-call comes lit and the others
    // dark. The expected lamps therefore show that in SIP the agent state overrules what the list
    // says.
    const std::vector<Row> rows = {{L"aux-work", 1, L"off", nullptr, L"", L"1"},
                                   {L"aux-work", 2, L"off", nullptr, L"", L""},
                                   {L"aux-work", 3, L"off", nullptr, L"", L"3"},
                                   {L"auto-in", 4, L"off"},
                                   {L"after-call", 5, L"on"}};
    struct Case {
        const char* name;
        int agentState;
        const wchar_t* reasonCode;
        std::vector<int> lamps;
        // Null where no log line is checked.
        const char* logLine;
    };
    const Case cases[] = {
        {"aux, its reason code", 2, L"3", {off, off, on, off, off}, nullptr},
        {"aux, no button of its reason code", 2, L"9", {off, on, off, off, off},
         "Aux feature button with reason code default updated to on state"},
        {"ready", 3, L"", {off, off, off, on, off}, "Updated to on state"},
        {"after-call work", 1, L"", {off, off, off, off, on}, "Updated to on state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log position is taken before the update because "Updated to on state" is expected in
        // two cases; a search from the beginning would find the earlier line again.
        const size_t before = Log().size();
        // Here the state and reason code arrive together with the full list, not by a separate
        // state change as in the test before.
        Update(rows, c.agentState, 1, c.reasonCode);
        EXPECT_EQ(Lamps(*manager, 5), c.lamps);
        if (c.logLine) {
            EXPECT_NE(Log().find(c.logLine, before), std::string::npos);
        }
    }
    // Without a button of the reason code nor a default one: the first aux
    // button.
    Update({{L"aux-work", 1, L"off", nullptr, L"", L"1"}, {L"aux-work", 2, L"off", nullptr, L"", L"2"}}, 2, 1, L"9");
    EXPECT_EQ(Lamps(*manager, 2), std::vector<int>({on, off}));
    // The line names the code of the button that was lit, 1, and not the agent's code 9.
    EXPECT_NE(Log().find("Aux feature button with reason code 1 updated to on state"), std::string::npos);
}

TEST_F(FeatureManagerTest, SipLoginTransitionsSwapTheLoginAndLogoutButtons)
{
    Update({{L"agent-login", 1}, {L"agent-logout", 2}});
    struct Step {
        int previous;
        int next;
        int loginState;
        const char* first;
    };
    // The steps form a chain, each one starting in the state where the last one ended. Going from
    // 3 to 2 is a change within a login, so the buttons must not swap back; only reaching 0 puts
    // the login button first again.
    const Step steps[] = {{0, 3, 1, "agent-logout"}, {3, 2, 1, "agent-logout"}, {2, 0, 0, "agent-login"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.next);
        // The new state comes first and the previous one third, with the ready mode between them.
        manager->updateFeatureModelListByAgentState(s.next, 1, s.previous, L"");
        EXPECT_EQ(manager->getAgentLoginState(), s.loginState);
        EXPECT_EQ(Buttons(*manager).at(0), s.first);
        EXPECT_EQ(manager->LoginFeatureIndex, std::string(s.first) == "agent-login" ? 0 : 1);
    }
    // While logged in the login button is hidden and the logout one shown.
    LogIn();
    // The loop ended logged out, so LogIn() swapped the buttons once more: index 0 is the logout
    // button and index 1 the login button.
    const FeatureModelList models = manager->getFeatureModelList();
    EXPECT_TRUE(models.at(0)->isVisible());
    EXPECT_FALSE(models.at(1)->isVisible());
}

// A lamp that is on, flashing or fluttering gives the active state, a winking one the pending
// state, and -1 means none. The states are 1 for after-call and 2 for aux; auto-in and manual-in
// are both 3 when active, but 3 and 4 when pending.
TEST_F(FeatureManagerTest, H323LampsGiveTheActiveAndPendingAgentStates)
{
    TestConfig::ScopedParameter signaling(kSignaling, kH323);
    struct Case {
        const wchar_t* afterCall;
        const wchar_t* autoIn;
        const wchar_t* manualIn;
        const wchar_t* aux;
        int active;
        int pending;
    };
    // The first row has both: aux is on and after-call winks, so the agent is in 2 with 1 pending.
    // A winking aux lamp alone counts as active and pending at once (2, 2).
    const Case cases[] = {
        {L"wink", L"off", L"off", L"on", 2, 1},      {L"off", L"on", L"off", L"off", 3, -1},
        {L"off", L"off", L"flash", L"off", 3, -1},   {L"off", L"off", L"wink", L"off", -1, 4},
        {L"off", L"wink", L"off", L"off", -1, 3},    {L"off", L"off", L"off", L"wink", 2, 2},
        {L"flutter", L"off", L"off", L"off", 1, -1}, {L"off", L"off", L"off", L"off", -1, -1},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        // Update() passes agent state 0 each time, so the expected states can only have been read
        // from the lamps.
        Update({{L"after-call", 1, c.afterCall},
                {L"auto-in", 2, c.autoIn},
                {L"manual-in", 3, c.manualIn},
                {L"aux-work", 4, c.aux},
                {L"normal", 5, L"on"},
                {L"release", 6}});
        EXPECT_EQ(manager->getActiveAgentState(), c.active);
        EXPECT_EQ(manager->getPendingAgentState(), c.pending);
        EXPECT_EQ(manager->isAuxWorkPending(), c.pending == 2);
        EXPECT_TRUE(manager->isNormalFeatureActive());
        // Location 1 is the after-call button. Its wink in the first row is pending and not
        // active; flutter is the one active lamp it gets here. The wstring makes this a comparison
        // of the text and not of pointers.
        EXPECT_EQ(manager->isFeatureActiveByLocation(1), std::wstring(c.afterCall) == L"flutter");
    }
    // A location that no button has is answered with false.
    EXPECT_FALSE(manager->isFeatureActiveByLocation(42));
}

TEST_F(FeatureManagerTest, LookupsByLocationAndRequiredAttributes)
{
    // Two features share location 7 on purpose: the look-up by location returns the later one,
    // "two".
    CFeatureList list = MakeList({{L"first", 7, L"off", nullptr, L"one"}, {L"no-hold-conf", 8}});
    list.feature.Add(MakeFeature({L"second", 7, L"off", nullptr, L"two"}));
    // Required attributes aren't part of Row, so they are added to the list by hand before it is
    // handed over.
    list.feature.GetAt(1)->requiredAttributeList.Add(L"qelto-zq-destination");
    bool changed = false;
    manager->updateFeatureList(list, 0, 1, L"", true, changed);
    ASSERT_NE(manager->getFeatureByLocation(7), nullptr);
    EXPECT_EQ(Narrow(manager->getFeatureByLocation(7)->label), "two");
    EXPECT_EQ(manager->getFeatureByLocation(9), nullptr);

    const int index = manager->NoHoldConferenceFeatureIndex;
    // no-hold-conf is second in the list but third among the buttons, as both features of location
    // 7 go before location 8.
    ASSERT_EQ(index, 2);
    const auto attributes = manager->getFeatureRequiredAttributesList(index);
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_EQ(Narrow(attributes[0]->name), "qelto-zq-destination");
    // An index below zero or past the last button gives an empty list, so a caller may pass the -1
    // of a feature that isn't there.
    EXPECT_TRUE(manager->getFeatureRequiredAttributesList(-1).empty());
    EXPECT_TRUE(manager->getFeatureRequiredAttributesList(99).empty());
    // The attribute is required, but the feature carries no value for it and none was entered, so
    // the result is empty.
    EXPECT_EQ(CAgentFeatureManager::getRequiredAttributeValue(index, L"qelto-zq-destination"), "");
    EXPECT_EQ(manager->getFeatureByIndex(99), nullptr);
    EXPECT_NE(Log().find("Feature with index = 99 not found!"), std::string::npos);
}

// A queue button's address is the skill it shows. It is lit when calls are queued or when either
// threshold is reached.
TEST_F(FeatureManagerTest, QueueStatisticsLightTheQueueButtonOfTheirSkill)
{
    // The second button is a queue button by its publish type only, and the third has an address
    // that isn't a number.
    Update({{L"q-calls", 1, L"off", nullptr, L"", nullptr, L"11"},
            {L"pub", 2, L"off", L"q-calls", L"", nullptr, L"12"},
            {L"q-calls", 3, L"off", nullptr, L"", nullptr, L"x"}});
    const FeatureModelList models = manager->getFeatureModelList();
    QSignalSpy eleven(models.at(0), &FeatureModel::stateChanged);
    QSignalSpy twelve(models.at(1), &FeatureModel::stateChanged);
    QSignalSpy notANumber(models.at(2), &FeatureModel::stateChanged);
    struct Case {
        int skill;
        int queued;
        bool thresholdQC;
        bool thresholdQT;
    };
    // The four rows for skill 12 are nothing, one queued call, and each threshold alone. Skill 0
    // must not reach the button with address "x", whose text could pass for 0 if the failed
    // conversion went unnoticed; skill 13 has no button.
    const Case cases[] = {{12, 0, false, false}, {12, 1, false, false}, {12, 0, true, false},
                          {12, 0, false, true},  {0, 5, false, false},  {13, 5, false, false}};
    for (const Case& c : cases) {
        CAgentQStatsInfo info;
        CAgentQStatsButtonInfo button;
        button.objectSkill = c.skill;
        button.queuedCalls = c.queued;
        button.thresholdQC = c.thresholdQC;
        button.thresholdQT = c.thresholdQT;
        info.buttonInfo.Add(button);
        manager->updateQStatsFeatureButtons(info);
    }
    // One signal for each update of the skill, also when the lamp repeats: off, on, on, on.
    ASSERT_EQ(twelve.size(), 4);
    EXPECT_EQ(twelve.at(0).at(0).toInt(), off);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(twelve.at(i).at(0).toInt(), on);
    EXPECT_EQ(eleven.size(), 0);
    EXPECT_EQ(notANumber.size(), 0);
    // The models' stored lamps stay as the feature list set them.
    EXPECT_EQ(models.at(1)->getState(), off);
}

} // namespace
} // namespace FeatureTest
