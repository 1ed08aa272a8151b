// Change announcements: each stored change of a parameter's value in force
// is mapped to its configuration category (ParameterFacts.h). Collected
// categories wait for the update-event timer, which every further collected
// change postpones; immediate ones are announced at once and stand for a
// collected entry of the same category. The auto-save timer debounces
// saves the same way.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/ParameterFacts.h"
#include "manager/message/CoreMsgManager.h"
#include "message/SettingsMessages.h"

namespace Config {

namespace {

using Utils::Log;

} // namespace

void CConfigurationManager::TrackUpdateEventCategories(int32_t number)
{
    const CParameterFacts* facts = FindParameterFacts(number);
    if (!facts || facts->updateCategory < 0)
        return;
    const int32_t category = facts->updateCategory;
    ZH_LOCK_SCOPE(m_lock);
    if (facts->immediate) {
        SendConfigurationUpdatedEvent(category, number);
        m_pendingCategories.RemoveValue(category);
        return;
    }
    bool pending = false;
    for (unsigned i = 0; i < m_pendingCategories.GetCount() && !pending; ++i)
        pending = *m_pendingCategories.GetAt(static_cast<int>(i)) == category;
    if (!pending)
        m_pendingCategories.Add(category);
    StartTimer(m_updateEventTimer);
}

void CConfigurationManager::ArmAutoSaveTimer()
{
    StartTimer(m_autoSaveTimer);
}

void CConfigurationManager::StartTimer(Msg::CTimerMessage& timer)
{
    ZH_LOCK_SCOPE(m_lock);
    // Before Initialize the timers have no listener and do not start.
    if (!m_initialized || m_terminating.load())
        return;
    if (timer.IsStarted())
        timer.Restart();
    else
        timer.Start();
}

void CConfigurationManager::SendConfigurationUpdatedEvent(int32_t category, int32_t parameter)
{
    Log()->LogDebug(Utils::LOG_CAT_CONFIG, L"SendConfigurationUpdatedEvent(eConfigCategory= '%d').\n", category);
    Msg::CConfigurationUpdatedEvent event;
    event.configCategory = category;
    event.param = parameter;
    GetMessageManager()->SendMessage(&event, 0);
}

void CConfigurationManager::ProcessTimeoutGenerateUpdateEvents()
{
    Log()->LogDebug(Utils::LOG_CAT_CONFIG, "ProcessTimeoutGenerateUpdateEvents().\n");
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_pendingCategories.GetCount(); ++i)
        SendConfigurationUpdatedEvent(*m_pendingCategories.GetAt(static_cast<int>(i)), -1);
    m_pendingCategories.DeleteAll();
}

void CConfigurationManager::ProcessTimeoutAutoSave()
{
    Log()->LogDebug(Utils::LOG_CAT_CONFIG, "ProcessTimeoutAutoSave().\n");
    if (m_saving.load())
        StartTimer(m_autoSaveTimer);
    else
        Save(false, false);
}

} // namespace Config
