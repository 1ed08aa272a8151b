// The data adaptors' reports: the values a read delivered and the
// confirmation of a write. They run on the adaptors' own threads.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Config {

namespace {

using Utils::Log;

} // namespace

void CConfigurationManager::OnConfigDataRead(CAdaptorInfo info, int32_t status, CConfigData* data)
{
    Log()->LogDebug(Utils::LOG_CAT_CONFIG, "OnConfigDataRead: Status code= %d.\n", status);
    IConfigDataAdaptor* adaptor = info.GetAdaptor();
    if (!adaptor) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        "OnConfigDataRead: Invalid config data adaptor was passed in. Aborting read operation.\n");
        return;
    }
    const etDataSource source = adaptor->GetDataSource();
    if (status == 0 && data) {
        ZH_LOCK_SCOPE(m_lock);
        const bool cached = !adaptor->IsReadAtStart();
        if (cached)
            m_masterTable.MarkSourceValuesStale(source);
        CConfigData copy(*data);
        SetConfigDataToMasterTable(copy, source, false);
        if (cached) {
            m_cache->SetSourceData(adaptor->GetName(), *data);
            // What the source no longer delivers falls back to the next one.
            RemoveSourceData(source, CMasterTable::REMOVE_STALE_ONLY, Utils::CArray<int32_t>());
        }
        if (!m_autoSaveTimer.IsActive())
            StartTimer(m_autoSaveTimer);
    } else {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        "OnConfigDataRead: Unable to determine source adaptor - configuration data NOT saved.\n");
    }
    ZH_LOCK_SCOPE(m_lock);
    if (!m_readsPending)
        return;
    if (m_pendingReads.RemoveValue(source) && m_readsSucceeded && status != 0)
        m_readsSucceeded = false;
    if (m_pendingReads.GetCount() == 0)
        m_readDone.Set();
}

void CConfigurationManager::OnConfigDataWrite(CAdaptorInfo info, int32_t)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_synchronousSave)
        return;
    IConfigDataAdaptor* adaptor = info.GetAdaptor();
    if (!adaptor) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "OnConfigDataWrite: Unknown trigger, aborting!");
        return;
    }
    m_pendingWrites.RemoveValue(adaptor->GetDataSource());
    if (m_pendingWrites.GetCount() == 0)
        m_saveDone.Set();
}

} // namespace Config
