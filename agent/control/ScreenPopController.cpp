#include "agent/control/ScreenPopController.h"

#include "agent/control/ScreenPopHelper.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <functional>

namespace {

constexpr int kError = 3;
constexpr int kInfo = 6;

// The stored columns after "id", in table order: the table is read by
// column position, so this order is the stored format.
const QStringList& StoredKeys()
{
    static const QStringList keys{"name", "url",      "params", "trigger",           "triggerOnlyForKXZ",
                                  "kxz",  "readOnly", "type",   "thirdpartyComplete"};
    return keys;
}

QString CreateStatement()
{
    return QString("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 TEXT, %4 TEXT, %5 TEXT, "
                   "%6 INTEGER, %7 INTEGER, %8 TEXT, %9 INTEGER, %10 INTEGER, %11 INTEGER);")
        .arg(ScreenPopController::kTableName, "id", "name", "url", "params", "trigger", "triggerOnlyForKXZ", "kxz",
             "readOnly")
        .arg("type", "thirdpartyComplete");
}

QString InsertStatement()
{
    QStringList placeholders;
    for (const QString& key : StoredKeys())
        placeholders << ":" + key;
    return QString("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(ScreenPopController::kTableName, StoredKeys().join(", "), placeholders.join(", "));
}

QSqlDatabase Connection()
{
    QSqlDatabase db = QSqlDatabase::database(ScreenPopController::kConnectionName);
    return db;
}

} // namespace

ScreenPopController::ScreenPopController(QObject* parent) : QObject(parent)
{
    ScreenPopHelper::registerTriggerType();
    m_model.setDataMapping({{SPF_Id, "id"},
                            {SPF_Name, "name"},
                            {SPF_Url, "url"},
                            {SPF_Params, "params"},
                            {SPF_Trigger, "trigger"},
                            {SPF_ThirdpartyComplete, "thirdpartyComplete"},
                            {SPF_TriggerOnlyForKXZ, "triggerOnlyForKXZ"},
                            {SPF_KXZ, "kxz"},
                            {SPF_ReadOnly, "readOnly"},
                            {SPF_Type, "type"},
                            {SPF_UrlHolder, "urlHolder"},
                            {SPF_ApplicationPathHolder, "applicationPathHolder"}});
}

ScreenPopController::~ScreenPopController()
{
    clearParameterConverters();
    if (QSqlDatabase::contains(kConnectionName)) {
        QSqlDatabase::database(kConnectionName, false).close();
        QSqlDatabase::removeDatabase(kConnectionName);
    }
}

void ScreenPopController::init()
{
    WEQ_TRACE().SetLevel(kInfo) << "Initializinng ScreenPopController";
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnectionName);
    if (!db.isValid()) {
        WEQ_TRACE().SetLevel(kInfo) << "Database is not valid";
        return;
    }
    db.setDatabaseName(WEQConfigurationModule::DbFile());
    if (!db.open()) {
        WEQ_TRACE().SetLevel(kError) << "Database was not opened." << db.lastError().text();
        return;
    }
    loadScreenPopList();
}

void ScreenPopController::loadScreenPopList()
{
    WEQ_TRACE().SetLevel(kInfo) << "Load ScreenPops started";
    QList<MappedRecord> rules;
    QSqlDatabase db = Connection();
    if (db.isValid() && (db.isOpen() || db.open())) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QString("SELECT * FROM %1").arg(kTableName))) {
            WEQ_TRACE().SetLevel(kError) << "Select failed on ScreenPops: " << query.lastError().text();
        }
        while (query.isActive() && query.next()) {
            rules << MappedRecord{{"id", query.value(0)},        {"name", query.value(1)},
                                  {"url", query.value(2)},       {"params", query.value(3)},
                                  {"trigger", query.value(4)},   {"triggerOnlyForKXZ", query.value(5).toBool()},
                                  {"kxz", query.value(6)},       {"readOnly", query.value(7).toBool()},
                                  {"type", query.value(8)},      {"thirdpartyComplete", query.value(9).toBool()},
                                  {"urlHolder", query.value(2)}, {"applicationPathHolder", query.value(2)}};
        }
    } else {
        WEQ_TRACE().SetLevel(kError) << "Select failed on ScreenPops: " << db.lastError().text();
    }
    m_model.setRecords(rules);
    WEQ_TRACE().SetLevel(kInfo) << "Load ScreenPops finished";
}

void ScreenPopController::saveScreenPopList()
{
    WEQ_TRACE().SetLevel(kInfo) << "Save ScreenPops started";
    QSqlDatabase db = Connection();
    if (!db.isValid() || (!db.isOpen() && !db.open()) || !db.transaction()) {
        WEQ_TRACE().SetLevel(kError) << "Save ScreenPops failed: " << db.lastError().text();
        return;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QString("DROP TABLE IF EXISTS %1;").arg(kTableName))) {
        WEQ_TRACE().SetLevel(kError) << "dropping table is failed: " << query.lastError().text();
        db.rollback();
        return;
    }
    if (!query.exec(CreateStatement())) {
        WEQ_TRACE().SetLevel(kError) << "Creating table " << kTableName << " failed";
        db.rollback();
        return;
    }
    query.prepare(InsertStatement());
    WEQ_TRACE() << "Screenpop model contains " << m_model.rowCount() << " items";
    bool partlyFailed = false;
    int row = 0;
    while (row < m_model.rowCount()) {
        MappedRecord rule = m_model.records().at(row);
        for (int i = 0; i < StoredKeys().size(); ++i)
            query.bindValue(i, rule.value(StoredKeys().at(i)));
        if (query.exec()) {
            rule.insert("id", query.lastInsertId().toInt());
            m_model.updateRecord(row, rule);
            ++row;
        } else {
            partlyFailed = true;
            m_model.removeRecord(row);
        }
    }
    query.finish();
    if (!db.commit()) {
        WEQ_TRACE().SetLevel(kError) << "Save ScreenPops failed: " << db.lastError().text();
        db.rollback();
        return;
    }
    if (partlyFailed)
        WEQ_TRACE().SetLevel(kError) << "Failed to save some ScreenPops to DB";
    m_model.setRecords(QList<MappedRecord>(m_model.records()));
    WEQ_TRACE().SetLevel(kInfo) << "Save ScreenPops finished";
}

void ScreenPopController::saveScreenPopListIfChanged()
{
    if (m_model.isModified())
        saveScreenPopList();
}

void ScreenPopController::reloadScreenPopList()
{
    while (m_model.rowCount() > 0)
        m_model.removeRecord(m_model.rowCount() - 1);
    loadScreenPopList();
}

void ScreenPopController::addDefaultScreenPopListItem()
{
    addScreenPopListItem(MappedRecord{{"name", "New Rule"},
                                      {"url", "http://"},
                                      {"params", ""},
                                      {"trigger", IncomingCallRinging},
                                      {"triggerOnlyForKXZ", false},
                                      {"kxz", ""},
                                      {"readOnly", false},
                                      {"type", SPT_ExternalBrowser},
                                      {"urlHolder", ""},
                                      {"applicationPathHolder", ""}});
}

void ScreenPopController::addScreenPopListItem(const MappedRecord& record)
{
    MappedRecord rule = record;
    rule.insert("id", -1);
    m_model.addRecord(rule);
}

void ScreenPopController::removeScreenPopListItem(const QList<int>& rows)
{
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    for (int row : sorted) {
        if (row < 0 || row >= m_model.rowCount())
            WEQ_TRACE() << "incorrect row";
        else if (!m_model.records().at(row).value("readOnly").toBool())
            m_model.removeRecord(row);
    }
}

void ScreenPopController::updateScreenPopListItem(int row, int column, const QVariant& value)
{
    if (row < 0 || row >= m_model.rowCount() || column < 0 || column >= m_model.columnCount()) {
        WEQ_TRACE() << "incorrect row or column";
        return;
    }
    MappedRecord rule = m_model.records().at(row);
    rule.insert(m_model.fieldName(column), value);
    m_model.updateRecord(row, rule);
}

void ScreenPopController::setScreenPopListModelMapping(const QMap<int, int>& mapping)
{
    m_model.setModelMapping(mapping);
}

bool ScreenPopController::isThirdPartyCompletionRequired(const SessionDetails& details)
{
    const MappedRecord rule = findScreenPopForSession(details);
    return !rule.isEmpty() && isThirdPartyCompleteRequired(rule);
}

void ScreenPopController::processSession(const SessionDetails& details)
{
    if (!findScreenPopForSession(details).isEmpty())
        WEQ_TRACE_NOT_AVAILABLE("opening screen pops");
}

void ScreenPopController::clearParameterConverters() {}

MappedRecord ScreenPopController::findScreenPopForSession(const SessionDetails& details) const
{
    MappedRecord first;
    for (const MappedRecord& rule : m_model.records()) {
        if (!isScreenPopApplicable(rule, details))
            continue;
        if (rule.value("triggerOnlyForKXZ").toBool())
            return rule;
        if (first.isEmpty())
            first = rule;
    }
    return first;
}

bool ScreenPopController::isScreenPopApplicable(const MappedRecord& rule, const SessionDetails& details)
{
    if (rule.value("id", -1).toInt() == -1)
        return false;
    if (rule.value("triggerOnlyForKXZ").toBool() && details.kxzName != rule.value("kxz").toString())
        return false;
    return matchesTrigger(rule, details);
}

bool ScreenPopController::matchesTrigger(const MappedRecord& rule, const SessionDetails& d)
{
    const bool incoming = !d.outgoing;
    const bool idle = d.callState == kCallStateIdle;
    const bool active = d.callState == kCallStateActive;
    switch (rule.value("trigger").toInt()) {
    case IncomingCallRinging:
        return incoming && (d.callState == kCallStateRinging || (d.consultUpdated && active));
    case IncomingCallAnswered:
        return incoming && active;
    case IncomingCallMissed:
        return incoming && idle && d.missed;
    case IncomingCallReleased:
        return incoming && idle && !d.missed && !d.remote;
    case OutgoingCallEstablished:
        return d.outgoing && active && !d.remote;
    case OutgoingCallReleased:
        return d.outgoing && idle && !d.missed && !d.remote;
    case OutgoingTransferInitiated:
        return d.pendingTransferCompletion;
    case OutgoingConferenceInitiated:
        return d.pendingConferenceCompletion;
    default:
        return false;
    }
}

bool ScreenPopController::isOperationTrigger(const MappedRecord& rule)
{
    const int trigger = rule.value("trigger").toInt();
    return trigger == OutgoingTransferInitiated || trigger == OutgoingConferenceInitiated;
}

bool ScreenPopController::isThirdPartyCompleteRequired(const MappedRecord& rule)
{
    return isOperationTrigger(rule) && rule.value("thirdpartyComplete").toBool();
}
