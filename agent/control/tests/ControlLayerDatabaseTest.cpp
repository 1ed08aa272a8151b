// The settings-database helpers on a temporary agent.db.
#include "agent/control/ControlLayerDatabase.h"

#include "core/base/Errors.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

using namespace ControlLayerDatabase;

class ControlLayerDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(QString::fromStdString(home.Path()) + "/db");
        openDB();
    }
    void TearDown() override { closeDB(); }

    void Exec(const QString& statement)
    {
        QSqlQuery query(getDBConnection());
        ASSERT_TRUE(query.exec(statement)) << statement.toStdString() << query.lastError().text().toStdString();
    }
    // Every row of a table as "a,b;c,d".
    std::string Rows(const QString& table)
    {
        QSqlQuery query(getDBConnection());
        if (!query.exec("SELECT * FROM " + table))
            return "<missing>";
        QStringList rows;
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << query.value(i).toString();
            rows << fields.join(',');
        }
        return rows.join(';').toStdString();
    }
    QString DbPath() const { return QString::fromStdString(home.Path()) + "/db/agent.db"; }

    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
};

TEST_F(ControlLayerDatabaseTest, CacheAndRestore)
{
    Exec("CREATE TABLE Greetings (id, name)");
    Exec("INSERT INTO Greetings VALUES (1, 'a')");
    cacheTableInDB("Greetings");
    Exec("INSERT INTO Greetings VALUES (2, 'b')");
    cacheTableInDB("Greetings"); // the second copy replaces the first
    Exec("DELETE FROM Greetings");
    restoreTableFromCacheInDB("Greetings");
    EXPECT_EQ(Rows("Greetings"), "1,a;2,b");
    EXPECT_EQ(Rows("Greetings_cached"), "<missing>");

    // Only the base table: nothing to restore.
    restoreTableFromCacheInDB("Greetings");
    EXPECT_EQ(Rows("Greetings"), "1,a;2,b");
}

TEST_F(ControlLayerDatabaseTest, AMissingTableIsRestoredEmptyAndAFailedRestoreLosesNothing)
{
    // Cached while missing: the table made since (a server's list) is
    // emptied by the restore.
    cacheTableInDB("ReasonCodes");
    QSqlQuery query(getDBConnection());
    ASSERT_TRUE(query.exec("SELECT DummyEmptyField FROM ReasonCodes_cached"));
    Exec("CREATE TABLE ReasonCodes (id, value)");
    Exec("INSERT INTO ReasonCodes VALUES (1, '5')");
    restoreTableFromCacheInDB("ReasonCodes");
    EXPECT_EQ(Rows("ReasonCodes"), "");
    EXPECT_EQ(Rows("ReasonCodes_cached"), "<missing>");

    // A copy with other columns does not restore: both stay.
    Exec("CREATE TABLE Pops (id, name)");
    Exec("INSERT INTO Pops VALUES (1, 'a')");
    Exec("CREATE TABLE Pops_cached (name)");
    Exec("INSERT INTO Pops_cached VALUES ('b')");
    restoreTableFromCacheInDB("Pops");
    EXPECT_EQ(Rows("Pops"), "1,a");
    EXPECT_EQ(Rows("Pops_cached"), "b");
}

TEST_F(ControlLayerDatabaseTest, LockedDatabaseKeepsTableAndCache)
{
    Exec("CREATE TABLE Certs (name, cert)");
    Exec("INSERT INTO Certs VALUES ('n', 'c')");
    cacheTableInDB("Certs");
    Exec("DELETE FROM Certs");
    Exec("INSERT INTO Certs VALUES ('edited', 'x')");

    QProcess locker;
    locker.start("sqlite3", {DbPath()});
    ASSERT_TRUE(locker.waitForStarted(10000));
    locker.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
    ASSERT_TRUE(locker.waitForReadyRead(10000));
    ASSERT_EQ(locker.readAll().trimmed(), "locked");

    restoreTableFromCacheInDB("Certs");
    locker.write("ROLLBACK;\n.quit\n");
    ASSERT_TRUE(locker.waitForFinished(10000));

    EXPECT_EQ(Rows("Certs"), "edited,x");
    EXPECT_EQ(Rows("Certs_cached"), "n,c");
    restoreTableFromCacheInDB("Certs"); // unlocked: the restore goes through
    EXPECT_EQ(Rows("Certs"), "n,c");
}

// Issue 162, fault 2: a table without the columns the program selects is
// made again from the backup's table, or empty; the other tables stay, and
// the unreadable one is kept aside.
TEST_F(ControlLayerDatabaseTest, AnUnreadableTableIsMadeAgainAndTheOthersKept)
{
    const QString create = "CREATE TABLE IF NOT EXISTS Rules (id INTEGER PRIMARY KEY, name TEXT, rank INTEGER)";
    const QStringList columns = {"id", "name", "rank"};
    QSqlDatabase db = getDBConnection();

    // Missing: made; readable: left as it is.
    ASSERT_TRUE(ensureReadableTable(db, "Rules", create, columns));
    Exec("INSERT INTO Rules VALUES (1, 'kept', 5)");
    ASSERT_TRUE(ensureReadableTable(db, "Rules", create, columns));
    EXPECT_EQ(Rows("Rules"), "1,kept,5");

    // Without a backup: made again empty.
    Exec("CREATE TABLE History (oid INTEGER PRIMARY KEY, number TEXT)");
    Exec("INSERT INTO History VALUES (7, '2000')");
    Exec("DROP TABLE Rules");
    Exec("CREATE TABLE Rules (id INTEGER PRIMARY KEY, name TEXT)");
    Exec("INSERT INTO Rules VALUES (1, 'unreadable')");
    ASSERT_TRUE(ensureReadableTable(db, "Rules", create, columns));
    EXPECT_EQ(Rows("Rules"), "");
    EXPECT_EQ(Rows("History"), "7,2000");
    QStringList aside = db.tables().filter(QRegularExpression("^Rules_damaged_"));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(Rows(aside.first()), "1,unreadable");

    // With a backup whose table reads: its rows.
    {
        QSqlDatabase backup = QSqlDatabase::addDatabase("QSQLITE", "backup");
        backup.setDatabaseName(QString::fromStdString(home.Path()) + "/db/agent_bak.db");
        ASSERT_TRUE(backup.open());
        QSqlQuery query(backup);
        ASSERT_TRUE(query.exec(create));
        ASSERT_TRUE(query.exec("INSERT INTO Rules VALUES (3, 'from backup', 1), (4, 'too', 2)"));
        backup.close();
    }
    QSqlDatabase::removeDatabase("backup");
    Exec("DROP TABLE Rules");
    Exec("CREATE TABLE Rules (rank INTEGER)");
    ASSERT_TRUE(ensureReadableTable(db, "Rules", create, columns));
    EXPECT_EQ(Rows("Rules"), "3,from backup,1;4,too,2");
    EXPECT_EQ(Rows("History"), "7,2000");
    EXPECT_EQ(db.tables().filter(QRegularExpression("^Rules_damaged_")).size(), 2);
    // The new table is the statement's: a row inserts by its columns.
    Exec("INSERT INTO Rules (name, rank) VALUES ('new', 3)");
    EXPECT_EQ(Rows("Rules"), "3,from backup,1;4,too,2;5,new,3");
}

TEST_F(ControlLayerDatabaseTest, ClearDropAndProfileContacts)
{
    Exec("CREATE TABLE CONTACTLIST (name, PRVId)");
    Exec("INSERT INTO CONTACTLIST VALUES ('own', 0), ('profile', 4)");
    clearPRVContactsInDB();
    EXPECT_EQ(Rows("CONTACTLIST"), "own,0");
    clearTableInDB("CONTACTLIST");
    EXPECT_EQ(Rows("CONTACTLIST"), "");
    dropTableInDB("CONTACTLIST");
    EXPECT_EQ(Rows("CONTACTLIST"), "<missing>");
}

TEST_F(ControlLayerDatabaseTest, BindValuesByPositionWithNullForMissingFields)
{
    Exec("CREATE TABLE T (a, b, c)");
    QSqlQuery query(getDBConnection());
    ASSERT_TRUE(query.prepare("INSERT INTO T VALUES (?, ?, ?)"));
    bindValues({"a", "missing", "c"}, {{"c", 3}, {"a", 1}}, query);
    ASSERT_TRUE(query.exec());
    QSqlQuery read(getDBConnection());
    ASSERT_TRUE(read.exec("SELECT a, b IS NULL, c FROM T") && read.next());
    EXPECT_EQ(read.value(0).toInt(), 1);
    EXPECT_EQ(read.value(1).toInt(), 1);
    EXPECT_EQ(read.value(2).toInt(), 3);
}

TEST(ControlLayerConnectionTest, ErrorsOfTheConnection)
{
    TempDir home; // no db folder: the file cannot be opened
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    try {
        openDB();
        FAIL() << "opened";
    } catch (const control_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Database cannot be opened, ", 0), 0u) << error.what();
    }
    closeDB();
    EXPECT_THROW(getDBConnection(), control_error);
    closeDB(); // no connection: logged, the name still removed
    EXPECT_FALSE(QSqlDatabase::contains(kConnectionName));
}

} // namespace
