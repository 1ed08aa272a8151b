#include "manager/qprdata/QPRDataManager.h"

#include "core/base/HostAddress.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/params/ParameterNumbers.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/qprdata/QPRDownloadRules.h"
#include "message/ApplicationMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/MessageTypeIds.h"
#include "message/SettingsMessages.h"
#include "message/SignalEventTypes.h"

namespace Control {

namespace Param = Config::Param;
using Utils::CStringW;
using Utils::Log;

namespace {

constexpr wchar_t kNoServer[] = L"0.0.0.0";
constexpr int32_t kHomeServerPort = 80;
constexpr int32_t kSignalingUnavailable = 0;
constexpr int32_t kSignalingAcquiring = 1;
constexpr int32_t kSignalingAvailable = 4;
constexpr int32_t kTimerStopped = 1;

} // namespace

CQPRDataManager& CQPRDataManager::GetInstance()
{
    static CQPRDataManager instance(*Config::CConfigurationManager::GetInstance(), [] {
        Config::CConfigurationManager& config = *Config::CConfigurationManager::GetInstance();
        CQPRClientTexts texts;
        texts.userAgent = config.GetProductDescription();
        texts.localAddress = config.GetNetworkAdaptorName();
        texts.modelText = config.modelName;
        return texts;
    });
    return instance;
}

CQPRDataManager::CQPRDataManager(Config::IConfigurationManager& config, ClientTexts clientTexts)
    : m_config(config), m_clientTexts(std::move(clientTexts))
{
}

CQPRDataManager::~CQPRDataManager()
{
    if (m_observing.exchange(false))
        GetDefaultListener()->RemoveObserver(this);
}

void CQPRDataManager::Initialize(QPR::IQPRDataAdaptorPort* adaptor, int responseListener)
{
    m_adaptor = adaptor;
    m_responseListener = responseListener;
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_DEVICE_UI);
    categories.Add(Msg::MSG_CATEGORY_CALL_HISTORY);
    categories.Add(Msg::MSG_CATEGORY_CONTACTS);
    categories.Add(Msg::MSG_CATEGORY_SIGNALING_EVENT);
    GetDefaultListener()->AddObserverWithCategories(this, categories);
    m_observing = true;
    std::lock_guard<std::mutex> lock(m_lock);
    m_pollingTimer.InitCallback([this] { OnPollingTimer(); }, GetDefaultListener()->GetListenerId(), kPollingIntervalMs,
                                L"QPR Polling Timer", Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS);
}

void CQPRDataManager::OnPollingTimer()
{
    Msg::CRefreshContactsEvent event;
    GetMessageManager()->SendMessage(&event, 0);
}

CStringW CQPRDataManager::FirstSipController()
{
    Utils::CArray<Config::CSipConfigParameter> controllers;
    m_config.GetSipParameters(controllers);
    if (controllers.GetCount() == 0)
        return CStringW();
    return Utils::CHostAddress(controllers.GetAt(0)->GetAddress()).GetAddress();
}

QPR::CQPRCredentials CQPRDataManager::ReadCredentials()
{
    return ProfileCredentials(m_config.GetStringValue(Param::SipUserAccount, L""),
                              m_config.GetStringValue(Param::SipUserPassword, L""),
                              m_config.GetStringValue(Param::SIPPasswordHA1, L""),
                              m_config.GetStringValue(Param::SipDomain, L""), FirstSipController());
}

bool CQPRDataManager::InitializeAdaptor(QPR::IQPRDataAdaptorPort& adaptor, const CStringW& address, int32_t port,
                                        const CStringW& account)
{
    const CQPRClientTexts texts = m_clientTexts();
    QPR::CQPRAdaptorSettings settings;
    settings.credentials = ReadCredentials();
    settings.serverAddress = address;
    settings.port = port;
    settings.secure = IsSecureProfileServer(m_config.GetIntValue(Param::ConfigurationServerSecureMode, -1),
                                            m_config.GetIntValue(Param::SipSignalTransportType, -1));
    settings.retryAttempts = m_config.GetIntValue(Param::RDSInitialRetryAttempts, 0);
    settings.initialRetryTime = m_config.GetIntValue(Param::RDSInitialRetryTime, 0);
    settings.maxRetryTime = m_config.GetIntValue(Param::RDSMaxRetryTime, 0);
    settings.logDirectory = m_config.GetLogDirectory();
    settings.userAgent = texts.userAgent;
    settings.clientText1 = texts.clientText1;
    settings.clientText2 = texts.clientText2;
    settings.modelCode =
        ProfileModelCode(m_config.GetStringValue(Param::PhoneModelIdentifierShortCode, L""), texts.modelText);
    settings.localAddress = texts.localAddress;
    settings.group = m_config.GetIntValue(Param::GroupAllocation, 0);
    if (adaptor.Initialize(settings) != 0) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"QPR adaptor failed to initialize");
        return false;
    }
    CStringW inUse;
    inUse.Format(L"%s:%d", address.GetString(), port);
    m_config.SetParameter(Param::ConfigurationServerInUse, inUse, false, true);
    std::lock_guard<std::mutex> lock(m_lock);
    m_sLastAccount = account;
    return true;
}

bool CQPRDataManager::StartQPRDataDownload(const CStringW& address, int32_t port, bool includeHomeServer)
{
    QPR::IQPRDataAdaptorPort* adaptor = m_adaptor;
    if (address.IsEmpty() || address == kNoServer) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"StartQPRDataDownload failed. No known address.");
        return false;
    }
    if (!adaptor) {
        Log()->LogError(Utils::LOG_CAT_QPRDATA, L"StartQPRDataDownload failed. No profile-manager adaptor.");
        return false;
    }
    Utils::CArray<Utils::CHostAddress> inUse;
    m_config.GetHostAddressList(Param::ConfigurationServerInUse, inUse);
    const bool sameServer =
        inUse.GetCount() > 0 && inUse.GetAt(0)->GetHost() == address && inUse.GetAt(0)->GetPort() == port;
    const CStringW account = m_config.GetStringValue(Param::SipUserAccount, L"");
    bool sameAccount;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        sameAccount = account == m_sLastAccount;
    }
    if ((!sameServer || !sameAccount) && !InitializeAdaptor(*adaptor, address, port, account))
        return false;
    adaptor->SetCacheBypass(false);
    adaptor->SetContactRefreshPending(true);
    UpdateProxyServiceType(*adaptor, address);

    Msg::CRemoteDataDownloadRequest request;
    request.senderId = m_responseListener;
    request.type = DownloadTypes(includeHomeServer, m_config.GetIntValue(Param::EnablePresence, 0) != 0);
    GetMessageManager()->SendMessage(&request, 0);
    return true;
}

void CQPRDataManager::UpdateProxyServiceType(QPR::IQPRDataAdaptorPort& adaptor, const CStringW& address)
{
    if (!adaptor.HasProxyServerList()) {
        adaptor.SetProxyTypeChanged(true);
        return;
    }
    const CStringW type = ProxyTypeOfFirst(adaptor.GetProxyServers(), address);
    const CStringW current = m_config.GetStringValue(Param::ProxyServiceType, kProxyTypeOther);
    adaptor.SetProxyTypeChanged(current != kProxyTypeCoreSM && type == kProxyTypeCoreSM);
    m_config.SetParameter(Param::ProxyServiceType, type, false, true);
}

void CQPRDataManager::OnHomeServerEvent(const Msg::CBaseMessage& message)
{
    if (const auto* home = dynamic_cast<const Msg::CHomeServerUpdatedEvent*>(&message)) {
        if (home->statusCode != 0) {
            Log()->LogError(Utils::LOG_CAT_QPRDATA,
                            L"OnHomeServerEvent(): Remote endpoint configuration info (HOME_SERVER) can't be "
                            L"downloaded. Unable to proceed with registration.");
            return;
        }
        const CStringW server = home->qprServerAddress.IsSet() ? home->qprServerAddress.Get() : CStringW();
        if (server.IsEmpty())
            return;
        Utils::CArray<Utils::CHostAddress> inUse;
        m_config.GetHostAddressList(Param::ConfigurationServerInUse, inUse);
        const bool same = inUse.GetCount() > 0 && inUse.GetAt(0)->GetAddress() == server &&
                          inUse.GetAt(0)->GetPort() == kHomeServerPort;
        if (!same)
            StartQPRDataDownload(server, kHomeServerPort, false);
        return;
    }
    const auto* ended = dynamic_cast<const Msg::CRemoteDataDownloadEndedEvent*>(&message);
    QPR::IQPRDataAdaptorPort* adaptor = m_adaptor;
    if (ended && adaptor && ended->type == L"EndpointInfo" && ended->statusCode == 0)
        adaptor->BeginSetTerminalInfo();
}

void CQPRDataManager::InitializeOnStandby(const CStringW& address)
{
    QPR::IQPRDataAdaptorPort* adaptor = m_adaptor;
    if (!adaptor || !m_config.GetBoolValue(Param::DiscoverQeltoEnvironment, false))
        return;
    adaptor->InitializeOnStandby(ReadCredentials());
    const Utils::CArray<QPR::ProxyServerInfo> servers = adaptor->GetProxyServers();
    const QPR::ProxyServerInfo* match = LastProxyWith(servers, address);
    if (servers.GetCount() == 0 || !match)
        m_config.SetParameter(Param::ProxyServiceType, kProxyTypeOther, false, true);
    else if (match->serviceType != kProxyTypeCoreSM)
        m_config.SetParameter(Param::ProxyServiceType, match->serviceType, false, true);
    m_config.RestoreDefaultParameterValue(Param::ConfigurationServerInUse);
}

void CQPRDataManager::StartPolling(QPR::IQPRDataAdaptorPort& adaptor)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pollingTimer.Restart();
    }
    adaptor.OnQPRTimerRunning(true);
}

void CQPRDataManager::StopPolling(QPR::IQPRDataAdaptorPort& adaptor)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pollingTimer.Stop();
    }
    adaptor.OnQPRTimerRunning(false);
}

void CQPRDataManager::OnMessageReceived(Msg::CBaseMessage* message)
{
    QPR::IQPRDataAdaptorPort* adaptor = m_adaptor;
    if (!message || !adaptor)
        return;
    switch (message->typeId) {
    case Msg::eMSG_SIGNALING_SERVICE_STATUS_EVENT:
        if (const auto* status = dynamic_cast<const Msg::CSignalingServiceStatusEvent*>(message)) {
            if (status->status == kSignalingUnavailable || status->status == kSignalingAcquiring)
                adaptor->SetSignalingAvailable(false);
            else if (status->status == kSignalingAvailable)
                adaptor->SetSignalingAvailable(true);
        }
        break;
    case Msg::eMSG_CLEAR_PHONE_HISTORY_REQUEST:
        if (const auto* clear = dynamic_cast<const Msg::CClearPhoneHistoryRequest*>(message))
            adaptor->SetContactsHistoryCleared(clear->contactsHistory);
        break;
    case Msg::eMSG_CONTACT_CACHE_FULL_EVENT:
        StartPolling(*adaptor);
        break;
    case Msg::eMSG_QPR_CACHE_TIMER_EVENT:
        if (const auto* timer = dynamic_cast<const Msg::CQPRCacheTimerEvent*>(message)) {
            if (timer->TimerState == kTimerStopped)
                StopPolling(*adaptor);
            else
                StartPolling(*adaptor);
        }
        break;
    case Msg::eMSG_SIGNAL_FAST_RESPONSE_EVENT:
    case Msg::CTimerMessage::TYPE_ID:
        if (message->typeId == Msg::CTimerMessage::TYPE_ID && Msg::CTimerMessage::AsCallbackTimer(*message))
            break;
        if (adaptor->IsRequestInProgress())
            adaptor->CloseHttpConnection();
        break;
    default:
        break;
    }
}

void CQPRDataManager::Shutdown()
{
    if (QPR::IQPRDataAdaptorPort* adaptor = m_adaptor.exchange(nullptr))
        adaptor->Terminate();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pollingTimer.Stop();
    }
    // Not under the lock: leaving may wait for a message being handled.
    if (m_observing.exchange(false))
        GetDefaultListener()->RemoveObserver(this);
    m_config.SetParameter(Param::ConfigurationServerInUse, kNoServer, false, true);
}

} // namespace Control
