// The manager's two start-up phases and its end: the parameter
// specification, the listener and timers, the first reads of the data
// sources, the settings-script read, and Shutdown/Terminate.
//
// Every wait for adaptor callbacks happens without the main lock (the
// callbacks take it) and ends at the latest when Shutdown runs.
#include "manager/config/ConfigurationManager.h"

#include "core/base/File.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "core/params/ParameterNumbers.h"
#include "endpoint/resource/EmbeddedResources.h"
#include "endpoint/resource/Resource.h"
#include "endpoint/resource/ResourceManager.h"
#include "manager/config/ParameterSpecDocument.h"
#include "manager/message/CoreMsgManager.h"
#include "message/SettingsMessages.h"
#include "security/digcert/NameCheckSettings.h"

#include <chrono>
#include <thread>

namespace Config {

namespace {

using Utils::Log;

constexpr uint32_t kInitialReadWaitMs = 40000;
constexpr uint32_t kScriptReadWaitMs = 120000;
constexpr uint32_t kProtocolChangeDelayMs = 5000;
constexpr int kListenerPriority = 140;
constexpr int kTimerTarget = -2;

constexpr int32_t kH323Allocation = 1;

// The embedded parameter specification, served by the resource manager as
// "pres://config/ConfigParameterSpec.xml". The document is registered before
// the resource manager is first asked for anything here; a program that
// starts the resource manager earlier registers it itself first
// (RegisterParameterSpecification).
bool EmbeddedSpecification(std::string& document)
{
    RegisterParameterSpecification();
    Control::CResource* resource =
        Control::CResourceManager::GetInstance()->GetResource(L"pres://config/ConfigParameterSpec.xml", false);
    if (resource == nullptr || resource->length <= 0)
        return false;
    document.assign(resource->data, static_cast<size_t>(resource->length));
    return true;
}

bool IsH323(int32_t allocation) { return allocation == kH323Allocation; }
bool IsSip(int32_t allocation) { return allocation == 0 || allocation == 2; }

} // namespace

bool RegisterParameterSpecification()
{
    static const bool registered =
        Control::RegisterEmbeddedResource(L"config/ConfigParameterSpec.xml", ParameterSpecDocument());
    return registered;
}

void CConfigurationManager::SetTimerDelays(uint32_t updateEventMs, uint32_t autoSaveMs)
{
    ZH_LOCK_SCOPE(m_lock);
    m_updateEventDelay = updateEventMs;
    m_autoSaveDelay = autoSaveMs;
}

bool CConfigurationManager::Initialize(int32_t signalingAllocation, IFeatureConfiguration* features)
{
    Utils::CArray<IConfigDataAdaptor*> adaptors;
    {
        ZH_LOCK_SCOPE(m_lock);
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, "CConfigurationManager::Initialize()");
        if (m_initialized)
            return true;
        if (features)
            m_features = features;

        std::string document;
        const SpecificationSource source = m_specificationSource ? m_specificationSource : EmbeddedSpecification;
        if (!source(document)) {
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: Unable to load master table resource, aborting!\n");
            return false;
        }
        if (document.empty())
            return false;
        if (!m_masterTable.Load(Utils::MultiByteToWideString(document.c_str(), static_cast<int>(document.size())),
                                false, signalingAllocation)) {
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: Could not populate master table, aborting!\n");
            return false;
        }
        if (!m_parameterSpecFileName.IsEmpty()) {
            const Utils::CStringW path = GetCustomerDataPath() + m_parameterSpecFileName;
            if (!Utils::CFile::Exists(path)) {
                Log()->LogError(Utils::LOG_CAT_CONFIG,
                                L"Initialize: \"%ls\"  - Client's configuration parameters spec XML doc doesn't "
                                L"exist, aborting!\n",
                                path.GetString());
                return false;
            }
            Utils::CFile file;
            if (file.Open(path, Utils::CFile::MODE_READ) != 0) {
                Log()->LogError(Utils::LOG_CAT_CONFIG,
                                "Initialize: Couldn't open Client's configuration parameters spec XML doc, aborting!\n");
                return false;
            }
            const Utils::CStringW installed = file.ToString();
            file.Close();
            if (!m_masterTable.Load(installed, true, signalingAllocation)) {
                Log()->LogError(Utils::LOG_CAT_CONFIG,
                                "Initialize: Couldn't append Client's configuration parameters to master "
                                "configuration table, aborting!\n");
                return false;
            }
        }

        m_listener.AddObserver(this);
        m_listener.SetName(L"tConfigurationManager");
        Utils::CArray<int> categories;
        for (int category : {8, 1, 2, 6})
            categories.Add(category);
        m_listener.SetCategories(categories);
        m_listener.SetPriority(kListenerPriority);
        if (m_listener.Start() != 0)
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: could not start the listener thread\n");
        m_updateEventTimer.Init(kUpdateEventTimerId, m_listener.GetListenerId(), m_updateEventDelay,
                                L"Update Event Generation Timer", kTimerTarget);
        m_autoSaveTimer.Init(kAutoSaveTimerId, m_listener.GetListenerId(), m_autoSaveDelay, L"Auto-Save Timer",
                             kTimerTarget);

        // The stored secret values are read and saved under the deployment's
        // key, or the installation's own when the deployment supplied none.
        LoadDeploymentKey(true);
        m_cache->LoadCache();
        m_readsPending = true;
        m_readsSucceeded = true;
        m_pendingReads.DeleteAll();
        m_readDone.Reset();
        m_initialized = true;

        for (unsigned i = 0; i < m_adaptors.GetCount(); ++i) {
            IConfigDataAdaptor* adaptor = *m_adaptors.GetAt(static_cast<int>(i));
            adaptor->SetConfigDataObserver(this);
            if (adaptor->IsReadAtStart()) {
                m_pendingReads.Add(adaptor->GetDataSource());
                adaptors.Add(adaptor);
                continue;
            }
            CConfigData cached;
            if (m_cache->GetSourceData(adaptor->GetName(), cached) == CONFIG_SUCCESS)
                SetConfigDataToMasterTable(cached, adaptor->GetDataSource(), true);
        }
        // The reads start once the pending list is complete, so that an
        // adaptor reporting at once does not end the wait for the others.
        for (unsigned i = 0; i < adaptors.GetCount(); ++i) {
            IConfigDataAdaptor* adaptor = *adaptors.GetAt(static_cast<int>(i));
            if (adaptor->StartConfigDataRead() != 0) {
                Log()->LogError(Utils::LOG_CAT_CONFIG,
                                "Initialize: start reading local configuration data (source=%d), aborting!\n",
                                static_cast<int>(adaptor->GetDataSource()));
                m_readsPending = false;
                return false;
            }
        }
        if (m_features && !m_features->Initialize())
            Log()->LogError(Utils::LOG_CAT_CONFIG,
                            "Initialize: Couldn't initialize the feature configuration controller!\n");
        if (m_pendingReads.GetCount() == 0)
            m_readDone.Set();
    }

    const bool read = WaitForReads(kInitialReadWaitMs);
    bool succeeded = false;
    {
        ZH_LOCK_SCOPE(m_lock);
        m_readsPending = false;
        succeeded = read && m_readsSucceeded;
    }
    if (!succeeded) {
        Log()->LogDebug(Utils::LOG_CAT_CONFIG, "Initialize: Initial data read has failed.\n");
        return false;
    }
    PromotePermanentSipControllerLists();
    SendConfigurationUpdatedEvent(1, -1);
    return true;
}

bool CConfigurationManager::WaitForReads(uint32_t milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Short slices, so that Shutdown ends the wait at once.
    for (;;) {
        if (m_terminating.load())
            return false;
        if (m_readDone.Wait(50) == Utils::CEvent::WAIT_SIGNALLED)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

void CConfigurationManager::PromotePermanentSipControllerLists()
{
    Utils::CStringW permanent;
    if (!GetParameterValueFromSource(Param::PermSipControllerList, eCONFIG_XML, permanent) || permanent.IsEmpty())
        GetParameterValueFromSource(Param::PermSipControllerList, eINTERNAL, permanent);
    if (permanent.IsEmpty())
        return;
    for (int source = eDEFAULT; source < kPrecedenceSourceCount; ++source) {
        Utils::CStringW value;
        GetParameterValueFromSource(Param::PermSipControllerList, static_cast<etDataSource>(source), value);
        if (!value.IsEmpty()) {
            SetParameter(Param::SipControllerList, value, source, false, false);
            ClearParameterSource(Param::PermSipControllerList, static_cast<etDataSource>(source));
        } else if (source != eDHCP && source != eLLDP && source != eSCRIPT) {
            ClearParameterSource(Param::SipControllerList, static_cast<etDataSource>(source));
        }
    }
    if (permanent == L"local_controller_list_empty") {
        ClearParameterSource(Param::SipControllerList, eCONFIG_XML);
        ClearParameterSource(Param::SipControllerList, eINTERNAL);
    }
}

CConfigData CConfigurationManager::BuildScriptSeed(bool configDownload, int32_t& oldAllocation)
{
    CConfigData seed;
    auto add = [&seed](const wchar_t* name, const wchar_t* alias, const Utils::CStringW& value) {
        CStringParameter parameter;
        parameter.name = name;
        parameter.alias = alias;
        parameter.value = value;
        seed.parameters.Add(parameter);
    };
    // Each read gives the value in force; a failed read logs and, for the
    // first four entries, leaves the entry out.
    auto read = [this](int32_t number, Utils::CStringW& value) {
        return GetParameter(number, value, true) == CONFIG_SUCCESS;
    };
    const struct {
        const wchar_t* name;
        const wchar_t* alias;
        int32_t number;
        const char* failure;
    } optional[] = {
        {L"TLSSRVR", L"string", Param::FileServerTlsDownloadList,
         "Initialize: Could not read HTTPS file server address!\n"},
        {L"HTTPSRVR", L"string", Param::FileServerHttpDownloadList,
         "Initialize: Could not read HTTP file server address!\n"},
        {L"AUTH", L"numeric", Param::SettingsFileSecureDownloadRequired, "Initialize: Could not read AUTH!\n"},
        {L"AUTH_ONLY", L"numeric", Param::SettingsFileAcceptSecureDownloadOnly, "Initialize: Could not read AUTH!\n"},
    };
    for (const auto& entry : optional) {
        Utils::CStringW value;
        if (read(entry.number, value))
            add(entry.name, entry.alias, value);
        else
            Log()->LogDebug(Utils::LOG_CAT_CONFIG, entry.failure);
    }

    if (GetParameter(Param::SignalingProtocolAllocation, oldAllocation, true) != CONFIG_SUCCESS) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "eCONFIG_SIGNALING_PROTOCOL_ALLOCATION\n");
        oldAllocation = 2;
    }
    Utils::CStringW fileName;
    if (configDownload) {
        if (!read(Param::ConfigFileName, fileName))
            Log()->LogError(Utils::LOG_CAT_CONFIG, "GetParameter: eCONFIG_CONFIG_FILE_NAME failed!\n");
    } else {
        fileName = IsH323(oldAllocation) ? L"h323upgrade.txt" : L"sipupgrade.txt";
    }
    add(L"CONFIG_FILE_NAME", L"string", fileName);

    const struct {
        const wchar_t* name;
        const wchar_t* alias;
        int32_t number;
        const char* failure;
        const wchar_t* shown;  // the value's log line, or null
    } rest[] = {
        {L"APPNAME_IN_USE", L"string", Param::ApplicationNameInUse, "Initialize: Could not read APPNAME_IN_USE!\n",
         L"Initialize: APPNAME_IN_USE is: %ls\n"},
        {L"RFSNAME_IN_USE", L"string", Param::RfsNameInUse, "Initialize: Could not read RFSNAME_IN_USE!\n",
         L"Initialize: RFSNAME_IN_USE is: %ls\n"},
        {L"BACKUPAPP", L"string", Param::BackupApplicationSoftwareName,
         "Initialize: Could not read BACKUPAPP !\n", L"Initialize: BACKUPAPP is: %ls\n"},
        {L"HWVERS", L"string", Param::HwVersion,
         "Initialize: Could not read hardware vintage!\n", L"Initialize: HWVERS is: %ls\n"},
        {L"MODEL4", L"string", Param::PhoneModelIdentifierShortCode, "Initialize: Could not read MODEL4!\n", nullptr},
        {L"MODEL", L"string", Param::PhoneModelIdentifierComplete,
         "Initialize: Could not read MODEL!\n", L"Initialize: MODEL is: %ls\n"},
        {L"MACADDR", L"string", Param::OwnMacAddress,
         "Initialize: Could not read MACADDR!\n", L"Initialize: MACADDR is: %ls\n"},
        {L"HTTPDIR", L"string", Param::DirectoryForHttpDownload,
         "Initialize: Could not read HTTPDIR!\n", L"Initialize: HTTPDIR is: %ls\n"},
        {L"TLSDIR", L"string", Param::DirectoryForTlsDownload,
         "Initialize: Could not read TLSDIR!\n", L"Initialize: TLSDIR is: %ls\n"},
        {L"BOOTNAME", L"string", Param::BackupSoftwareName,
         "Initialize: Could not read BOOTNAME!\n", L"Initialize: BOOTNAME is: %ls\n"},
        {L"GROUP", L"numeric", Param::GroupAllocation, "Initialize: Could not read GROUP!\n", nullptr},
        {L"SIG", L"numeric", Param::SignalingProtocolAllocation, "Initialize: Could not read SIG!\n", nullptr},
    };
    for (const auto& entry : rest) {
        Utils::CStringW value;
        if (!read(entry.number, value))
            Log()->LogError(Utils::LOG_CAT_CONFIG, entry.failure);
        else if (entry.shown)
            Log()->LogDebug(Utils::LOG_CAT_CONFIG, entry.shown, value.GetString());
        add(entry.name, entry.alias, value);
    }
    return seed;
}

void CConfigurationManager::ApplyScriptResults(IScriptDataSource* script, int32_t oldAllocation)
{
    int32_t allocation = -1;
    if (GetParameter(Param::SignalingProtocolAllocation, allocation, true) != CONFIG_SUCCESS) {
        Log()->LogError(Utils::LOG_CAT_CONFIG, "eCONFIG_SIGNALING_PROTOCOL_ALLOCATION\n");
        allocation = -1;
    }
    if ((IsH323(oldAllocation) && IsSip(allocation)) || (IsSip(oldAllocation) && IsH323(allocation))) {
        // The delay gives the script's other changes time to settle; a
        // shutdown ends it early and announces nothing.
        if (m_terminated.Wait(kProtocolChangeDelayMs) != Utils::CEvent::WAIT_SIGNALLED) {
            Msg::CSignalingProtocolChangedEvent event;
            event.reason = L"Signaling Protocol changed";
            GetMessageManager()->SendMessage(&event, 0);
        }
    }
    const int32_t auth = script->GetAuthValue();
    if (auth >= 0 && SetIntParameter(Param::SettingsFileAcceptSecureDownloadOnly, auth) != CONFIG_SUCCESS)
        Log()->LogError(Utils::LOG_CAT_CONFIG, "Set AUTH ONLY failed.\n");
    const Utils::CStringW http = script->GetHttpServerInUse();
    for (int32_t number : {Param::FileServerHttpDownloadInUse, Param::HTTPFileServerInUse}) {
        if (SetParameter(number, http, false, false) != CONFIG_SUCCESS)
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Set HTTP server in use failed.\n");
    }
    const Utils::CStringW tls = script->GetTlsServerInUse();
    for (int32_t number : {Param::FileServerTlsDownloadInUse, Param::TLSFileServerInUse}) {
        if (SetParameter(number, tls, false, false) != CONFIG_SUCCESS)
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Set TLS server in use failed.\n");
    }
    {
        ZH_LOCK_SCOPE(m_lock);
        m_masterTable.StartActionTracking(REQUIRED_ACTION_REBOOT);
    }
    // The certificate library keeps whether file servers must prove their
    // identity: the script may have changed it, and the TLS name checks are
    // to use the new value from now on, not after a restart.
    cmt_get_TlsServerIdRequired(1);
}

bool CConfigurationManager::CompleteInitialization()
{
    IScriptDataSource* script = nullptr;
    int32_t oldAllocation = 2;
    {
        ZH_LOCK_SCOPE(m_lock);
        const CConfigData seed = BuildScriptSeed(false, oldAllocation);
        m_readsPending = true;
        m_readsSucceeded = true;
        m_pendingReads.DeleteAll();
        m_readDone.Reset();
        script = dynamic_cast<IScriptDataSource*>(GetDataAdaptor(eSCRIPT));
        if (!script) {
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: Could not find script data adaptor!\n");
            m_readsPending = false;
            return false;
        }
        m_pendingReads.Add(eSCRIPT);
        if (script->StartConfigDataRead(seed) != 0)
            Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: Could not start read of script configuration data!\n");
    }
    // No overall limit: the file server may take long. Shutdown ends the wait.
    bool read = false;
    while (!read && !m_terminating.load()) {
        Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"Waiting for Settings from File Server\n");
        read = WaitForReads(kScriptReadWaitMs);
    }
    bool succeeded = false;
    {
        ZH_LOCK_SCOPE(m_lock);
        m_readsPending = false;
        succeeded = read && m_readsSucceeded;
    }
    if (succeeded)
        Log()->LogInfo(Utils::LOG_CAT_CONFIG, L"Received Settings from File Server successfully\n");
    else
        Log()->LogError(Utils::LOG_CAT_CONFIG, "Initialize: Script data read has failed.\n");
    if (m_terminating.load())
        return false;
    ApplyScriptResults(script, oldAllocation);
    return true;
}

void CConfigurationManager::SendStartupUpdateEvents()
{
    for (int32_t category : {17, 14, 23})
        SendConfigurationUpdatedEvent(category, -1);
}

void CConfigurationManager::Shutdown()
{
    bool saveDue = false;
    {
        ZH_LOCK_SCOPE(m_lock);
        // Once only: a second call must not reach adaptors gone meanwhile.
        if (m_terminating.exchange(true))
            return;
        m_terminated.Set();
        if (!m_initialized)
            return;
    }
    // Without the main lock: a handler on the listener thread may be
    // waiting for it.
    m_listener.Stop();
    {
        ZH_LOCK_SCOPE(m_lock);
        m_updateEventTimer.Stop();
        m_pendingCategories.DeleteAll();
        saveDue = m_autoSaveTimer.IsActive();
        m_autoSaveTimer.Stop();
    }
    if (saveDue)
        Save(true, false);
    ZH_LOCK_SCOPE(m_lock);
    for (unsigned i = 0; i < m_adaptors.GetCount(); ++i)
        (*m_adaptors.GetAt(static_cast<int>(i)))->ClearConfigDataObserver(this);
}

} // namespace Config
