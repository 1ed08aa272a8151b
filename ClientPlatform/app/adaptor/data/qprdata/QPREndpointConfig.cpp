// The endpoint configuration: the home server, the capabilities, the full
// endpoint configuration and the maintenance data become the parameters
// and the SIP controller list handed to the configuration manager.
#include "adaptor/data/qprdata/QPRAdaptorRules.h"
#include "adaptor/data/qprdata/QPRConfigRules.h"
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/IConfigurationManager.h"
#include "manager/config/SipConfigParameter.h"
#include "manager/message/CoreMsgManager.h"
#include "message/SettingsMessages.h"

namespace QPR {

using Utils::CArray;
using Utils::CStringW;
using Utils::Log;
namespace Param = Config::Param;

namespace {

const wchar_t* const kEndpointConfigurationFields[] = {
    L"VolumeSettings",         L"ListOfRingerOnOffData",   L"LinePreferenceInfo", L"MWExt",
    L"ListOfOneTouchDialData", L"ListOfButtonAssignments", L"SoftMenuKeyList",    L"DialPlanData",
    L"ListOfSpeedDialData",    L"ListOfMaintenanceData",   L"ListOfTimers",       L"ZELKInfo",
    L"ListOfIdentities",       L"ListOfNumberFormatRules", L"VMNumber",           L"VideoInfo",
    L"ListOfEmergencyNumbers",
};

// The host (with its port) between "://" and the next "/"; empty without
// "://".
CStringW ServerAddressOfUrl(const CStringW& url)
{
    const int scheme = url.Find(L"://");
    if (scheme < 0)
        return CStringW();
    const int start = scheme + 3;
    const int slash = url.Find(L'/', start);
    return slash < 0 ? url.Mid(start) : url.Mid(start, slash - start);
}

void AppendAll(CArray<CStringParameter>& to, const CArray<CStringParameter>& from)
{
    for (unsigned i = 0; i < from.GetCount(); ++i)
        to.Add(*from.GetAt(static_cast<int>(i)));
}

} // namespace

int32_t CQPRDataAdaptor::ConfiguredControllerFor(const CArray<Config::CSipConfigParameter>& controllers,
                                                 const CStringW& host, int32_t& transport)
{
    for (unsigned i = 0; i < controllers.GetCount(); ++i) {
        const Config::CSipConfigParameter& controller = *controllers.GetAt(static_cast<int>(i));
        if (controller.GetAddress() == host) {
            transport = controller.GetTransport();
            return controller.GetPort();
        }
    }
    transport = -1;
    return 0;
}

void CQPRDataAdaptor::ProcessHomeServer(const GetHomeServerResponse& answer, bool fromCache)
{
    Msg::CHomeServerUpdatedEvent event;
    const CStringW qprServer = ServerAddressOfUrl(answer.qprServer);
    event.qprServerAddress.Set(qprServer);
    event.sipDomain.Set(answer.sipDomain);
    event.sipServerAddress.Set(answer.sipServer);
    {
        ZH_LOCK_SCOPE(m_dataLock);
        m_homeServerParameters.DeleteAll();
        m_homeProxies.DeleteAll();
    }
    if (!answer.sipServer.IsEmpty()) {
        CArray<Config::CSipConfigParameter> controllers;
        m_config.GetSipParameters(controllers);
        int32_t configuredTransport = -1;
        const int32_t configuredPort = ConfiguredControllerFor(controllers, answer.sipServer, configuredTransport);
        for (unsigned i = 0; i < answer.transports.GetCount(); ++i) {
            const CQPRTransportData& entry = *answer.transports.GetAt(static_cast<int>(i));
            CTransportTypeInfo info;
            info.type = TransportTypeFromName(entry.transportName);
            info.port = entry.transportPort;
            event.transportTypeInfo.Add(info);
        }
        const CProxyTransportChoice choice =
            ChooseProxyTransport(answer.transports, configuredPort, configuredTransport);
        ZH_LOCK_SCOPE(m_dataLock);
        m_homeProxies.Add(SipProxy{answer.sipServer, choice.transport, choice.port});
    }
    if (!answer.sipDomain.IsEmpty()) {
        const CStringW configured = m_config.GetStringValue(Param::SipDomain, CStringW());
        if (configured != answer.sipDomain)
            Log()->LogError(Utils::LOG_CAT_QPRDATA,
                            L"Configured SIP DOMAIN (%ls) does not match QPR SIP Domain (%ls)\n",
                            configured.GetString(), answer.sipDomain.GetString());
        CStringParameter domain;
        domain.name = L"SipDomain";
        domain.value = answer.sipDomain;
        ZH_LOCK_SCOPE(m_dataLock);
        m_homeServerParameters.Add(domain);
    }
    if (fromCache)
        return;
    // The user's home is another server: what was asked of this one is
    // cancelled; the data manager follows the event to the other server.
    if (!qprServer.IsEmpty() && qprServer != m_serverAddress)
        CancelPendingWork();
    event.statusCode = 0;
    GetMessageManager()->SendMessage(&event, 0);
}

void CQPRDataAdaptor::ProcessServiceFeatures(const CQPRServiceData& service)
{
    m_serverVersion = L"3.1";
    m_deviceDataSupported = false;
    m_deviceDataVersion2 = false;
    bool volumesTaken = false;
    for (unsigned i = 0; i < service.features.GetCount(); ++i) {
        const CQPRFeatureData& feature = *service.features.GetAt(static_cast<int>(i));
        if (feature.name == L"setVolumeSettings")
            volumesTaken = true;
        if (feature.name == L"FS-DeviceData") {
            m_serverVersion = L"4.0";
            m_deviceDataSupported = true;
            if (feature.version > 1) {
                m_serverVersion = L"5.0";
                m_deviceDataVersion2 = true;
            }
        }
    }
    SetFirstInfoList(VolumeSettingsList(volumesTaken));
}

void CQPRDataAdaptor::ProcessCapabilities(const GetHomeCapabilitiesResponse& answer, bool fromCache)
{
    Msg::CCapabilitiesUpdatedEvent event;
    const CArray<CQPRServiceData>& services = answer.capabilities.services;
    bool featuresSeen = false;
    bool firstProxy = true;
    // The configuration manager is asked before the data lock is taken and
    // told after it is released.
    CArray<Config::CSipConfigParameter> controllers;
    m_config.GetSipParameters(controllers);
    CStringW knownServiceType;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        m_capabilityProxies.DeleteAll();
        for (unsigned i = 0; i < services.GetCount(); ++i) {
            const CQPRServiceData& service = *services.GetAt(static_cast<int>(i));
            if (service.serviceName == L"qpr-features" && !featuresSeen) {
                featuresSeen = true;
                ProcessServiceFeatures(service);
            } else if (service.serviceName == L"conference-server") {
                Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                               L"Found conference server information from home capabilities data (address: %ls).\n",
                               service.serviceURI.GetString());
                event.conferenceServerAvailable.Set(true);
                event.conferenceServerAddress.Set(service.serviceURI);
            } else if (service.serviceName == L"proxy-server") {
                Log()->LogInfo(Utils::LOG_CAT_QPRDATA,
                               L"Found server version information from home capabilities data (address: %ls).\n",
                               service.serviceURI.GetString());
                if (!fromCache)
                    m_qprProxyServers.Add(ProxyServerInfo{service.serviceURI, service.serviceType});
                if (firstProxy && service.serviceVersion.Contains(L"vzr"))
                    m_vzrVersion = service.serviceVersion;
                firstProxy = false;
                int32_t configuredTransport = -1;
                const int32_t configuredPort =
                    ConfiguredControllerFor(controllers, service.serviceURI, configuredTransport);
                const CProxyTransportChoice choice =
                    ChooseProxyTransport(service.transports, configuredPort, configuredTransport);
                m_capabilityProxies.Add(SipProxy{service.serviceURI, choice.transport, choice.port});
            }
        }
        if (!fromCache) {
            bool known = false;
            for (unsigned i = 0; i < m_qprProxyServers.GetCount(); ++i) {
                const ProxyServerInfo& server = *m_qprProxyServers.GetAt(static_cast<int>(i));
                if (server.address == m_serverAddress && server.serviceType != L"Other") {
                    known = true;
                    knownServiceType = server.serviceType;
                    break;
                }
            }
            m_proxyServiceTypeKnown = known;
            if (!known) {
                m_downloadFromServer = true;
                RequestUpdatePass();
            }
        }
    }
    if (!knownServiceType.IsEmpty())
        m_config.SetParameter(Param::ProxyServiceType, knownServiceType, false, true);
    ProcessFnuFeatures(answer, event);
    GetMessageManager()->SendMessage(&event, 0);
}

GetAllEndpointConfigurationRequest CQPRDataAdaptor::EndpointConfigurationRequest() const
{
    GetAllEndpointConfigurationRequest request;
    request.handle = m_credentials.account;
    request.identity.deviceHandle = m_config.GetStringValue(Param::OwnMacAddress, CStringW());
    if (m_group > 0)
        request.scope = CStringW(m_group);
    return request;
}

int CQPRDataAdaptor::UpdateEndpointConfigurationAll()
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, L"UpdateEndpointConfigurationAll(account= %ls).\n",
                   m_credentials.account.GetString());
    PostEndpointConfigurationStatus(false);
    GetAllEndpointConfigurationRequest request = EndpointConfigurationRequest();
    for (const wchar_t* field : kEndpointConfigurationFields)
        request.fields.Add(field);
    GetAllEndpointConfigurationResponse answer;
    const int result = SendRequest(request, &answer);
    if (result != QPR_OK) {
        Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetAllEndpointConfigurationRequest has failed.\n");
        PostEndpointConfigurationStatus(true);
        return result;
    }
    CacheAnswer(L"AllEndpointConfig.soap", answer, L"getAllEndpointConfiguration");
    ProcessAllEndpointConfiguration(answer.configuration, false);
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetAllEndpointConfiguration: QPR feature button processing is complete.\n");
    PostEndpointConfigurationStatus(true);
    return QPR_OK;
}

void CQPRDataAdaptor::ProcessAllEndpointConfiguration(const CQPRAllConfigInfo& answer, bool fromCache)
{
    CEndpointParameterContext context;
    context.userName = m_credentials.account;
    context.ringPatternAllowed = m_ringPatternAllowed;
    context.proxyServiceTypeKnown = m_proxyServiceTypeKnown;
    context.branchProxy = m_config.GetStringValue(Param::ProxyServiceType, CStringW()) == L"BranchSM";
    bool observed = false;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        m_ringerCadence = answer.volumeSettings.ringerCadence;
        context.serverVersion = m_serverVersion;
        if (m_observer) {
            observed = true;
            m_endpointParameters = MapEndpointParameters(answer, context);
            m_maintenanceParameters = MapMaintenanceParameters(answer.maintenance.data, true, context);
        }
    }
    // A pending configuration read takes the device data with it and hands
    // everything over; this step ends the read.
    const bool readPending = m_requestConfigRead;
    if (readPending && observed)
        LoadConfigData(fromCache, true);
    const bool cacheOnly = fromCache && !m_downloadFromServer;
    if (cacheOnly || !fromCache) {
        m_requestConfigRead = false;
        PostEnded(L"DeviceData", QPR_OK);
        if (cacheOnly)
            m_deviceDataDownloaded = true;
    }

    Msg::CCapabilitiesUpdatedEvent event;
    for (unsigned i = 0; i < answer.dialPlan.dialPlan.GetCount(); ++i)
        event.dialPlan.Add(*answer.dialPlan.dialPlan.GetAt(static_cast<int>(i)));
    const CUserIdentities identities = SplitIdentities(answer.identities.identities);
    event.shortFormUserID.Set(identities.shortForm);
    event.longFormUserID.Set(identities.longForm);
    event.InstantMsgUserID.Set(identities.instantMessaging);
    ProcessButtonAssignments(answer, event);
    GetMessageManager()->SendMessage(&event, 0);
    ProcessOneTouchButtons(answer.oneTouchDial);

    const CArray<CQPREmergencyNumber>& numbers = answer.emergencyNumbers.numbers;
    if (numbers.GetCount() > 0) {
        m_config.SetParameter(Param::EmergencyNumber, numbers.GetAt(0)->number, false, true);
        if (numbers.GetCount() > 1) {
            CStringW more;
            for (unsigned i = 1; i < numbers.GetCount(); ++i)
                more += (i > 1 ? L"," : L"") + numbers.GetAt(static_cast<int>(i))->number;
            m_config.SetParameter(Param::MoreEmergencyNumbers, more, false, true);
        }
    }
    if (!fromCache || (!m_downloadFromServer && !m_forceServerDownload))
        m_endpointConfigProcessed = true;
    if (observed && !readPending)
        UpdateConfigDataObserver(QPR_OK);
}

int CQPRDataAdaptor::GetMaintenanceData(bool fromCache)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "GetMaintenanceData().\n");
    GetAllEndpointConfigurationResponse answer;
    if (fromCache) {
        GetMaintenanceDataResponse cached;
        if (!ReadCachedAnswer(L"MaintenanceData.soap", cached))
            return QPR_NOT_INITIALIZED;
        answer.configuration.maintenance = cached.maintenance;
    } else {
        GetAllEndpointConfigurationRequest request = EndpointConfigurationRequest();
        request.fields.Add(L"ListOfMaintenanceData");
        const int result = SendRequest(request, &answer);
        if (result != QPR_OK)
            return result;
    }
    CEndpointParameterContext context;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        m_maintenanceParameters = MapMaintenanceParameters(answer.configuration.maintenance.data, false, context);
    }
    if (fromCache) {
        if (!m_downloadFromServer && !m_forceServerDownload)
            UpdateConfigDataObserver(QPR_OK);
        return QPR_OK;
    }
    UpdateConfigDataObserver(QPR_OK);
    // The cached full configuration gets the new maintenance records.
    GetAllEndpointConfigurationResponse full;
    if (!ReadCachedAnswer(L"AllEndpointConfig.soap", full))
        full = answer;
    full.configuration.maintenance = answer.configuration.maintenance;
    CacheAnswer(L"AllEndpointConfig.soap", full, L"getAllEndpointConfiguration");
    return QPR_OK;
}

void CQPRDataAdaptor::UpdateConfigDataObserver(int32_t status)
{
    Log()->LogInfo(Utils::LOG_CAT_QPRDATA, "CQPRDataAdaptor::UpdateConfigDataObserver()\n");
    const bool sipProxyEnabled = m_config.GetBoolValue(Param::EnableQprSipProxy, false);
    IConfigDataObserver* observer = nullptr;
    CConfigData data;
    {
        ZH_LOCK_SCOPE(m_dataLock);
        if (!m_observer || m_downloadStopped)
            return;
        observer = m_observer;
        data.version = m_deviceData.version;
        AppendAll(data.parameters, m_endpointParameters);
        AppendAll(data.parameters, m_deviceData.parameters);
        AppendAll(data.parameters, m_maintenanceParameters);

        const bool fromCapabilities = m_capabilityProxies.GetCount() > 0;
        const CArray<SipProxy>& proxies = fromCapabilities ? m_capabilityProxies : m_homeProxies;
        CArray<Config::CSipConfigParameter> controllers;
        CArray<SipProxy> taken;
        for (unsigned i = 0; i < proxies.GetCount(); ++i) {
            const SipProxy& proxy = *proxies.GetAt(static_cast<int>(i));
            bool duplicate = false;
            for (unsigned j = 0; fromCapabilities && j < taken.GetCount(); ++j)
                duplicate = duplicate || *taken.GetAt(static_cast<int>(j)) == proxy;
            if (duplicate)
                continue;
            taken.Add(proxy);
            Config::CSipConfigParameter controller;
            controller.SetAddress(proxy.host);
            if (proxy.transport >= 0)
                controller.SetTransport(proxy.transport);
            if (proxy.port > 0)
                controller.SetPort(proxy.port);
            controllers.Add(controller);
        }
        if (sipProxyEnabled && controllers.GetCount() > 0) {
            CStringParameter list;
            list.name = L"SipControllerList";
            list.value = Config::SipConfigParametersToText(controllers);
            data.parameters.Add(list);
        }
        AppendAll(data.parameters, m_homeServerParameters);
    }
    observer->OnConfigDataRead(CAdaptorInfo(this), status, &data);
}

} // namespace QPR
