// The screen-pop list of the configuration dialog over the screen-pop
// controller's rules: removal, the new rule, cancel, update, save, the
// cache restore, screen pops off, and the completion check reading the
// rules while the dialog edits them.
#include "ControlLayerTesting.h"

#include "agent/control/ControlLayerDatabase.h"

#include <QSqlQuery>

#include <thread>

namespace ControlTest {
namespace {

// Edits the screen-pop rules through the control layer while a recording controller holds the
// model and a stored list in place of its table. WithRules fills the stored list and loads it, so
// each case starts from an unmodified model; edits change only the model until a save copies it to
// the stored list or a cancel loads that list again. The cache tests also create a real ScreenPops
// table, because caching and restoring work on the database. The last two tests cover a control
// layer without a screen-pop controller and rules that are read on one thread while another edits
// them.
MappedRecord Rule(const QString& name, bool readOnly = false)
{
    return MappedRecord{{"name", name}, {"readOnly", readOnly}, {"type", 2}};
}

std::string Names(const AbstractMappedTableModel& model)
{
    QStringList names;
    for (const MappedRecord& rule : model.records())
        names << rule.value("name").toString();
    return names.join(' ').toStdString();
}

class ScreenPopListTest : public ScreenPopControlLayerTest {
protected:
    // An initialised control layer whose controller stored the rules.
    RecordingScreenPops& WithRules(const QList<MappedRecord>& rules)
    {
        // A test may call this once per case; the core adaptor and control layer are made only the
        // first time and then reused.
        if (!control)
            Initialised();
        RecordingScreenPops& screenPops = *components.screenPops;
        screenPops.stored = rules;
        screenPops.loadScreenPopList();
        // Columns 0 and 1 show fields 0 and 1, which are the keys "name" and "url" of a rule.
        screenPops.model.setModelMapping({{0, 0}, {1, 1}});
        screenPops.model.setDataMapping({{0, "name"}, {1, "url"}});
        return screenPops;
    }
};

TEST_F(ScreenPopListTest, RemovalFromTheHighestRowKeepsReadOnlyRules)
{
    // Rows are removed from the highest down whatever order they are given in. Taking row 1 first
    // would move "d" from row 3 to row 2, and the second removal would miss it.
    const struct {
        QList<int> rows;
        bool readOnlyD;
        const char* left;
    } cases[] = {
        {{1, 3}, false, "a c"},
        {{3, 1}, false, "a c"},
        {{1, 3}, true, "a c d"},
        {{-1, 4, 1}, false, "a c d"}, // rows outside the list are skipped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        RecordingScreenPops& screenPops = WithRules({Rule("a"), Rule("b"), Rule("c"), Rule("d", c.readOnlyD)});
        control->removeScreenPopListItems(c.rows);
        EXPECT_EQ(Names(screenPops.model), c.left);
        EXPECT_TRUE(screenPops.model.isModified());
    }
}

TEST_F(ScreenPopListTest, CancelRestoresTheStoredList)
{
    RecordingScreenPops& screenPops = WithRules({Rule("a"), Rule("locked", true)});
    control->addDefaultScreenPop();
    ASSERT_EQ(screenPops.model.rowCount(), 3);
    const MappedRecord added = screenPops.model.records().at(2);
    EXPECT_EQ(added, (MappedRecord{{"id", -1},
                                   {"name", "New Rule"},
                                   {"url", "http://"},
                                   {"params", ""},
                                   {"trigger", 1},
                                   {"triggerOnlyForKXZ", false},
                                   {"kxz", ""},
                                   {"readOnly", false},
                                   {"type", 2},
                                   {"urlHolder", ""},
                                   {"applicationPathHolder", ""}}));
    control->removeScreenPopListItems({0, 1});
    // Only "a" went, because row 1 is read-only. Names joins with spaces, so this text is two
    // rules, "locked" and "New Rule".
    EXPECT_EQ(Names(screenPops.model), "locked New Rule");

    control->cancelScreenPopChanges();
    // Cancel brings back "a" and drops the new rule by loading the stored list again, which also
    // clears the modified mark. That is why the save that follows writes nothing.
    EXPECT_EQ(screenPops.model.records(), screenPops.stored);
    EXPECT_FALSE(screenPops.model.isModified());
    control->saveScreenPopsIfChanged();
    EXPECT_EQ(screenPops.saves, 0) << "nothing changed since the load";
}

TEST_F(ScreenPopListTest, UpdateSaveAndClear)
{
    RecordingScreenPops& screenPops = WithRules({Rule("a"), Rule("b")});
    // The columns are swapped: column 0 now shows field 1, the url, so the update of row 1, column
    // 0 changes the url and not the name.
    control->setScreenPopListModelMapping({{0, 1}, {1, 0}});
    control->updateScreenPop(1, 0, QString("http://b"));
    control->updateScreenPop(2, 0, QString("nowhere")); // row outside
    control->updateScreenPop(0, 2, QString("nowhere")); // column outside
    EXPECT_EQ(screenPops.model.records().at(1).value("url"), "http://b");
    EXPECT_EQ(screenPops.model.records().at(0), Rule("a"));

    control->saveScreenPopsIfChanged();
    EXPECT_EQ(screenPops.saves, 1);
    EXPECT_EQ(screenPops.stored.at(1).value("url"), "http://b");

    control->clearScreenPopList();
    EXPECT_EQ(screenPops.model.rowCount(), 0);
    // Emptying the list is an unsaved change like any other edit.
    EXPECT_TRUE(screenPops.model.isModified());
    EXPECT_EQ(control->getScreenPopListModel(), &screenPops.model);
}

TEST_F(ScreenPopListTest, CacheRestoreReloadsTheRules)
{
    RecordingScreenPops& screenPops = WithRules({Rule("a")});
    QSqlQuery query(ControlLayerDatabase::getDBConnection());
    ASSERT_TRUE(query.exec("CREATE TABLE ScreenPops (id INTEGER, name TEXT)"));
    ASSERT_TRUE(query.exec("INSERT INTO ScreenPops VALUES (1, 'a')"));
    control->cacheScreenPopsData();
    ASSERT_TRUE(query.exec("DELETE FROM ScreenPops"));
    // Puts an unsaved rule in the model, so the restore has to undo both the deleted table row and
    // this edit.
    control->addDefaultScreenPop();

    control->restoreScreenPopsDataFromCache();
    ASSERT_TRUE(query.exec("SELECT count(*) FROM ScreenPops") && query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
    // Restoring uses the cache up; another restore needs a new cacheScreenPopsData first.
    EXPECT_FALSE(control->ScreenPopsHasCachedData());
    EXPECT_EQ(Names(screenPops.model), "a");
    EXPECT_FALSE(screenPops.model.isModified());
}

TEST_F(ScreenPopListTest, SessionsAndConvertersReachTheController)
{
    RecordingScreenPops& screenPops = WithRules({});
    SessionDetails details;
    details.callId = 9;
    control->processScreenPop(details);
    control->releaseScreenPopConverters();
    EXPECT_EQ(screenPops.processed, std::vector<int>{9});
    EXPECT_EQ(screenPops.converterClears, 1);
}

TEST_F(ControlLayerTest, ScreenPopsOffGiveNoModelAndLeaveTheTable)
{
    // Set before init, which decides by this parameter whether a screen-pop controller is made.
    TestConfig::ScopedParameter screenPopsOff(697, 0);
    Initialised();
    ASSERT_EQ(components.screenPops, nullptr);
    EXPECT_EQ(control->getScreenPopListModel(), nullptr);
    QSqlQuery query(ControlLayerDatabase::getDBConnection());
    ASSERT_TRUE(query.exec("CREATE TABLE ScreenPops (id INTEGER)"));
    ASSERT_TRUE(query.exec("INSERT INTO ScreenPops VALUES (1)"));
    control->cacheScreenPopsData();
    ASSERT_TRUE(query.exec("DELETE FROM ScreenPops"));

    // Each of these calls has to return quietly with no controller to pass the work to.
    control->addDefaultScreenPop();
    control->addScreenPop(Rule("a"));
    control->updateScreenPop(0, 0, 1);
    control->removeScreenPopListItems({0});
    control->clearScreenPopList();
    control->cancelScreenPopChanges();
    control->saveScreenPopsIfChanged();
    control->setScreenPopListModelMapping({});
    control->processScreenPop(SessionDetails());
    control->releaseScreenPopConverters();
    control->restoreScreenPopsDataFromCache();

    ASSERT_TRUE(query.exec("SELECT count(*) FROM ScreenPops") && query.next());
    // Without a controller the restore does nothing: the table stays empty and the cached rows are
    // kept.
    EXPECT_EQ(query.value(0).toInt(), 0);
    EXPECT_TRUE(control->ScreenPopsHasCachedData());
}

TEST_F(ScreenPopListTest, CompletionCheckReadsWhileTheDialogEdits)
{
    RecordingScreenPops& screenPops = WithRules({Rule("a")});
    auto record = std::make_shared<OperationDetails::TransferCompleteOperationDetails>(7, 8);
    std::thread listener([&] {
        // The answers are ignored here, because they depend on which edits have been made by then.
        for (int i = 0; i < 200; ++i)
            control->InitiateOperationCompleteWaiting(7, 3, record);
    });
    // Each round adds a rule at row 1, renames row 0 and removes row 1 again, so the list is back
    // to one rule at the end of every round.
    for (int i = 0; i < 50; ++i) {
        control->addScreenPop(Rule("b"));
        control->updateScreenPop(0, 0, QString("a%1").arg(i));
        control->removeScreenPopListItems({1});
    }
    control->addScreenPop(MappedRecord{{"name", "confirm"}, {"thirdpartyComplete", true}});
    // Joined before the checks, so they see a list at rest; the thread also uses this function's
    // locals by reference.
    listener.join();
    EXPECT_EQ(screenPops.model.rowCount(), 2);
    // The answer is true now because the list holds a rule with thirdpartyComplete set.
    EXPECT_TRUE(control->InitiateOperationCompleteWaiting(7, 3, record));
}

} // namespace
} // namespace ControlTest
