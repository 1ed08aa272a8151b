// The screen-pop list of the configuration dialog: the screen-pop
// controller's rules, edited here under m_screenPopsMutex, which the
// completion check on "tCWEQAgent" takes too.
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

namespace {

constexpr const char* kScreenPopListTable = "ScreenPops";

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
    m_pScreenPopController->saveScreenPopListIfChanged();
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
    m_pScreenPopController->addDefaultScreenPopListItem();
}

void WEQAControlLayer::updateScreenPop(int row, int column, const QVariant& value)
{
    WEQ_TRACE() << "Enter";
    if (!m_pScreenPopController)
        return;
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    m_pScreenPopController->updateScreenPopListItem(row, column, value);
}

void WEQAControlLayer::removeScreenPopListItems(const QList<int>& rows)
{
    if (!m_pScreenPopController)
        return;
    std::lock_guard<std::mutex> lock(m_screenPopsMutex);
    m_pScreenPopController->removeScreenPopListItem(rows);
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
    m_pScreenPopController->reloadScreenPopList();
}

void WEQAControlLayer::releaseScreenPopConverters()
{
    WEQ_TRACE() << "Enter";
    if (m_pScreenPopController)
        m_pScreenPopController->clearParameterConverters();
}

void WEQAControlLayer::processScreenPop(const SessionDetails& details)
{
    // The controller matches the rules under m_screenPopsMutex (given at
    // init) and starts the screen pops after releasing it.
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
