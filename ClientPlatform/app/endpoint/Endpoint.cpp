// The endpoint's first two start-up phases and its small services: the
// record, the start-up statuses, the version answer and the device-services
// configuration text.
#include "endpoint/Endpoint.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/net/Winsock.h"
#include "core/params/ParameterNumbers.h"
#include "endpoint/CrashHandler.h"
#include "endpoint/LoggerInterface.h"
#include "endpoint/SecurityManager.h"
#include "endpoint/resource/IResourceAdaptor.h"
#include "endpoint/resource/ResourceManager.h"
#include "manager/adaptor/AdaptorManager.h"
#include "manager/config/ConfigurationManager.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/network/NetworkManager.h"
#include "manager/network/QoSManager.h"
#include "manager/signal/MasterSignalingManager.h"
#include "message/ApplicationMessages.h"
#include "message/SettingsMessages.h"

#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {

constexpr const wchar_t* kApplicationName = L"ClientPlatform";
constexpr const wchar_t* kApplicationVersion = L"1.0.0";

// Process priority classes as the configuration gives them.
constexpr int32_t kPriorityNormal = 0x20;
constexpr int32_t kPriorityHigh = 0x80;
constexpr int32_t kPriorityAboveNormal = 0x8000;

// The priority class as a nice value and its name; normal for an unknown one.
void NiceValueOf(int32_t priorityClass, int& nice, const wchar_t*& name)
{
    switch (priorityClass) {
    case kPriorityHigh:
        nice = -10;
        name = L"high";
        return;
    case kPriorityAboveNormal:
        nice = -5;
        name = L"above normal";
        return;
    case kPriorityNormal:
    default:
        nice = 0;
        name = L"normal";
        return;
    }
}

void SetProcessPriority()
{
    int nice = 0;
    const wchar_t* name = nullptr;
    NiceValueOf(Config::CConfigurationManager::GetInstance()->GetProcessPriorityClass(), nice, name);
    if (setpriority(PRIO_PROCESS, 0, nice) != 0)
        Utils::Log()->LogError(Utils::LOG_CAT_UI, L"Unable to change the process priority.\n");
    else
        Utils::Log()->LogInfo(Utils::LOG_CAT_UI, L"UTIL: Process priority has been changed to '%ls'.\n", name);
}

// The text without leading and trailing characters below 33; the default
// when nothing is left.
Utils::CStringW ProductText(const Utils::CStringW& text, const wchar_t* fallback)
{
    int first = 0;
    int end = text.GetLength();
    while (first < end && static_cast<unsigned>(text.GetAt(first)) < 33)
        ++first;
    while (end > first && static_cast<unsigned>(text.GetAt(end - 1)) < 33)
        --end;
    return end > first ? text.Mid(first, end - first) : Utils::CStringW(fallback);
}

} // namespace

CEndpoint* CEndpoint::s_instance = nullptr;

Config::CConfigurationManager& CEndpoint::Configuration()
{
    return *Config::CConfigurationManager::GetInstance();
}

CEndpoint* CEndpoint::GetInstance()
{
    if (!s_instance)
        s_instance = new CEndpoint();
    return s_instance;
}

CEndpoint::CEndpoint() : m_completion([this] { return CompleteInitialization(); }) {}

CEndpoint::~CEndpoint()
{
    Shutdown();
    // The outputs are members: none stays with the logger.
    for (Utils::ILogAdaptor* output :
         std::initializer_list<Utils::ILogAdaptor*>{&m_streamLogger, &m_sysLogger, &m_remoteLogger, &m_fileLogger}) {
        Utils::Log()->RemoveLogAdaptor(output);
        output->Stop();
    }
}

void CEndpoint::SetStartupInfo(const CStartupInfo& info)
{
    m_infoGiven = true;
    m_info = info;
    if (m_info.enableFavorites) {
        m_info.enableContacts = true;
        m_info.enableOneTouchDial = true;
    }
}

bool CEndpoint::Initialize()
{
    m_initialized = true;
    InitializeWinsock();
    SetProcessPriority();

    Utils::CArray<int> categories;
    for (int category :
         {Msg::MSG_CATEGORY_USER_SETTINGS, Msg::MSG_CATEGORY_NETWORK, Msg::MSG_CATEGORY_LOGIN, Msg::MSG_CATEGORY_LLDP})
        categories.Add(category);
    GetDefaultListener()->AddObserverWithCategories(this, categories);
    GetMessageManager()->StartDefaultListener();

    Config::CConfigurationManager& config = Configuration();
    if (m_infoGiven) {
        config.SetRegistryKeyPath(m_info.registryKey());
        config.SetInstallationPath(m_info.installationPath());
        config.SetApplicationDataPath(m_info.applicationDataPath());
        config.SetLogDirectory(m_info.logDirectory());
        config.SetCustomerDataPath(m_info.customerDataPath());
        if (!m_info.parameterSpecFile().IsEmpty())
            config.SetParameterSpecFileName(m_info.parameterSpecFile());
    }

    Control::CAdaptorFeatures features;
    features.sharedControl = m_info.enableSharedControl;
    features.contacts = m_info.enableContacts;
    features.history = m_info.enableHistory;
    features.calendar = m_info.enableCalendar;
    features.oneTouchDial = m_info.enableOneTouchDial;
    features.favorites = m_info.enableFavorites;
    features.personalizeLabels = m_info.enablePersonalizeLabels;
    if (!Control::CAdaptorManager::GetInstance().Initialize(m_info.configDataAdaptors, features,
                                                            m_info.moduleDriverAdaptor, m_info.extraAdaptor))
        return false;
    if (m_infoGiven && m_info.resourceAdaptor) {
        // The resource manager owns the adaptor from here on.
        Control::CResourceManager::GetInstance()->AddAdaptor(
            std::unique_ptr<Control::IResourceAdaptor>(m_info.resourceAdaptor));
        m_info.resourceAdaptor = nullptr;
    }
    if (!config.Initialize(m_info.signaling, m_info.featureConfiguration))
        return false;
    if (!Network::CQoSManager::GetInstance().Initialize())
        return false;
    if (m_infoGiven && !InitializeConfiguration())
        return false;
    InitializeLogging();
    if (!CLoggerInterface::GetInstance()->Initialize())
        return false;
    UpdateServerWaits();
    return true;
}

bool CEndpoint::InitializeConfiguration()
{
    Config::CConfigurationManager& config = Configuration();
    if (m_info.startupValue != -1)
        config.SetStartupValue(m_info.startupValue);
    if (m_info.sipPortOverride != -1)
        config.SetSipPortOverride(m_info.sipPortOverride);
    if (!m_info.texts[CStartupInfo::TEXT_START_UP].IsEmpty())
        config.SetStartupText(m_info.texts[CStartupInfo::TEXT_START_UP]);
    config.vendorName = ProductText(m_info.vendorName(), L"Qelto");
    config.productName = ProductText(m_info.productName(), L"Vyrn Deskphone");
    config.modelName = ProductText(m_info.modelName(), L"Vyrn");
    config.productText4 = ProductText(m_info.texts[CStartupInfo::TEXT_PRODUCT_4], L"n/a");
    config.productVersion = ProductText(m_info.productVersion(), L"n/a");
    config.productText6 = ProductText(m_info.texts[CStartupInfo::TEXT_PRODUCT_6], L"n/a");
    const std::pair<int32_t, bool> switches[] = {
        {Config::Param::EnableSharedControl, m_info.enableSharedControl},
        {Config::Param::EnableContacts, m_info.enableContacts},
        {Config::Param::EnableHistory, m_info.enableHistory},
        {Config::Param::EnableCalendar, m_info.enableCalendar},
        {Config::Param::EnableOneTouchDial, m_info.enableOneTouchDial},
        {Config::Param::EnableFavorites, m_info.enableFavorites},
        {Config::Param::EnablePersonalizeLabels, m_info.enablePersonalizeLabels},
    };
    for (const auto& [number, on] : switches)
        config.SetBoolParameter(number, on);
    return true;
}

bool CEndpoint::Start()
{
    Utils::Log()->LogDebug(Utils::LOG_CAT_UI, L"CEndpoint::Start().\n");
    Config::CConfigurationManager& config = Configuration();
    const bool sysLogEnabled = config.GetBoolValue(Config::Param::SysLogEnabled, false);
    if (!Utils::Log()->StartLogAdaptors()) {
        std::fputs("ERROR: Logging cannot be started.\n", stdout);
        return false;
    }
    Utils::Log()->LogInfo(Utils::LOG_CAT_SESSION, L"Setting up mini dumper\n");
    if (!InstallCrashHandler(config.GetLogDirectory()))
        Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"Failed to setup mini dumper\n");

    Network::CNetworkManager* network = Network::CNetworkManager::GetInstance();
    if (!Control::CAdaptorManager::GetInstance().AssignAdaptorsToIM()) {
        network->Stop();
        return false;
    }
    if (!network->Initialize())
        return false;
    m_networkInit = true;
    SendStartupStatus(L"NetworkInit");
    if (sysLogEnabled && !StartSysLogOutput())
        return false;
    if (m_mediaManager.Initialize(m_info.audioAdaptor, m_info.videoAdaptor) != 0)
        return false;
    if (!SecurityUtils::CSecurityManager::GetInstance()->Initialize())
        return false;
    SendStartupStatus(L"SecurityInit");
    if (m_info.overridingRtpPort != -1)
        m_mediaManager.SetOverridingRTPPort(m_info.overridingRtpPort, Media::CMediaManager::MEDIA_KIND_AUDIO);
    if (!Control::CAdaptorManager::GetInstance().StartLLDP())
        return false;
    return network->StartNetwork();
}

void CEndpoint::SendStartupStatus(const Utils::CStringW& status)
{
    Msg::CStartupStatusEvent event;
    event.status = status;
    GetMessageManager()->SendMessage(&event, 0);
}

void CEndpoint::ProcessVersionInformationRequest(const Msg::CVersionInformationRequest* request)
{
    if (!request)
        return;
    Config::CConfigurationManager& config = Configuration();
    Msg::CVersionInformationResponse response;
    response.SetRequestInfo(request);
    response.applicationVersion = Utils::CStringW(kApplicationName) + L" " + kApplicationVersion;
    const Utils::CStringW productVersion = config.GetProductVersion();
    if (!productVersion.IsEmpty())
        response.applicationVersion += L" " + productVersion;
    response.callServerAddress = config.GetCurrentSipController();
    const Utils::CStringW account = config.GetStringValue(Config::Param::SipUserAccount, Utils::CStringW());
    const int at = account.ReverseFind(L'@');
    response.callServerUserId = at >= 0 ? account.Left(at) : account;
    response.sipContact.Set(account);
    response.registrationState = Control::CMasterSignalingManager::Instance()->IsAnyManagerRegistered();
    GetMessageManager()->SendToSender(&response);
}

bool CEndpoint::SetKORPConfigData(const Utils::CStringA& text, const ConfigDataCallback& callback)
{
    if (Control::CAdaptorManager::GetInstance().ParseKORPConfigData(text, callback))
        return true;
    CConfigData none;
    if (callback)
        callback(none, false);
    return false;
}
