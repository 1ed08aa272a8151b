// The adaptor manager's listener "tAdaptorController" and the hand-over of
// adaptors to the managers that use them.
#include "adaptor/data/qprdata/QPRDataAdaptor.h"
#include "adaptor/lldp/LLDPDataAdaptor.h"
#include "adaptor/lldp/LLDPItems.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/adaptor/SystemAdaptor.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/config/UpgradeAdaptor.h"
#include "manager/history/HistoryManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/onetouchdial/OneTouchDialManager.h"
#include "manager/upgrade/UpgradeManager.h"
#include "message/AudioMessages.h"
#include "message/LoginMessages.h"
#include "message/MessageTypeIds.h"
#include "message/NetworkMessages.h"
#include "message/SettingsMessages.h"
#include "message/SignalManagerEvents.h"

namespace Control {

namespace {

constexpr int kListenerPriority = 140;
// The configuration categories of the network, QoS, VLAN and LLDP settings.
constexpr int kNetworkSettingsCategory = 17;
constexpr int kLLDPSettingsCategory = 19;
// The configuration category of the Exchange, instant-message and portal
// settings.
constexpr int kExchangeSettingsCategory = 20;
// The configuration category of the SSH settings.
constexpr int kSSHSettingsCategory = 32;

} // namespace

bool CAdaptorManager::StartListener()
{
    m_listener.SetName(L"tAdaptorController");
    m_listener.AddObserver(this);
    Utils::CArray<int> categories;
    for (int category : {Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_DHCP, Msg::MSG_CATEGORY_LLDP,
                         Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_DEVICE_UI, Msg::MSG_CATEGORY_AUDIO,
                         Msg::MSG_CATEGORY_SIGNALING_EVENT, Msg::MSG_CATEGORY_NETWORK, Msg::MSG_CATEGORY_TIMER})
        categories.Add(category);
    m_listener.SetCategories(categories);
    m_listener.SetPriority(kListenerPriority);
    if (m_listener.Start() != 0) {
        Utils::Log()->LogError(Utils::LOG_CAT_ADAPMGR, "Cannot start the tAdaptorController listener.\n");
        return false;
    }
    return true;
}

bool CAdaptorManager::AssignAdaptorsToIM()
{
    if (m_features.history)
        HistoryManager().SetDataSource(m_localHistory);
    Upgrade::CUpgradeManager::GetInstance().SetUpgradeAdaptor(dynamic_cast<Config::IUpgradeAdaptor*>(m_script));
    m_upgradeAdaptorSet = true;
    if (m_features.oneTouchDial && m_signalingProtocol != kH323Protocol && m_qprData) {
        OneTouchManager().SetDataSource(m_qprData);
        m_oneTouchSourceSet = true;
    }
    AssignContactSources();
    AssignXMPPAdaptor();
    return true;
}

History::CHistoryManager& CAdaptorManager::HistoryManager()
{
    if (!m_historyManager)
        m_historyManager = History::CHistoryManager::GetInstance();
    return *m_historyManager;
}

OneTouchDial::COneTouchDialManager& CAdaptorManager::OneTouchManager()
{
    if (!m_oneTouchManager)
        m_oneTouchManager = &OneTouchDial::COneTouchDialManager::GetInstance();
    return *m_oneTouchManager;
}

void CAdaptorManager::OnMessageReceived(Msg::MessagePtr message)
{
    if (!message)
        return;
    if (message->category == Msg::MSG_CATEGORY_TIMER) {
        if (message->typeId == kExchangeSyncTimerId)
            OnExchangeSyncStartTimeout();
        return;
    }
    switch (message->typeId) {
    case Msg::eMSG_LOGIN_STATUS_EVENT: {
        const auto& login = static_cast<const Msg::CLoginStatusEvent&>(*message);
        ProcessLoginStatus(login.registered);
        ProcessExchangeLogin(login);
        break;
    }
    case Msg::eMSG_NETWORK_STATUS_EVENT:
        if (m_system)
            m_system->ProcessNetworkStatusEvent(static_cast<const Msg::CNetworkStatusEvent&>(*message));
        break;
    case Msg::eMSG_CONFIGURATION_UPDATED_EVENT:
        ProcessConfigurationUpdated(static_cast<const Msg::CConfigurationUpdatedEvent&>(*message));
        break;
    case Msg::eMSG_REMOTE_DATA_DOWNLOAD_ENDED_EVENT:
        ProcessRemoteDataDownloadEndedEvent(static_cast<const Msg::CRemoteDataDownloadEndedEvent&>(*message));
        break;
    case Msg::eMSG_LLDP_START_REQUEST: {
        const auto& request = static_cast<const Msg::CLLDPStartRequest&>(*message);
        Msg::CLLDPStartResponse response;
        response.SetRequestInfo(&request);
        const bool started = StartLLDP();
        response.statusCode = started ? 0 : 1;
        response.reason = started ? L"success" : L"failed";
        m_listener.SendResponse(&request, &response);
        break;
    }
    case Msg::eMSG_REMOTE_DATA_DOWNLOAD_REQUEST:
        ProcessRemoteDataDownloadRequest(static_cast<const Msg::CRemoteDataDownloadRequest&>(*message));
        break;
    case Msg::eMSG_VOLUME_UPDATED_EVENT:
        ProcessVolumeUpdated(static_cast<const Msg::CVolumeUpdatedEvent&>(*message));
        break;
    case Msg::eMSG_QPR_VOLUME_UPDATE_EVENT:
        if (m_qprData)
            m_qprData->BeginStoredVolumeSettings();
        break;
    case Msg::eMSG_SET_SETTINGS_REQUEST:
        ProcessSetSettings(static_cast<const Msg::CSetSettingsRequest&>(*message));
        break;
    case Msg::eMSG_FEATURE_SET_DISCOVERED:
        ProcessFeatureSetDiscovered(static_cast<const Msg::CFeatureSetDiscovered&>(*message));
        break;
    default:
        break;
    }
}

void CAdaptorManager::ProcessConfigurationUpdated(const Msg::CConfigurationUpdatedEvent& event)
{
    const int category = event.configCategory;
    if (category == kNetworkSettingsCategory || category == kLLDPSettingsCategory)
        UpdateLLDPSettings();
    else if (category == kExchangeSettingsCategory)
        OnExchangeSettingsUpdated();
    else if (category == kSSHSettingsCategory && m_system)
        m_system->ProcessConfigurationUpdatedEvent(event);
}

void CAdaptorManager::ProcessLoginStatus(bool registered)
{
    if (m_lldp) {
        m_lldp->SetItem(CLLDPItems::REGISTERED, registered ? L"1" : L"0");
        m_lldp->Rebuild();
    }
    if (!registered && m_qprData) {
        m_qprData->ResetVolumes();
        m_qprData->StopQPRDownloads();
    }
}

} // namespace Control
