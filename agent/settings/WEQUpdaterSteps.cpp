// The database steps of WEQUpdater, each from one stored version to the
// next; step 4 also runs at every start.
#include "agent/settings/DataFolder.h"
#include "agent/settings/SettingsLogText.h"
#include "agent/settings/UpdaterRows.h"
#include "agent/settings/UpgradeErrors.h"
#include "agent/settings/WEQUpdater.h"
#include "core/base/Errors.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>

using UpdaterRows::CopyRows;
using UpdaterRows::FirstColumns;
using UpdaterRows::InsertInto;
using WEQConfigurationModule::kLogDebug;
using WEQConfigurationModule::kLogError;
using WEQConfigurationModule::WriteLog;

namespace {

// A greeting's file moved into the greetings folder: the part behind the
// last "\" of an old path.
QString RebasedGreetingPath(const QString& path)
{
    const int separator = path.lastIndexOf(QLatin1Char('\\'));
    if (separator < 0)
        return path;
    return WEQConfigurationModule::GreetingsFolder() + QLatin1Char('/') + path.mid(separator + 1);
}

QStringList PemCertificates(const QByteArray& text)
{
    static const QRegularExpression block(
        QStringLiteral("-----BEGIN CERTIFICATE-----[\\s\\S]*?-----END CERTIFICATE-----"));
    QStringList certificates;
    for (auto match = block.globalMatch(QString::fromUtf8(text)); match.hasNext();)
        certificates.append(match.next().captured(0));
    return certificates;
}

} // namespace

void WEQUpdater::updateGreetingPaths(QSqlDatabase& db)
{
    QList<QVariantList> rows;
    if (tableExists(QStringLiteral("Greetings"))) {
        QSqlQuery read(db);
        if (read.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2 ASC;").arg("Greetings", "orderId"))) {
            while (read.next()) {
                QVariantList row;
                for (int i = 0; i < 7; ++i)
                    row.append(i == 3 ? QVariant(RebasedGreetingPath(read.value(i).toString())) : read.value(i));
                rows.append(row);
            }
        } else {
            WriteLog("WEQUpdater::updateDBForVersion", kLogError,
                     "Executing error for query with message: " + read.lastError().text());
        }
    }
    if (!rows.isEmpty()) {
        execSQL(QStringLiteral("DELETE FROM %1 ").arg(QStringLiteral("Greetings")), db);
        QSqlQuery insert(db);
        insert.prepare(InsertInto(QStringLiteral("Greetings"),
                                  {"id", "kxz", "description", "filePath", "duration", "enabled", "orderId"}));
        for (const QVariantList& row : rows) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row[i]);
            if (!insert.exec()) {
                const QString error = insert.lastError().text();
                db.rollback();
                WriteLog("WEQUpdater::updateDBForVersion", kLogError, "Error creating table Greetings, " + error);
                throw upgrade_error(UpgradeText::kDatabaseUpgrade);
            }
        }
    }
    execSQL(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE id = 1;").arg("Versions", "db_version").arg(kDatabaseVersion),
            db);
}

void WEQUpdater::updateContacts(QSqlDatabase& db)
{
    execSQL(QStringLiteral("DELETE FROM %1 WHERE id != 1").arg(QStringLiteral("Versions")), db);
    if (tableExists(QStringLiteral("CONTACTLIST"))) {
        execSQL(QStringLiteral("ALTER TABLE CONTACTLIST RENAME TO tmp_contacts_old"), db);
        execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS CONTACTLIST (oid INTEGER PRIMARY KEY, lastName TEXT, "
                               "firstName TEXT, PRVId INTEGER, speedDial BOOLEAN, favorite BOOLEAN, work TEXT, "
                               "mobile TEXT);"),
                db);
        QSqlQuery numbers(db);
        const bool numbersReady = numbers.prepare(
            QStringLiteral("SELECT data, speedDial, favorite FROM NUMBERLIST WHERE fromContactList = :oid;"));
        CopyRows(db, QStringLiteral("SELECT oid, lastName, firstName FROM tmp_contacts_old;"),
                 InsertInto(QStringLiteral("CONTACTLIST"),
                            {"lastName", "firstName", "speedDial", "favorite", "work", "mobile"}),
                 [&](const QSqlQuery& contact) {
                     QVariant speedDial, favorite, work, mobile;
                     numbers.bindValue(QStringLiteral(":oid"), contact.value(0));
                     if (numbersReady && numbers.exec()) {
                         if (numbers.next()) {
                             work = numbers.value(0);
                             speedDial = numbers.value(1);
                             favorite = numbers.value(2);
                         }
                         if (numbers.next())
                             mobile = numbers.value(0);
                     } else {
                         WriteLog("WEQUpdater::updateDBForVersion", kLogError,
                                  "Executing error for query with message: " + numbers.lastError().text());
                     }
                     numbers.finish();
                     return QVariantList{contact.value(1), contact.value(2), speedDial, favorite, work, mobile};
                 });
    }
    execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS Cache (Name TEXT PRIMARY KEY, Value BLOB);"), db);
    QSqlQuery copy(db);
    if (!copy.exec(QStringLiteral("INSERT INTO Cache (Name, Value) SELECT 'db_version', db_version FROM Versions;")))
        WriteLog("WEQUpdater::updateDBForVersion", kLogError,
                 "Executing error for query with message: " + copy.lastError().text());
    setCacheVersion(db);
    execSQL(QStringLiteral("DROP TABLE Versions;"), db);
    for (const char* table : {"tmp_contacts_old", "NUMBERLIST"})
        if (tableExists(QLatin1String(table)))
            execSQL(QStringLiteral("DROP TABLE %1;").arg(QLatin1String(table)), db);
}

void WEQUpdater::rebuildGreetings(QSqlDatabase& db)
{
    if (!tableExists(QStringLiteral("Greetings")))
        return;
    execSQL(QStringLiteral("ALTER TABLE Greetings RENAME TO tmp_greetings_old"), db);
    execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS Greetings (id INTEGER PRIMARY KEY, description TEXT, kxz TEXT, "
                           "autoPlay INTEGER, filePath TEXT, duration INTEGER, orderId INTEGER);"),
            db);
    CopyRows(db, QStringLiteral("SELECT id, kxz, description, filePath, duration, orderId FROM tmp_greetings_old;"),
             InsertInto(QStringLiteral("Greetings"),
                        {"id", "description", "kxz", "autoPlay", "filePath", "duration", "orderId"}),
             [](const QSqlQuery& row) {
                 return QVariantList{row.value(0), row.value(2), row.value(1), 1,
                                     row.value(3), row.value(4), row.value(5)};
             });
    execSQL(QStringLiteral("DROP TABLE tmp_greetings_old;"), db);
}

void WEQUpdater::importCertificates(QSqlDatabase& db)
{
    const bool existed = tableExists(QStringLiteral("CERTIFICATES"));
    if (existed) {
        WriteLog("WEQUpdater::updateDBForVersion", kLogDebug, "PNC : New Code");
        execSQL(QStringLiteral("DELETE FROM CERTIFICATES;"), db);
    } else {
        execSQL(QStringLiteral("CREATE TABLE CERTIFICATES (name TEXT, cert TEXT);"), db);
    }
    QFile trusted(WEQConfigurationModule::CertsFolder() + QStringLiteral("/trustcerts.txt"));
    if (trusted.open(QIODevice::ReadOnly)) {
        WriteLog("WEQUpdater::updateDBForVersion", kLogDebug, "reading: " + trusted.fileName());
        const QByteArray whole = trusted.readAll();
        const QStringList certificates = PemCertificates(whole);
        QFile namesFile(WEQConfigurationModule::CertsFolder() + QStringLiteral("/tcfname.txt"));
        const bool named = namesFile.open(QIODevice::ReadOnly);
        QStringList names;
        if (named) {
            names = QString::fromUtf8(namesFile.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            while (names.size() < certificates.size())
                names.append(QStringLiteral("Imported Certificate %1").arg(names.size() + 1));
        } else {
            names.append(QStringLiteral("Imported Certificates"));
        }
        QSqlQuery insert(db);
        if (!insert.prepare(InsertInto(QStringLiteral("CERTIFICATES"), {"name", "cert"}))) {
            WriteLog("WEQUpdater::updateDBForVersion", kLogError,
                     "Failed to prepare certificates insertion query: " + insert.lastError().text());
            throw upgrade_error(UpgradeText::kDatabaseUpgrade);
        }
        for (int i = 0; i < names.size() && (!named || i < certificates.size()); ++i) {
            insert.bindValue(0, names[i]);
            insert.bindValue(1, named ? certificates[i] : QString::fromUtf8(whole));
            if (!insert.exec())
                UpdaterRows::Fail("WEQUpdater::updateDBForVersion", insert);
        }
    }
    if (!existed)
        setCacheVersion(db);
}

void WEQUpdater::rebuildCallHistory(QSqlDatabase& db)
{
    if (tableExists(QStringLiteral("CALLHISTORYLIST"))) {
        const QStringList columns = {"oid",  "callHistoryId", "remoteUsers", "startTime",          "duration",
                                     "type", "incoming",      "missed",      "lineAppearanceOwner"};
        execSQL(QStringLiteral("ALTER TABLE CALLHISTORYLIST RENAME TO tmp_historylist_old"), db);
        QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS CALLHISTORYLIST (oid INTEGER PRIMARY KEY, ");
        for (const QString& column : columns.mid(1))
            create += column + QStringLiteral(" TEXT, ");
        execSQL(create + QStringLiteral("callWorkCodes TEXT);"), db);
        CopyRows(db, QStringLiteral("SELECT %1 FROM tmp_historylist_old;").arg(columns.join(QStringLiteral(", "))),
                 InsertInto(QStringLiteral("CALLHISTORYLIST"), columns), FirstColumns(columns.size()));
        execSQL(QStringLiteral("DROP TABLE tmp_historylist_old;"), db);
    }
    setCacheVersion(db);
}

void WEQUpdater::rebuildReasonCodes(QSqlDatabase& db)
{
    if (tableExists(QStringLiteral("ReasonCodes"))) {
        const QStringList columns = {"id", "type", "value", "description", "readOnly"};
        execSQL(QStringLiteral("ALTER TABLE ReasonCodes RENAME TO tmp_reasonCodes_old"), db);
        execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS ReasonCodes (id INTEGER PRIMARY KEY, type INTEGER, value "
                               "TEXT, description TEXT, readOnly INTEGER);"),
                db);
        CopyRows(db, QStringLiteral("SELECT %1 FROM tmp_reasonCodes_old;").arg(columns.join(QStringLiteral(", "))),
                 InsertInto(QStringLiteral("ReasonCodes"), columns), FirstColumns(columns.size()));
        execSQL(QStringLiteral("DROP TABLE tmp_reasonCodes_old;"), db);
    }
    setCacheVersion(db);
}

void WEQUpdater::markDefaultReasonCodes(QSqlDatabase& db)
{
    if (tableExists(QStringLiteral("ReasonCodes"))) {
        for (int type = 0; type <= 2; ++type)
            execSQL(QStringLiteral("UPDATE ReasonCodes SET readOnly = readOnly | 4 WHERE id = (SELECT id FROM "
                                   "ReasonCodes WHERE type = %1 AND readOnly & 2 > 0 ORDER BY CAST(value AS NUMERIC) "
                                   "LIMIT 1);")
                        .arg(type),
                    db);
    }
    setCacheVersion(db);
}

void WEQUpdater::splitContactSpeedDials(QSqlDatabase& db)
{
    if (tableExists(QStringLiteral("CONTACTLIST")) && !hasColumn(db, QStringLiteral("CONTACTLIST"), "speedDial_w") &&
        !hasColumn(db, QStringLiteral("CONTACTLIST"), "favorite_w")) {
        execSQL(QStringLiteral("ALTER TABLE CONTACTLIST RENAME TO tmp_contacts_old"), db);
        execSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS CONTACTLIST (oid INTEGER PRIMARY KEY, lastName TEXT, "
                               "firstName TEXT, PRVId INTEGER, speedDial_w BOOLEAN, speedDial_m BOOLEAN, favorite_w "
                               "BOOLEAN, favorite_m BOOLEAN, work TEXT, mobile TEXT);"),
                db);
        CopyRows(db,
                 QStringLiteral("SELECT lastName, firstName, speedDial, favorite, work, mobile FROM tmp_contacts_old;"),
                 InsertInto(QStringLiteral("CONTACTLIST"), {"lastName", "firstName", "speedDial_w", "speedDial_m",
                                                            "favorite_w", "favorite_m", "work", "mobile"}),
                 [](const QSqlQuery& row) {
                     return QVariantList{row.value(0), row.value(1), row.value(2), row.value(2),
                                         row.value(3), row.value(3), row.value(4), row.value(5)};
                 });
    }
    setCacheVersion(db);
}

void WEQUpdater::addScreenPopColumn(QSqlDatabase& db)
{
    if (tableExists(QStringLiteral("ScreenPops")) &&
        !hasColumn(db, QStringLiteral("ScreenPops"), QStringLiteral("thirdpartyComplete"))) {
        execSQL(QStringLiteral("ALTER TABLE ScreenPops ADD COLUMN thirdpartyComplete INTEGER;"), db);
        execSQL(QStringLiteral("UPDATE ScreenPops SET thirdpartyComplete = 0"), db);
    }
    setCacheVersion(db);
}
