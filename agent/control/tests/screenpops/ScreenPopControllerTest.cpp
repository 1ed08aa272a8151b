// The screen-pop rules on a temporary agent.db: load, save (renumbered ids,
// a refused insert, a refused drop), the edits of the list.
#include "agent/control/ScreenPopController.h"
#include "agent/control/ScreenPopHelper.h"

#include "testing/AppLogFolder.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QDir>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Registered during static initialization, before main can run the tests, so the log is captured
// for the tests below that search AppLogFolder::Text(). GoogleTest takes ownership of the object;
// the variable exists only so that its initializer makes the call.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);

// The column order counts, because LoadReadsTheColumnsByPosition inserts its row with VALUES and
// no column names.
constexpr const char* kCreate =
    "CREATE TABLE ScreenPops (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, url TEXT, params TEXT, "
    "trigger INTEGER, triggerOnlyForKXZ INTEGER, kxz TEXT, readOnly INTEGER, type INTEGER, "
    "thirdpartyComplete INTEGER);";

MappedRecord Rule(const QString& name, bool readOnly = false)
{
    return MappedRecord{
        {"name", name}, {"url", "http://crm/" + name}, {"trigger", 2}, {"readOnly", readOnly}, {"type", 2}};
}

class ScreenPopControllerTest : public ::testing::Test {
protected:
    // Makes only the folder, not agent.db. Tests that need stored rows create the file through
    // Sqlite() before init(), and the others leave that to the controller.
    void SetUp() override { QDir().mkpath(QString::fromStdString(home.Path()) + "/db"); }

    QString DbPath() const { return QString::fromStdString(home.Path()) + "/db/agent.db"; }
    // Runs statements on agent.db with the sqlite3 program, as another
    // process would.
    void Sqlite(const QString& statements)
    {
        QProcess sqlite;
        // With -bail the program stops at the first failing statement and exits non-zero, so a
        // broken fixture shows up here and not as a puzzling failure later. The ASSERTs leave only
        // this helper: the calling test goes on, already marked as failed.
        sqlite.start("sqlite3", {"-bail", DbPath(), statements});
        ASSERT_TRUE(sqlite.waitForFinished(10000));
        ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    }
    // The table's rows as "id,name;id,name" (through the sqlite3 program).
    std::string Stored(const char* table = "ScreenPops")
    {
        QProcess sqlite;
        // A separate process sees only committed rows, so this checks what the save really stored.
        // Output "1,crm\n2,New Rule\n" is trimmed and joined to "1,crm;2,New Rule".
        sqlite.start("sqlite3", {"-separator", ",", DbPath(), QString("SELECT id, name FROM %1;").arg(table)});
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(sqlite.waitForFinished(10000));
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().replace('\n', ';').toStdString();
    }
    // Shows the model's rows, not the table's, as "id:name" with blanks between; an unsaved rule
    // appears as "-1:new". Compare with Stored() to tell list and database apart.
    std::string Names() const
    {
        QStringList names;
        for (const MappedRecord& rule : controller->getModel()->records())
            names << QString("%1:%2").arg(rule.value("id").toInt()).arg(rule.value("name").toString());
        return names.join(' ').toStdString();
    }
    AbstractMappedTableModel& Model() { return *controller->getModel(); }

    // The order of these three members matters. The folder must exist before its path goes into
    // the environment variable, and the variable must be set before the controller is made.
    // Destruction runs in reverse, so the controller goes before its folder.
    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    std::unique_ptr<ScreenPopController> controller = std::make_unique<ScreenPopController>();
};

TEST_F(ScreenPopControllerTest, LoadReadsTheColumnsByPosition)
{
    // By position this is trigger 3, triggerOnlyForKXZ 1, kxz 'Sales', readOnly 0, type 1 and
    // thirdpartyComplete 1. Neighbouring flags differ where possible, so that a shifted column
    // shows.
    Sqlite(QString(kCreate) + "INSERT INTO ScreenPops VALUES (7, 'crm', 'http://crm/?n=<n>', 'a=1', 3, 1, 'Sales', 0, "
                              "1, 1);");
    controller->init();
    ASSERT_EQ(Model().rowCount(), 1);
    const MappedRecord rule = Model().records().at(0);
    EXPECT_EQ(rule.value("id").toInt(), 7);
    EXPECT_EQ(rule.value("triggerOnlyForKXZ"), QVariant(true));
    EXPECT_EQ(rule.value("readOnly"), QVariant(false));
    EXPECT_EQ(rule.value("thirdpartyComplete"), QVariant(true));
    EXPECT_EQ(rule.value("kxz").toString(), "Sales");
    // Both holder fields receive the stored url, whichever type the rule has.
    EXPECT_EQ(rule.value("urlHolder").toString(), "http://crm/?n=<n>");
    EXPECT_EQ(rule.value("applicationPathHolder").toString(), "http://crm/?n=<n>");
    EXPECT_FALSE(Model().isModified());

    // A save rewrites the whole list with ids from 1, so the surviving 7 proves that nothing was
    // written here.
    controller->saveScreenPopListIfChanged(); // unchanged: the table keeps its ids
    EXPECT_EQ(Stored(), "7,crm");
    controller->addDefaultScreenPopListItem();
    EXPECT_EQ(Model().records().at(1).value("id").toInt(), -1);
    // Now the list is modified and is written anew: the stored 7 becomes 1 and the new rule's -1
    // becomes 2, in the table and in the model alike.
    controller->saveScreenPopListIfChanged();
    EXPECT_EQ(Stored(), "1,crm;2,New Rule");
    EXPECT_EQ(Names(), "1:crm 2:New Rule");
    EXPECT_FALSE(Model().isModified());

    controller->addScreenPopListItem(Rule("unsaved"));
    // Reloading reads the table again, which discards the unsaved rule and clears the modified
    // flag.
    controller->reloadScreenPopList();
    EXPECT_EQ(Names(), "1:crm 2:New Rule");
    EXPECT_FALSE(Model().isModified());
}

// A new settings database: the table is made, so the list reads it
// without a failure.
TEST_F(ScreenPopControllerTest, NewDatabaseGetsTheTable)
{
    controller->init();
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_EQ(AppLogFolder::Text().find("Select failed on ScreenPops"), std::string::npos);
    controller->addScreenPopListItem(Rule("first"));
    controller->saveScreenPopList();
    // The reload makes the check go through the database: "1:first" can only come from a row that
    // was really stored.
    controller->reloadScreenPopList();
    EXPECT_EQ(Names(), "1:first");
}

TEST_F(ScreenPopControllerTest, MissingDatabaseLeavesTheListEmpty)
{
    // SQLite creates a missing database file but not a missing folder, so removing the folder
    // makes the open fail.
    QDir(QString::fromStdString(home.Path()) + "/db").removeRecursively();
    controller->init();
    EXPECT_EQ(Model().rowCount(), 0);
    EXPECT_NE(AppLogFolder::Text().find("Database was not opened."), std::string::npos);
}

// A rule whose insert is refused leaves the model; the others are saved
// with new ids. The refusal comes from a trigger on the stored table that
// a temporary table of the same name on the controller's connection
// shields from the drop.
TEST_F(ScreenPopControllerTest, RefusedInsertRemovesOnlyThatRule)
{
    // RAISE(ABORT) undoes just the refused statement and leaves the surrounding transaction open,
    // so the inserts after it can still succeed.
    Sqlite(QString(kCreate) + "CREATE TRIGGER refuse BEFORE INSERT ON ScreenPops WHEN NEW.name = 'bad' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    controller->init();
    QSqlQuery shadow(QSqlDatabase::database(ScreenPopController::kConnectionName));
    // SQLite looks up an unqualified name among temporary tables first, so the controller's drop
    // takes this one. Dropping the stored table would remove its trigger too, and nothing would be
    // refused. It has to come after init(), which opens the connection.
    ASSERT_TRUE(shadow.exec("CREATE TEMP TABLE ScreenPops (x);"));
    for (const char* name : {"a", "bad", "c"})
        controller->addScreenPopListItem(Rule(name));
    // Searching from this offset keeps messages logged before the save out of the check.
    const size_t logStart = AppLogFolder::Text().size();

    controller->saveScreenPopList();

    // The refused rule uses up no id: "c" gets 2, not 3.
    EXPECT_EQ(Names(), "1:a 2:c");
    EXPECT_EQ(Stored(), "1,a;2,c");
    // The list equals the table again, so it counts as saved even though one rule was lost.
    EXPECT_FALSE(Model().isModified());
    EXPECT_NE(AppLogFolder::Text().find("Failed to save some ScreenPops to DB", logStart), std::string::npos);
}

// A drop that fails (the stored name is a view) rolls back: the stored rows,
// the model and its modified flag stay.
TEST_F(ScreenPopControllerTest, RefusedDropLosesNothing)
{
    // SQLite lets a view be read like a table but refuses DROP TABLE on it, so init() loads the
    // row while the save fails at its first destructive step.
    Sqlite("CREATE TABLE Rules (id INTEGER, name TEXT, url TEXT, params TEXT, trigger INTEGER, "
           "triggerOnlyForKXZ INTEGER, kxz TEXT, readOnly INTEGER, type INTEGER, thirdpartyComplete INTEGER);"
           "INSERT INTO Rules VALUES (4, 'kept', 'http://x', '', 2, 0, '', 0, 2, 0);"
           "CREATE VIEW ScreenPops AS SELECT * FROM Rules;");
    controller->init();
    controller->addScreenPopListItem(Rule("new"));
    const size_t logStart = AppLogFolder::Text().size();

    controller->saveScreenPopList();

    // The ids are still 4 and -1, so no renumbering reached the model before the failure.
    EXPECT_EQ(Names(), "4:kept -1:new");
    EXPECT_TRUE(Model().isModified());
    EXPECT_EQ(Stored("Rules"), "4,kept");
    EXPECT_NE(AppLogFolder::Text().find("dropping table is failed: ", logStart), std::string::npos);
    EXPECT_EQ(AppLogFolder::Text().find("Save ScreenPops finished", logStart), std::string::npos);
}

TEST_F(ScreenPopControllerTest, EditsOfTheList)
{
    controller->init();
    // Column 0 edits the name and column 1 the url. Column 2 stays unmapped, which the refused
    // edits below rely on.
    controller->setScreenPopListModelMapping({{0, SPF_Name}, {1, SPF_Url}});
    for (const MappedRecord& rule : {Rule("r0"), Rule("r1"), Rule("r2", true), Rule("r3"), Rule("r4")})
        controller->addScreenPopListItem(rule);

    // The rows mean positions before the call: r1 and r3 go, and 9 is past the end and ignored.
    // Removing 1 and then 3 from the already shortened list would have taken r4 instead of r3.
    controller->removeScreenPopListItem({1, 3, 9});
    EXPECT_EQ(Names(), "-1:r0 -1:r2 -1:r4");
    controller->removeScreenPopListItem({1}); // read-only: kept
    EXPECT_EQ(Names(), "-1:r0 -1:r2 -1:r4");

    controller->updateScreenPopListItem(2, 1, "http://other");
    EXPECT_EQ(Model().records().at(2).value("url").toString(), "http://other");
    const size_t logStart = AppLogFolder::Text().size();
    // With three rows left, row 3 is one past the end and row -1 is before the start; column 2 has
    // no mapping and column -1 can't have one. Each cell must leave the list alone and log exactly
    // one message, hence the count of 4.
    for (const auto& cell : {std::pair<int, int>{3, 0}, {-1, 0}, {0, 2}, {0, -1}})
        controller->updateScreenPopListItem(cell.first, cell.second, "x");
    EXPECT_EQ(Names(), "-1:r0 -1:r2 -1:r4");
    const std::string log = AppLogFolder::Text().substr(logStart);
    size_t count = 0;
    for (size_t at = log.find("incorrect row or column"); at != std::string::npos;
         at = log.find("incorrect row or column", at + 1))
        ++count;
    EXPECT_EQ(count, 4u);
}

} // namespace
