// The settings reader's database side: the connection of one reading, its
// transaction, the clearing of the previous lists and the inserts.
#include "agent/brexn/BrexnErrors.h"
#include "agent/brexn/PRVConfiguration.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "core/base/Errors.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Brexn {
namespace {

const QString kConnection = QStringLiteral("BREXNConnection");
const QString kReasonCodes = QStringLiteral("ReasonCodes");
const QString kScreenPops = QStringLiteral("ScreenPops");

const QStringList kContactColumns = {"lastName",   "firstName",  "PRVId", "speedDial_w", "speedDial_m",
                                     "favorite_w", "favorite_m", "work",  "mobile"};
const QStringList kReasonCodeColumns = {"type", "value", "description", "readOnly"};
const QStringList kScreenPopColumns = {"name", "url",      "params", "trigger",           "triggerOnlyForKXZ",
                                       "kxz",  "readOnly", "type",   "thirdpartyComplete"};

const QString kCreateContacts = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS CONTACTLIST (oid INTEGER PRIMARY KEY, lastName TEXT, firstName TEXT, PRVId INTEGER, "
    "speedDial_w BOOLEAN, speedDial_m BOOLEAN, favorite_w BOOLEAN, favorite_m BOOLEAN, work TEXT, mobile TEXT);");
const QString kCreateScreenPops = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS ScreenPops (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, url TEXT, params TEXT, "
    "trigger INTEGER, triggerOnlyForKXZ INTEGER, kxz TEXT, readOnly INTEGER, type INTEGER, thirdpartyComplete "
    "INTEGER);");

QString InsertStatement(const QString& table, const QStringList& columns)
{
    static const QRegularExpression column(QStringLiteral("^(.+)$"));
    QStringList values;
    for (const QString& name : columns)
        values << QString(name).replace(column, QStringLiteral(":\\1"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

void Bind(QSqlQuery& query, const QStringList& columns, const Record& record)
{
    for (int i = 0; i < columns.size(); ++i)
        query.bindValue(i, record.value(columns[i]));
}

bool Exec(const QSqlDatabase& db, const QString& statement)
{
    QSqlQuery query(db);
    return query.exec(statement);
}

} // namespace

PRVConfiguration::PRVConfiguration(const QString& folder, bool ignoreSharedControl)
    : m_folder(folder), m_ignoreSharedControl(ignoreSharedControl)
{
}

int PRVConfiguration::initializeDB()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    if (!db.isValid()) {
        WEQ_TRACE().SetLevel(kLogError) << "Database is not valid";
        return 1;
    }
    WEQ_TRACE() << "Load database";
    db.setDatabaseName(WEQConfigurationModule::DbFile());
    if (!db.open()) {
        WEQ_TRACE().SetLevel(kLogError) << "Database was not opened, " << db.lastError().text();
        return 2;
    }
    if (!db.transaction()) {
        WEQ_TRACE().SetLevel(kLogError) << "Database was not opened, " << db.lastError().text();
        db.close();
        return 2;
    }
    return 0;
}

QSqlDatabase PRVConfiguration::getDBConnection()
{
    QSqlDatabase db = QSqlDatabase::database(kConnection, false);
    if (!db.isValid() || !db.isOpen()) {
        WEQ_TRACE().SetLevel(kLogError) << "Database is not valid or not opened";
        throw brexnconfig_error("Database is not valid or not opened");
    }
    return db;
}

void PRVConfiguration::closeDB(bool commit)
{
    {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (db.isOpen()) {
            if (commit && !db.commit())
                WEQ_TRACE().SetLevel(kLogError)
                    << "Failed to save the control manager's lists: " << db.lastError().text();
            if (!commit) {
                WEQ_TRACE().SetLevel(kLogWarning) << "The control manager's previous lists are kept";
                db.rollback();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(kConnection);
}

void PRVConfiguration::clearOldDataInDB()
{
    try {
        clearReasonCodesInDB();
        clearScreenPopsInDB();
        clearContactsInDB();
    } catch (const brexnconfig_error& error) {
        WEQ_TRACE().SetLevel(kLogError) << error.what();
    }
}

void PRVConfiguration::clearReasonCodesInDB()
{
    QSqlQuery query(getDBConnection());
    WEQ_TRACE().SetLevel(kLogInfo) << "Clean ReasonCodes into DB stared";
    if (!query.prepare(QStringLiteral("DELETE FROM %1").arg(kReasonCodes)) || !query.exec()) {
        const QString text = query.lastError().text();
        WEQ_TRACE().SetLevel(kLogError) << "Failed to clean ReasonCodes into DB: " << text;
        throw brexnconfig_error(text.toStdString());
    }
    WEQ_TRACE().SetLevel(kLogInfo) << "Clean ReasonCodes into DB finished";
}

void PRVConfiguration::clearScreenPopsInDB()
{
    QSqlQuery query(getDBConnection());
    WEQ_TRACE().SetLevel(kLogInfo) << "Clean ScreenPops in DB stared";
    if (!query.prepare(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(kScreenPops)) || !query.exec()) {
        const QString text = query.lastError().text();
        WEQ_TRACE().SetLevel(kLogError) << "Failed to clean ScreenPops in DB: " << text;
        throw brexnconfig_error(text.toStdString());
    }
    WEQ_TRACE().SetLevel(kLogInfo) << "Clean ScreenPops in DB finished";
}

void PRVConfiguration::clearContactsInDB()
{
    QSqlQuery query(getDBConnection());
    if (!query.exec(QStringLiteral("DELETE FROM CONTACTLIST WHERE %1 != 0").arg(QStringLiteral("PRVId"))))
        WEQ_TRACE() << "Couldn't clear PRV contacts with error: " << query.lastError().text();
}

void PRVConfiguration::insertContacts(const QList<Record>& contacts)
{
    WEQ_TRACE().SetLevel(kLogInfo) << "Save Contacts started";
    QSqlDatabase db = getDBConnection();
    QSqlQuery query(db);
    if (!query.exec(kCreateContacts)) {
        WEQ_TRACE() << "Table CONTACTLIST has not been created: " << query.lastError().text();
        return;
    }
    // The batch is one savepoint of the reading's transaction.
    Exec(db, QStringLiteral("SAVEPOINT contacts"));
    query.prepare(InsertStatement(QStringLiteral("CONTACTLIST"), kContactColumns));
    for (const Record& contact : contacts) {
        Bind(query, kContactColumns, contact);
        if (!query.exec()) {
            const QString text = query.lastError().text();
            WEQ_TRACE().SetLevel(kLogError) << "Failed to insert contact: " << text;
            Exec(db, QStringLiteral("ROLLBACK TO contacts"));
            Exec(db, QStringLiteral("RELEASE contacts"));
            throw brexnconfig_error(text.toStdString());
        }
    }
    Exec(db, QStringLiteral("RELEASE contacts"));
    WEQ_TRACE().SetLevel(kLogInfo) << "Save Contacts finished";
}

void PRVConfiguration::insertRecord(const QString& table, const QStringList& columns, const Record& record,
                                    const char* what)
{
    QSqlQuery query(getDBConnection());
    query.setForwardOnly(true);
    query.prepare(InsertStatement(table, columns));
    Bind(query, columns, record);
    if (!query.exec()) {
        const QString text = query.lastError().text();
        WEQ_TRACE().SetLevel(kLogError) << "Failed to insert " << what << ": " << text;
        throw brexnconfig_error(text.toStdString());
    }
    query.finish();
}

void PRVConfiguration::insertReasonCodes(const Record& reasonCode)
{
    WEQ_TRACE().SetLevel(kLogInfo) << "Save ReasonCodes started";
    insertRecord(kReasonCodes, kReasonCodeColumns, reasonCode, "reason code");
    WEQ_TRACE().SetLevel(kLogInfo) << "Save ReasonCodes finished";
}

void PRVConfiguration::insertScreenPops(const Record& screenPop)
{
    WEQ_TRACE().SetLevel(kLogInfo) << "Save ScreenPops started";
    QSqlQuery create(getDBConnection());
    if (!create.exec(kCreateScreenPops))
        WEQ_TRACE().SetLevel(kLogError) << "Creating table " << kScreenPops << " failed";
    insertRecord(kScreenPops, kScreenPopColumns, screenPop, "screen pop");
    WEQ_TRACE().SetLevel(kLogInfo) << "Save ScreenPops finished";
}

} // namespace Brexn
