// The update thread "tQPRUpdate": each pass serves the request flags, from
// the cache files or from the service, then the pending uploads; between
// passes it sleeps until a request or a change of where downloads come from
// asks for the next one.
#include "adaptor/data/qprdata/QPRAdaptorRules.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"

#include <utility>

namespace QPR {

using Utils::CStringW;
using Utils::Log;

int CQPRDataAdaptor::UpdateThread(void* argument)
{
    if (!argument)
        return -1;
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "UpdatedThread() has been started.\n");
    static_cast<CQPRDataAdaptor*>(argument)->UpdateThreadProcess();
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "Exiting UpdatedThread().\n");
    return 0;
}

bool CQPRDataAdaptor::WaitForWork(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [this] { return m_exit.load() || m_downloadStopped.load() || !m_initialized.load(); });
}

void CQPRDataAdaptor::RequestUpdatePass()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        ++m_updateRequests;
    }
    m_wake.notify_all();
}

void CQPRDataAdaptor::UpdateThreadProcess()
{
    while (!m_exit) {
        uint64_t seen;
        {
            std::lock_guard<std::mutex> lock(m_wakeMutex);
            seen = m_updateRequests;
        }
        {
            ZH_LOCK_SCOPE(m_requestLock);
            const SPassRequests pass = PassRequests();
            if (!m_forceServerDownload)
                CachePass(pass);
            if (m_downloadFromServer || m_forceServerDownload)
                ServerPass(pass);
            PendingUploads();
        }
        if (m_requestDataInfo && !m_requestHomeServer && !m_requestServerInfo && !m_requestEndpointConfig &&
            !m_requestAccessControl && !m_requestMaintenance && !m_requestContactsList) {
            m_requestDataInfo = false;
            PostEnded(L"QPRDataInfo", QPR_OK);
        }
        // The next pass once something asked for one (also during this
        // pass), or the end.
        std::unique_lock<std::mutex> lock(m_wakeMutex);
        m_wake.wait(lock, [this, seen] {
            const bool woken = m_exit.load() || m_updateRequests != seen;
            if (!woken && m_sleepProbe)
                m_sleepProbe();
            return woken;
        });
    }
}

CQPRDataAdaptor::SPassRequests CQPRDataAdaptor::PassRequests() const
{
    return {m_requestHomeServer.load(), m_requestServerInfo.load(), m_requestEndpointConfig.load(),
            m_requestAccessControl.load(), m_requestMaintenance.load()};
}

void CQPRDataAdaptor::CachePass(const SPassRequests& pass)
{
    // Served from the cache alone while the service is not to be asked;
    // otherwise the flags stay for the server pass and nothing is posted.
    const bool cacheOnly = !m_downloadFromServer;
    if (pass.homeServer) {
        GetHomeServerResponse answer;
        if (cacheOnly)
            PostStarted(L"HomeServer");
        const bool read = ReadCachedAnswer(L"HomeServer.soap", answer);
        if (read)
            ProcessHomeServer(answer, true);
        if (cacheOnly) {
            m_requestHomeServer = false;
            PostEnded(L"HomeServer", read ? QPR_OK : QPR_NOT_INITIALIZED);
        }
    }
    if (pass.serverInfo) {
        GetHomeCapabilitiesResponse answer;
        if (cacheOnly)
            PostStarted(L"ServerCapabilities");
        const bool read = ReadCachedAnswer(L"HomeCapabilities.soap", answer);
        if (read)
            ProcessCapabilities(answer, true);
        if (cacheOnly) {
            m_requestServerInfo = false;
            PostEnded(L"ServerCapabilities", read ? QPR_OK : QPR_NOT_INITIALIZED);
        }
    }
    if (pass.endpointConfig) {
        GetAllEndpointConfigurationResponse answer;
        if (cacheOnly)
            PostEndpointConfigurationStatus(false);
        if (ReadCachedAnswer(L"AllEndpointConfig.soap", answer))
            ProcessAllEndpointConfiguration(answer.configuration, true);
        if (cacheOnly) {
            m_requestEndpointConfig = false;
            PostEndpointConfigurationStatus(true);
        }
    }
    if (pass.accessControl) {
        GetPermissionsTypeResponse answer;
        if (cacheOnly)
            PostStarted(L"AccessControlList");
        const bool read = ReadCachedAnswer(L"PermissionsType.soap", answer);
        if (read)
            ProcessAccessControlList(answer);
        if (cacheOnly) {
            m_requestAccessControl = false;
            PostEnded(L"AccessControlList", read ? QPR_OK : QPR_NOT_INITIALIZED);
        }
    }
    if (pass.maintenance) {
        GetMaintenanceData(true);
        if (cacheOnly)
            m_requestMaintenance = false;
    }
}

void CQPRDataAdaptor::ServerPass(const SPassRequests& pass)
{
    if (pass.homeServer && m_requestHomeServer.exchange(false)) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "UpdateThreadProcess():m_bRequestGetHomeServer.\n");
        DownloadHomeServer();
    }
    if (pass.serverInfo && m_requestServerInfo.exchange(false)) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "UpdateThreadProcess(): m_bRequestServerInfoDownload.\n");
        DownloadServerInfo();
    }
    if (pass.endpointConfig && m_requestEndpointConfig.exchange(false)) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "UpdateThreadProcess(): m_bRequestEndpointConfigDownload.\n");
        PostStarted(L"EndpointInfo");
        PostEnded(L"EndpointInfo", UpdateEndpointConfigurationAll());
    }
    if (pass.accessControl && m_requestAccessControl.exchange(false)) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "UpdateThreadProcess(): m_bRequestACLDownload.\n");
        DownloadAccessControlList();
    }
    if (m_requestContactsList.exchange(false))
        NotifyContactListChanged();
    if (pass.maintenance && m_requestMaintenance.exchange(false))
        GetMaintenanceData(false);
    m_forceServerDownload = false;
}

void CQPRDataAdaptor::PendingUploads()
{
    if (m_requestConfigSave.exchange(false))
        SaveConfigData();
    if (m_requestTerminalInfo.exchange(false))
        SetTerminalInfo();
    if (m_requestVolumes.exchange(false)) {
        if (SendVolumeSettings() != QPR_OK)
            Log()->LogError(Utils::LOG_CAT_QPRDATA, "SetVolumeSettings failed.\n");
        else
            Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "SetVolumeSettings success.\n");
    }
}

void CQPRDataAdaptor::DownloadHomeServer()
{
    PostStarted(L"HomeServer");
    GetHomeServerRequest request;
    request.handle = m_credentials.account;
    GetHomeServerResponse answer;
    const int result = SendRequest(request, &answer);
    if (result != QPR_OK) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetHomeServerRequest has failed.\n");
    } else {
        CacheAnswer(L"HomeServer.soap", answer, L"getHomeServer");
        ProcessHomeServer(answer, false);
    }
    PostEnded(L"HomeServer", result);
}

void CQPRDataAdaptor::DownloadServerInfo()
{
    PostStarted(L"ServerCapabilities");
    {
        ZH_LOCK_SCOPE(m_dataLock);
        m_qprProxyServers.DeleteAll();
    }
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"UpdateServerInfo(account= %ls).\n", m_credentials.account.GetString());
    GetHomeCapabilitiesRequest request;
    request.handle = m_credentials.account;
    GetHomeCapabilitiesResponse answer;
    const int result = SendRequest(request, &answer);
    if (result != QPR_OK) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetHomeCapabilitiesRequest has failed.\n");
    } else {
        CacheAnswer(L"HomeCapabilities.soap", answer, L"getHomeCapabilities");
        ProcessCapabilities(answer, false);
    }
    PostEnded(L"ServerCapabilities", result);
}

void CQPRDataAdaptor::DownloadAccessControlList()
{
    PostStarted(L"AccessControlList");
    GetPermissionsTypeRequest request;
    request.handle = m_credentials.account;
    request.area = L"presence";
    GetPermissionsTypeResponse answer;
    const int result = SendRequest(request, &answer);
    if (result != QPR_OK) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetPermissionsTypeRequest has failed.\n");
    } else {
        CacheAnswer(L"PermissionsType.soap", answer, L"getPermissionsType");
        ProcessAccessControlList(answer);
    }
    PostEnded(L"AccessControlList", result);
}

int CQPRDataAdaptor::BeginSetVolumeSettings(int32_t ringer, int32_t speaker, int32_t receiver, int32_t cadence)
{
    if (!m_endpointConfigProcessed)
        return QPR_INVALID_STATE;
    const CStringW mac = m_config.GetStringValue(Config::Param::OwnMacAddress, CStringW());
    ZH_LOCK_SCOPE(m_dataLock);
    if (!m_volumeChanged)
        return QPR_OK;
    if (receiver == -1)
        receiver = m_receiverVolume;
    if (cadence == -1)
        cadence = m_ringerCadence;
    if (ringer < 0) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "BeginSetVolumeSettings: ringer volume < 0 \n");
        return QPR_NOT_READY;
    }
    m_pendingVolumes.handle = m_credentials.account;
    m_pendingVolumes.identity.deviceHandle = mac;
    m_ringerVolume = ringer;
    m_speakerVolume = speaker;
    m_receiverVolume = receiver;
    m_ringerCadence = cadence;
    m_pendingVolumes.ringerVolume = ScaleRingerVolume(ringer);
    m_pendingVolumes.speakerVolume = ScaleVolume(speaker);
    m_pendingVolumes.receiverVolume = ScaleVolume(receiver);
    m_pendingVolumes.ringerCadence = cadence;
    if (!m_initialized) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, "BeginSetVolumeSettings: Adaptor has to be initialized first.\n");
        return QPR_NOT_INITIALIZED;
    }
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                   L"BeginSetVolumeSettings: Pending volume settings: handle= %ls, ringer volume= %d, speaker "
                   L"volume= %d, receveir volume= %d, ringer cadence= %d.\n",
                   m_pendingVolumes.handle.GetString(), m_pendingVolumes.ringerVolume, m_pendingVolumes.speakerVolume,
                   m_pendingVolumes.receiverVolume, m_pendingVolumes.ringerCadence);
    m_requestVolumes = true;
    RequestUpdatePass();
    return QPR_OK;
}

int CQPRDataAdaptor::BeginStoredVolumeSettings()
{
    int32_t ringer = -1, speaker = -1;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        ringer = m_ringerVolume;
        speaker = m_speakerVolume;
    }
    return BeginSetVolumeSettings(ringer, speaker, -1, -1);
}

int CQPRDataAdaptor::SendVolumeSettings()
{
    SetVolumeSettingsRequest request;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        request = m_pendingVolumes;
    }
    SetVolumeSettingsResponse answer;
    return SendRequest(request, &answer);
}

void CQPRDataAdaptor::SetRingerVolume(int32_t value)
{
    ZH_LOCK_SCOPE(m_dataLock);
    m_volumeChanged = value != m_ringerVolume;
    m_ringerVolume = value;
}

void CQPRDataAdaptor::SetReceiverVolume(int32_t value)
{
    ZH_LOCK_SCOPE(m_dataLock);
    m_volumeChanged = value != m_receiverVolume;
    m_receiverVolume = value;
}

void CQPRDataAdaptor::SetSpeakerVolume(int32_t value)
{
    ZH_LOCK_SCOPE(m_dataLock);
    m_volumeChanged = value != m_speakerVolume;
    m_speakerVolume = value;
}

void CQPRDataAdaptor::ResetVolumes()
{
    ZH_LOCK_SCOPE(m_dataLock);
    m_ringerVolume = -1;
    m_receiverVolume = -1;
    m_speakerVolume = -1;
}

int CQPRDataAdaptor::SetTerminalInfo()
{
    CStringW fullName = m_config.GetProductName();
    if (fullName == L"Vyrn Emulator")
        fullName = L"Vyrn Deskphone";
    const CStringW version = m_config.GetProductVersion();
    const CStringW mac = m_config.GetStringValue(Config::Param::OwnMacAddress, CStringW());
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"SetTerminalInfo(account= %ls).\n", m_credentials.account.GetString());
    bool version2 = false;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        version2 = m_deviceDataVersion2;
    }
    if (version2) {
        SetDeviceDataRequest request;
        request.handle = m_credentials.account;
        request.identity.deviceHandle = mac;
        CStringW type = fullName;
        type.Replace(m_vendorName.GetString(), L"");
        type.Trim();
        const CStringW contact =
            Utils::CURI(m_credentials.userPart, m_config.GetStringValue(Config::Param::VirtualIPAddress, CStringW()))
                .ToString();
        const std::pair<const wchar_t*, CStringW> records[] = {{L"deviceVendor", m_vendorName},
                                                               {L"deviceType", type},
                                                               {L"deviceModel", m_deviceType},
                                                               {L"deviceVersion", version},
                                                               {L"contactURI", L"sip:" + contact}};
        for (const auto& r : records) {
            CQPRDeviceData record;
            record.dataCategory = L"public";
            record.dataName = r.first;
            record.dataValue = r.second;
            request.deviceData.Add(record);
        }
        return SendRequest(request, nullptr);
    }
    SetTerminalInformationRequest request;
    request.handle = m_credentials.account;
    request.terminal.vendor = m_vendorName;
    request.terminal.phoneType = m_deviceType;
    request.terminal.programVersion = version;
    request.terminal.macAddress = mac.GetLength() < 17 ? CStringW(L"00:00:00:00:00:00") : mac;
    return SendRequest(request, nullptr);
}

bool CQPRDataAdaptor::InitialVZRVersion(double version)
{
    CStringW text;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        text = m_vzrVersion;
    }
    Log()->LogError(Utils::LOG_CAT_QPRDATA, L"InitialVZRVersion(%f), m_sVZRVersion-from QPR<%ls>\n", version,
                    text.GetString());
    double number = 0;
    if (!VZRVersionNumber(text, number))
        return false;
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "VZR-Version-QPR(%f)\n", number);
    return version < number;
}

} // namespace QPR
