// Service observing: starting, the H.323 key presses, the mode, ending and
// dropping, the observing call's recognition, the server's information
// events and the H.323 lamp.
#include "agent/ui/appmanagers/ServiceObservingManager.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "message/FeatureAgentMessages.h"

#include <QTimer>

namespace {

constexpr int kSignalingH323 = 1;
constexpr int32_t kSoLoginModeSetting = 169;
constexpr int kSoDeskPhone = 2;
constexpr int kKeyNum0 = 19;
// Between the H.323 observing button and the agent number's keys.
constexpr int kKeyPressDelayMs = 2000;
constexpr int kSoStateNone = 0;
constexpr int kSoStateRequested = 1;
constexpr int kSoStatePending = 2;
constexpr int kSoStateActive = 3;
constexpr int kLampOff = 0;
constexpr int kLampWink = 1;
constexpr int kLampOn = 2;
// The information event's button lamp.
constexpr int kButtonDark = 0;
constexpr int kButtonSteady = 1;
constexpr int kButtonBflutter = 2;
constexpr int kButtonWink = 3;
constexpr int kButtonFlash = 4;
// Error response codes of a flutter that is no error for the agent.
constexpr int kQuietFlutterA = 50;
constexpr int kQuietFlutterB = 51;
constexpr int kSoErrorLevel = 3;

QString ModeText(int mode)
{
    switch (mode) {
    case kObservingListenOnly:
        return QStringLiteral("listen-only");
    case kObservingListenTalk:
        return QStringLiteral("listen-talk");
    default:
        return QStringLiteral("coaching");
    }
}

} // namespace

ServiceObservingManager* ServiceObservingManager::instance()
{
    static ServiceObservingManager manager(WEQAUserInterfaceController::Instance());
    return &manager;
}

ServiceObservingManager::ServiceObservingManager(WEQAUserInterfaceController* hub) : m_hub(hub) {}

void ServiceObservingManager::SetBridge(IAppManagerBridge* bridge)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bridge = bridge;
}

IAppManagerBridge* ServiceObservingManager::Bridge()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bridge;
}

bool ServiceObservingManager::isSip()
{
    return WEQConfigurationModule::GetSignaling() != kSignalingH323;
}

bool ServiceObservingManager::createSOSession(const QString& agentNumber)
{
    WEQ_TRACE() << "Enter";
    IAppManagerBridge* bridge = nullptr;
    const bool sip = isSip();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_info.display = agentNumber;
        m_info.number = agentNumber;
        if (!sip)
            m_info.state = kSoStateRequested;
        bridge = m_bridge;
    }
    if (!bridge) {
        WEQ_TRACE_NOT_AVAILABLE("application bridge");
        return false;
    }
    if (sip)
        return bridge->InvokeServiceObserving(agentNumber, ModeText(kObservingListenOnly));
    const int index = CAgentFeatureManager::Instance()->ServiceObservingFeatureIndex;
    if (index < 0)
        return false;
    bridge->InvokeFeature(index);
    if (!m_keyPressTimer) {
        m_keyPressTimer = new QTimer(this);
        m_keyPressTimer->setSingleShot(true);
        m_keyPressTimer->setInterval(kKeyPressDelayMs);
        connect(m_keyPressTimer, &QTimer::timeout, this, &ServiceObservingManager::onTimeout, Qt::DirectConnection);
    }
    m_keyPressTimer->start();
    return true;
}

void ServiceObservingManager::onTimeout()
{
    trc::CTrace<trc::CWEQLogger>(nullptr, "ServiceObservingManager::sendNumberAsDTMF") << "Enter";
    QString number;
    IAppManagerBridge* bridge = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        number = m_info.number;
        bridge = m_bridge;
    }
    if (!bridge)
        return;
    for (const QChar symbol : number) {
        if (!symbol.isDigit() || symbol.unicode() > '9') {
            WEQ_TRACE() << "Incorrect symbol is being ignored : " << QString(symbol);
            return;
        }
        bridge->PressButton(kKeyNum0 + (symbol.unicode() - '0'));
    }
}

bool ServiceObservingManager::changeMode(int mode)
{
    WEQ_TRACE() << "Enter";
    QString number;
    IAppManagerBridge* bridge = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_info.state != kSoStateActive) {
            WEQ_TRACE() << "Incorrect state. State is " << m_info.state;
            return false;
        }
        number = m_info.number;
        bridge = m_bridge;
    }
    if (!bridge) {
        WEQ_TRACE_NOT_AVAILABLE("application bridge");
        return false;
    }
    if (isSip())
        return bridge->InvokeServiceObserving(number, ModeText(mode));
    const int index = CAgentFeatureManager::Instance()->ServiceObservingFeatureIndex;
    if (index < 0) {
        WEQ_TRACE() << "Observing feature is not found in features list";
        return false;
    }
    return bridge->InvokeFeature(index);
}

void ServiceObservingManager::endCoaching()
{
    WEQ_TRACE() << "Enter";
    if (!isSip())
        return;
    IAppManagerBridge* bridge = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bridge = m_bridge;
    }
    if (bridge)
        bridge->InvokeEndCoaching();
}

void ServiceObservingManager::endSOSession()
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
    if (isSip()) {
        bridge->InvokeEndServiceObserving();
        return;
    }
    const int release = CAgentFeatureManager::Instance()->ReleaseFeatureIndex;
    if (release < 0) {
        WEQ_TRACE().SetLevel(kSoErrorLevel) << "Cannot drop coaching session because of absence of release feature.";
        return;
    }
    bridge->InvokeFeature(release);
}

void ServiceObservingManager::dropSOSessionIfExists(int sessionId)
{
    WEQ_TRACE() << "Enter";
    if (!isSip())
        return;
    int state = kSoStateNone;
    int observing = -1;
    IAppManagerBridge* bridge = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (sessionId == m_sessionId)
            return;
        state = m_info.state;
        observing = m_sessionId;
        bridge = m_bridge;
    }
    switch (state) {
    case kSoStateNone:
        return;
    case kSoStateRequested:
    case kSoStatePending:
        endSOSession();
        return;
    case kSoStateActive:
        if (observing == -1)
            WEQ_TRACE() << "Incorrect state of coaching manager, coaching session has invalid id.";
        else if (bridge)
            bridge->PerformTelephonyAction(observing, -1, TA_END_CALL, QString(), false);
        endSOSession();
        return;
    default:
        WEQ_TRACE() << "Incorrect coaching state.";
    }
}

bool ServiceObservingManager::isSOSession(const SessionDetails& session)
{
    if (isSip()) {
        int state = kSoStateNone;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (session.callId == m_sessionId)
                return true;
            if (m_sessionId != -1)
                return false;
            state = m_info.state;
        }
        // A setting that cannot be read is logged by the reader and counts
        // as another login mode.
        int32_t loginMode = 0;
        WEQConfigurationModule::GetSetting(kSoLoginModeSetting, loginMode);
        return loginMode == kSoDeskPhone && state == kSoStateActive;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_info.state != kSoStatePending)
        return false;
    m_sessionId = session.callId;
    updateStates();
    if (m_info.state == kSoStateActive)
        return true;
    WEQ_TRACE() << "State is incorrect; SessionId = " << session.callId;
    return false;
}

void ServiceObservingManager::processSOInfoUpdatedEvent(const Msg::CSOInfoUpdatedEvent& event)
{
    WEQ_TRACE() << "Enter";
    const int lamp = event.soButtonLamp.IsSet() ? event.soButtonLamp.Get() : -1;
    IAppManagerBridge* bridge = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        bridge = m_bridge;
    }
    const bool active = lamp == kButtonSteady || lamp == kButtonWink;
    const int activeCall = active && bridge ? bridge->GetActiveCallId() : -1;
    QString flutterError;
    bool showFlutter = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_buttonLamp = lamp;
        m_info.number = event.soEntity.IsSet() ? ToQString(event.soEntity.Get()) : QString();
        if (event.display.IsSet())
            m_info.display = ToQString(event.display.Get());
        switch (lamp) {
        case kButtonSteady:
        case kButtonWink: {
            m_info.state = kSoStateActive;
            const int mode = event.mode.IsSet() ? event.mode.Get() : -1;
            m_info.mode = mode == kObservingListenTalk || mode == kObservingCoaching ? mode : kObservingListenOnly;
            m_sessionId = activeCall;
            break;
        }
        case kButtonBflutter: {
            const int code = event.errorResponseCode.IsSet() ? event.errorResponseCode.Get() : 0;
            showFlutter = code != kQuietFlutterA && code != kQuietFlutterB;
            flutterError = event.display.IsSet() ? ToQString(event.display.Get()) : QString();
            break;
        }
        case kButtonFlash:
            m_info.state = kSoStatePending;
            break;
        case kButtonDark:
        case -1:
            m_info.state = kSoStateNone;
            m_sessionId = -1;
            break;
        default:
            WEQ_TRACE() << "Unexpected Coaching Feature state: " << lamp;
        }
    }
    if (showFlutter && bridge)
        bridge->ShowSOErrorMessage(flutterError);
    announce();
}

void ServiceObservingManager::updateStates()
{
    WEQ_TRACE() << "Enter";
    switch (m_observingLamp) {
    case kLampOff:
        m_info.state = kSoStateNone;
        m_sessionId = -1;
        m_info.number.clear();
        break;
    case kLampWink:
        if (m_sessionId == -1) {
            m_info.state = kSoStatePending;
            m_info.mode = -1;
        } else {
            m_info.state = kSoStateActive;
            m_info.mode = kObservingListenTalk;
        }
        break;
    case kLampOn:
        if (m_sessionId != -1) {
            m_info.state = kSoStateActive;
            m_info.mode = kObservingListenOnly;
        }
        break;
    default:
        break;
    }
}

void ServiceObservingManager::updateSOOnSessionEnded(const SessionDetails& session)
{
    WEQ_TRACE() << "Enter";
    const bool sip = isSip();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_info.state == kSoStateNone || session.callId != m_sessionId)
            return;
        m_sessionId = -1;
        if (!sip)
            updateStates();
    }
    announce();
}

void ServiceObservingManager::setObservingLampStatus(const QString& state)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (state == QLatin1String("on"))
            m_observingLamp = kLampOn;
        else if (state == QLatin1String("off"))
            m_observingLamp = kLampOff;
        else if (state == QLatin1String("wink"))
            m_observingLamp = kLampWink;
        updateStates();
    }
    announce();
}

void ServiceObservingManager::setSIPObservingFlags(bool listenOnly, bool coaching)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_info.listenOnly = listenOnly;
        m_info.coaching = coaching;
    }
    announce();
}

void ServiceObservingManager::setSOSessionId(int sessionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionId = sessionId;
}

void ServiceObservingManager::resetSOState()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessionId = -1;
    m_observingLamp = kLampOff;
    m_buttonLamp = -1;
    m_info.state = kSoStateNone;
    m_info.display.clear();
    m_info.number.clear();
    m_info.listenOnly = false;
    m_info.coaching = false;
}

SOInfo ServiceObservingManager::getSOInfo()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info;
}

int ServiceObservingManager::sessionId()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sessionId;
}

int ServiceObservingManager::mode()
{
    return GetState();
}

int ServiceObservingManager::GetState()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info.state;
}

void ServiceObservingManager::announce()
{
    m_hub->raiseSOInfoUpdated(getSOInfo());
}
