/*
 * Registers one named SQLite connection and does whole-table work on it: copying, restoring,
 * emptying, dropping and replacing. openDB has to run first, because the helpers fetch the
 * connection through getDBConnection, which throws control_error when it is not open. A cached
 * copy is a second table in the same database and stays there until a restore succeeds or the next
 * caching drops it. The cache, clear and drop helpers only log a failed statement, while
 * replaceTableInDB rolls back and throws. ensureReadableTable works on the connection it is given
 * and can refill a damaged table from the backup file.
 */
#include "agent/control/ControlLayerDatabase.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "core/base/Errors.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QVector>

namespace ControlLayerDatabase {
namespace {

constexpr int kCritical = 2;
constexpr int kError = 3;

// Caching and restoring both derive the name here, so they find the same copy: CONTACTLIST gives
// CONTACTLIST_cached.
QString CacheName(const QString& tableName)
{
    return tableName + "_cached";
}

// The column of the cache copy that stands for a table that was missing.
constexpr const char* kEmptyCacheColumn = "DummyEmptyField";

// Runs one statement; false (with the driver's text in the log) on failure.
bool Execute(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    if (query.exec(statement)) {
        return true;
    }
    WEQ_TRACE().SetLevel(kError) << statement << " : " << query.lastError().text();
    return false;
}

constexpr int kWarning = 4;
// A name of its own, because addDatabase replaces a registered connection that has the same name.
constexpr const char* kBackupConnection = "ControlLayerBackupConnection";

// Selects the columns from the table; the driver's text when that fails.
bool Selectable(QSqlDatabase& db, const QString& table, const QStringList& columns, QString& error)
{
    // LIMIT 0 returns no rows, yet SQLite still has to resolve the table and each column, so a
    // missing column shows up as an error.
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.exec(QString("SELECT %1 FROM %2 LIMIT 0;").arg(columns.join(", "), table)))
        return true;
    error = query.lastError().text();
    return false;
}

// The columns' rows of the table in the settings database's backup (read
// only); false when the backup or its table does not read.
bool BackupRows(const QString& table, const QStringList& columns, QVector<QVariantList>& rows)
{
    const QString path = WEQConfigurationModule::DbBackupFile();
    // Checked first, because SQLite opens an empty file as a valid database without tables.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0)
        return false;
    bool read = false;
    {
        // The inner block ends the life of the connection handle and its query before
        // removeDatabase, which must not run while either is in use.
        QSqlDatabase backup = QSqlDatabase::addDatabase("QSQLITE", kBackupConnection);
        backup.setDatabaseName(path);
        backup.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (backup.open()) {
            QSqlQuery query(backup);
            query.setForwardOnly(true);
            read = query.exec(QString("SELECT %1 FROM %2;").arg(columns.join(", "), table));
            while (read && query.next()) {
                QVariantList row;
                for (int column = 0; column < columns.size(); ++column)
                    row << query.value(column);
                rows << row;
            }
            // next() also returns false on an error, so the last error tells a complete read from
            // one that broke off.
            read = read && query.lastError().type() == QSqlError::NoError;
            query.finish();
            backup.close();
        }
    }
    QSqlDatabase::removeDatabase(kBackupConnection);
    // Rows read before a failure are dropped, so the caller gets the whole table or nothing.
    if (!read)
        rows.clear();
    return read;
}

// In one transaction: the table renamed to `aside`, made again by the
// statement and filled with the rows.
bool Remake(QSqlDatabase& db, const QString& table, const QString& create, const QStringList& columns,
            const QString& aside, const QVector<QVariantList>& rows, QString& error)
{
    // SQLite's renames and creations take part in transactions, so a failure at any step brings
    // the old table back under its own name.
    if (!db.transaction()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery query(db);
    // The rename has to come first: a statement with IF NOT EXISTS would do nothing while the old
    // table still holds the name.
    bool done = query.exec(QString("ALTER TABLE %1 RENAME TO %2;").arg(table, aside)) && query.exec(create);
    // Without rows the new table simply stays empty.
    if (done && !rows.isEmpty()) {
        QStringList marks;
        for (int column = 0; column < columns.size(); ++column)
            marks << "?";
        done = query.prepare(QString("INSERT INTO %1 (%2) VALUES (%3);").arg(table, columns.join(", "), marks.join(", ")));
        for (int row = 0; done && row < rows.size(); ++row) {
            // The marks are filled by position, in the order of columns that BackupRows also used.
            // A row that is too short gives null for the rest.
            for (int column = 0; column < columns.size(); ++column)
                query.bindValue(column, rows.at(row).value(column));
            done = query.exec();
        }
    }
    // A failed statement leaves its text in the query, a failed commit leaves it in the
    // connection, so the two are read from different places.
    if (!done)
        error = query.lastError().text();
    query.finish();
    if (done && db.commit())
        return true;
    if (done)
        error = db.lastError().text();
    db.rollback();
    return false;
}

} // namespace

// Returns true when the columns can be selected, either at once or after the table was made again.
// False means that the remake failed and was rolled back. An unreadable table is renamed and not
// dropped, so its data stays in the database.
bool ensureReadableTable(QSqlDatabase& db, const QString& tableName, const QString& create,
                         const QStringList& columns)
{
    QSqlQuery query(db);
    // Makes a missing table. A failure is only logged, because the select below decides whether
    // the table is usable.
    if (!query.exec(create))
        WEQ_TRACE().SetLevel(kWarning) << "Creating table " << tableName << " failed: " << query.lastError().text();
    query.finish();
    QString unreadable;
    if (Selectable(db, tableName, columns, unreadable))
        return true;
    // The UTC time down to the millisecond keeps the name apart from tables set aside earlier.
    const QString aside =
        tableName + "_damaged_" + QDateTime::currentDateTimeUtc().toString("yyyyMMddThhmmsszzzZ");
    QVector<QVariantList> rows;
    // The result only shapes the log text. Without a usable backup rows is empty and the table is
    // made again empty.
    const bool fromBackup = BackupRows(tableName, columns, rows);
    QString error;
    if (!Remake(db, tableName, create, columns, aside, rows, error)) {
        WEQ_TRACE().SetLevel(kError) << "The table " << tableName << " cannot be read (" << unreadable
                                     << ") and cannot be made again: " << error;
        return false;
    }
    WEQ_TRACE().SetLevel(kWarning) << "The table " << tableName << " cannot be read (" << unreadable
                                   << "): made again "
                                   << (fromBackup ? QString("with its %1 rows from the backup %2")
                                                        .arg(rows.size())
                                                        .arg(QFileInfo(WEQConfigurationModule::DbBackupFile())
                                                                 .fileName())
                                                  : QString("empty (the backup has no table that reads)"))
                                   << "; the unreadable table is kept as " << aside;
    return true;
}

// Throws control_error when the driver is missing or the file does not open, so a normal return
// means an open connection.
void openDB()
{
    WEQ_TRACE() << "Load database";
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnectionName);
    if (!db.isValid()) {
        const char* text = "Cannot create database connection. Check Qt SQLite plugin.";
        WEQ_TRACE().SetLevel(kCritical) << text;
        throw control_error(text);
    }
    db.setDatabaseName(WEQConfigurationModule::DbFile());
    if (!db.open()) {
        const QString text = "Database cannot be opened, " + db.lastError().text();
        WEQ_TRACE().SetLevel(kCritical) << text;
        throw control_error(text.toStdString());
    }
}

// QSqlDatabase::database also tries to open a registered connection that is closed, so this throws
// only when it is unknown or that attempt fails.
QSqlDatabase getDBConnection()
{
    QSqlDatabase db = QSqlDatabase::database(kConnectionName);
    if (!db.isValid() || !db.isOpen()) {
        const char* text = "Database is not valid or not opened.";
        WEQ_TRACE().SetLevel(kError) << text;
        throw control_error(text);
    }
    return db;
}

void closeDB()
{
    try {
        // The temporary handle is gone at the end of this statement, so no copy is left here when
        // removeDatabase runs. A connection that is not open is logged and still unregistered.
        getDBConnection().close();
    } catch (const control_error& error) {
        WEQ_TRACE().SetLevel(kError) << error.what();
    }
    QSqlDatabase::removeDatabase(kConnectionName);
}

void cacheTableInDB(const QString& tableName)
{
    const QString cached = CacheName(tableName);
    WEQ_TRACE() << "Enter, tableName = " << tableName << " , cached table name = " << cached;
    // The previous copy has to go first, because CREATE TABLE fails when the name is taken.
    dropTableInDB(cached);
    QSqlDatabase db = getDBConnection();
    if (db.tables().contains(tableName, Qt::CaseSensitive)) {
        // The copy takes over column names and rows but no keys or constraints. Its column order
        // is that of the source, which the restore relies on.
        if (!Execute(db, QString("CREATE TABLE %1 AS SELECT * FROM %2;").arg(cached, tableName))) {
            WEQ_TRACE().SetLevel(kError) << "Failed to cache table: " << tableName;
        }
    } else if (!Execute(db, QString("CREATE TABLE %1 (%2);").arg(cached, kEmptyCacheColumn))) {
        WEQ_TRACE().SetLevel(kError) << "Failed to create empty cache table: " << cached;
    }
}

// Puts the cached rows back and drops the copy after the commit. When either table is missing
// nothing changes, and an existing copy is kept.
void restoreTableFromCacheInDB(const QString& tableName)
{
    const QString cached = CacheName(tableName);
    WEQ_TRACE() << "Enter, tableName = " << tableName << " , cached table name = " << cached;
    QSqlDatabase db = getDBConnection();
    const QStringList tables = db.tables();
    if (!tables.contains(cached, Qt::CaseSensitive) || !tables.contains(tableName, Qt::CaseSensitive)) {
        WEQ_TRACE() << "Missing cache table " << cached << " or original table " << tableName
                    << ". Nothing to restore.";
        return;
    }
    // The table is emptied and refilled as one step: a failure on the way
    // leaves both the table and its cache copy as they were.
    if (!db.transaction()) {
        WEQ_TRACE().SetLevel(kError) << "Cannot restore table " << tableName << ": " << db.lastError().text();
        return;
    }
    // A copy of a table that was missing restores it empty.
    const QSqlRecord cachedColumns = db.record(cached);
    // A copy with DummyEmptyField as its only column holds no rows to bring back. Its insert is
    // skipped, since the column counts would not match in a wider table.
    const bool wasMissing = cachedColumns.count() == 1 && cachedColumns.fieldName(0) == kEmptyCacheColumn;
    // The steps stop at the first failure, so the commit is reached only after the delete and any
    // insert have succeeded.
    if (!Execute(db, QString("DELETE FROM %1;").arg(tableName)) ||
        (!wasMissing && !Execute(db, QString("INSERT INTO %1 SELECT * FROM %2").arg(tableName, cached))) ||
        !db.commit()) {
        db.rollback();
        WEQ_TRACE().SetLevel(kError) << "Data from cached table cannot be copied to the original table: " << cached;
        return;
    }
    dropTableInDB(cached);
}

void clearTableInDB(const QString& tableName)
{
    WEQ_TRACE() << "Enter, tableName = " << tableName;
    QSqlDatabase db = getDBConnection();
    if (!Execute(db, QString("DELETE FROM %1;").arg(tableName))) {
        WEQ_TRACE().SetLevel(kError) << "Failed to clear table: " << tableName;
    }
}

// IF EXISTS makes a missing table a success, so cacheTableInDB can call this without checking.
void dropTableInDB(const QString& tableName)
{
    QSqlDatabase db = getDBConnection();
    if (!Execute(db, QString("DROP TABLE IF EXISTS %1;").arg(tableName))) {
        WEQ_TRACE().SetLevel(kError) << "Unable to drop table: " << tableName;
    }
}

void clearPRVContactsInDB()
{
    WEQ_TRACE() << "Enter, tableName = CONTACTLIST";
    QSqlDatabase db = getDBConnection();
    // A row whose PRVId is null stays, because in SQL a comparison with null is not true.
    if (!Execute(db, QString("DELETE FROM CONTACTLIST WHERE %1 != 0").arg("PRVId"))) {
        WEQ_TRACE().SetLevel(kError) << "Failed to clear table: CONTACTLIST";
    }
}

// Binds by position, so columns must be in the order of the statement's placeholders. A column
// that the record lacks is bound as null, which also overwrites the value left from the previous
// record.
void bindValues(const QStringList& columns, const QHash<QString, QVariant>& record, QSqlQuery& query)
{
    for (int i = 0; i < columns.size(); ++i) {
        query.bindValue(i, record.value(columns.at(i), QVariant()), QSql::In);
    }
}

// Swaps the table's whole content in one transaction; when it throws, the old rows are still
// there. An empty records list leaves the table empty. A failed start or delete throws the
// driver's text, a failed insert or commit throws insertFailure.
void replaceTableInDB(const QString& tableName, const QStringList& columns,
                      const QList<QHash<QString, QVariant>>& records, const QString& deleteFailure,
                      const QString& insertFailure)
{
    QSqlDatabase db = getDBConnection();
    if (!db.transaction()) {
        const QString text = db.lastError().text();
        WEQ_TRACE().SetLevel(kError) << deleteFailure << text;
        throw control_error(text.toStdString());
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QString("DELETE FROM %1;").arg(tableName))) {
        const QString text = query.lastError().text();
        query.finish();
        db.rollback();
        WEQ_TRACE().SetLevel(kError) << deleteFailure << text;
        throw control_error(text.toStdString());
    }
    QStringList placeholders;
    for (const QString& column : columns)
        placeholders << ":" + column;
    bool failed = !query.prepare(
        QString("INSERT INTO %1 (%2) VALUES (%3);").arg(tableName, columns.join(", "), placeholders.join(", ")));
    // Goes from the last record to the first: three records are inserted as 2, 1, 0. The first
    // failure ends the loop.
    for (int row = records.size() - 1; row >= 0 && !failed; --row) {
        bindValues(columns, records.at(row), query);
        failed = !query.exec();
    }
    // Read before finish() and the rollback, so that the text is still that of the failed insert.
    const QString text = failed ? query.lastError().text() : QString();
    query.finish();
    if (failed || !db.commit()) {
        const QString error = failed ? text : db.lastError().text();
        db.rollback();
        WEQ_TRACE().SetLevel(kError) << insertFailure << ": " << error;
        throw control_error(insertFailure.toStdString());
    }
}

} // namespace ControlLayerDatabase
