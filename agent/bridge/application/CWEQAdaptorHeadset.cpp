// The control headset: its selection and presence, and the headset's
// requests turned into call operations by the integration mode and the
// button action, refused where they would disturb service observing or a
// greeting being played.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "media/wrtc/WRTCAudioAdaptor.h"

namespace {

using namespace AdaptorConstants;

constexpr int32_t kButtonAction = 796;
constexpr int kSharedControl = 2;
const char* const kCloseObserving =
    QT_TRANSLATE_NOOP("CWEQAdaptor", "To answer the call please close Service Observing session.");

IGreetingPlayback* g_greetingPlayback = nullptr;

} // namespace

// Without a registered one, the media adaptor's greeting player tells.
bool CWEQAdaptor::IsGreetingPlaying()
{
    return g_greetingPlayback ? g_greetingPlayback->isGreetingPlaying()
                              : WEQMedia::CWRTCAudioAdaptor::GetInstance()->IsPlayingGreetingAsMicrophone();
}

void CWEQAdaptor::SetGreetingPlayback(IGreetingPlayback* playback)
{
    g_greetingPlayback = playback;
}

bool CWEQAdaptor::ServiceObserving()
{
    return m_managers.serviceObserving && m_managers.serviceObserving->mode() != 0;
}

QStringList CWEQAdaptor::getControlDeviceNameList()
{
    WEQ_TRACE() << "Enter";
    return m_managers.headset ? m_managers.headset->getDeviceNameList() : QStringList();
}

bool CWEQAdaptor::hasControlDevice()
{
    WEQ_TRACE() << "Enter";
    return m_managers.headset && m_managers.headset->hasControlDevice();
}

bool CWEQAdaptor::isDeviceSupportedAdvancedSDK(const QString& name)
{
    WEQ_TRACE() << "Enter";
    return m_managers.headset && (name.contains(QLatin1String("Plantronics")) || name.contains(QLatin1String("Poly")) ||
                         name.contains(QLatin1String("Jabra")));
}

bool CWEQAdaptor::isHoldSupportedForDevice(const QString& name)
{
    WEQ_TRACE() << "Enter";
    return m_managers.headset && (name.contains(QLatin1String("Plantronics")) || name.contains(QLatin1String("Jabra")));
}

void CWEQAdaptor::setLastSessionState(int state, int value)
{
    m_lastSessionState = state;
    m_lastSessionValue = value;
}

bool CWEQAdaptor::setControlDevice(const QString& name)
{
    WEQ_TRACE() << "Enter";
    if (!m_managers.headset)
        return false;
    const bool changed = name != m_managers.headset->getDeviceName();
    const bool selected = m_managers.headset->setDevice(name);
    if (m_lastSessionState != -1) {
        m_managers.headset->setHookState(m_lastSessionState, m_lastSessionValue);
        if (ServiceObserving())
            m_managers.headset->setHookState(-2, 15);
    }
    if (m_uiController)
        m_uiController->raiseSetControlDevice(selected);
    if (selected && changed && m_controlLayer)
        m_callIdWatermark = std::max(m_callIdWatermark, m_controlLayer->getMaxCallId());
    return selected;
}

void CWEQAdaptor::setControlDeviceAvailability(bool available)
{
    WEQ_TRACE() << "Device Availability: " << available;
    if (!m_managers.headset || !m_managers.headset->hasControlDevice())
        return;
    m_managers.headset->setControlDeviceAvailability(available);
    if (!available && m_controlLayer)
        m_callIdWatermark = std::max(m_callIdWatermark, m_controlLayer->getMaxCallId());
}

void CWEQAdaptor::setEnableHeadsetIntegration(bool enable)
{
    WEQ_TRACE() << "Enter";
    if (!m_managers.headset)
        return;
    if (m_managers.headset->hasControlDevice() && !enable && m_controlLayer && !m_controlLayer->isAllSessionsIdle())
        m_managers.headset->setHookState(-1, 7);
    m_managers.headset->setEnableHeadsetIntegration(enable);
    Utils::CStringW name;
    WEQConfigurationModule::GetSetting(kHeadsetName, name);
    setControlDevice(ToQString(name));
}

void CWEQAdaptor::setMuteOnHeadset(bool mute)
{
    WEQ_TRACE() << "Enter";
    if (m_managers.headset && m_managers.headset->hasControlDevice())
        m_managers.headset->setMute(mute);
}

void CWEQAdaptor::onDisconnectControlDevice()
{
    WEQ_TRACE() << "Enter";
    if (m_uiController)
        m_uiController->raiseSetControlDevice(false);
}

void CWEQAdaptor::onHeadsetInitDone()
{
    WEQ_TRACE() << "Enter";
    if (m_managers.headset && IsControlInitialized() && m_controlLayer->m_stationState == 1)
        m_managers.headset->setSoftphoneReady(true);
}

void CWEQAdaptor::onHookStateChanged(TelephonyAction action)
{
    WEQ_TRACE() << "Enter";
    if (!IsControlInitialized() || !m_managers.headset)
        return;
    const int active = m_controlLayer->getActiveCallId();
    const int ringing = m_controlLayer->getRingingCallId();
    const int held = m_controlLayer->getHeldCallId();
    const int outgoing = m_controlLayer->getOutgoingCallId();
    int32_t mode = 0;
    WEQConfigurationModule::GetSetting(kHeadsetIntegrationMode, mode);
    if (mode == 1)
        onBasicHookRequest(action, active, ringing, held, outgoing);
    else if (mode == 2)
        onAdvancedHookRequest(action, active, ringing, held, outgoing);
}

// Integration mode 1: only calls newer than the watermark count.
void CWEQAdaptor::onBasicHookRequest(int action, int active, int ringing, int held, int outgoing)
{
    const auto counted = [this](int callId) { return callId > m_callIdWatermark ? callId : -1; };
    active = counted(active);
    ringing = counted(ringing);
    held = counted(held);
    outgoing = counted(outgoing);
    int32_t button = 1;
    WEQConfigurationModule::GetSetting(kButtonAction, button);
    const bool flash = action == TA_HOLD || action == TA_RESUME;
    switch (button) {
    case 0:
        m_managers.headset->restoreHookState(0);
        break;
    case 1:
        if (ringing == -1 || (action != TA_ANSWER && action != TA_ON_HOOK)) {
            m_managers.headset->restoreHookState(0);
        } else if (ServiceObserving()) {
            if (m_uiController)
                m_uiController->raiseShowSOErrorMessage(tr(kCloseObserving));
            m_managers.headset->restoreHookState(2);
        } else {
            m_controlLayer->answerCall(ringing);
        }
        break;
    case 2:
        if (action == TA_ANSWER || action == TA_ON_HOOK || flash) {
            if (active != -1 && !ServiceObserving() && action != TA_RESUME)
                m_controlLayer->holdCall(active);
            else if (held != -1 && !m_controlLayer->moreThanOneHeldCall())
                m_controlLayer->resumeCall(held);
        }
        break;
    case 3:
        if (active != -1)
            m_controlLayer->disconnectCall(active, -1);
        else if (outgoing != -1)
            m_controlLayer->disconnectCall(outgoing, -1);
        m_managers.headset->restoreHookState(0);
        if (ServiceObserving())
            m_managers.serviceObserving->endSOSession();
        break;
    default:
        break;
    }
    if (button == 2 || !flash || !m_managers.headset->getDeviceName().contains(QLatin1String("Jabra")))
        return;
    if (active != -1 && !ServiceObserving())
        m_controlLayer->holdCall(active);
    else if (held == -1 || m_controlLayer->moreThanOneHeldCall())
        m_managers.headset->restoreHookState(0);
    else
        m_controlLayer->resumeCall(held);
}

// Integration mode 2: every current call counts.
void CWEQAdaptor::onAdvancedHookRequest(int action, int active, int ringing, int held, int outgoing)
{
    switch (action) {
    case TA_ANSWER:
        if (ringing == -1)
            break;
        if (ServiceObserving()) {
            if (m_uiController)
                m_uiController->raiseShowSOErrorMessage(tr(kCloseObserving));
        } else {
            m_controlLayer->answerCall(ringing);
        }
        break;
    case TA_HOLD:
        if (active != -1 && !ServiceObserving())
            m_controlLayer->holdCall(active);
        break;
    case TA_REDIAL: {
        const QString number = m_controlLayer->getLastDialedNumber();
        if (!number.isEmpty())
            m_controlLayer->makeCall(number, false);
        break;
    }
    case TA_RESUME:
        if (held != -1)
            m_controlLayer->resumeCall(held);
        break;
    case TA_END_CALL:
    case TA_ON_HOOK: {
        const bool observing = ServiceObserving();
        if (active != -1 && (!observing || ringing == -1))
            m_controlLayer->disconnectCall(active, -1);
        else if (outgoing != -1)
            m_controlLayer->disconnectCall(outgoing, -1);
        else if (held != -1)
            m_controlLayer->disconnectCall(held, -1);
        if (observing)
            m_managers.serviceObserving->endSOSession();
        break;
    }
    default:
        break;
    }
}

void CWEQAdaptor::onMuted(bool mute)
{
    WEQ_TRACE() << "Enter";
    if (WEQConfigurationModule::GetLoginMode() == kSharedControl) {
        WEQ_TRACE() << "Do not process mute event from headset in shared control mode.";
        return;
    }
    const bool greeting = IsGreetingPlaying();
    if (!mute && greeting && m_managers.headset && m_controlLayer && m_controlLayer->getActiveCallId() != -1) {
        // The microphone stays muted while the greeting plays.
        m_managers.headset->setMute(true);
        return;
    }
    if (!greeting && IsControlInitialized())
        m_controlLayer->setMute(mute, true);
}
