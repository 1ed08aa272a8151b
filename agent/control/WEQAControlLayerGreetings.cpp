// The greetings: the rules over the table "Greetings" and the list of
// greeting files gathered from the rules and the greeting folders. The
// rules are read on the agent listener thread ("tCWEQAgent") as a copy
// taken under m_greetingsMutex; every edit of them takes the same lock.
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "core/base/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

constexpr int kGreetingError = 3;
constexpr int kGreetingInfo = 6;
constexpr const char* kGreetingTable = "Greetings";

const QStringList kGreetingColumns = {"id", "description", "kxz", "autoPlay", "filePath", "duration", "orderId"};

// The file a greeting path names, so that one file is one entry whatever
// form a rule or a folder listing gave it: a relative path is inside the
// greetings folder, "\\" separates like "/" (paths stored by older
// editions), and "." and ".." are resolved.
QString GreetingFileKey(const QString& path)
{
    QString slashed = path;
    slashed.replace('\\', '/');
    return QDir::cleanPath(QDir(WEQConfigurationModule::GreetingsFolder()).absoluteFilePath(slashed));
}

[[noreturn]] void InvalidGreetingIndex()
{
    throw control_error("Invalid index");
}

} // namespace

QList<MappedRecord> WEQAControlLayer::greetingRules()
{
    std::lock_guard<std::mutex> lock(m_greetingsMutex);
    return m_pGreetingsModel->records();
}

void WEQAControlLayer::loadGreetings()
{
    WEQ_TRACE().SetLevel(kGreetingInfo) << "Load Greetings started";
    QSqlDatabase db = ControlLayerDatabase::getDBConnection();
    const QString create =
        QString("CREATE TABLE IF NOT EXISTS %1 (%2 INTEGER PRIMARY KEY AUTOINCREMENT, %3 TEXT, "
                "%4 TEXT, %5 INTEGER, %6 TEXT, %7 INTEGER, %8 INTEGER);")
            .arg(kGreetingTable, "id", "description", "kxz", "autoPlay", "filePath", "duration", "orderId");
    // A table without the columns is made again (or restored from the
    // backup) instead of stopping the start.
    ControlLayerDatabase::ensureReadableTable(db, kGreetingTable, create, kGreetingColumns);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(
            QString("SELECT %1 FROM %2 ORDER BY %3 ASC;").arg(kGreetingColumns.join(", "), kGreetingTable, "orderId"))) {
        const QString text = query.lastError().text();
        WEQ_TRACE().SetLevel(kGreetingError) << "Select failed on Greetings: " << text;
        throw control_error(text.toStdString());
    }
    QList<MappedRecord> records;
    while (query.next()) {
        MappedRecord record;
        for (int column = 0; column < kGreetingColumns.size(); ++column)
            record.insert(kGreetingColumns.at(column), query.value(column));
        records.append(record);
    }
    std::lock_guard<std::mutex> lock(m_greetingsMutex);
    m_pGreetingsModel->setRecords(records);
    WEQ_TRACE().SetLevel(kGreetingInfo) << "Load Greetings finished";
}

void WEQAControlLayer::loadGreetingsIfChanged()
{
    if (m_pGreetingsModel->isModified())
        loadGreetings();
    else
        WEQ_TRACE().SetLevel(kGreetingInfo) << "Model hasn't been changed, nothing to load from database";
}

bool WEQAControlLayer::saveGreetings()
{
    WEQ_TRACE().SetLevel(kGreetingInfo) << "Save Greetings started";
    std::lock_guard<std::mutex> lock(m_greetingsMutex);
    bool complete = true;
    for (int row = m_pGreetingsModel->rowCount() - 1; row >= 0; --row) {
        if (m_pGreetingsModel->records().at(row).value("duration").toInt() == -1) {
            m_pGreetingsModel->removeRecord(row);
            complete = false;
        }
    }
    const QList<MappedRecord> records = m_pGreetingsModel->records();
    ControlLayerDatabase::replaceTableInDB(kGreetingTable, kGreetingColumns.mid(1), records,
                                           "Failed to save greetings to DB: ", "Failed to save some greetings to DB");
    m_pGreetingsModel->setRecords(records);
    WEQ_TRACE().SetLevel(kGreetingInfo) << "Save Greetings finished";
    return complete;
}

bool WEQAControlLayer::saveGreetingsIfChanged()
{
    if (m_pGreetingsModel->isModified())
        return saveGreetings();
    WEQ_TRACE().SetLevel(kGreetingInfo) << "Model hasn't been changed, nothing to save to database";
    return true;
}

bool WEQAControlLayer::GreetingsHasCachedData()
{
    WEQ_TRACE() << "Enter";
    return ControlLayerDatabase::getDBConnection().tables().contains(QString(kGreetingTable) + "_cached",
                                                                     Qt::CaseSensitive);
}

void WEQAControlLayer::cacheGreetingsData()
{
    WEQ_TRACE() << "Enter";
    ControlLayerDatabase::cacheTableInDB(kGreetingTable);
}

void WEQAControlLayer::restoreGreetingsDataFromCache()
{
    WEQ_TRACE() << "Enter";
    ControlLayerDatabase::restoreTableFromCacheInDB(kGreetingTable);
    loadGreetings();
}

void WEQAControlLayer::addGreeting(const MappedRecord& record)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::mutex> lock(m_greetingsMutex);
    MappedRecord added = record;
    added["orderId"] = m_pGreetingsModel->getNextOrderId();
    m_pGreetingsModel->addRecord(added);
}

void WEQAControlLayer::addGreeting()
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::mutex> lock(m_greetingsMutex);
    m_pGreetingsModel->addRecord(
        {{"description", "New Greeting"}, {"orderId", m_pGreetingsModel->getNextOrderId()}, {"duration", -1}});
}

void WEQAControlLayer::updateGreeting(int row, const MappedRecord& record)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::mutex> lock(m_greetingsMutex);
    if (row < 0 || row >= m_pGreetingsModel->rowCount()) {
        WEQ_TRACE().SetLevel(kGreetingError)
            << "Index is bigger than model size, index = " << row << ", size = " << m_pGreetingsModel->rowCount();
        InvalidGreetingIndex();
    }
    MappedRecord updated = m_pGreetingsModel->records().at(row);
    updated["filePath"] = record.value("filePath");
    updated["duration"] = record.value("duration");
    m_pGreetingsModel->updateRecord(row, updated);
}

void WEQAControlLayer::updateGreeting(int row, int column, const QVariant& value)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::mutex> lock(m_greetingsMutex);
    GreetingsTableModel& model = *m_pGreetingsModel;
    if (row < 0 || row >= model.rowCount() || column < 0 || column >= model.columnCount()) {
        WEQ_TRACE().SetLevel(kGreetingError) << "Index is bigger than model size, index = " << row << ", " << column
                                             << ", size = " << model.rowCount() << ", " << model.columnCount();
        InvalidGreetingIndex();
    }
    MappedRecord updated = model.records().at(row);
    updated[model.fieldName(column)] = value;
    model.updateRecord(row, updated);
}

void WEQAControlLayer::removeGreeting(int row)
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::mutex> lock(m_greetingsMutex);
    if (row < 0 || row >= m_pGreetingsModel->rowCount()) {
        WEQ_TRACE().SetLevel(kGreetingError)
            << "Index is bigger than model size, index = " << row << ", size = " << m_pGreetingsModel->rowCount();
        InvalidGreetingIndex();
    }
    m_pGreetingsModel->removeRecord(row);
}

void WEQAControlLayer::clearGreetingsModel()
{
    WEQ_TRACE() << "Enter";
    std::lock_guard<std::mutex> lock(m_greetingsMutex);
    m_pGreetingsModel->clear();
}

bool WEQAControlLayer::hasEmptyGreetingFields()
{
    WEQ_TRACE() << "Enter";
    for (const MappedRecord& record : m_pGreetingsModel->records()) {
        if (record.value("description").toString().isEmpty() || record.value("kxz").toString().isEmpty() ||
            record.value("duration").toInt() == -1)
            return true;
    }
    return false;
}

QStringList WEQAControlLayer::getAutoPlayList()
{
    WEQ_TRACE() << "Enter";
    return m_pGreetingsModel->getAutoPlayList();
}

QString WEQAControlLayer::getGreetingFilePathByKXZ(const QString& kxz)
{
    WEQ_TRACE() << "Enter. kxz = " << kxz;
    const QList<MappedRecord> rules = greetingRules();
    const int agentState = m_agentState;
    QList<MappedRecord> candidates{GreetingsTableModel::getFilePathByTrigger(rules, 3)};
    if (agentState != 0)
        candidates << GreetingsTableModel::getFilePathByTrigger(rules, 2);
    if (agentState == 1) {
        candidates << GreetingsTableModel::getFilePathByTrigger(rules, 1);
        if (!kxz.isEmpty())
            candidates << GreetingsTableModel::getFilePathByKXZ(rules, kxz);
    }
    // The answer with the smallest order number wins.
    QString path;
    int bound = 0;
    for (const MappedRecord& candidate : candidates) {
        const int order = candidate.value("orderId").toInt();
        if (order != 0 && (bound == 0 || order < bound)) {
            path = candidate.value("filePath").toString();
            bound = order;
        }
    }
    return path;
}

GreetingsTableModel* WEQAControlLayer::getGreetingsModel()
{
    return m_pGreetingsModel.get();
}

void WEQAControlLayer::setGreetingsModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    m_pGreetingsModel->setModelMapping(mapping);
}

QStringList WEQAControlLayer::getAvailableGreetingList()
{
    WEQ_TRACE() << "Enter";
    QStringList paths;
    QSet<QString> files;
    const auto add = [&](const QString& path) {
        if (!files.contains(GreetingFileKey(path))) {
            files.insert(GreetingFileKey(path));
            paths << QDir::toNativeSeparators(path);
        }
    };
    for (const MappedRecord& record : m_pGreetingsModel->records()) {
        const QString path = record.value("filePath").toString();
        if (!path.isEmpty() && QFileInfo::exists(GreetingFileKey(path)))
            add(path);
    }
    for (const QString& folder :
         {WEQConfigurationModule::GreetingsFolder(), WEQConfigurationModule::GetKorpGreetingsFolder()}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({"*.lbc"}, QDir::NoFilter, QDir::Name | QDir::IgnoreCase))
            add(dir.filePath(name));
    }
    return paths;
}

GreetingsListModel* WEQAControlLayer::getGreetingsListModel()
{
    WEQ_TRACE() << "Enter";
    QList<MappedRecord> records;
    for (const QString& path : getAvailableGreetingList()) {
        WEQ_TRACE() << path;
        records.append({{"filePath", path}});
    }
    m_pGreetingFilesModel->setRecords(records);
    return m_pGreetingFilesModel.get();
}

int WEQAControlLayer::getRowGreetingsListByPath(const QString& path)
{
    WEQ_TRACE() << "Enter";
    if (path.isEmpty())
        return -1;
    const QString file = GreetingFileKey(path);
    const QList<MappedRecord>& records = m_pGreetingFilesModel->records();
    for (int row = records.size() - 1; row >= 0; --row) {
        if (GreetingFileKey(records.at(row).value("filePath").toString()) == file)
            return row;
    }
    return -1;
}

void WEQAControlLayer::addGreetingPath(const QVariant& path)
{
    WEQ_TRACE() << "Enter";
    m_pGreetingFilesModel->addRecord({{"filePath", path}});
}

void WEQAControlLayer::updateGreetingPath(int row, const QVariant& path)
{
    WEQ_TRACE() << "Enter";
    if (row < 0 || row >= m_pGreetingFilesModel->rowCount())
        return;
    MappedRecord record = m_pGreetingFilesModel->records().at(row);
    record["filePath"] = path;
    m_pGreetingFilesModel->updateRecord(row, record);
}

void WEQAControlLayer::removeGreetingPath(int row)
{
    WEQ_TRACE() << "Enter";
    if (row < 0 || row >= m_pGreetingFilesModel->rowCount()) {
        WEQ_TRACE().SetLevel(kGreetingError)
            << "Index is bigger than model size, index = " << row << ", size = " << m_pGreetingFilesModel->rowCount();
        InvalidGreetingIndex();
    }
    m_pGreetingFilesModel->removeRecord(row);
}

void WEQAControlLayer::setGreetingsListModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    m_pGreetingFilesModel->setModelMapping(mapping);
}
