// The no-hold conference: the feature button, the initiation with its
// screen pop and parked operation, the overlap question, the cancel, the
// feature's status and the failure texts.
#include "agent/ui/appmanagers/NoHoldConferenceManager.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"

namespace {

constexpr int kNhcDeskPhone = 2;
constexpr int kNhcStateIdle = 0;
constexpr int kNhcStateInvoked = 1;
constexpr int kNhcStatePending = 2;
const wchar_t* const kDestinationAttribute = L"qelto-zq-destination";

} // namespace

CNoHoldConferenceManager* CNoHoldConferenceManager::Instance()
{
    static CNoHoldConferenceManager* const manager =
        new CNoHoldConferenceManager(WEQAUserInterfaceController::Instance());
    return manager;
}

CNoHoldConferenceManager::CNoHoldConferenceManager(WEQAUserInterfaceController* hub) : m_hub(hub) {}

void CNoHoldConferenceManager::SetBridge(IAppManagerBridge* bridge)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bridge = bridge;
}

IAppManagerBridge* CNoHoldConferenceManager::Bridge()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bridge;
}

int CNoHoldConferenceManager::featureIndex()
{
    return CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex;
}

bool CNoHoldConferenceManager::InitiateOrCancelNoHoldConference()
{
    if (info().state != kNhcStateIdle) {
        WEQ_TRACE() << "NHC Feature button pressed during an active Join call";
        CancelPendingNoHoldConference();
    } else {
        WEQ_TRACE() << "NHC Feature button pressed and there is no active Join calls. Creating a new one.";
        PrepareNoHoldConferenceInitiation(QString(), true);
    }
    return true;
}

void CNoHoldConferenceManager::PrepareNoHoldConferenceInitiation(const QString& destination, bool fromFeatureButton)
{
    WEQ_TRACE() << "Enter";
    IAppManagerBridge* bridge = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bridge = m_bridge;
    }
    if (!bridge) {
        WEQ_TRACE_NOT_AVAILABLE("application bridge");
        return;
    }
    const int sessionId = bridge->GetActiveCallId();
    if (sessionId == -1) {
        m_hub->raiseShowFeatureInvocationErrorMessage();
        return;
    }
    QString number = destination;
    if (fromFeatureButton) {
        number.clear();
        const int index = featureIndex();
        CAgentFeatureManager* features = CAgentFeatureManager::Instance();
        if (index >= 0 && features->getFeatureByIndex(index))
            number = CAgentFeatureManager::getRequiredAttributeValue(index, Utils::CStringW(kDestinationAttribute));
    }
    bool overlap = false;
    QString current;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_info.state != kNhcStateIdle) {
            overlap = true;
            current = m_info.destination;
            m_overlapDestination = number;
        }
    }
    if (overlap) {
        WEQ_TRACE() << "Trying to start a new NHC with " << number << " when NHC with " << current
                    << " is in pending state.";
        m_hub->raiseShowOverlapNoHoldConferenceMessage();
        return;
    }
    auto details = std::make_shared<OperationDetails::NoHoldConferenceOperationDetails>(sessionId, number);
    const bool parked =
        bridge->InitiateOperationCompleteWaiting(sessionId, OperationDetails::kNoHoldConference, details);
    m_hub->raiseProcessScreenPopForOperation(bridge->GetSessionDetails(sessionId), kSessionOperationNoHoldConference,
                                             QString());
    if (!parked)
        startConference(sessionId, number);
}

void CNoHoldConferenceManager::CompleteNoHoldConferenceInitiation(int sessionId, const QString& destination)
{
    WEQ_TRACE() << "Enter";
    startConference(sessionId, destination);
}

void CNoHoldConferenceManager::startConference(int sessionId, const QString& destination)
{
    IAppManagerBridge* bridge = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_info.destination = destination;
        m_info.sessionId = sessionId;
        m_invokedHere = true;
        bridge = m_bridge;
    }
    if (WEQConfigurationModule::GetLoginMode() != kNhcDeskPhone)
        SetFeatureState(kNhcStateInvoked);
    if (bridge)
        bridge->InvokeNoHoldConferenceFeature(destination);
    else
        WEQ_TRACE_NOT_AVAILABLE("application bridge");
}

void CNoHoldConferenceManager::CancelPendingNoHoldConference()
{
    WEQ_TRACE() << "Enter";
    IAppManagerBridge* bridge = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bridge = m_bridge;
    }
    if (bridge)
        bridge->CancelFeatureInvocation(featureIndex());
    else
        WEQ_TRACE_NOT_AVAILABLE("application bridge");
    SetFeatureState(kNhcStateIdle);
}

void CNoHoldConferenceManager::OverlapNoHoldConference(bool accepted)
{
    WEQ_TRACE() << "Enter";
    QString number;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        number = m_overlapDestination;
        m_overlapDestination.clear();
    }
    if (!accepted)
        return;
    if (info().state != kNhcStateIdle)
        CancelPendingNoHoldConference();
    PrepareNoHoldConferenceInitiation(number, false);
}

bool CNoHoldConferenceManager::isWaitingForFeatureInvocation(int callId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info.state != kNhcStateIdle && m_info.sessionId == callId;
}

void CNoHoldConferenceManager::SetFeatureState(int state)
{
    WEQ_TRACE() << "Setting NHC state = " << state;
    NHCInfo copy;
    bool tell = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        tell = m_invokedHere;
        m_info.state = state;
        copy = m_info;
        if (state == kNhcStateIdle) {
            m_info.sessionId = -1;
            m_info.destination.clear();
            m_info.errorReported = false;
            m_invokedHere = false;
        }
    }
    if (tell)
        m_hub->raiseNoHoldConferenceStateUpdated(copy);
}

void CNoHoldConferenceManager::UpdateFeatureStatus(const QString& status)
{
    const int target = status == QLatin1String("pending") ? kNhcStatePending : kNhcStateIdle;
    if (target != info().state)
        SetFeatureState(target);
}

void CNoHoldConferenceManager::ShowNoHoldConferenceError(int code)
{
    QString text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const QString threeParts = QStringLiteral("%1 %2 %3");
        switch (code) {
        case 4:
            text = threeParts.arg(QStringLiteral("Called party dialed"), m_info.destination, QStringLiteral("is busy"));
            break;
        case 8:
            text = QStringLiteral("Invalid number dialed");
            break;
        case 49:
            text = threeParts.arg(QStringLiteral("Party"), m_info.destination, QStringLiteral("is not available"));
            break;
        case 78:
            text = threeParts.arg(QStringLiteral("Called party dialed"), m_info.destination,
                                  QStringLiteral("declined the call"));
            break;
        default:
            text = QStringLiteral("%1. %2").arg(QStringLiteral("Conference Denied"),
                                                tr("Please contact your system administrator"));
        }
        m_info.errorReported = true;
    }
    m_hub->raiseShowNoHoldConferenceErrorMessage(text);
}

NHCInfo CNoHoldConferenceManager::info()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info;
}

bool CNoHoldConferenceManager::invokedHere()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_invokedHere;
}

QString CNoHoldConferenceManager::overlapDestination()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_overlapDestination;
}
