#pragma once
// The control layer's connection "ControlLayerConnection" to the settings
// database (agent.db) and the helpers its lists use: cache copies of a
// table ("<table>_cached") that a cancelled edit restores, emptying and
// dropping tables, binding a record to a prepared statement. Everything runs
// on the GUI thread.
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ControlLayerDatabase {

constexpr const char* kConnectionName = "ControlLayerConnection";

// Adds the connection and opens the settings database; throws control_error.
void openDB();
// The open connection; throws control_error when it is not valid or not open.
QSqlDatabase getDBConnection();
// Closes the connection (an error is logged) and always removes its name.
void closeDB();

// Replaces the table's cache copy by a copy of the table, or by an empty
// table with the one column DummyEmptyField when the table is missing.
void cacheTableInDB(const QString& tableName);
// Puts the cache copy's rows back in place of the table's, in one
// transaction; the cache copy is dropped only once that is committed. On a
// failure the table and its cache copy stay as they were (logged at ERR).
void restoreTableFromCacheInDB(const QString& tableName);
void clearTableInDB(const QString& tableName);
void dropTableInDB(const QString& tableName);
// Deletes the contacts that came from the control manager's profile.
void clearPRVContactsInDB();
// Binds the record's value of each column, by position; a null value where
// the record has no such field.
void bindValues(const QStringList& columns, const QHash<QString, QVariant>& record, QSqlQuery& query);

// The table as the program reads it: created by `create` (a "CREATE TABLE
// IF NOT EXISTS" statement) when missing; when the columns cannot be
// selected from it, it is made again, with its rows from the same table of
// the settings database's backup when that one reads, and the unreadable
// table is kept as "<table>_damaged_<UTC time>", with one log line. The
// other tables are not touched. False (logged) when the table still cannot
// be read.
bool ensureReadableTable(QSqlDatabase& db, const QString& tableName, const QString& create,
                         const QStringList& columns);

// The save of an editable list: empties the table and inserts the records'
// columns, from the last record to the first, in one transaction. Any
// failure rolls the whole of it back and throws control_error: the
// database's error text when emptying fails (logged at ERR after
// deleteFailure), insertFailure when a record cannot be inserted.
void replaceTableInDB(const QString& tableName, const QStringList& columns,
                      const QList<QHash<QString, QVariant>>& records, const QString& deleteFailure,
                      const QString& insertFailure);

} // namespace ControlLayerDatabase
