#include "agent/ui/base/LockManager.h"

void CLockManager::onPRVDisabledContolAdded(const QStringList& disabledControls)
{
    m_prvDisabledControls = disabledControls;
}
