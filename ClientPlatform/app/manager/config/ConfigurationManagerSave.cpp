// Saving: each writable data adaptor is handed the parameters its save
// filter takes, in one write. Secret values go encrypted; parameters that
// only the default and internal sources may set are never written.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <chrono>
#include <thread>

namespace Config {

namespace {

using Utils::Log;

constexpr uint32_t kSynchronousSaveWaitMs = 10000;

bool TakeFrom(Utils::CArray<int32_t>& list, int32_t number) { return list.RemoveValue(number); }

// True once the adaptor has finished its read or write (its thread may
// still be ending after it reported); false when the time ran out first.
bool WaitUntilIdle(IConfigDataAdaptor* adaptor, uint32_t milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (adaptor->IsBusy()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

} // namespace

void CConfigurationManager::Save(bool synchronous, bool localOnly)
{
    bool wait = false;
    {
        ZH_LOCK_SCOPE(m_saveLock);
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, "Save().\n");
        m_saving = true;
        {
            ZH_LOCK_SCOPE(m_lock);
            if (m_autoSaveTimer.IsActive())
                m_autoSaveTimer.Stop();
            m_synchronousSave = synchronous;
            m_pendingWrites.DeleteAll();
        }
        for (unsigned i = 0; i < m_adaptors.GetCount(); ++i) {
            IConfigDataAdaptor* adaptor = *m_adaptors.GetAt(static_cast<int>(i));
            // Saved again once the adaptor is done; the last save of a
            // shutdown has no later time, and waits for the adaptor instead.
            if (adaptor->IsBusy() && !(m_terminating.load() && WaitUntilIdle(adaptor, kSynchronousSaveWaitMs))) {
                StartTimer(m_autoSaveTimer);
                continue;
            }
            if (!adaptor->IsWritable() || (localOnly && !adaptor->IsReadAtStart()))
                continue;
            // Awaited before the write starts: its confirmation may come
            // before SaveToAdaptor returns.
            if (synchronous) {
                ZH_LOCK_SCOPE(m_lock);
                m_pendingWrites.Add(adaptor->GetDataSource());
            }
            if (!SaveToAdaptor(adaptor) && synchronous) {
                ZH_LOCK_SCOPE(m_lock);
                m_pendingWrites.RemoveValue(adaptor->GetDataSource());
            }
        }
        if (m_cache->IsDirty())
            m_cache->SaveCache();
        wait = synchronous;
    }
    if (wait && !WaitForWrites(kSynchronousSaveWaitMs))
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, "Synchronous save operation timed out.\n");
    {
        ZH_LOCK_SCOPE(m_lock);
        m_synchronousSave = false;
    }
    m_saving = false;
}

bool CConfigurationManager::WaitForWrites(uint32_t milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        {
            ZH_LOCK_SCOPE(m_lock);
            if (m_pendingWrites.GetCount() == 0)
                return true;
            m_saveDone.Reset();
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        m_saveDone.Wait(50);
    }
}

bool CConfigurationManager::SaveToAdaptor(IConfigDataAdaptor* adaptor)
{
    if (!adaptor->IsInitialized()) {
        if (adaptor->IsLoginBound() && !m_registered)
            return false;
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"Save to %ls adaptor failed - adaptor not initialized.\n",
                        adaptor->GetName().GetString());
        return false;
    }
    CConfigData data;
    data.version = L"1";
    CSaveFilter filter = adaptor->GetSaveFilter();
    const int source = adaptor->GetDataSource();
    const int count = m_masterTable.GetCount();
    for (int32_t number = 0; number < count; ++number) {
        CMasterTableEntry entry;
        if (!m_masterTable.GetParameterFromMasterTable(number, entry))
            continue;
        if (TakeFrom(filter.exclude, number))
            continue;
        bool take = true;
        if (!TakeFrom(filter.include, number)) {
            const bool hasPrecedence = HasPrecedenceCell(source) && entry.precedence[source] >= 0;
            take = (filter.categoryMask & entry.categories) != 0 &&
                   (entry.currentValue != entry.defaultValue || filter.allValues) &&
                   (entry.categories & CATEGORY_INTERNAL_ONLY) == 0 && hasPrecedence &&
                   (entry.currentSource == source || entry.currentSource == eINTERNAL || filter.allValues ||
                    entry.precedence[source] == entry.currentPrecedence);
        }
        if (!take)
            continue;
        CStringParameter parameter;
        parameter.name = entry.name;
        parameter.value = entry.currentValue;
        parameter.category = L"Config";
        if (entry.secure && !EncryptString(parameter.value))
            parameter.value.Empty();
        data.parameters.Add(parameter);
    }
    if (adaptor->StartConfigDataWrite(data) != 0) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        L"Save to %ls adaptor failed - could not start write of configuration data\n",
                        adaptor->GetName().GetString());
        return false;
    }
    return true;
}

} // namespace Config
