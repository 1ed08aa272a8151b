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

IHeadsetManager* g_headset = nullptr;
IHeadsetCallServices* g_headsetCalls = nullptr;

bool Observing()
{
    return g_headsetCalls && g_headsetCalls->isServiceObservingActive();
}

// Without the services, the media adaptor's greeting player tells.
bool GreetingPlaying()
{
    return g_headsetCalls ? g_headsetCalls->isGreetingPlaying()
                          : WEQMedia::CWRTCAudioAdaptor::GetInstance()->IsPlayingGreetingAsMicrophone();
}

void EndObserving()
{
    if (g_headsetCalls)
        g_headsetCalls->endSOSession();
}

} // namespace

bool CWEQAdaptor::IsGreetingPlaying()
{
    return GreetingPlaying();
}

void CWEQAdaptor::SetHeadsetServices(IHeadsetManager* headset, IHeadsetCallServices* calls)
{
    g_headset = headset;
    g_headsetCalls = calls;
}

QStringList CWEQAdaptor::getControlDeviceNameList()
{
    WEQ_TRACE() << "Enter";
    return g_headset ? g_headset->getDeviceNameList() : QStringList();
}

bool CWEQAdaptor::hasControlDevice()
{
    WEQ_TRACE() << "Enter";
    return g_headset && g_headset->hasControlDevice();
}

bool CWEQAdaptor::isDeviceSupportedAdvancedSDK(const QString& name)
{
    WEQ_TRACE() << "Enter";
    return g_headset && (name.contains(QLatin1String("Plantronics")) || name.contains(QLatin1String("Poly")) ||
                         name.contains(QLatin1String("Jabra")));
}

bool CWEQAdaptor::isHoldSupportedForDevice(const QString& name)
{
    WEQ_TRACE() << "Enter";
    return g_headset && (name.contains(QLatin1String("Plantronics")) || name.contains(QLatin1String("Jabra")));
}

void CWEQAdaptor::setLastSessionState(int state, int value)
{
    m_lastSessionState = state;
    m_lastSessionValue = value;
}

bool CWEQAdaptor::setControlDevice(const QString& name)
{
    WEQ_TRACE() << "Enter";
    if (!g_headset)
        return false;
    const bool changed = name != g_headset->getDeviceName();
    const bool selected = g_headset->setDevice(name);
    if (m_lastSessionState != -1) {
        g_headset->setHookState(m_lastSessionState, m_lastSessionValue);
        if (Observing())
            g_headset->setHookState(-2, 15);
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
    if (!g_headset || !g_headset->hasControlDevice())
        return;
    g_headset->setControlDeviceAvailability(available);
    if (!available && m_controlLayer)
        m_callIdWatermark = std::max(m_callIdWatermark, m_controlLayer->getMaxCallId());
}

void CWEQAdaptor::setEnableHeadsetIntegration(bool enable)
{
    WEQ_TRACE() << "Enter";
    if (!g_headset)
        return;
    if (g_headset->hasControlDevice() && !enable && m_controlLayer && !m_controlLayer->isAllSessionsIdle())
        g_headset->setHookState(-1, 7);
    g_headset->setEnableHeadsetIntegration(enable);
    Utils::CStringW name;
    WEQConfigurationModule::GetSetting(kHeadsetName, name);
    setControlDevice(ToQString(name));
}

void CWEQAdaptor::setMuteOnHeadset(bool mute)
{
    WEQ_TRACE() << "Enter";
    if (g_headset && g_headset->hasControlDevice())
        g_headset->setMute(mute);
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
    if (g_headset && IsControlInitialized() && m_controlLayer->m_stationState == 1)
        g_headset->setSoftphoneReady(true);
}

void CWEQAdaptor::onHookStateChanged(TelephonyAction action)
{
    WEQ_TRACE() << "Enter";
    if (!IsControlInitialized() || !g_headset)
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
        g_headset->restoreHookState(0);
        break;
    case 1:
        if (ringing == -1 || (action != TA_ANSWER && action != TA_ON_HOOK)) {
            g_headset->restoreHookState(0);
        } else if (Observing()) {
            if (m_uiController)
                m_uiController->raiseShowSOErrorMessage(tr(kCloseObserving));
            g_headset->restoreHookState(2);
        } else {
            m_controlLayer->answerCall(ringing);
        }
        break;
    case 2:
        if (action == TA_ANSWER || action == TA_ON_HOOK || flash) {
            if (active != -1 && !Observing() && action != TA_RESUME)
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
        g_headset->restoreHookState(0);
        if (Observing())
            EndObserving();
        break;
    default:
        break;
    }
    if (button == 2 || !flash || !g_headset->getDeviceName().contains(QLatin1String("Jabra")))
        return;
    if (active != -1 && !Observing())
        m_controlLayer->holdCall(active);
    else if (held == -1 || m_controlLayer->moreThanOneHeldCall())
        g_headset->restoreHookState(0);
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
        if (Observing()) {
            if (m_uiController)
                m_uiController->raiseShowSOErrorMessage(tr(kCloseObserving));
        } else {
            m_controlLayer->answerCall(ringing);
        }
        break;
    case TA_HOLD:
        if (active != -1 && !Observing())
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
        const bool observing = Observing();
        if (active != -1 && (!observing || ringing == -1))
            m_controlLayer->disconnectCall(active, -1);
        else if (outgoing != -1)
            m_controlLayer->disconnectCall(outgoing, -1);
        else if (held != -1)
            m_controlLayer->disconnectCall(held, -1);
        if (observing)
            EndObserving();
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
    const bool greeting = GreetingPlaying();
    if (!mute && greeting && g_headset && m_controlLayer && m_controlLayer->getActiveCallId() != -1) {
        // The microphone stays muted while the greeting plays.
        g_headset->setMute(true);
        return;
    }
    if (!greeting && IsControlInitialized())
        m_controlLayer->setMute(mute, true);
}
