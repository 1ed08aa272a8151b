// The device data "Config": the settings the user changed, kept on the
// service as one device-data record (category "Config", name "XML", the
// XML text of a configuration data set) and, while an upload fails, in the
// local file "ConfigDeviceDataCache.xml".
#include "adaptor/data/qprdata/QPRConfigRules.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/data/qprdata/QPRSOAPMessage.h"
#include "core/base/Clock.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "message/SettingsMessages.h"

namespace QPR {

using Utils::CArray;
using Utils::CStringW;
using Utils::Log;

namespace {

const wchar_t kConfigCategory[] = L"Config";
const wchar_t kConfigName[] = L"XML";
const wchar_t kDeviceDataCacheFile[] = L"ConfigDeviceDataCache.xml";
const wchar_t kRingPattern[] = L"PersonalRingTonePattern";

CStringW Now()
{
    return CStringW(static_cast<int>(Utils::GetCurrentTimeSeconds()));
}

} // namespace

CQPRDeviceIdentity CQPRDataAdaptor::DeviceIdentity() const
{
    CQPRDeviceIdentity identity;
    identity.deviceVendor = m_vendorName;
    identity.deviceType = m_productName;
    identity.deviceModel = m_deviceType;
    return identity;
}

int CQPRDataAdaptor::StartConfigDataWrite(const CConfigData& data)
{
    // Secrets never go to the service nor into the clear-text cache. The
    // configuration manager is asked before the data lock is taken.
    CArray<CStringParameter> kept;
    for (unsigned i = 0; i < data.parameters.GetCount(); ++i) {
        const CStringParameter& parameter = *data.parameters.GetAt(static_cast<int>(i));
        if (m_config.IsSecretParameter(parameter.name)) {
            Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                           L"StartConfigDataWrite(): %ls holds a password or key; it is not uploaded.\n",
                           parameter.name.GetString());
            continue;
        }
        kept.Add(parameter);
    }
    {
        ZH_LOCK_SCOPE(m_dataLock);
        for (unsigned i = 0; i < kept.GetCount(); ++i) {
            const CStringParameter& parameter = *kept.GetAt(static_cast<int>(i));
            if (parameter.category == kConfigCategory)
                m_pendingDeviceData.parameters.Add(parameter);
            else
                m_otherPendingData.parameters.Add(parameter);
        }
        m_pendingDeviceData.version = m_otherPendingData.version = Now();
    }
    if (m_standby) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "StartConfigDataWrite(): In standby mode. Caching config data.\n");
        SaveConfigData();
    } else if (!m_thread.IsRunning()) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                       "StartConfigDataWrite(): In update thread is not running. Unable to save config data.\n");
        return QPR_NOT_READY;
    } else if (m_requestConfigSave) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "StartConfigDataWrite(): Request already in progress.\n");
        return QPR_IN_PROGRESS;
    } else {
        SaveConfigData();
        m_requestConfigSave = true;
        RequestUpdatePass();
    }
    UpdateConfigDataObserver(QPR_OK);
    return QPR_OK;
}

void CQPRDataAdaptor::SaveConfigData()
{
    Log()->LogDebug(Utils::LOG_CAT_QPRDATA, "SaveConfigData().\n");
    if (!m_deviceDataDownloaded) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                       "SaveConfigData(): DeviceData is not yet downloaded. So returning here.\n");
        return;
    }
    bool cadenceGiven = false;
    int32_t cadence = -1;
    bool changed = false;
    int result = QPR_OK;
    CStringW text;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        CArray<CStringParameter>& pending = m_pendingDeviceData.parameters;
        for (unsigned i = 0; i < pending.GetCount(); ++i) {
            if (pending.GetAt(static_cast<int>(i))->name == kRingPattern) {
                cadence = pending.GetAt(static_cast<int>(i))->value.ToInt();
                cadenceGiven = true;
                pending.RemoveAt(static_cast<int>(i));
                break;
            }
        }
        if (pending.GetCount() == 0 && !cadenceGiven) {
            Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "SaveConfigData: Parameter list in m_PendingDeviceData is empty\n");
            return;
        }
        // The sets are compared without their versions.
        const CStringW currentVersion = m_deviceData.version;
        m_deviceData.version.Empty();
        m_pendingDeviceData.version.Empty();
        if (pending.GetCount() > 0 && m_deviceData != m_pendingDeviceData) {
            m_deviceData.parameters = pending;
            m_deviceData.version = Now();
            text = m_deviceData.Serialize();
            changed = true;
        } else {
            m_deviceData.version = currentVersion;
        }
        pending.DeleteAll();
    }
    if (changed && !IsUploadEnabled()) {
        // Kept locally only: the cache file is what a later start uploads.
        ZH_LOCK_SCOPE(m_dataLock);
        SaveConfigDeviceDataCache(m_deviceData);
    } else if (changed) {
        result = SetDeviceData(kConfigCategory, kConfigName, text);
        if (result == QPR_OK) {
            RemoveConfigDeviceDataCache();
        } else {
            Log()->LogError(Utils::LOG_CAT_QPRDATA,
                            "SaveConfigData: SetDeviceData returned error. Saving data to config device data cache.\n");
            ZH_LOCK_SCOPE(m_dataLock);
            SaveConfigDeviceDataCache(m_deviceData);
        }
    }
    // A ring cadence goes to the service with the volumes.
    if (cadenceGiven && !changed) {
        int32_t ringer = -1, speaker = -1, receiver = -1;
        {
            ZH_LOCK_SCOPE(m_dataLock);
            m_volumeChanged = cadence != m_ringerCadence;
            if (m_volumeChanged)
                m_ringerCadence = cadence;
            ringer = m_ringerVolume;
            speaker = m_speakerVolume;
            receiver = m_receiverVolume;
        }
        result = BeginSetVolumeSettings(ringer, speaker, receiver, cadence);
    }
    IConfigDataObserver* observer = nullptr;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        observer = m_observer;
    }
    if (observer)
        observer->OnConfigDataWrite(CAdaptorInfo(this), result);
    Msg::CRemoteDataSavedEvent event;
    event.type = L"EndpointInfo";
    GetMessageManager()->SendMessage(&event, 0);
}

int CQPRDataAdaptor::SetDeviceData(const CStringW& category, const CStringW& name, const CStringW& value)
{
    if (!m_deviceDataDownloaded)
        return QPR_INVALID_STATE;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        if (!m_deviceDataSupported)
            return QPR_NOT_SUPPORTED;
    }
    if (category.IsEmpty() || name.IsEmpty())
        return QPR_BAD_ARGUMENT;
    SetDeviceDataRequest request;
    request.handle = m_credentials.account;
    request.identity = DeviceIdentity();
    CQPRDeviceData record;
    record.dataCategory = category;
    record.dataName = name;
    record.dataValue = value;
    request.deviceData.Add(record);
    const int result = SendRequest(request, nullptr);
    if (result != QPR_OK)
        return result;
    // The cached answer of the matching download gets the new value.
    const wchar_t* file = category == kConfigCategory ? L"DeviceData.soap" : L"ClientData.soap";
    GetDeviceDataResponse cached;
    if (ReadCachedAnswer(file, cached) && cached.devices.GetCount() > 0 &&
        cached.devices.GetAt(0)->deviceData.GetCount() > 0) {
        cached.devices.GetAt(0)->deviceData.GetAt(0)->dataValue = value;
        CacheAnswer(file, cached, L"getDeviceData");
    }
    return QPR_OK;
}

int CQPRDataAdaptor::GetDeviceData(const CStringW& category, const CStringW& name, CStringW& value, bool fromCache)
{
    value.Empty();
    {
        ZH_LOCK_SCOPE(m_dataLock);
        if (!m_deviceDataSupported)
            return QPR_NOT_SUPPORTED;
    }
    if (category.IsEmpty() || category == L" " || name.IsEmpty())
        return QPR_BAD_ARGUMENT;
    GetDeviceDataResponse answer;
    const wchar_t* file = category == kConfigCategory ? L"DeviceData.soap" : L"ClientData.soap";
    int result = QPR_OK;
    if (fromCache) {
        result = ReadCachedAnswer(file, answer) ? QPR_OK : QPR_NOT_FOUND;
    } else {
        GetDeviceDataRequest request;
        request.handle = m_credentials.account;
        request.identity = DeviceIdentity();
        request.dataCategory = category;
        request.dataName = name;
        result = SendRequest(request, &answer);
        if (result != QPR_OK)
            return result;
        CacheAnswer(file, answer, L"getDeviceData");
        m_deviceDataDownloaded = true;
    }
    // The service answers the one record asked for: the first record of
    // the first device.
    if (answer.devices.GetCount() > 0 && answer.devices.GetAt(0)->deviceData.GetCount() > 0)
        value = answer.devices.GetAt(0)->deviceData.GetAt(0)->dataValue;
    return result;
}

void CQPRDataAdaptor::LoadConfigData(bool fromCache, bool keepStatus)
{
    {
        ZH_LOCK_SCOPE(m_dataLock);
        m_pendingDeviceData.parameters.DeleteAll();
    }
    CStringW text;
    const int read = GetDeviceData(kConfigCategory, kConfigName, text, fromCache);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "LoadConfigData: bLoadFromCache= %d, return from GetDeviceData= %d.\n",
                   fromCache ? 1 : 0, read);
    if (read == QPR_OK) {
        ZH_LOCK_SCOPE(m_dataLock);
        m_deviceData = CConfigData();
        m_deviceData.Deserialize(text);
    }
    CConfigData local;
    bool save = false;
    if (GetConfigDeviceDataCache(local)) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "LoadConfigData: Config device data cache exists.\n");
        CStringW currentVersion;
        {
            ZH_LOCK_SCOPE(m_dataLock);
            currentVersion = m_deviceData.version;
        }
        const bool newer = IsConfigDataCacheNewer(currentVersion, local.version);
        if (fromCache) {
            save = newer && !m_downloadFromServer;
        } else if (newer) {
            Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                           "LoadConfigData: Config device data cache is newer. Saving cache data.\n");
            save = true;
        } else {
            Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                           "LoadConfigData: Config device data cache is older. Removing cache data.\n");
            RemoveConfigDeviceDataCache();
        }
    } else {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "LoadConfigData: Config device data cache does not exist.\n");
    }
    if (save) {
        {
            ZH_LOCK_SCOPE(m_dataLock);
            m_pendingDeviceData = local;
        }
        SaveConfigData();
    }
    UpdateConfigDataObserver(keepStatus ? QPR_OK : read);
}

bool CQPRDataAdaptor::GetConfigDeviceDataCache(CConfigData& data)
{
    CStringW text;
    if (!m_cache || !m_cache->Read(m_credentials.account, kDeviceDataCacheFile, text)) {
        Log()->LogDebug(Utils::LOG_CAT_QPRDATA,
                        "GetConfigDeviceDataCache(): Config device data cache file does not exist.\n");
        return false;
    }
    data.Deserialize(text);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                   "GetConfigDeviceDataCache(): Data read the from config device data cache file.\n");
    return true;
}

bool CQPRDataAdaptor::SaveConfigDeviceDataCache(const CConfigData& data)
{
    if (!m_cache || !m_cache->Write(m_credentials.account, kDeviceDataCacheFile, data.Serialize()))
        return false;
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                   "SaveConfigDeviceDataCache(): Data saved to the config device data cache file.\n");
    return true;
}

bool CQPRDataAdaptor::RemoveConfigDeviceDataCache()
{
    if (!m_initialized || !m_cache) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "RemoveConfigDeviceDataCache: QPR Adaptor not initialized.\n");
        return false;
    }
    if (!m_cache->Remove(m_credentials.account, kDeviceDataCacheFile)) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"RemoveConfigDeviceDataCache: Unable to remove file= %ls.\n",
                        kDeviceDataCacheFile);
        return false;
    }
    return true;
}

} // namespace QPR
