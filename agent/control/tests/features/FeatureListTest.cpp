// The feature list: button order and growth, the login/logout order, the
// agent-state-changed flag, sign-in readiness, the ready-mode setting and
// the station check.
#include "FeatureTesting.h"

#include <QSignalSpy>

namespace FeatureTest {
namespace {

// googletest owns the registered environments, sets them up in the order of registration and tears
// them down in reverse. The order of these two definitions therefore puts the log folder in place
// before the settings start and keeps it until they have stopped.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_settings = testing::AddGlobalTestEnvironment(new SettingsEnvironment);

using Names = std::vector<std::string>;

TEST_F(FeatureManagerTest, LocatedFeaturesFillTheButtonsInLocationOrderThenTheUnlocatedOnes)
{
    // Locations 1, 3 and 5 give f1, f3, f5 although the list names f5 first; u1 and u2 have no
    // location and follow in list order.
    Update({{L"f5", 5}, {L"f1", 1}, {L"u1"}, {L"f3", 3}, {L"u2"}});
    EXPECT_EQ(Buttons(*manager), Names({"f1", "f3", "f5", "u1", "u2"}));
    // The size counts empty buttons too, 19 of the 24 here, while Buttons() skips any model
    // without a feature.
    EXPECT_EQ(manager->getFeatureModelList().size(), 24);

    // A partial list updates the button holding the same feature (location
    // and name) and fills the first empty one with a new feature; a feature
    // that moved takes a new button.
    Update({{L"f3", 3, L"on"}, {L"f5", 6}, {L"f9", 9}}, 0, 1, L"", L"partial");
    // f3 at location 3 matches button 1 and is updated in place. f5 now says 6 instead of 5, so it
    // matches nothing and takes button 5 while the old f5 stays in button 2; f9 takes button 6.
    EXPECT_EQ(Buttons(*manager), Names({"f1", "f3", "f5", "u1", "u2", "f5", "f9"}));
    EXPECT_EQ(manager->getFeatureModelList().at(1)->getState(), FeatureModel::kOn);
}

TEST_F(FeatureManagerTest, ThirtyFeaturesAppendSixButtons)
{
    std::vector<Row> rows;
    // Row keeps a bare pointer, so the strings live here for as long as the rows are used. All
    // names are added before the first c_str() is taken, because a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<std::wstring> names;
    for (int i = 0; i < 30; ++i)
        names.push_back(L"feature" + std::to_wstring(i));
    for (int i = 0; i < 30; ++i)
        rows.push_back({names[static_cast<size_t>(i)].c_str(), i + 1});
    Update(rows);
    EXPECT_EQ(manager->getFeatureModelList().size(), 30);
    const std::string log = Log();
    // Indexes 0 to 23 are the buttons that exist from the start; the features numbered 24 to 29
    // each append one and log its index. Log() begins at the start of this test, so lines of
    // earlier tests can't match.
    for (int index = 24; index < 30; ++index)
        EXPECT_NE(log.find("Append new feature, index = " + std::to_string(index)), std::string::npos) << index;
    // Index 23 is the last of the initial buttons, so it is filled and not appended.
    EXPECT_EQ(log.find("Append new feature, index = 23"), std::string::npos);
    // A smaller list later keeps every button.
    Update({{L"one", 1}});
    EXPECT_EQ(manager->getFeatureModelList().size(), 30);
}

TEST_F(FeatureManagerTest, LoginAndLogoutFollowTheAgentLoginState)
{
    // The locations alone would put the lower one first; the expected names show where the login
    // state overrules that.
    struct Case {
        const char* name;
        int loginState; // -1 undetermined, 0 logged out, 1 logged in
        int loginLocation;
        int logoutLocation;
        Names buttons;
    };
    const Case cases[] = {
        {"logged in, login first: swapped", 1, 1, 2, {"agent-logout", "agent-login"}},
        {"logged in, logout first: kept", 1, 2, 1, {"agent-logout", "agent-login"}},
        {"logged out, logout first: swapped", 0, 2, 1, {"agent-login", "agent-logout"}},
        {"logged out, login first: kept", 0, 1, 2, {"agent-login", "agent-logout"}},
        {"undetermined: never swapped", -1, 1, 2, {"agent-login", "agent-logout"}},
        {"undetermined, logout first: never swapped", -1, 2, 1, {"agent-logout", "agent-login"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset brings the login state back to -1, so that no row inherits the login of the
        // row before it. The undetermined rows rely on this and call neither LogIn() nor LogOut().
        manager->reset(true);
        if (c.loginState == 1)
            LogIn();
        else if (c.loginState == 0) {
            // Logged out is reached by a transition, from state 0 to 3 and back to 0, which sets
            // it apart from the undetermined state after a reset.
            LogIn();
            LogOut();
        }
        ASSERT_EQ(manager->getAgentLoginState(), c.loginState);
        // Update() passes agent state 0 in every row, also in the logged-in ones, so the order has
        // to come from the login state the manager remembers.
        Update({{L"agent-login", c.loginLocation}, {L"agent-logout", c.logoutLocation}});
        EXPECT_EQ(Buttons(*manager), c.buttons);
        // With two buttons, the index of one gives the other. In the first row the login feature
        // has location 1 but the logout button leads, so login is 1 and the logout index must be
        // 0.
        const int login = c.buttons[0] == "agent-login" ? 0 : 1;
        EXPECT_EQ(manager->LoginFeatureIndex, login);
        EXPECT_EQ(manager->LogoutFeatureIndex, 1 - login);
    }
}

// The flag is the last argument of updateFeatureList(), which Update() starts at false and
// returns. A partial list raises it when it holds a work mode, a full list even when it is empty,
// and a label update leaves it false in both.
TEST_F(FeatureManagerTest, TheAgentStateChangedFlag)
{
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const wchar_t* state;
        bool labelUpdate;
        bool changed;
    };
    // The third row names its feature "pub" and carries aux-work only as the publish type, so the
    // work mode must be recognised from either of the two.
    const Case cases[] = {
        {"partial, no work mode", {{L"release", 1}, {L"work-code", 2}}, L"partial", false, false},
        {"partial, aux-work", {{L"release", 1}, {L"aux-work", 2}}, L"partial", false, true},
        {"partial, aux-work by publish type", {{L"pub", 2, L"off", L"aux-work"}}, L"partial", false, true},
        {"partial, aux-work, label update", {{L"aux-work", 2}}, L"partial", true, false},
        {"full, empty", {}, L"full", false, true},
        {"full, label update", {{L"aux-work", 2}}, L"full", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Update(c.rows, 0, 1, L"", c.state, c.labelUpdate), c.changed);
    }
}

// In the rows below SIP asks for the login feature and H.323 accepts the normal one in its place;
// the work-mode features are needed in both.
TEST_F(FeatureManagerTest, AgentSignInNeedsTheWorkModeFeaturesAndBySignalingTheLoginOrNormalFeature)
{
    struct Case {
        int signaling;
        int loginMode;
        // Matters in the SIP rows with login mode 3: false refuses the complete list and true
        // allows it. The H.323 row with mode 3 is allowed while this is false.
        bool stationReady;
        std::vector<Row> rows;
        bool allowed;
    };
    const std::vector<Row> all = WorkModeRows();
    const std::vector<Row> noLogin = {{L"after-call", 2}, {L"aux-work", 3}, {L"auto-in", 4}, {L"manual-in", 5}};
    const std::vector<Row> noManualIn = {{L"agent-login", 1}, {L"after-call", 2}, {L"aux-work", 3}, {L"auto-in", 4}};
    // A copy of the list without agent-login plus "normal", so the two H.323 rows with login mode
    // 1 that use these lists differ in that one feature.
    std::vector<Row> withNormal = noLogin;
    withNormal.push_back({L"normal", 6});
    // The last row is the counterpart of withNormal: the normal feature alone, without the
    // work-mode ones, isn't enough.
    const Case cases[] = {
        {kSip, 1, false, all, true},         {kSip, 2, false, all, true},
        {kSip, 3, false, all, false},        {kSip, 3, true, all, true},
        {kSip, 1, true, noLogin, false},     {kSip, 3, true, noManualIn, false},
        {kH323, 1, false, noLogin, false},   {kH323, 1, false, withNormal, true},
        {kH323, 3, false, withNormal, true}, {kH323, 1, false, {{L"normal", 1}}, false},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        // These override the SIP signaling and login mode 1 that the fixture sets. They are in
        // place before Update(), so the list is taken in and judged under the row's own values.
        TestConfig::ScopedParameter signaling(kSignaling, c.signaling);
        TestConfig::ScopedParameter mode(kLoginMode, c.loginMode);
        manager->setStationReadyForAgentLogin(c.stationReady);
        Update(c.rows);
        EXPECT_EQ(manager->canAgentRegister(), c.allowed);
    }
}

TEST_F(FeatureManagerTest, TheFirstJudgementIsReportedAndLaterOnlyAnAllowedOne)
{
    // SIP with LoginMode 2: the first list holding the work-mode features is
    // judged at once.
    TestConfig::ScopedParameter mode(kLoginMode, 2);
    Update(WorkModeRows());
    // The recorded values are 1 for allowed, 2 for not allowed and 0 for withdrawn. SetUp() clears
    // the record after it has created the manager, so only this test's judgements are in it.
    EXPECT_EQ(ui.judgements, std::vector<int>({1}));
    EXPECT_TRUE(manager->waitForFeatures());
    manager->updateFACDownloadState();
    EXPECT_EQ(ui.judgements, std::vector<int>({1, 1}));
    // A reset withdraws it; a list without the login feature is not
    // judged in SIP; the core's feature-access codes judge it (not allowed).
    manager->reset(true);
    // The reset has already added the 0; this list must add nothing, as it lacks agent-login.
    Update({{L"after-call", 2}});
    EXPECT_EQ(ui.judgements, std::vector<int>({1, 1, 0}));
    // Two calls but a single 2: the first judgement after the reset is reported although it is
    // negative, the second negative one is dropped. An allowed one is repeated, as the second 1
    // above shows.
    manager->updateFACDownloadState();
    manager->updateFACDownloadState();
    EXPECT_EQ(ui.judgements, std::vector<int>({1, 1, 0, 2}));
    EXPECT_FALSE(manager->waitForFeatures());
}

TEST_F(FeatureManagerTest, AReadyModeLampWritesTheReadyModeAndOnlyItsButtonIsEnabled)
{
    // Locations 1 to 5 fill buttons 0 to 4, which fixes the indexes below: 1 is after-call, 3
    // auto-in and 4 manual-in.
    Update(WorkModeRows());
    FeatureModelList models = manager->getFeatureModelList();
    // The spies are attached after the first list, so its lock updates aren't counted. The models
    // must remain the same objects through the partial lists, or the spies would watch buttons no
    // longer in use.
    QSignalSpy autoIn(models.at(3), &FeatureModel::updateLockState);
    QSignalSpy manualIn(models.at(4), &FeatureModel::updateLockState);
    QSignalSpy afterCall(models.at(1), &FeatureModel::updateLockState);

    // Agent state 3 with ready mode 2 and a lit manual-in lamp. The fixture starts the setting
    // empty, so the "1" read back can only come from this update.
    Update({{L"manual-in", 5, L"on"}}, 3, 2, L"", L"partial");
    Utils::CStringW mode;
    ASSERT_EQ(WEQConfigurationModule::GetSetting(kAgentAvailabilityAuto, mode), 0);
    EXPECT_EQ(Narrow(mode), "1");
    ASSERT_EQ(manualIn.size(), 1);
    // The signal's argument is true for an enabled button. The lit manual-in is enabled and
    // auto-in is not, while after-call isn't a ready mode and stays enabled.
    EXPECT_TRUE(manualIn.at(0).at(0).toBool());
    ASSERT_EQ(autoIn.size(), 1);
    EXPECT_FALSE(autoIn.at(0).at(0).toBool());
    ASSERT_EQ(afterCall.size(), 1);
    EXPECT_TRUE(afterCall.at(0).at(0).toBool());

    Update({{L"auto-in", 4, L"on"}}, 3, 1, L"", L"partial");
    ASSERT_EQ(WEQConfigurationModule::GetSetting(kAgentAvailabilityAuto, mode), 0);
    EXPECT_EQ(Narrow(mode), "0");
    // By now the spies hold signals of several updates, so last() picks the newest.
    EXPECT_TRUE(autoIn.last().at(0).toBool());
    EXPECT_FALSE(manualIn.last().at(0).toBool());

    // Not logged in: every work-mode button is locked.
    manager->updateFeaturesLockState(false);
    EXPECT_FALSE(autoIn.last().at(0).toBool());
    EXPECT_FALSE(manualIn.last().at(0).toBool());
    EXPECT_FALSE(afterCall.last().at(0).toBool());
}

// The report isn't limited to the first time: two identical full lists give two errors.
TEST_F(FeatureManagerTest, AnH323StationWithoutReleaseIsReportedAtEveryFullList)
{
    TestConfig::ScopedParameter signaling(kSignaling, kH323);
    Update({{L"normal", 1}});
    Update({{L"normal", 1}});
    ASSERT_EQ(ui.errors.size(), 2);
    // The text is compared word for word, so a change to the message has to be made here as well.
    EXPECT_EQ(ui.errors.at(0), "Station is not properly configured. Feature 'release' is misssing. The feature is "
                               "required to drop the calls.\n\nPlease contact system administrator or refer WEQ-A "
                               "Deployment Guide.");
    // Neither of these adds an error: the full list has the release feature, and a partial list
    // without it doesn't show that the station lacks it.
    Update({{L"normal", 1}, {L"release", 2}});
    Update({{L"normal", 1}}, 0, 1, L"", L"partial");
    EXPECT_EQ(ui.errors.size(), 2);
    // Once a wrong station was reported, the check stays off until a reset.
    manager->setReleaseCheckEnabled(false);
    CFeatureList list = MakeList({{L"normal", 1}});
    bool changed = false;
    // Called directly because Update() always passes true for the fifth argument, and this call
    // needs false.
    manager->updateFeatureList(list, 0, 1, L"", false, changed);
    EXPECT_EQ(ui.errors.size(), 2);
}

TEST_F(FeatureManagerTest, AFullListClearedInSipWithdrawsTheFeaturesSignalsAndEmptiesEveryButton)
{
    Update({{L"agent-logout", 1}, {L"after-call", 2}, {L"aux-work", 3}, {L"auto-in", 4}, {L"no-hold-conf", 5}});
    // Location 5 is the fifth button, index 4. It shows that the -1 expected further down is a
    // change and not the starting value.
    EXPECT_EQ(manager->NoHoldConferenceFeatureIndex, 4);
    // Attached after the buttons are filled, so the counts cover only what the clearing list
    // causes.
    QSignalSpy logout(manager, &CAgentFeatureManager::logoutFeatureAvailable);
    QSignalSpy acw(manager, &CAgentFeatureManager::acwFeatureAvailable);
    QSignalSpy aux(manager, &CAgentFeatureManager::auxWorkAvailable);
    QSignalSpy autoIn(manager, &CAgentFeatureManager::autoInFeatureAvailable);
    QSignalSpy buttons(manager, &CAgentFeatureManager::updateButtonList);
    Update({});
    for (QSignalSpy* spy : {&logout, &acw, &aux, &autoIn}) {
        ASSERT_EQ(spy->size(), 1);
        EXPECT_FALSE(spy->at(0).at(0).toBool());
    }
    // One signal for the whole clearing, not one for each button.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_TRUE(Buttons(*manager).empty());
    // An index of -1 means that no button holds the feature. load() yields plain values, which the
    // braced list needs.
    for (int index : {manager->LogoutFeatureIndex.load(), manager->AfterCallFeatureIndex.load(),
                      manager->AutoInFeatureIndex.load(), manager->NoHoldConferenceFeatureIndex.load()})
        EXPECT_EQ(index, -1);
    // With a logout access code the logout action stays available.
    Utils::CArray<CFacParameter> codes;
    CFacParameter code;
    code.name = L"logout";
    code.value = L"113";
    codes.Add(code);
    manager->setFACList(codes);
    // Drops the signal of the first clearing, so the size checked below belongs to the second one
    // alone.
    logout.clear();
    Update({});
    EXPECT_EQ(logout.size(), 0);
}

TEST_F(FeatureManagerTest, FeatureLampsReachTheObservingAndNoHoldConferenceManagers)
{
    // One object plays both listeners and writes to one list, so the order of calls across the two
    // interfaces is checked too.
    struct Lamps : IObservingFeatureLamps, INoHoldConferenceFeatureLamp {
        void setObservingLampStatus(const QString& state) override { calls << "observing " + state; }
        void setSIPObservingFlags(bool listenOnly, bool coaching) override
        {
            calls << QString("flags %1 %2").arg(listenOnly).arg(coaching);
        }
        void UpdateFeatureStatus(const QString& state) override { calls << "no-hold " + state; }
        QStringList calls;
    } lamps;
    manager->setLampListeners(&lamps, &lamps);
    // The list is built here and not by Update(), because Row has no coaching flag and the test
    // looks into the list again after the call.
    CFeatureList list = MakeList({{L"serv-obsrv", 1, L"wink"}, {L"no-hold-conf", 2, L"pending"}});
    CFeature coaching = MakeFeature({L"sip-sobsrv", 3});
    coaching.SOCoaching = true;
    list.feature.Add(coaching);
    bool changed = false;
    manager->updateFeatureList(list, 0, 1, L"", true, changed);
    // The calls come in location order, 1 to 3. QString::arg() prints a bool as a digit, so "0 1"
    // is not listen-only, with coaching.
    EXPECT_EQ(lamps.calls, QStringList({"observing wink", "no-hold pending", "flags 0 1"}));
    // The no-hold conference feature is marked cancellable, in the list too.
    EXPECT_TRUE(list.feature.GetAt(1)->Cancel);
    EXPECT_TRUE(list.feature.GetAt(1)->SIPReason);
    EXPECT_TRUE(manager->getFeatureByIndex(1)->Cancel);
    // The listener is a local that is gone before TearDown() destroys the manager, so it is
    // detached here; otherwise the manager would keep a dangling pointer.
    manager->setLampListeners(nullptr, nullptr);
}

} // namespace
} // namespace FeatureTest
