// The contact controller's call history: CALLHISTORYLIST with one
// REMOTEUSERLIST row per remote user, the load, the removal and the trim.
#include "agent/control/ContactController.h"

#include "agent/control/ContactControllerSql.h"
#include "agent/control/ControlLayerDatabase.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

namespace Sql = ContactControllerSql;

// Both trims read this setting. A failed read, or a value of zero or less, means that nothing is
// removed.
constexpr int kHistoryLimitSetting = 838;

// The table statement, the insert, the load and the readability check are all built from this
// list. LoadContactHistory reads the values by position, after a leading oid. A name added here is
// absent from a table that already exists, so KeepHistoryTablesReadable would set that table aside
// and make it again, with the backup's rows or empty.
const QStringList kHistoryColumns{"callHistoryId", "remoteUsers", "startTime",           "duration",     "type",
                                  "incoming",      "missed",      "lineAppearanceOwner", "callWorkCodes"};
// RemoteUserTableStatement spells these names out itself, so a change here has to be made there
// too.
const QStringList kRemoteUserColumns{"name", "farEndAddress", "contactId"};
// Stored in a call's remoteUsers column to say that its users are rows of REMOTEUSERLIST.
// LoadContactHistory compares with it before it looks for them.
const QString kExists = "exists";

// Every history column is TEXT, numbers and flags included, which is why the trim has to cast
// startTime before it sorts.
QString HistoryTableStatement()
{
    QString history = "CREATE TABLE IF NOT EXISTS CALLHISTORYLIST (oid INTEGER PRIMARY KEY, ";
    // The last column ends the statement instead of adding a comma: "callHistoryId TEXT, " comes
    // first and "callWorkCodes TEXT);" last.
    for (int column = 0; column < kHistoryColumns.size(); ++column)
        history += kHistoryColumns.at(column) + (column + 1 < kHistoryColumns.size() ? " TEXT, " : " TEXT);");
    return history;
}

// fromCallList holds the oid of the call's row in CALLHISTORYLIST. No foreign key is declared, so
// each deletion of calls has to delete their users itself.
QString RemoteUserTableStatement()
{
    return QString("CREATE TABLE IF NOT EXISTS REMOTEUSERLIST (oid INTEGER PRIMARY KEY, ") + "fromCallList" +
           " INTEGER, " + "name" + " TEXT, " + "farEndAddress" + " TEXT, " + "contactId" + " TEXT);";
}

// The removal and the trim delete from both tables, so one table alone does not count.
bool HasHistoryTables(const QSqlDatabase& db)
{
    const QStringList tables = db.tables();
    return tables.contains("CALLHISTORYLIST") && tables.contains("REMOTEUSERLIST");
}

} // namespace

// Looks at the first remote user only. A user with farEndAddress "100" and an empty contactId
// gives true; an empty list, a missing address or a known contactId gives false.
bool ContactController::NeedsRemoteUserLookup(const HashMapData& item)
{
    const QVariantList users = item.value("remoteUsers").toList();
    if (users.isEmpty())
        return false;
    const QVariantHash first = users.first().toHash();
    return !first.value("farEndAddress").toString().isEmpty() && first.value("contactId").toString().isEmpty();
}

// Writes the call first and its users second, because the users need the call's new oid. On
// success the caller's item carries that oid, which RemoveContactHistoryItemDB needs later. On
// failure the item stays unchanged and only the log tells.
void ContactController::SaveCallHistoryItemDB(HashMapData& item)
{
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Adding history item to database";
    QSqlDatabase db = Sql::Connection();
    if (!db.isValid() || !db.isOpen()) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Failed to open database";
        return;
    }
    // Both tables are made on demand before the first insert; for tables that exist the statements
    // do nothing.
    QSqlQuery create(db);
    if (!create.exec(HistoryTableStatement())) {
        WEQ_TRACE().SetLevel(Sql::kDebug)
            << "Table CALLHISTORYLIST has not been created: " << create.lastError().text();
        db.close();
        return;
    }
    if (!create.exec(RemoteUserTableStatement())) {
        WEQ_TRACE().SetLevel(Sql::kDebug) << "Table REMOTEUSERLIST has not been created: " << create.lastError().text();
        db.close();
        return;
    }
    QSqlQuery insert(db);
    // The placeholders are the column names with a colon, such as ":startTime", so the loop below
    // can bind by name.
    insert.prepare(QString("INSERT INTO CALLHISTORYLIST (%1) VALUES (%2);")
                       .arg(kHistoryColumns.join(", "), Sql::Placeholders(kHistoryColumns).join(", ")));
    // These bindings include the raw remoteUsers value, which the branches below replace when it
    // is a list.
    for (const QString& column : kHistoryColumns)
        insert.bindValue(":" + column, item.value(column));
    const bool withUsers = !item.value("remoteUsers").toList().isEmpty();
    // The list itself lives in REMOTEUSERLIST; its own value is whatever the
    // caller gave (the empty list binds as such).
    if (withUsers)
        insert.bindValue(":remoteUsers", kExists);
    else if (item.value("remoteUsers").type() == QVariant::List)
        insert.bindValue(":remoteUsers", QString());
    if (insert.exec()) {
        // Has to be set before the users are saved, since SaveRemoteUserListDB binds it as
        // fromCallList.
        item["oid"] = insert.lastInsertId().toLongLong();
        SaveRemoteUserListDB(item, db);
    } else {
        WEQ_TRACE().SetLevel(Sql::kDebug) << "Insert failed on CALLHISTORYLIST: " << insert.lastError().text();
    }
    db.close();
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Adding history item to database is finished";
}

// Works on the caller's open connection and leaves closing it to the caller. The item must already
// hold the oid of its saved call.
void ContactController::SaveRemoteUserListDB(const HashMapData& item, QSqlDatabase& db)
{
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Saving remote user list to database";
    if (!db.isOpen()) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Failed to open database";
        return;
    }
    QSqlQuery insert(db);
    insert.prepare(QString("INSERT INTO REMOTEUSERLIST (%1, %2) VALUES (%3, %4);")
                       .arg("fromCallList", kRemoteUserColumns.join(", "), QString(":") + "fromCallList",
                            Sql::Placeholders(kRemoteUserColumns).join(", ")));
    // The statement is prepared once and bound anew for each user. A user that fails to insert is
    // logged and the loop goes on with the next.
    for (const QVariant& entry : item.value("remoteUsers").toList()) {
        const QVariantHash user = entry.toHash();
        insert.bindValue(":fromCallList", item.value("oid"));
        for (const QString& column : kRemoteUserColumns)
            insert.bindValue(":" + column, user.value(column));
        if (!insert.exec())
            WEQ_TRACE().SetLevel(Sql::kDebug) << "Insert failed on REMOTEUSERLIST: " << insert.lastError().text();
    }
}

// Rebuilds m_historyList from the two tables and hands it to the model. The model gets the list
// even when the database could not be read.
void ContactController::LoadContactHistory()
{
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Load HistoryList started";
    QSqlDatabase db = Sql::Connection();
    if (db.isValid() && db.isOpen()) {
        // A query of its own, because it runs inside the loop that is still stepping through the
        // calls.
        QSqlQuery users(db);
        users.prepare(QString("SELECT %1 FROM REMOTEUSERLIST WHERE %2 = %3;")
                          .arg(kRemoteUserColumns.join(", "), "fromCallList", QString(":") + "fromCallList"));
        const QStringList columns = QStringList{"oid"} + kHistoryColumns;
        QSqlQuery select(db);
        select.prepare(QString("SELECT %1 FROM CALLHISTORYLIST;").arg(columns.join(", ")));
        if (select.exec()) {
            // Cleared only after the select has succeeded, so a failed read keeps the entries
            // already in memory.
            m_historyList.clear();
            while (select.next()) {
                HashMapData item;
                for (int column = 0; column < columns.size(); ++column)
                    item[columns.at(column)] = select.value(column).toString();
                // The marker text is replaced by a list of users. A call saved without users keeps
                // its plain text value.
                if (item.value("remoteUsers").toString() == kExists) {
                    // The oid is text by now; SQLite compares it as a number because fromCallList
                    // is an INTEGER column.
                    users.bindValue(":fromCallList", item.value("oid"));
                    if (users.exec()) {
                        QVariantList remoteUsers;
                        while (users.next()) {
                            QVariantHash user;
                            for (int column = 0; column < kRemoteUserColumns.size(); ++column)
                                user[kRemoteUserColumns.at(column)] = users.value(column).toString();
                            remoteUsers << user;
                        }
                        item["remoteUsers"] = remoteUsers;
                    } else {
                        WEQ_TRACE().SetLevel(Sql::kDebug)
                            << "Select failed on REMOTEUSERLIST: " << users.lastError().text();
                    }
                }
                m_historyList.append(item);
            }
        } else {
            WEQ_TRACE().SetLevel(Sql::kDebug) << "Select failed on CALLHISTORYLIST: " << select.lastError().text();
        }
    }
    m_historyModel->setPrimaryList(&m_historyList);
    WEQ_TRACE().SetLevel(Sql::kInfo) << "Load HistoryList finished";
}

// Deletes one call and its users by the item's oid. An item without an oid binds null, which
// equals no row, so nothing is deleted.
void ContactController::RemoveContactHistoryItemDB(const HashMapData& item)
{
    WEQ_TRACE() << "Remove item from history database ";
    QSqlDatabase db = Sql::Connection();
    if (!db.isValid() || !db.isOpen()) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Failed to open history database";
        return;
    }
    if (!HasHistoryTables(db)) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Tables do not exist";
        db.close();
        return;
    }
    // The row id is bound like every value.
    QSqlQuery remove(db);
    remove.prepare(QString("DELETE FROM CALLHISTORYLIST WHERE ") + "oid" + " = :oid;");
    remove.bindValue(":oid", item.value("oid"));
    remove.exec();
    remove.prepare(QString("DELETE FROM REMOTEUSERLIST WHERE ") + "fromCallList" + " = :oid;");
    remove.bindValue(":oid", item.value("oid"));
    remove.exec();
    db.close();
}

// Trims the tables only; m_historyList is left as it is. KeepHistoryWithinLimit does the same for
// the list in memory.
void ContactController::CleanOldHistoryItemDB()
{
    WEQ_TRACE() << "Remove old items from history database ";
    int32_t limit = 0;
    if (WEQConfigurationModule::GetSetting(kHistoryLimitSetting, limit) != 0 || limit <= 0) {
        WEQ_TRACE() << "No history limit (setting 838 unreadable or not positive), nothing removed";
        return;
    }
    QSqlDatabase db = Sql::Connection();
    if (!db.isValid() || !db.isOpen()) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Failed to open history database";
        return;
    }
    if (!HasHistoryTables(db)) {
        WEQ_TRACE().SetLevel(Sql::kError) << "Tables do not exist";
        db.close();
        return;
    }
    // Start times are stored as text: they are ordered as numbers.
    QSqlQuery trim(db);
    // Keeps calls by start time, not by row. With limit 2 and start times 300, 200 and 200, the
    // inner select gives 300 and 200, so all three calls stay. Without the cast "900" would sort
    // as newer than "1000".
    trim.exec(QString("DELETE FROM CALLHISTORYLIST WHERE ") + "startTime" + " NOT IN (SELECT " + "startTime" +
              " FROM CALLHISTORYLIST ORDER BY CAST(" + "startTime" + " AS INTEGER) DESC LIMIT " +
              QString::number(limit) + ");");
    // Runs after the calls are trimmed, since it drops the users whose call is no longer there.
    trim.exec(QString("DELETE FROM REMOTEUSERLIST WHERE ") + "fromCallList" + " NOT IN (SELECT " + "oid" +
              " FROM CALLHISTORYLIST);");
    WEQ_TRACE() << "Removing successful";
    db.close();
}

// Trims the list in memory from its front, together with the matching database rows. With 105
// entries and a limit of 100, excess is 5 and rows 0 to 4 go.
void ContactController::KeepHistoryWithinLimit()
{
    int32_t limit = 0;
    if (WEQConfigurationModule::GetSetting(kHistoryLimitSetting, limit) != 0 || limit <= 0)
        return;
    const int excess = m_historyList.size() - limit;
    if (excess <= 0)
        return;
    WEQ_TRACE() << "History holds " << m_historyList.size() << " items, the oldest " << excess << " removed";
    // Comes before the erase, because the oids to delete are read from the entries themselves.
    for (int row = 0; row < excess; ++row)
        RemoveContactHistoryItemDB(m_historyList.at(row));
    m_historyList.erase(m_historyList.begin(), m_historyList.begin() + excess);
    // The look-ups still waiting name their entries by row.
    for (auto pending = m_pendingPhoneLookups.begin(); pending != m_pendingPhoneLookups.end();) {
        // With 5 entries gone, a look-up for row 3 has lost its entry and is dropped, while one
        // for row 7 now means row 2.
        if (pending.value() < excess) {
            pending = m_pendingPhoneLookups.erase(pending);
        } else {
            pending.value() -= excess;
            ++pending;
        }
    }
}

// ensureReadableTable runs the create statement first, so calling it for a missing table would
// make that table here.
void ContactControllerSql::KeepHistoryTablesReadable(QSqlDatabase& db)
{
    const QStringList tables = db.tables();
    // oid is among the checked columns, so rows taken from the backup keep the ids that
    // fromCallList refers to.
    if (tables.contains("CALLHISTORYLIST"))
        ControlLayerDatabase::ensureReadableTable(db, "CALLHISTORYLIST", HistoryTableStatement(),
                                                  QStringList{"oid"} + kHistoryColumns);
    if (tables.contains("REMOTEUSERLIST"))
        ControlLayerDatabase::ensureReadableTable(db, "REMOTEUSERLIST", RemoteUserTableStatement(),
                                                  QStringList{"oid", "fromCallList"} + kRemoteUserColumns);
}
