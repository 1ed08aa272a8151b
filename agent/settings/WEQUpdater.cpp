#include "agent/settings/WEQUpdater.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingsLogText.h"
#include "agent/settings/UpdaterRows.h"
#include "agent/settings/UpgradeErrors.h"
#include "core/base/Errors.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

using WEQConfigurationModule::kLogDebug;
using WEQConfigurationModule::kLogError;
using WEQConfigurationModule::kLogInfo;
using WEQConfigurationModule::WriteLog;

namespace {

const QString kConnection = QStringLiteral("UpdaterConnection");

} // namespace

WEQUpdater::WEQUpdater(QString logPathOption) : m_logPathOption(std::move(logPathOption)) {}

WEQUpdater::~WEQUpdater()
{
    QSqlDatabase::removeDatabase(kConnection);
}

void WEQUpdater::updateDB()
{
    updateSettings();
    WriteLog("WEQUpdater::updateDB", kLogDebug, "PNC : updateDB called");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    if (!db.isValid())
        throw upgrade_error(UpgradeText::kNoConnection);
    db.setDatabaseName(WEQConfigurationModule::DbFile());
    if (!db.open())
        throw upgrade_error(std::string(UpgradeText::kCannotOpen) + db.lastError().text().toStdString());
    try {
        const int version = storedVersion(db);
        if (version > kDatabaseVersion)
            throw upgrade_error(UpgradeText::kOutdated);
        if (version < kDatabaseVersion) {
            db.transaction();
            for (int step = version; step < kDatabaseVersion; ++step)
                updateDBForVersion(step, db);
            if (!db.commit())
                throw upgrade_error(UpgradeText::kDatabaseUpgrade);
        }
        db.transaction();
        updateDBForVersion(4, db);
        if (!db.commit())
            throw upgrade_error(UpgradeText::kDatabaseUpgrade);
    } catch (...) {
        db.rollback();
        db.close();
        throw;
    }
    db.close();
}

int WEQUpdater::storedVersion(QSqlDatabase& db)
{
    if (!tableExists(QStringLiteral("Cache")) && !tableExists(QStringLiteral("Versions")))
        return 0;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT * FROM %1;").arg(QStringLiteral("Versions"))) &&
        !query.exec(QStringLiteral("SELECT * FROM %1 WHERE NAME = '%2';").arg("Cache", "db_version")))
        throw upgrade_error(UpgradeText::kChecking);
    if (!query.next()) {
        WriteLog("WEQUpdater::updateDB", kLogInfo, "No version info in database, assuming that version is 0");
        return 0;
    }
    const int version = query.value(1).toInt();
    WriteLog("WEQUpdater::updateDB", kLogInfo,
             "DB version - " + QString::number(version) + ", app version - " +
                 (query.record().count() > 2 ? query.value(2).toString() : QString()));
    return version;
}

void WEQUpdater::execSQL(const QString& statement, QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (query.exec(statement))
        return;
    const QString error = query.lastError().text();
    db.rollback();
    WriteLog("WEQUpdater::execSQL", kLogError, "Executing error for query " + statement + " with message: " + error);
    throw upgrade_error(UpgradeText::kDatabaseUpgrade);
}

bool WEQUpdater::tableExists(const QString& name)
{
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    if (!db.isValid() || !db.isOpen())
        throw upgrade_error(UpgradeText::kNoConnection);
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :name;"));
    query.bindValue(QStringLiteral(":name"), name);
    return query.exec() && query.next() && query.value(0).toInt() == 1;
}

bool WEQUpdater::hasColumn(QSqlDatabase& db, const QString& table, const QString& column)
{
    return db.record(table).contains(column);
}

void WEQUpdater::setCacheVersion(QSqlDatabase& db)
{
    execSQL(QStringLiteral("UPDATE %1 SET Value = %2 WHERE Name = '%3';")
                .arg(QStringLiteral("Cache"))
                .arg(kDatabaseVersion)
                .arg(QStringLiteral("db_version")),
            db);
}

void WEQUpdater::updateDBForVersion(int step, QSqlDatabase& db)
{
    if (step >= 0 && step < kDatabaseVersion)
        WriteLog("WEQUpdater::updateDBForVersion", kLogDebug, "Enter");
    switch (step) {
    case 0:
        if (tableExists(QStringLiteral("ReasonCodes")))
            execSQL(QStringLiteral("UPDATE ReasonCodes SET readOnly = CASE readOnly WHEN 0 THEN 3 WHEN 1 THEN 0 END "
                                   "WHERE readOnly = 0 OR readOnly = 1;"),
                    db);
        execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS Versions (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "db_version INTEGER, app_version TEXT);"),
                db);
        execSQL(QStringLiteral("INSERT INTO Versions (db_version, app_version) VALUES (%1, '2.0.6.26.3004');")
                    .arg(kDatabaseVersion),
                db);
        break;
    case 1:
        updateGreetingPaths(db);
        break;
    case 2:
        updateContacts(db);
        break;
    case 3:
        rebuildGreetings(db);
        break;
    case 4:
        importCertificates(db);
        break;
    case 5:
        rebuildCallHistory(db);
        break;
    case 6:
        rebuildReasonCodes(db);
        break;
    case 7:
        markDefaultReasonCodes(db);
        break;
    case 8:
        splitContactSpeedDials(db);
        break;
    case 9:
        addScreenPopColumn(db);
        break;
    default:
        WriteLog("WEQUpdater::updateDBForVersion", kLogError,
                 "Wrong DB update version number (" + QString::number(step) + ")");
        break;
    }
}
