// The call and agent commands of the keyboard shortcuts. Each runs on the
// GUI thread and touches the calls only when the control layer is set.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"

#include <QPointer>

#include <functional>

namespace {

constexpr int kAuxReasonCodes = 0;
constexpr int kLogoutReasonCodes = 1;

// The keyboard commands outlive a bridge that is destroyed: a command then
// does nothing.
template <typename Action>
std::function<void()> KeyCommand(CWEQAdaptor* bridge, Action action)
{
    return [bridge = QPointer<CWEQAdaptor>(bridge), action] {
        if (bridge)
            action(*bridge);
    };
}

} // namespace

void CWEQAdaptor::RegisterKeyStrokeCommands()
{
    KeyStrokes* keys = KeyStrokes::instance();
    keys->addCommand("AuxMode", tr("Aux Mode"), Qt::ALT | Qt::Key_0, KeyCommand(this, [](CWEQAdaptor& b) {
                         if (!b.m_controlLayer || b.m_controlLayer->m_agentState == 0)
                             return;
                         if (!b.SetAgentAux(b.m_controlLayer->getDefaultReasonCode(kAuxReasonCodes), true))
                             b.m_uiController->raiseShowFeatureInvocationErrorMessage();
                     }));
    keys->addCommand("AgentLogout", tr("Agent Sign out"), Qt::ALT | Qt::Key_L, KeyCommand(this, [](CWEQAdaptor& b) {
                         if (b.m_controlLayer && b.m_controlLayer->m_agentState != 0)
                             b.AgentLogout(b.m_controlLayer->getDefaultReasonCode(kLogoutReasonCodes), false);
                     }));
    keys->addCommand("DNDMode", tr("Do not disturb"), Qt::ALT | Qt::Key_D, KeyCommand(this, [](CWEQAdaptor& b) {
                         if (b.m_controlLayer && b.m_controlLayer->m_agentState != 0 && b.m_presenceConnected)
                             b.SetAgentAux(b.getReasonCodeForDoNotDisturb(), false);
                     }));
    keys->addCommand("AnswerCall", tr("Answer Call"), Qt::CTRL | Qt::Key_A,
                     KeyCommand(this, [](CWEQAdaptor& b) { b.answerRingingCall(); }));
    keys->addCommand("HoldCall", tr("Hold Call"), Qt::CTRL | Qt::Key_P, KeyCommand(this, [](CWEQAdaptor& b) {
                         if (!b.m_controlLayer)
                             return;
                         const int active = b.m_controlLayer->getActiveCallId();
                         if (active != -1)
                             b.PerformTelephonyAction(active, -1, TA_HOLD, QString(), false);
                         else
                             b.resumeHeldCall();
                     }));
    keys->addCommand("EndCall", tr("End Call"), Qt::CTRL | Qt::Key_E, KeyCommand(this, [](CWEQAdaptor& b) {
                         b.endActiveOrOutgoingCall();
                         if (b.m_managers.serviceObserving && b.m_managers.serviceObserving->mode() != 0)
                             b.m_managers.serviceObserving->endSOSession();
                     }));
    keys->addCommand("AnswerCallDuringActive", tr("Answer Ringing Call During Active Call"), Qt::CTRL | Qt::Key_G,
                     KeyCommand(this, [](CWEQAdaptor& b) { b.answerRingingCall(); }));
    keys->addCommand("TerminateActiveAndAnswer", tr("End Active Call And Answer Incoming Call"),
                     Qt::CTRL | Qt::Key_Y, KeyCommand(this, [](CWEQAdaptor& b) {
                         b.disconnectActiveCall();
                         b.answerRingingCall();
                     }));
    keys->addCommand("SwapCalls", tr("Switch between Held Call and Active Call"), Qt::CTRL | Qt::Key_R,
                     KeyCommand(this, [](CWEQAdaptor& b) { b.resumeHeldCall(); }));
    keys->addCommand("TerminateCallAndUnhold", tr("End Active Call And Unhold Other Call"), Qt::CTRL | Qt::Key_W,
                     KeyCommand(this, [](CWEQAdaptor& b) {
                         b.disconnectActiveCall();
                         b.resumeHeldCall();
                     }));
    keys->addCommand("TerminateAllCalls", tr("End All Calls"), Qt::CTRL | Qt::Key_X, KeyCommand(this, [](CWEQAdaptor& b) {
                         if (b.m_controlLayer)
                             b.m_controlLayer->dropAllCalls();
                     }));
}

void CWEQAdaptor::answerRingingCall()
{
    if (!m_controlLayer)
        return;
    const int ringing = m_controlLayer->getRingingCallId();
    if (ringing != -1)
        PerformTelephonyAction(ringing, -1, TA_ANSWER, QString(), true);
}

void CWEQAdaptor::endActiveOrOutgoingCall()
{
    if (!m_controlLayer)
        return;
    int call = m_controlLayer->getActiveCallId();
    if (call == -1)
        call = m_controlLayer->getOutgoingCallId();
    if (call != -1)
        m_controlLayer->disconnectCall(call, -1);
}

void CWEQAdaptor::disconnectActiveCall()
{
    if (!m_controlLayer)
        return;
    const int active = m_controlLayer->getActiveCallId();
    if (active != -1)
        m_controlLayer->disconnectCall(active, -1);
}

void CWEQAdaptor::resumeHeldCall()
{
    if (!m_controlLayer)
        return;
    const int held = m_controlLayer->getHeldCallId();
    if (held != -1)
        PerformTelephonyAction(held, -1, TA_RESUME, QString(), false);
}
