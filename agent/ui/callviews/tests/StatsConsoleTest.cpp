// The statistics console: its menu from the button models, the requests
// (all at once, or one by one through the H.323 display pool), the stored
// refresh interval, rows from queue records and display texts, Clear, and
// showing and hiding rows by their exact name.
#include "agent/ui/callviews/StatsConsole.h"

#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/models/QStatsData.h"
#include "core/data/AgentRecords.h"
#include "testing/TestConfiguration.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives a StatsConsole directly through its slots and timer handlers and reads the outcome from
// its rows, menus, timers and signals. Feature models built by the fixture go in through
// onButtonListUpdated, and a refresh comes out as refreshStatsButtons carrying button locations.
// Figures come in through updateQStatsRow, updateKivmetr and processDisplayText and become named
// rows. Tests that depend on the signalling kind override this setting before they construct the
// console: 1 for H.323, 2 for SIP.
constexpr int32_t kSignalingSetting = 1;
// The stored refresh period in seconds: 30 gives a timer of 30000 ms, and 0 stands for manual
// refresh.
constexpr int32_t kRefreshSetting = 841;

class StatsConsoleTest : public testing::Test {
protected:
    // The value lives outside the console, so one stored by an earlier test could start the
    // refresh timer of the next console.
    void SetUp() override { WEQConfigurationModule::SetSetting(kRefreshSetting, int32_t(0)); }

    // Makes a data button ("pub") when pubType is given, otherwise a plain station button that can
    // be recognised only by its label. The secondary label is the label plus " stats", the text
    // the choose menu shows for "KIV Display". The returned pointer stays valid while m_models
    // grows, because the vector moves its unique_ptrs and not the models.
    FeatureModel* Button(const wchar_t* label, int location, const wchar_t* pubType = nullptr,
                         const wchar_t* address = L"")
    {
        CFeature feature;
        feature.fnu = pubType ? L"pub" : L"station-button";
        if (pubType)
            feature.pubType.Set(pubType);
        feature.label = label;
        feature.address = address;
        feature.secondaryLabel.Set(Utils::CStringW(label) + L" stats");
        feature.location.Set(location);
        m_models.push_back(std::make_unique<FeatureModel>());
        m_models.back()->setFeature(&feature, 0, false);
        return m_models.back().get();
    }
    // The list holds plain pointers in the order of creation, which also decides the order of the
    // requests; m_models keeps the ownership.
    FeatureModelList Models() const
    {
        FeatureModelList list;
        for (const auto& model : m_models)
            list << model.get();
        return list;
    }
    // The button locations carried by the signal number i, counted from 0.
    static QList<int> Requested(const QSignalSpy& spy, int i) { return spy.at(i).at(0).value<QList<int>>(); }
    // Compares the whole name, so asking for "q-calls id: 1" does not find "q-calls id: 12". Gives
    // null when no row matches.
    static const MappedRecord* Row(const StatsConsole& console, const QString& name)
    {
        for (const MappedRecord& row : console.rows()) {
            if (row.value("name").toString() == name)
                return &row;
        }
        return nullptr;
    }
    // A missing row gives a default-built QStatsData, so callers need no null check.
    static QStatsData StatsOf(const StatsConsole& console, const QString& name)
    {
        const MappedRecord* row = Row(console, name);
        return row ? row->value("data").value<QStatsData>() : QStatsData();
    }

    // Being fixture members, the models outlive the consoles, which are locals of the test bodies.
    std::vector<std::unique_ptr<FeatureModel>> m_models;
};

TEST_F(StatsConsoleTest, WithoutStatisticsButtonsInSipEverythingStaysDisabled)
{
    TestConfig::ScopedParameter sip(kSignalingSetting, 2);
    StatsConsole console;
    // The list is not empty, but "release" is no statistics button, so the menu still counts 0
    // items.
    Button(L"release", 3);
    console.onButtonListUpdated(Models());
    auto* choose = console.findChild<QToolButton*>("m_pBtnChooseMenu");
    EXPECT_EQ(choose->toolTip(), "0 Items");
    EXPECT_FALSE(choose->isEnabled());
    EXPECT_FALSE(console.findChild<QToolButton*>("m_pBtnRefresh")->isEnabled());
    // Not even the "Display Message" row is there, which the H.323 test does find.
    EXPECT_TRUE(console.rows().isEmpty());
}

TEST_F(StatsConsoleTest, DataButtonsAreRequestedAtOnce)
{
    TestConfig::ScopedParameter sip(kSignalingSetting, 2);
    StatsConsole console;
    FeatureModel* kiv = Button(L"", 4, L"kiv-display");
    Button(L"", 6, L"q-calls", L"12");
    Q_UNUSED(kiv);
    console.onButtonListUpdated(Models());
    QSignalSpy requests(&console, &StatsConsole::refreshStatsButtons);
    QTest::mouseClick(console.findChild<QToolButton*>("m_pBtnRefresh"), Qt::LeftButton);
    ASSERT_EQ(requests.count(), 1);
    // Both locations travel in a single signal, without the pool's ticks between them.
    EXPECT_EQ(Requested(requests, 0), QList<int>({4, 6}));
    EXPECT_EQ(console.findChild<QToolButton*>("m_pBtnChooseMenu")->toolTip(), "2 Items");
    // This menu picks the period of the H.323 pool, which has no part in SIP.
    EXPECT_FALSE(console.featureMenu()->isEnabled());
}

// Follows a whole pass: the pool sends one location per tick, announces its end, and then the
// "normal " button is requested by itself.
TEST_F(StatsConsoleTest, TheH323PoolRequestsOneButtonPerTickThenTheNormalButton)
{
    TestConfig::ScopedParameter h323(kSignalingSetting, 1);
    StatsConsole console;
    // These buttons have no pubType and are told apart by label alone; the trailing space in
    // "normal " is part of that label.
    Button(L"KIV Display", 7);
    Button(L"QueueCall 5", 8);
    Button(L"normal ", 9);
    console.onButtonListUpdated(Models());
    EXPECT_TRUE(console.featureMenu()->isEnabled());
    QStringList texts;
    for (QAction* action : console.chooseMenu()->actions())
        texts << action->text();
    // The two spaces before the 5 are part of the expected text. Only the first three entries are
    // compared.
    EXPECT_EQ(texts.mid(0, 3), QStringList({"Display Message", "KIV Display stats", "q-calls id:  5"}));
    ASSERT_NE(Row(console, "Display Message"), nullptr);

    console.featureTimerTriggered(console.featureMenu()->actions().at(1));
    // The second choice of the feature menu means 4000 ms between requests. The test shortens this
    // to 20 ms below, after the choice, since choosing sets the interval itself.
    EXPECT_EQ(console.pool().interval(), 4000);
    // The period actions carry their seconds as object name, so "30" finds the 30 second choice.
    console.refreshTimerTriggered(console.findChild<QAction*>("30"));
    console.pool().setInterval(20);
    QSignalSpy requests(&console, &StatsConsole::refreshStatsButtons);
    QSignalSpy finished(&console.pool(), &H323StatsDisplayPool::finished);
    console.onRefreshClicked();
    // The click only starts the pool: the first request waits for the first tick, and the refresh
    // timer rests while the pass runs.
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_FALSE(console.refreshTimer()->isActive());
    // Three requests are due: 7 and 8 from the pool, then 9 for the normal button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() == 3; }, 5000));
    EXPECT_EQ(Requested(requests, 0), QList<int>({7}));
    EXPECT_EQ(Requested(requests, 1), QList<int>({8}));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(Requested(requests, 2), QList<int>({9}));
    EXPECT_FALSE(console.pool().isActive());
    // -1 means that no pool button is current.
    EXPECT_EQ(console.currentH323Button(), -1);
    // The refresh period counts from the end of the pass.
    EXPECT_TRUE(console.refreshTimer()->isActive());
}

TEST_F(StatsConsoleTest, ManualModeAbandonsAPassWithoutTheNormalRequest)
{
    TestConfig::ScopedParameter h323(kSignalingSetting, 1);
    StatsConsole console;
    Button(L"KIV Display", 7);
    Button(L"normal ", 9);
    console.onButtonListUpdated(Models());
    console.refreshTimerTriggered(console.findChild<QAction*>("30"));
    console.onRefreshClicked();
    // The pass must be under way here, or the checks after the switch to manual would prove
    // nothing.
    EXPECT_TRUE(console.pool().isActive());
    // "0" is the manual choice: it stops the running pool as well as the refresh timer, and the
    // interval becomes -1, not 0.
    console.refreshTimerTriggered(console.findChild<QAction*>("0"));
    EXPECT_FALSE(console.pool().isActive());
    EXPECT_FALSE(console.refreshTimer()->isActive());
    EXPECT_EQ(console.refreshInterval(), -1);
}

TEST_F(StatsConsoleTest, AStoredIntervalWithoutItsChoiceFallsBackToManual)
{
    // No period action is named "7", so the console cannot show this value as a choice.
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kRefreshSetting, int32_t(7)), 0);
    {
        // The inner scope ends the first console before 30 is stored, so the second one reads the
        // setting afresh in its constructor.
        StatsConsole console;
        EXPECT_EQ(console.refreshInterval(), -1);
        // Starts at -1 so that the 0 expected below must come from the store: the console has
        // overwritten the 7 with the manual value.
        int32_t stored = -1;
        WEQConfigurationModule::GetSetting(kRefreshSetting, stored);
        EXPECT_EQ(stored, 0);
        EXPECT_TRUE(console.findChild<QAction*>("0")->isChecked());
    }
    ASSERT_EQ(WEQConfigurationModule::SetSetting(kRefreshSetting, int32_t(30)), 0);
    StatsConsole console;
    // The interval is in milliseconds, 30 * 1000, and the timer runs from construction without any
    // click.
    EXPECT_EQ(console.refreshInterval(), 30000);
    ASSERT_NE(console.refreshTimer(), nullptr);
    EXPECT_TRUE(console.refreshTimer()->isActive());
    EXPECT_EQ(console.refreshTimer()->interval(), 30000);
    EXPECT_TRUE(console.findChild<QAction*>("30")->isChecked());
}

TEST_F(StatsConsoleTest, QueueRowsComeFromRecordsAndDisplayTexts)
{
    StatsConsole console;
    // The words before "Q-time" name the row. The time 1:05 becomes 65 seconds in history[1], the
    // 3 calls go into history[0], and the whole text is kept in the "Display Message" row.
    console.processDisplayText("Sales Q-time 1:05 calls 3");
    QStatsData sales = StatsOf(console, "q-calls id: Sales");
    EXPECT_EQ(sales.history[0], QList<int>({3}));
    EXPECT_EQ(sales.history[1], QList<int>({65}));
    EXPECT_EQ(Row(console, "Display Message")->value("data").toString(), "Sales Q-time 1:05 calls 3");
    // With nothing before "Q-time" the row's name ends after "id: ", and it is a row of its own
    // beside Sales.
    console.processDisplayText("Q-time 0:30 calls 2");
    EXPECT_EQ(StatsOf(console, "q-calls id: ").history[0], QList<int>({2}));
    // A missing call count is stored as -1, so both histories still grow together. New samples go
    // to the front: {-1, 3} and {125, 65}.
    console.processDisplayText("Sales Q-time 2:05 calls");
    sales = StatsOf(console, "q-calls id: Sales");
    EXPECT_EQ(sales.history[0], QList<int>({-1, 3}));
    EXPECT_EQ(sales.history[1], QList<int>({125, 65}));
    console.processDisplayText("no figures here");
    // Display Message, Sales and the nameless queue make three; a text without figures adds no
    // queue row.
    EXPECT_EQ(console.rows().size(), 3);

    const struct {
        const wchar_t* time;
        // A time needs digits on both sides of the colon: "75" and ":30" count as 0, while "2:05"
        // gives 2 * 60 + 5 = 125.
        int seconds;
    } times[] = {{L"75", 0}, {L":30", 0}, {L"2:05", 125}};
    for (const auto& t : times) {
        CAgentQStatsButtonInfo button;
        button.objectSkill = 4;
        button.queuedCalls = 1;
        button.thresholdQT = true;
        button.oldestQTime = t.time;
        console.updateQStatsRow(button);
        const QStatsData skill = StatsOf(console, "q-calls id: 4");
        // All three updates go to the row of skill 4, so first() reads the sample just added.
        EXPECT_EQ(skill.history[1].first(), t.seconds);
        EXPECT_TRUE(skill.exceeded[1]);
        EXPECT_EQ(skill.skill, 4);
    }

    CAgentKivmetrInfo kiv;
    kiv.formatNumber = 5;
    kiv.objectValue = L"abc";
    kiv.buttonNumber = 2;
    // "abc" is no number and stays out of the row's name, and without a display text the cell
    // reads "No data". The second call has the same button number but the value 12, so it makes a
    // second row: rows are told apart by name.
    console.updateKivmetr(kiv);
    kiv.objectValue = L"12";
    kiv.display.Set(L"Calls 4");
    console.updateKivmetr(kiv);
    EXPECT_EQ(Row(console, "kiv-display fmt: 5")->value("data").toString(), "No data");
    EXPECT_EQ(Row(console, "kiv-display fmt: 5 id: 12")->value("data").toString(), "Calls 4");
}

TEST_F(StatsConsoleTest, ClearLeavesOneZeroSampleAndKeepsTheFlags)
{
    StatsConsole console;
    CAgentQStatsButtonInfo button;
    button.objectSkill = 4;
    button.queuedCalls = 6;
    button.oldestQTime = L"1:00";
    button.thresholdQC = true;
    console.updateQStatsRow(button);
    // The second update gives each history two samples, so the single 0 after Clear shows that the
    // lists were replaced and not merely zeroed.
    console.updateQStatsRow(button);
    console.updateKivmetrRow(3, "kiv-display fmt: 1", "Calls 2");
    console.onClearClicked();
    const QStatsData stats = StatsOf(console, "q-calls id: 4");
    EXPECT_EQ(stats.history[0], QList<int>({0}));
    EXPECT_EQ(stats.history[1], QList<int>({0}));
    // The threshold flag survives Clear, unlike the samples, and the rows themselves stay in the
    // table too.
    EXPECT_TRUE(stats.exceeded[0]);
    EXPECT_EQ(Row(console, "kiv-display fmt: 1")->value("data").toString(), "No data");
    auto* view = console.findChild<QTableView*>("m_pTableView");
    EXPECT_EQ(view->model()->rowCount(), 2);
}

TEST_F(StatsConsoleTest, UncheckingAQueueHidesExactlyItsRow)
{
    TestConfig::ScopedParameter sip(kSignalingSetting, 2);
    StatsConsole console;
    // Skills 12 and 1 are chosen because "q-calls id: 1" is the beginning of "q-calls id: 12":
    // matching by prefix would hide both rows.
    Button(L"", 5, L"q-calls", L"12");
    Button(L"", 6, L"q-calls", L"1");
    console.onButtonListUpdated(Models());
    for (int skill : {12, 1}) {
        CAgentQStatsButtonInfo button;
        button.objectSkill = skill;
        button.queuedCalls = 1;
        console.updateQStatsRow(button);
    }
    auto* view = console.findChild<QTableView*>("m_pTableView");
    // In SIP the menu starts with the buttons themselves, so index 1 is the second button, skill
    // 1.
    QAction* one = console.chooseMenu()->actions().at(1);
    ASSERT_EQ(one->text(), "q-calls id: 1");
    one->setChecked(false);
    // setChecked does not emit triggered, so the handler is called by hand after each change.
    console.chooseTriggered(one);
    EXPECT_FALSE(view->isRowHidden(0));
    EXPECT_TRUE(view->isRowHidden(1));
    EXPECT_EQ(console.findChild<QToolButton*>("m_pBtnChooseMenu")->toolTip(), "1 Item");
    one->setChecked(true);
    console.chooseTriggered(one);
    EXPECT_FALSE(view->isRowHidden(1));
}

TEST_F(StatsConsoleTest, PausingStopsTheTimersAndResumingRequestsAgain)
{
    TestConfig::ScopedParameter h323(kSignalingSetting, 1);
    StatsConsole console;
    Button(L"KIV Display", 7);
    console.onButtonListUpdated(Models());
    console.refreshTimerTriggered(console.findChild<QAction*>("5"));
    console.onRefreshClicked();
    // Pausing must stop both the pass under way and the refresh timer, or requests would go on.
    console.pauseRefresh();
    EXPECT_FALSE(console.pool().isActive());
    EXPECT_FALSE(console.refreshTimer()->isActive());
    console.resumeRefresh();
    // Resuming starts a new pass without a click. Here the refresh timer runs beside the pool,
    // whereas after the click in the pool test it waits for the end of the pass.
    EXPECT_TRUE(console.pool().isActive());
    EXPECT_TRUE(console.refreshTimer()->isActive());
}

} // namespace
