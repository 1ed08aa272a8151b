// The process-wide manager, its initialisation from the parameter
// specification, the data adaptors, the feature-configuration queries and
// the small queries that touch neither values nor paths.
#include "manager/config/ConfigurationManager.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

namespace Config {

namespace {

using Utils::Log;

CConfigurationManager* g_instance = nullptr;

} // namespace

CConfigurationManager* CConfigurationManager::GetInstance()
{
    if (!g_instance)
        g_instance = new CConfigurationManager();
    return g_instance;
}

CConfigurationManager::CConfigurationManager() : m_cache(new CConfigurationCache()), m_adaptors(10, 10) {}

CConfigurationManager::~CConfigurationManager()
{
    // The listener's thread reaches every member: it ends first.
    m_listener.Stop();
    m_updateEventTimer.Stop();
    m_autoSaveTimer.Stop();
    delete m_cache;
}

bool CConfigurationManager::Terminate()
{
    Shutdown();
    if (this == g_instance) {
        g_instance = nullptr;
        delete this;
    }
    return true;
}

bool CConfigurationManager::InitializeFromSpecification(const Utils::CStringW& document, int32_t signalingAllocation,
                                                        IFeatureConfiguration* features)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_masterTable.Load(document, false, signalingAllocation)) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, L"Initialize: Could not populate master table, aborting!\n");
        return false;
    }
    m_features = features;
    m_initialized = true;
    return true;
}

bool CConfigurationManager::IsInitialized()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_initialized;
}

IFeatureConfiguration* CConfigurationManager::FeatureFor(int32_t number)
{
    // Asked on every read: the flag alone, without a copy of the entry.
    return m_features && m_masterTable.IsFeatureControlled(number) ? m_features : nullptr;
}

int CConfigurationManager::SetFeatureControlledParameters(const Utils::CArray<int32_t>& numbers, bool controlled)
{
    ZH_LOCK_SCOPE(m_lock);
    if (!m_initialized)
        return CONFIG_NOT_INITIALIZED;
    m_masterTable.SetFeatureControlled(numbers, controlled);
    return CONFIG_SUCCESS;
}

bool CConfigurationManager::GetFeatureBooleanQuery()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_initialized && m_features ? m_features->GetBooleanQuery() : false;
}

int32_t CConfigurationManager::GetFeatureIntegerQuery()
{
    ZH_LOCK_SCOPE(m_lock);
    return m_initialized && m_features ? m_features->GetIntegerQuery() : 0;
}

bool CConfigurationManager::IsUserBlocked(const Utils::CStringW& user, int32_t accessType)
{
    if (accessType != 0)
        return false;
    for (unsigned i = 0; i < m_accessControl.blockedUsers.GetCount(); ++i) {
        if (*m_accessControl.blockedUsers.GetAt(static_cast<int>(i)) == user)
            return true;
    }
    return false;
}

bool CConfigurationManager::AddAdaptor(IConfigDataAdaptor* adaptor)
{
    if (!adaptor) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "AddAdaptor: adaptor pointer NULL\n");
        return false;
    }
    if (GetDataAdaptor(adaptor->GetDataSource())) {
        Log()->LogInfo(Utils::LOG_CAT_CONFIG, "AddAdaptor: adaptor with datasource (%d) already existing",
                       static_cast<int>(adaptor->GetDataSource()));
        return false;
    }
    m_adaptors.Add(adaptor);
    return true;
}

bool CConfigurationManager::RemoveAdaptor(IConfigDataAdaptor* adaptor)
{
    return adaptor != nullptr && m_adaptors.RemoveValue(adaptor);
}

IConfigDataAdaptor* CConfigurationManager::GetDataAdaptor(etDataSource source)
{
    for (unsigned i = 0; i < m_adaptors.GetCount(); ++i) {
        IConfigDataAdaptor* adaptor = *m_adaptors.GetAt(static_cast<int>(i));
        if (adaptor->GetDataSource() == source)
            return adaptor;
    }
    return nullptr;
}

void CConfigurationManager::ExcludeParameterFromSave(int32_t number)
{
    for (unsigned i = 0; i < m_adaptors.GetCount(); ++i)
        (*m_adaptors.GetAt(static_cast<int>(i)))->ExcludeFromSave(number);
}

void CConfigurationManager::IncludeParameterInSave(int32_t number)
{
    for (unsigned i = 0; i < m_adaptors.GetCount(); ++i)
        (*m_adaptors.GetAt(static_cast<int>(i)))->IncludeInSave(number);
}

void CConfigurationManager::RemoveCachedParameter(const CStringParameter& parameter)
{
    m_cache->RemoveParameter(parameter);
}

void CConfigurationManager::RemoveCachedParameterByName(const Utils::CStringW& name)
{
    m_cache->RemoveParameterByName(name);
}

void CConfigurationManager::RemoveCachedText(const Utils::CStringW& text)
{
    m_cache->RemoveParameterByText(text);
}

int CConfigurationManager::ConnectQprDataAdaptor()
{
    IConfigDataAdaptor* adaptor = GetDataAdaptor(eQPR);
    if (!adaptor) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: Unable to initialize QPR data adaptor pointer.\n");
        return CONFIG_FAILED;
    }
    adaptor->SetConfigDataObserver(this);
    return CONFIG_SUCCESS;
}

int CConfigurationManager::ClearAllLocalData()
{
    m_cache->ClearCache();
    m_masterTable.RestoreDefaultsOnClear();
    Save(true, true);
    auto* files = dynamic_cast<IScriptFileStore*>(GetDataAdaptor(eSCRIPT));
    if (!files) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "ClearAllLocalData: Could not find script data adaptor!\n");
        return CONFIG_FAILED;
    }
    return files->RemoveScriptFiles();
}

int CConfigurationManager::UpdatePhoneFeatureLabels()
{
    IConfigDataAdaptor* adaptor = GetDataAdaptor(eQPR);
    auto* labels = dynamic_cast<IPhoneFeatureLabelSource*>(adaptor);
    if (!labels || !adaptor->IsInitialized()) {
        Log()->LogError(Utils::LOG_CAT_CONFIG,
                        "UpdatePhoneFeatureLabels: profile-manager data adaptor not initialized\n");
        return CONFIG_FAILED;
    }
    return labels->UpdatePhoneFeatureLabels();
}

} // namespace Config
