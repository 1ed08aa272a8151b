// The screen-pop list of the configuration dialog: the screen-pop
// controller's rules, edited here under m_screenPopsMutex, which the
// completion check on "tCWEQAgent" takes too.
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

#include <algorithm>
#include <functional>

namespace {

constexpr const char* kScreenPopListTable = "ScreenPops";

void LogAsScreenPopController(const char* name, const char* text)
{
    trc::CTrace<trc::CWEQLogger>(nullptr, name) << text;
}

// A new rule: an external browser page opened when an incoming call rings.
MappedRecord NewScreenPopRule()
{
    return MappedRecord{
        {"name", "New Rule"}, {"url", "http://"},  {"params", ""}, {"trigger", 1},    {"triggerOnlyForKXZ", false},
        {"kxz", ""},          {"readOnly", false}, {"type", 2},    {"urlHolder", ""}, {"applicationPathHolder", ""}};
}

} // namespace

void WEQAControlLayer::restoreScreenPopsDataFromCache()
{
    WEQ_TRACE() << "Enter";
    if (!m_pScreenPopController)
        return;
    ControlLayerDatabase::restoreTableFromCacheInDB(kScreenPopListTable);
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    m_pScreenPopController->loadScreenPopList();
}

void WEQAControlLayer::saveScreenPopsIfChanged()
{
    WEQ_TRACE() << "Enter";
    if (!m_pScreenPopController)
        return;
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    if (m_pScreenPopController->getModel()->isModified())
        m_pScreenPopController->saveScreenPopList();
}

void WEQAControlLayer::addScreenPop(const MappedRecord& record)
{
    WEQ_TRACE() << "Enter";
    if (!m_pScreenPopController)
        return;
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    m_pScreenPopController->addScreenPopListItem(record);
}

void WEQAControlLayer::addDefaultScreenPop()
{
    if (!m_pScreenPopController)
        return;
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    m_pScreenPopController->addScreenPopListItem(NewScreenPopRule());
}

void WEQAControlLayer::updateScreenPop(int row, int column, const QVariant& value)
{
    WEQ_TRACE() << "Enter";
    if (!m_pScreenPopController)
        return;
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    AbstractMappedTableModel* model = m_pScreenPopController->getModel();
    if (row < 0 || row >= model->rowCount() || column < 0 || column >= model->columnCount()) {
        LogAsScreenPopController("ScreenPopController::updateScreenPopListItem", "incorrect row or column");
        return;
    }
    MappedRecord record = model->records().at(row);
    record.insert(model->fieldName(column), value);
    model->updateRecord(row, record);
}

void WEQAControlLayer::removeScreenPopListItems(const QList<int>& rows)
{
    if (!m_pScreenPopController)
        return;
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    AbstractMappedTableModel* model = m_pScreenPopController->getModel();
    for (int row : sorted) {
        if (row < 0 || row >= model->rowCount())
            LogAsScreenPopController("ScreenPopController::removeScreenPopListItem", "incorrect row");
        else if (!model->records().at(row).value("readOnly").toBool())
            model->removeRecord(row);
    }
}

void WEQAControlLayer::clearScreenPopList()
{
    WEQ_TRACE() << "Enter";
    if (!m_pScreenPopController)
        return;
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    m_pScreenPopController->getModel()->clear();
}

void WEQAControlLayer::cancelScreenPopChanges()
{
    if (!m_pScreenPopController)
        return;
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    AbstractMappedTableModel* model = m_pScreenPopController->getModel();
    while (model->rowCount() > 0)
        model->removeRecord(model->rowCount() - 1);
    m_pScreenPopController->loadScreenPopList();
}

void WEQAControlLayer::releaseScreenPopConverters()
{
    WEQ_TRACE() << "Enter";
    if (m_pScreenPopController)
        m_pScreenPopController->clearParameterConverters();
}

void WEQAControlLayer::processScreenPop(const SessionDetails& details)
{
    if (m_pScreenPopController)
        m_pScreenPopController->processSession(details);
}

AbstractMappedTableModel* WEQAControlLayer::getScreenPopListModel()
{
    return m_pScreenPopController ? m_pScreenPopController->getModel() : nullptr;
}

void WEQAControlLayer::setScreenPopListModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    if (!m_pScreenPopController)
        return;
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    m_pScreenPopController->setScreenPopListModelMapping(mapping);
}
