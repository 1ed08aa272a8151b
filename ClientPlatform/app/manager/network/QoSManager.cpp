#include "manager/network/QoSManager.h"

#include "core/base/LogCategories.h"
#include "core/params/ParameterNumbers.h"
#include "manager/network/ConfigNetworkSettings.h"

#include "core/base/Logger.h"
#include "core/net/CoreHooks.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "message/AudioMessages.h"
#include "message/MessageTypeIds.h"

namespace Network {

namespace {

using Utils::Log;

} // namespace

CQoSManager& CQoSManager::GetInstance()
{
    static CQoSManager instance(CConfigNetworkSettings::GetInstance());
    return instance;
}

CQoSManager::CQoSManager(INetworkSettings& settings) : m_settings(settings)
{
}

CQoSManager::~CQoSManager()
{
    Stop();
}

bool CQoSManager::Initialize()
{
    return Initialize(std::make_unique<CServiceQoSAdaptor>());
}

bool CQoSManager::Initialize(std::unique_ptr<IBaseQoSAdaptor> adaptor)
{
    m_adaptor = std::move(adaptor);
    Utils::CArray<int> categories;
    categories.Add(Msg::MSG_CATEGORY_TIMER);
    categories.Add(Msg::MSG_CATEGORY_AUDIO);
    GetDefaultListener()->AddObserverWithCategories(this, categories);
    m_observing = true;
    Utils::CCoreHooks::SetQoSGate([this](int trafficKind) { return IsQoSEnabled(trafficKind) != nullptr; });
    return true;
}

void CQoSManager::Stop()
{
    if (!m_observing)
        return;
    m_observing = false;
    Utils::CCoreHooks::SetQoSGate(nullptr);
    GetDefaultListener()->RemoveObserver(this);
}

IBaseQoSAdaptor* CQoSManager::IsQoSEnabled(int trafficKind)
{
    switch (trafficKind) {
    case QOS_KIND_AUDIO:
    case QOS_KIND_SIGNALLING:
        return m_adaptor.get();
    case QOS_KIND_VIDEO:
        return m_settings.GetBoolOr(Config::Param::VideoEnableQOS, true) ? m_adaptor.get() : nullptr;
    default:
        return nullptr;
    }
}

void CQoSManager::OnMessageReceived(Msg::CBaseMessage* message)
{
    if (!message || message->category != Msg::MSG_CATEGORY_AUDIO)
        return;
    if (message->typeId == Msg::eMSG_START_AUDIO_MONITOR_REQUEST)
        StartMonitor();
    else if (message->typeId == Msg::eMSG_END_AUDIO_MONITOR_REQUEST)
        EndMonitor();
}

void CQoSManager::StartMonitor()
{
    if (++m_monitorCount != 1)
        return;
    m_statisticsTimer.InitCallback([this] { SendStatistics(); }, GetDefaultListener()->GetListenerId(),
                                   kStatisticsIntervalMs, L"UI Option Screen Timer",
                                   Msg::MSG_TARGET_ALL_SIGNALING_MANAGERS);
    m_statisticsTimer.SetPeriodic(true);
    m_statisticsTimer.Start();
    Log()->LogDebug(Utils::LOG_CAT_QOS,
        "QoSmanager, ProcessStartAudioMonitorRequest. Enabling timer for continuesly sending VoIPStatsEvent.");
}

void CQoSManager::EndMonitor()
{
    // More ends than starts only take the count below 0.
    if (--m_monitorCount != 0)
        return;
    m_statisticsTimer.SetPeriodic(false);
    m_statisticsTimer.Stop();
    SendStatistics();
    Log()->LogDebug(Utils::LOG_CAT_QOS,
        "QoSmanager, ProcessEndAudioMonitorRequest. . Canceling the timer when no more observer are interested "
        "in VoIPStatsEvent.");
}

void CQoSManager::SendStatistics()
{
    Msg::CVoIPStatisticsEvent event;
    event.validData = false;
    GetDefaultListener()->SendMessage(&event);
}

} // namespace Network
