// The control layer's start-up results, its shutdown and the agent state.
#include "ControlLayerTesting.h"

#include "agent/control/ControlLayerDatabase.h"
#include "agent/settings/WEQUpdater.h"
#include "core/base/Errors.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace ControlTest {
namespace {

// Takes a control layer through init, destruction and agent state changes, with the fixture's core
// standing in for the real one. The outcome of init is read as a number (0 for success, 1 for the
// database, 2 for the core) or as a thrown upgrade_error; the side effects are read from Qt's
// connection list, the recorded calls, the log and the database files. Tests that need an existing
// agent.db write it before init, through connections with names of their own that are removed
// again before the control layer opens the file. Destruction is under test as well:
// control.reset() is what shuts the core down and drops the database connection.
TEST_F(ControlLayerTest, InitSucceedsAndTheDestructorStopsTheCore)
{
    Initialised();
    EXPECT_TRUE(QSqlDatabase::contains(ControlLayerDatabase::kConnectionName));
    // The db folder starts empty, so these three rows are the defaults that loading creates, one
    // for each reason-code type.
    EXPECT_EQ(control->getReasonCodesModel()->rowCount(), 3);
    control.reset();
    EXPECT_EQ(core->shutdowns, 1);
    EXPECT_EQ(core->releases, 1);
    EXPECT_FALSE(QSqlDatabase::contains(ControlLayerDatabase::kConnectionName));
}

TEST_F(ControlLayerTest, CoreThatDoesNotStartGivesTwoWithTheControllersMade)
{
    MakeCore(false);
    control = std::make_unique<WEQAControlLayer>();
    EXPECT_EQ(control->init(hub), 2);
    // The calls were not cleared after init here, so this is the full record in order: the contact
    // controller and both state machines with their listeners exist before the failed core start
    // is reported.
    EXPECT_EQ(components.calls, (Calls{"ContactController::Init()", "createStationStateMachine()", "AddListener()",
                                       "createAgentStateMachine()", "AddListener()"}));
    // A core whose start failed is still shut down, exactly once.
    control.reset();
    EXPECT_EQ(core->shutdowns, 1);
}

TEST_F(ControlLayerTest, DatabaseThatCannotBeOpenedGivesOneEvenWhenTheUpgradeFailed)
{
    // The core is able to start, so the result 1 can only come from the database and not from the
    // core.
    MakeCore(true);
    QDir().mkpath(s_home + "/db/agent.db"); // a folder: neither the upgrade nor the open can use it
    control = std::make_unique<WEQAControlLayer>();
    EXPECT_EQ(control->init(hub), 1);
}

TEST_F(ControlLayerTest, FailedUpgradeOfASoundDatabaseIsThrownAfterTheDatabaseOpened)
{
    MakeCore(true);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "newer");
        db.setDatabaseName(s_home + "/db/agent.db");
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("CREATE TABLE Versions (name, version)"));
        // One above the version the program knows, so the upgrade refuses the file although the
        // database itself opens normally.
        ASSERT_TRUE(
            query.exec(QString("INSERT INTO Versions VALUES ('db', %1)").arg(WEQUpdater::kDatabaseVersion + 1)));
        db.close();
    }
    // The inner block has ended by now, which matters because Qt wants every QSqlDatabase and
    // QSqlQuery on a connection destroyed before the connection is removed.
    QSqlDatabase::removeDatabase("newer");
    control = std::make_unique<WEQAControlLayer>();
    try {
        control->init(hub);
        FAIL() << "no upgrade_error";
    } catch (const upgrade_error& error) {
        EXPECT_NE(std::string(error.what()).find("outdated"), std::string::npos) << error.what();
    }
    // init threw, yet the connection is registered: the upgrade error is held back until the
    // database has been opened.
    EXPECT_TRUE(QSqlDatabase::contains(ControlLayerDatabase::kConnectionName));
}

// Runs the statements on a database file of the test's own connection.
void RunSql(const QString& path, const QStringList& statements)
{
    {
        // ASSERT_TRUE returns from the function it stands in, so this helper has to return void. A
        // failed assertion ends the helper, not the test that called it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "seed");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : statements) {
            QSqlQuery query(db);
            ASSERT_TRUE(query.exec(statement)) << statement.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("seed");
}

// The first column of each row, joined by ";" ("<error>" when it fails).
std::string Column(const QString& path, const QString& select)
{
    QStringList rows;
    // Stays false when the open or the statement fails, which keeps "<error>" apart from the empty
    // string of a query that found no rows.
    bool ran = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "read");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            ran = query.exec(select);
            while (ran && query.next())
                rows << query.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("read");
    return ran ? rows.join(';').toStdString() : "<error>";
}

// Issue 162, fault 2: a Greetings table without the columns the control
// layer selects made its load throw ("Initialization failed.", exit 1 at
// every start). It is made again from the backup's table with one log
// line; the call history and the other tables are kept, and the backup is
// then replaced by the database that loaded.
TEST_F(ControlLayerTest, AnUnreadableGreetingsTableIsMadeAgainAndTheHistoryKept)
{
    const QString db = s_home + "/db/agent.db";
    const QString backup = s_home + "/db/agent_bak.db";
    const QStringList history = {
        "CREATE TABLE CALLHISTORYLIST (oid INTEGER PRIMARY KEY, callHistoryId TEXT, remoteUsers TEXT, startTime TEXT, "
        "duration TEXT, type TEXT, incoming TEXT, missed TEXT, lineAppearanceOwner TEXT, callWorkCodes TEXT)",
        "INSERT INTO CALLHISTORYLIST (callHistoryId, startTime) VALUES ('call-1', '1'), ('call-2', '2')",
    };
    const QString version = QString("INSERT INTO Versions VALUES ('db', %1)").arg(WEQUpdater::kDatabaseVersion);
    for (const bool withBackup : {true, false}) {
        SCOPED_TRACE(withBackup ? "with a backup" : "without a backup");
        // Both passes share one data folder. Without this the second pass would still have the
        // first one's backup, and its CREATE TABLE statements would fail on the existing tables.
        QDir(s_home + "/db").removeRecursively();
        QDir().mkpath(s_home + "/db");
        RunSql(db, QStringList{"CREATE TABLE Versions (name, version)", version, "CREATE TABLE CERTIFICATES (name, cert)",
                               "CREATE TABLE Greetings (id INTEGER PRIMARY KEY, description TEXT)",
                               "INSERT INTO Greetings VALUES (1, 'unreadable')"} +
                       history);
        // 'hello.lbc' is written only to the backup, so finding it in agent.db afterwards proves
        // that the row was taken from there.
        if (withBackup)
            RunSql(backup, {"CREATE TABLE Greetings (id INTEGER PRIMARY KEY AUTOINCREMENT, description TEXT, kxz "
                            "TEXT, autoPlay INTEGER, filePath TEXT, duration INTEGER, orderId INTEGER)",
                            "INSERT INTO Greetings (description, kxz, autoPlay, filePath, duration, orderId) "
                            "VALUES ('saved', '', 1, 'hello.lbc', 1000, 1)"});
        // The log folder is not emptied between passes or tests, so the line is counted before and
        // after; before + 1 means that exactly one was added.
        const size_t before = Count(LogText(s_home), "The table Greetings cannot be read");

        MakeCore(true);
        control = std::make_unique<WEQAControlLayer>();
        ASSERT_EQ(control->init(hub), 0);

        // The control layer goes before the adaptor, in the same order as in TearDown. Both must
        // be gone here already, as the next pass makes a new adaptor and the files are read after
        // the program has let go of them.
        control.reset();
        CClientPlatformAdaptor::Shutdown();
        // Without a backup the expected "" says that the new table has its filePath column but no
        // rows; a missing table or column would give "<error>".
        EXPECT_EQ(Column(db, "SELECT filePath FROM Greetings"), withBackup ? "hello.lbc" : "");
        EXPECT_EQ(Column(db, "SELECT callHistoryId FROM CALLHISTORYLIST ORDER BY oid"), "call-1;call-2");
        // The damaged table is renamed and kept, not dropped, so its rows stay in the file.
        EXPECT_EQ(Column(db, "SELECT name FROM sqlite_master WHERE name LIKE 'Greetings_damaged_%'").empty(), false);
        EXPECT_EQ(Count(LogText(s_home), "The table Greetings cannot be read"), before + 1);
        // The database loaded: its backup is now a copy of it.
        EXPECT_EQ(Column(backup, "SELECT callHistoryId FROM CALLHISTORYLIST ORDER BY oid"), "call-1;call-2");
        EXPECT_EQ(Column(backup, "SELECT filePath FROM Greetings"), withBackup ? "hello.lbc" : "");
    }
}

// A ReasonCodes table without its columns: made again with the defaults.
TEST_F(ControlLayerTest, AnUnreadableReasonCodesTableIsMadeAgainWithTheDefaults)
{
    RunSql(s_home + "/db/agent.db",
           {"CREATE TABLE Versions (name, version)",
            QString("INSERT INTO Versions VALUES ('db', %1)").arg(WEQUpdater::kDatabaseVersion),
            "CREATE TABLE CERTIFICATES (name, cert)", "CREATE TABLE ReasonCodes (id INTEGER PRIMARY KEY, label TEXT)", "INSERT INTO ReasonCodes VALUES (1, 'x')"});
    Initialised();
    // The seeded row 'x' is not among the three: they are the defaults for types 0, 1 and 2.
    EXPECT_EQ(control->getReasonCodesModel()->rowCount(), 3);
}

TEST_F(ControlLayerTest, DestroyedWithoutInitStartsNoShutdown)
{
    // No core adaptor was made and no database opened, so the destructor has to cope with neither
    // being there.
    control = std::make_unique<WEQAControlLayer>();
    EXPECT_EQ(control->stopClientPlatform(), nullptr);
    control.reset();
    EXPECT_FALSE(QSqlDatabase::contains(ControlLayerDatabase::kConnectionName));
}

TEST(ControlLayerStateTest, PreviousAgentStateKeepsTheLastStateThatWasNotOffline)
{
    // No fixture, hub or init: setting the state works on a bare object.
    WEQAControlLayer control;
    control.setAgentState(1);
    // Leaving state 1 for 0 stores 1 as the previous state. Going from 0 to 2 stores nothing,
    // because the state being left is 0.
    control.setAgentState(0);
    EXPECT_EQ(control.m_previousAgentState, 1);
    control.setAgentState(2); // after 0: unchanged
    EXPECT_EQ(control.m_previousAgentState, 1);
    EXPECT_EQ(control.m_agentState, 2);
    // setAgentState does not touch the requested state, which keeps its initial -1.
    EXPECT_EQ(control.m_requestedAgentState, -1);
}

} // namespace
} // namespace ControlTest
