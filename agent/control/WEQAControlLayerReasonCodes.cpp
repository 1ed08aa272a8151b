// The reason codes: one editable list over the table "ReasonCodes" with
// exactly one default code per type in the table.
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "core/base/Errors.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

constexpr int kReasonError = 3;
constexpr int kReasonWarning = 4;
constexpr int kReasonInfo = 6;

constexpr const char* kReasonTable = "ReasonCodes";
constexpr int kReasonRemovable = ReasonCodesTableModel::kRemovable;
constexpr int kReasonEditable = ReasonCodesTableModel::kEditable;
constexpr int kReasonDefault = ReasonCodesTableModel::kDefault;

const QStringList kReasonColumns = {"type", "value", "description", "readOnly"};

QString ReasonInsertStatement(const QStringList& columns)
{
    QStringList placeholders;
    for (const QString& column : columns)
        placeholders << ":" + column;
    return QString("INSERT INTO %1 (%2) VALUES (%3);").arg(kReasonTable, columns.join(", "), placeholders.join(", "));
}

int ReasonFlags(const MappedRecord& record)
{
    return record.value("readOnly").toInt();
}

} // namespace

void WEQAControlLayer::loadReasonCodes()
{
    WEQ_TRACE().SetLevel(kReasonInfo) << "Load ReasonCodes started";
    QSqlDatabase db = ControlLayerDatabase::getDBConnection();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString create = QString("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 "
                                   "INTEGER, %4 TEXT, %5 TEXT, %6 INTEGER);")
                               .arg(kReasonTable, "id", "type", "value", "description", "readOnly");
    // A table without the columns is made again (or restored from the
    // backup) instead of stopping the start.
    const QStringList columns = QStringList{"id"} + kReasonColumns;
    ControlLayerDatabase::ensureReadableTable(db, kReasonTable, create, columns);
    for (int type = 0; type < 3; ++type)
        checkDefaultReasonCode(db, type);

    if (!query.exec(QString("SELECT %1 FROM %2 ORDER BY %3 ASC;").arg(columns.join(", "), kReasonTable, "id"))) {
        const QString text = query.lastError().text();
        WEQ_TRACE().SetLevel(kReasonError) << "Select failed on Reason Codes: " << text;
        throw control_error(text.toStdString());
    }
    QList<MappedRecord> records;
    while (query.next()) {
        records.append({{"id", query.value(0)},
                        {"type", query.value(1)},
                        {"value", query.value(2)},
                        {"description", query.value(3)},
                        {"readOnly", query.value(4)},
                        {"duplicate", false}});
    }
    m_pReasonCodesModel->setRecords(records);
    m_pReasonCodesModel->checkForDuplicates();
    WEQ_TRACE().SetLevel(kReasonInfo) << "Load ReasonCodes finished";
}

void WEQAControlLayer::loadReasonCodesIfChanged()
{
    if (m_pReasonCodesModel->isModified())
        loadReasonCodes();
    else
        WEQ_TRACE().SetLevel(kReasonInfo) << "Model hasn't been changed, nothing to load from database";
}

// A failure leaves the table and the model's rows (still modified) as they
// were.
void WEQAControlLayer::saveReasonCodes()
{
    WEQ_TRACE().SetLevel(kReasonInfo) << "Save ReasonCodes stared";
    const QList<MappedRecord>& records = m_pReasonCodesModel->records();
    ControlLayerDatabase::replaceTableInDB(kReasonTable, kReasonColumns, records, "Failed to save reason codes to DB: ",
                                           "Failed to save some reason codes to DB");
    m_pReasonCodesModel->setRecords(records);
    WEQ_TRACE().SetLevel(kReasonInfo) << "Save ReasonCodes finished";
}

void WEQAControlLayer::saveReasonCodesIfChanged()
{
    if (m_pReasonCodesModel->isModified())
        saveReasonCodes();
    else
        WEQ_TRACE().SetLevel(kReasonInfo) << "Model hasn't been changed, nothing to save to database";
}

bool WEQAControlLayer::ReasonCodesHasCachedData()
{
    WEQ_TRACE() << "Enter";
    return ControlLayerDatabase::getDBConnection().tables().contains(QString(kReasonTable) + "_cached",
                                                                     Qt::CaseSensitive);
}

void WEQAControlLayer::cacheReasonCodesData()
{
    WEQ_TRACE() << "Enter";
    ControlLayerDatabase::cacheTableInDB(kReasonTable);
}

void WEQAControlLayer::restoreReasonCodesDataFromCache()
{
    WEQ_TRACE() << "Enter";
    ControlLayerDatabase::restoreTableFromCacheInDB(kReasonTable);
    loadReasonCodes();
}

void WEQAControlLayer::addReasonCode(const MappedRecord& record)
{
    WEQ_TRACE() << "Enter";
    m_pReasonCodesModel->addRecord(record);
}

void WEQAControlLayer::addReasonCode(int type)
{
    WEQ_TRACE() << "Enter, type = " << type;
    MappedRecord record = createDefaultReasonCode(type);
    const QString value = m_pReasonCodesModel->getNextReasonCode(type);
    record["value"] = value;
    record["description"] = getDefaultReasonCodeDescription(type, value);
    record["readOnly"] = kReasonRemovable | kReasonEditable;
    m_pReasonCodesModel->addRecord(record);
}

void WEQAControlLayer::updateReasonCode(int row, int column, const QVariant& value)
{
    WEQ_TRACE() << "Enter";
    ReasonCodesTableModel& model = *m_pReasonCodesModel;
    if (row < 0 || row >= model.rowCount() || column < 0 || column >= model.columnCount()) {
        WEQ_TRACE().SetLevel(kReasonError) << "Index is bigger than model size, index = " << row << ", " << column
                                           << ", size = " << model.rowCount() << ", " << model.columnCount();
        return;
    }
    MappedRecord record = model.records().at(row);
    const QString field = model.fieldName(column);
    if (field == "readOnly" && (value.toInt() & kReasonDefault)) {
        const int type = record.value("type").toInt();
        const QList<MappedRecord> codes = model.getReasonCodes(type);
        const bool lockedDefault = std::any_of(codes.begin(), codes.end(), [](const MappedRecord& code) {
            return (ReasonFlags(code) & kReasonDefault) && !(ReasonFlags(code) & kReasonEditable);
        });
        if (lockedDefault)
            return;
        model.resetDefaultFlagForAllRecords(type);
    }
    record[field] = value;
    model.updateRecord(row, record);
    model.checkForDuplicates();
}

void WEQAControlLayer::removeReasonCode(const QList<int>& rows, bool force)
{
    WEQ_TRACE() << "Enter";
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    ReasonCodesTableModel& model = *m_pReasonCodesModel;
    for (int row : sorted) {
        if (row < 0 || row >= model.rowCount()) {
            WEQ_TRACE().SetLevel(kReasonError)
                << "Index is bigger than model size, index = " << row << ", size = " << model.rowCount();
            continue;
        }
        if (force || (ReasonFlags(model.records().at(row)) & (kReasonRemovable | kReasonDefault)) == kReasonRemovable)
            model.removeRecord(row);
    }
    model.checkForDuplicates();
}

void WEQAControlLayer::clearReasonCodes(int type)
{
    WEQ_TRACE() << "Enter, type = " << type;
    QList<int> rows;
    const QList<MappedRecord>& records = m_pReasonCodesModel->records();
    for (int row = 0; row < records.size(); ++row) {
        if (records.at(row).value("type").toInt() == type)
            rows << row;
    }
    removeReasonCode(rows, true);
}

void WEQAControlLayer::setDefaultReasonCode(int value, int type)
{
    WEQ_TRACE() << "Enter, type = " << type;
    ReasonCodesTableModel& model = *m_pReasonCodesModel;
    const QList<MappedRecord>& records = model.records();
    for (int row = 0; row < records.size(); ++row) {
        MappedRecord record = records.at(row);
        if (record.value("type").toInt() != type || record.value("value").toString().toLongLong() != value)
            continue;
        record["readOnly"] = ReasonFlags(record) | kReasonDefault;
        model.resetDefaultFlagForAllRecords(type);
        model.updateRecord(row, record);
        return;
    }
}

void WEQAControlLayer::unlockPRVReasonCode()
{
    WEQ_TRACE() << "Enter";
    ReasonCodesTableModel& model = *m_pReasonCodesModel;
    for (int row = 0; row < model.rowCount(); ++row) {
        MappedRecord record = model.records().at(row);
        record["readOnly"] = ReasonFlags(record) | kReasonRemovable | kReasonEditable;
        model.updateRecord(row, record);
        model.checkForDuplicates();
    }
}

QList<MappedRecord> WEQAControlLayer::getReasonCodes(int type)
{
    WEQ_TRACE() << "Enter, type = " << type;
    return m_pReasonCodesModel->getReasonCodes(type);
}

QString WEQAControlLayer::getDefaultReasonCode(int type)
{
    WEQ_TRACE() << "Enter, type = " << type;
    return m_pReasonCodesModel->getDefaultReasonCode(type);
}

QString WEQAControlLayer::getDefaultReasonCodeDescription(int type, const QString& value)
{
    WEQ_TRACE() << "Enter, type = " << type;
    QString name;
    switch (type) {
    case 0:
        name = QCoreApplication::translate("WEQAControlLayer", "Aux");
        break;
    case 1:
        name = QCoreApplication::translate("WEQAControlLayer", "Sign out");
        break;
    case 2:
        name = QCoreApplication::translate("WEQAControlLayer", "Call work");
        break;
    default:
        WEQ_TRACE().SetLevel(kReasonError) << "Unknown type";
    }
    return name + " " + value;
}

MappedRecord WEQAControlLayer::createDefaultReasonCode(int type)
{
    WEQ_TRACE() << "Enter, type = " << type;
    return {{"type", type},
            {"value", "0"},
            {"description", getDefaultReasonCodeDescription(type, "0")},
            {"readOnly", kReasonEditable | kReasonDefault}};
}

bool WEQAControlLayer::hasReasonCodeDuplicates()
{
    WEQ_TRACE() << "Enter";
    return m_pReasonCodesModel->hasDuplicates();
}

int WEQAControlLayer::getReasonCodeDuplicateType()
{
    WEQ_TRACE() << "Enter";
    return m_pReasonCodesModel->getDuplicateType();
}

QList<int> WEQAControlLayer::getReasonCodeDuplicateTypes()
{
    WEQ_TRACE() << "Enter";
    return m_pReasonCodesModel->getDuplicateTypes();
}

ReasonCodesTableModel* WEQAControlLayer::getReasonCodesModel()
{
    return m_pReasonCodesModel.get();
}

void WEQAControlLayer::setReasonCodesModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    m_pReasonCodesModel->setModelMapping(mapping);
}

void WEQAControlLayer::setAuxReasonInfo(CReasonInfo info)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::mutex> lock(m_reasonInfoMutex);
    m_reasonInfo = info;
}

QString WEQAControlLayer::getZQDefaultAuxReasonCode()
{
    int length = -1;
    {
        std::lock_guard<std::mutex> lock(m_reasonInfoMutex);
        length = m_reasonInfo.length;
    }
    WEQ_TRACE() << "Enter, code length: " << length;
    return length == 2 ? "00" : "0";
}

void WEQAControlLayer::checkDefaultReasonCode(QSqlDatabase& db, int type)
{
    WEQ_TRACE() << "Enter, type = " << type;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(
            QString("SELECT %1, %2 FROM %3 WHERE %4 = :type;").arg("value", "readOnly", kReasonTable, "type"))) {
        WEQ_TRACE().SetLevel(kReasonWarning) << "Failed to select default codes amount for type " << type;
        return;
    }
    query.bindValue(":type", type);
    if (!query.exec()) {
        WEQ_TRACE().SetLevel(kReasonWarning) << "Failed to select default codes amount for type " << type;
        return;
    }
    QList<QPair<QString, int>> codes;
    while (query.next())
        codes.append({query.value(0).toString(), query.value(1).toInt()});
    query.finish();
    if (codes.isEmpty()) {
        WEQ_TRACE().SetLevel(kReasonInfo)
            << "There are no reason codes for type " << type << ", need to add one default";
        createDbDefaultReasonCode(db, type);
        return;
    }
    const int defaults = std::count_if(codes.begin(), codes.end(), [](const QPair<QString, int>& code) {
        return (code.second & kReasonDefault) != 0;
    });
    if (defaults == 1) {
        WEQ_TRACE().SetLevel(kReasonInfo) << "There is the single default reason code for type " << type;
    } else if (defaults == 0) {
        WEQ_TRACE().SetLevel(kReasonInfo)
            << "There are no default reason codes for type " << type << ", use the first code as default";
        updateDbReasonCodeAttr(db, type, codes.first().first, codes.first().second | kReasonDefault);
    } else {
        WEQ_TRACE().SetLevel(kReasonInfo)
            << "There are several default reason codes for type " << type << ", need to use only one";
        bool first = true;
        for (const auto& code : codes) {
            if (!(code.second & kReasonDefault))
                continue;
            if (!first)
                updateDbReasonCodeAttr(db, type, code.first, code.second & ~kReasonDefault);
            first = false;
        }
    }
}

void WEQAControlLayer::createDbDefaultReasonCode(QSqlDatabase& db, int type)
{
    WEQ_TRACE() << "Enter, type = " << type;
    const MappedRecord record = createDefaultReasonCode(type);
    QSqlQuery query(db);
    bool inserted = query.prepare(ReasonInsertStatement(kReasonColumns));
    if (inserted) {
        ControlLayerDatabase::bindValues(kReasonColumns, record, query);
        inserted = query.exec();
    }
    if (!inserted) {
        WEQ_TRACE().SetLevel(kReasonWarning)
            << "Failed to insert default code for type " << type << ", error = " << query.lastError().text();
    }
}

void WEQAControlLayer::updateDbReasonCodeAttr(QSqlDatabase& db, int type, const QString& value, int flags)
{
    WEQ_TRACE() << "Enter, codeValue = " << value << ", attrValue = " << flags << ", type = " << type;
    QSqlQuery query(db);
    const QString statement = QString("UPDATE %1 SET %2 = :flags WHERE %3 = :type AND %4 = :value;")
                                  .arg(kReasonTable, "readOnly", "type", "value");
    if (!query.prepare(statement)) {
        WEQ_TRACE().SetLevel(kReasonWarning) << "Failed to update attribute for code " << value << " of type " << type
                                             << ", error = " << query.lastError().text();
        return;
    }
    query.bindValue(":flags", flags);
    query.bindValue(":type", type);
    query.bindValue(":value", value);
    if (!query.exec()) {
        WEQ_TRACE().SetLevel(kReasonWarning) << "Failed to update attribute for code " << value << " of type " << type
                                             << ", error = " << query.lastError().text();
    }
}
