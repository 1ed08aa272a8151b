// The bridge's hand-over of the screen-pop rules the configuration dialog
// edits to the control layer. Each does nothing before the control layer
// is initialised.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"

// Passes edits of the screen-pop rules to the control layer as they are made; ReloadScreenPops
// cancels them and SaveScreenPopsIfChanged keeps them. The guard is the m_controlLayer pointer
// alone, and exceptions from the control layer are not caught.
void CWEQAdaptor::ReloadScreenPops()
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->cancelScreenPopChanges();
}

void CWEQAdaptor::RemoveScreenPops(const QList<int>& rows)
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->removeScreenPopListItems(rows);
}

// RestoreCachedServerLists calls this last, so an exception from the reason codes' restore before
// it keeps it from running.
void CWEQAdaptor::RestoreScreenPopsDataFromCache()
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->restoreScreenPopsDataFromCache();
}

void CWEQAdaptor::SaveScreenPopsIfChanged()
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->saveScreenPopsIfChanged();
}

void CWEQAdaptor::UpdateScreenPop(int row, int column, const QVariant& value)
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->updateScreenPop(row, column, value);
}

void CWEQAdaptor::SetScreenPopListModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    if (m_controlLayer)
        m_controlLayer->setScreenPopListModelMapping(mapping);
}

// False also when there is no control layer, so it does not prove that a sign-in has ended.
bool CWEQAdaptor::IsTCAgentLoginInProgress()
{
    return m_controlLayer && m_controlLayer->IsTCAgentLoginInProgress();
}
