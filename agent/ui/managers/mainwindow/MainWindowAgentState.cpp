// The main window's agent-state side: the reason-code sub-menus, the
// agent-state entries, the state header with its timers, the pending
// blink, the aux text, the "Agent Sign In" availability, the station state
// and the login details.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/ErrorPopUpWindow.h"
#include "agent/ui/managers/mainwindow/MainMenuWidget.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/mainwindow/MainWindowForm.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/StylePolish.h"
#include "agent/widgets/TitleBar.h"

#include <QDateTime>
#include <QFrame>
#include <QLayoutItem>
#include <QVBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

#include <iterator>

namespace {

constexpr int kLevelError = 3;
// Trace levels for SetLevel: info marks the state and reason changes worth keeping in a log, error
// is used in setCallPanelContainer when the panel cannot be placed.
constexpr int kLevelInfo = 6;
constexpr int kAgentTickMs = 1000;
// Time one icon stays up during a pending blink. The two icons alternate, so a full cycle takes
// 3000 ms.
constexpr int kStateIconBlinkMs = 1500;
constexpr int kWaitingFeaturesMs = 2000;
constexpr int kQPRDownloadWaitMs = 15000;
// Value of the presence mode setting at which the header shows the station's state while the agent
// is offline. With any other value an offline agent is shown simply as offline.
constexpr int kPresenceStationAndAgent = 2;

// Indexed directly by the state number in setAgentStateChange, so the order must follow the
// kAgentState values, and a new state needs its entry at the matching position.
const char* const kStateNames[] = {"Offline",
                                   "Ready",
                                   "Busy",
                                   "Auxiliary",
                                   "Auxiliary pending",
                                   "After Call Work",
                                   "After Call Work pending",
                                   "Do not disturb",
                                   "Do not disturb pending"};

bool IsPending(int state)
{
    return state == kAgentStateAuxPending || state == kAgentStateAcwPending ||
           state == kAgentStateDoNotDisturbPending;
}

// The icon a pending state flashes towards.
QString PendingTarget(int state)
{
    switch (state) {
    case kAgentStateAuxPending:
        return "AgentAwayIcon";
    case kAgentStateAcwPending:
        return "AgentBusyIcon";
    case kAgentStateDoNotDisturbPending:
        return "AgentDNDIcon";
    default:
        return QString();
    }
}

// The header icon and tray pair of the user's own presence state.
struct PresenceLook {
    const char* icon;
    const char* tray;
};

// Several availability values share one look, for example 4 and 5 both give the phone icon with
// the busy tray pair. A value not listed falls back to the unknown icon with the offline tray
// pair, so the caller gets usable names for any number.
PresenceLook LookOfPresence(int availability)
{
    switch (availability) {
    case 0:
        return {"AgentOnlineIcon", "ready"};
    case 1:
    case 13:
        return {"AgentOfflineIcon", "offline"};
    case 2:
        return {"AgentAwayIcon", "aux"};
    case 4:
    case 5:
        return {"AgentOnPhoneIcon", "busy"};
    case 6:
        return {"AgentBusyIcon", "busy"};
    case 9:
        return {"AgentDNDIcon", "busy"};
    default:
        return {"AgentUnknownIcon", "offline"};
    }
}

// The window becomes the timer's parent and deletes it at the latest with itself. The object name
// is built from the window's name at this moment, so a window called "Main" gives
// "Main_AgentTimer"; the window must be named before this is called.
QTimer* NamedTimer(QObject* window, const char* suffix)
{
    auto* timer = new QTimer(window);
    timer->setObjectName(window->objectName() + "_" + suffix);
    return timer;
}

} // namespace

// Has to run before the first resetAgentTimer, which uses both timers without a null check. The
// agent timer repeats and drives the clock in the header, while the ACW timer fires once, at the
// end of a timed after call work period.
void CWEQMainWindow::setupAgentStateTimers()
{
    m_pAgentTimer = NamedTimer(this, "AgentTimer");
    m_pACWTimer = NamedTimer(this, "ACWTimer");
    m_pACWTimer->setSingleShot(true);
    connect(m_pAgentTimer, &QTimer::timeout, this, &CWEQMainWindow::onAgentTimerTicked);
    connect(m_pACWTimer, &QTimer::timeout, this, &CWEQMainWindow::onACWTimerElapsed);
    m_agentLabel = tr("Auxiliary");
}

// Only stores the lists. The menus pick them up when onAgentStateButtonMenuShow next rebuilds
// them, and findAuxReasonDescription searches the aux list for the header text. A do-not-disturb
// code of "-1" means that the entry is not offered.
void CWEQMainWindow::setReasonCodes(const ReasonCodes& aux, const ReasonCodes& logout, const QString& dndReasonCode)
{
    m_auxReasonCodes = aux;
    m_logoutReasonCodes = logout;
    m_dndReasonCode = dndReasonCode;
}

// Kind 0 works on the aux codes, any other kind on the logout codes. With exactly one code there
// is nothing to choose, so the code goes into the plain action and the sub-menu stays empty;
// otherwise each code gets an entry whose data is the code and which calls the given slot.
void CWEQMainWindow::fillAgentStateSubMenu(QMenu* menu, int kind, void (CWEQMainWindow::*slot)())
{
    // A copy, because the zero code may be taken out below. The member list keeps it, so the
    // description of code 0 can still be found when the agent ends up in that state.
    ReasonCodes codes = kind == 0 ? m_auxReasonCodes : m_logoutReasonCodes;
    // With forced reason codes the agent must not pick the zero code. The size check keeps a lone
    // code from being removed. Codes 0, 1 and 2 leave 1 and 2 in the sub-menu; codes 0 and 5 leave
    // only 5, which then goes to the plain action.
    if (kind == 0 && codes.size() > 1 && MainWindowSettings::ReadBool(MainWindowSettings::kForcedAuxReasonCodes, false)) {
        for (int i = 0; i < codes.size(); ++i) {
            bool number = false;
            // toInt also returns 0 for text that is not a number, so the flag is needed to tell a
            // real "0" from something like "abc".
            if (codes.at(i).value("value").toString().toInt(&number) == 0 && number) {
                codes.removeAt(i);
                break;
            }
        }
    }
    if (codes.size() == 1) {
        QAction* plain = kind == 0 ? ui->m_pActAgntAUX : ui->m_pActAgntLogout;
        plain->setData(codes.first().value("value").toString());
    } else {
        for (const QVariantHash& code : codes) {
            const QString value = code.value("value").toString();
            // The two-argument form of arg fills both places in one pass, so a "%2" that happens
            // to be inside a code's value is not replaced by the description.
            QAction* entry = menu->addAction(QString("%1 : %2").arg(value, code.value("description").toString()));
            entry->setObjectName(QString("%1_%2").arg(menu->objectName(), "ActReasonCode_" + value));
            entry->setData(value);
            connect(entry, &QAction::triggered, this, slot);
        }
    }
    // Entries created just now have not been through the lock manager yet, so the locks are
    // applied again after the menu is filled.
    if (m_pLockManager)
        m_pLockManager->applyToWidgetTree(menu);
}

// Rebuilds the menu from nothing: every state entry is hidden first, then only those that fit the
// current state are shown. It runs from updateAgentState as well, so it must stay repeatable.
void CWEQMainWindow::onAgentStateButtonMenuShow()
{
    // During a pending state the menu is left exactly as the last rebuild made it.
    if (IsPending(m_agentState))
        return;
    ui->m_pActAgentRegister->setVisible(false);
    ui->m_pActAgentReady->setVisible(false);
    const bool manualAcw = MainWindowSettings::ReadBool(MainWindowSettings::kManualAcwAllowed, false);
    ui->m_pActAgentACW->setVisible(false);
    ui->m_pActDoNotDisturb->setVisible(false);

    ui->m_pMenuAUX->menuAction()->setVisible(false);
    // Without clearing, each rebuild would append the reason codes once more. QMenu deletes the
    // actions it owns here, so no pointer to an old entry may be kept.
    ui->m_pMenuAUX->clear();
    ui->m_pActAgntAUX->setVisible(false);
    fillAgentStateSubMenu(ui->m_pMenuAUX, 0, &CWEQMainWindow::onActAgntAuxClicked);
    ui->m_pMenuLogout->menuAction()->setVisible(false);
    ui->m_pMenuLogout->clear();
    ui->m_pActAgntLogout->setVisible(false);
    fillAgentStateSubMenu(ui->m_pMenuLogout, 1, &CWEQMainWindow::onActAgntLogoutClicked);

    const bool dndOffered = m_presenceConnected && m_dndReasonCode != "-1";
    if (dndOffered)
        ui->m_pActDoNotDisturb->setData(m_dndReasonCode);
    // onSetEnabledAuxAct and onSetEnabledLogoutAct check whether their sub-menus are empty, so the
    // filling above has to be done before anything answers this signal by calling them.
    emit updateAgentControls();
    ui->m_pActConfiguration->setEnabled(!m_quitRequested && !isLocked(ui->m_pActConfiguration));

    switch (m_agentState) {
    case kAgentStateOffline: {
        const bool stationSignedIn = ui->m_pActLogout->isEnabled();
        // A locked logout entry cannot show through its enabled flag whether the station is signed
        // in. In that case the station state decides: neither unregistered nor in recovery, and no
        // station logout under way.
        const bool stationUp = isLocked(ui->m_pActLogout) && m_stationState != kUIStationUnregistered &&
                               m_stationState != kUIStationRecovery && !m_stationLogoutInProgress;
        ui->m_pActAgentRegister->setVisible(!isLocked(ui->m_pActAgentRegister) && !m_agentLoginInProgress &&
                                            (stationSignedIn || stationUp));
        break;
    }
    // These signed-in states offer the same choices; the current state's own entry is not left
    // out. After call work also needs the manual ACW setting, and do not disturb needs a presence
    // connection and a usable code.
    case kAgentStateReady:
    case kAgentStateBusy:
    case kAgentStateAux:
    case kAgentStateAcw:
    case kAgentStateDoNotDisturb:
        ui->m_pActAgentReady->setVisible(!isLocked(ui->m_pActAgentReady));
        ui->m_pActAgentACW->setVisible(manualAcw && !isLocked(ui->m_pActAgentACW));
        setSubMenuVisibility(true);
        ui->m_pActDoNotDisturb->setVisible(dndOffered);
        break;
    default:
        break;
    }
}

// Relies on sender(), so it only works as a slot connected to a QAction; a direct call finds no
// action and does nothing.
void CWEQMainWindow::onActAgntAuxClicked()
{
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    m_auxReasonCode = action->data().toString();
    // Set before the signal, since a directly connected receiver runs inside the emit.
    // changeAuxReasonCodeText reads the flag to know that the agent chose this code, and then
    // clears it.
    m_auxFromMenu = true;
    emit actAuxStateClicked(m_auxReasonCode);
}

void CWEQMainWindow::onSetEnabledReadyAct(bool enable)
{
    ui->m_pActAgentReady->setEnabled(enable && !isLocked(ui->m_pActAgentReady));
}

void CWEQMainWindow::onSetEnabledAcwAct(bool enable)
{
    ui->m_pActAgentACW->setEnabled(enable && !isLocked(ui->m_pActAgentACW));
}

// A lock on either the sub-menu or the plain action blocks both, because they are two forms of the
// same choice. The sub-menu's action is left alone while the menu is empty, as it is when a single
// code was given to the plain action.
void CWEQMainWindow::onSetEnabledAuxAct(bool enable)
{
    const bool on = enable && !isLocked(ui->m_pMenuAUX) && !isLocked(ui->m_pActAgntAUX);
    ui->m_pActAgntAUX->setEnabled(on);
    if (!ui->m_pMenuAUX->isEmpty())
        ui->m_pMenuAUX->menuAction()->setEnabled(on);
}

void CWEQMainWindow::onSetEnabledLogoutAct(bool enable)
{
    const bool on = enable && !isLocked(ui->m_pMenuLogout) && !isLocked(ui->m_pActAgntLogout);
    ui->m_pActAgntLogout->setEnabled(on);
    if (!ui->m_pMenuLogout->isEmpty())
        ui->m_pMenuLogout->menuAction()->setEnabled(on);
}

// Takes over the new state and sets up the clock for it; the visible header is the work of
// updateAgentState, which reads m_agentState and so has to be called afterwards.
void CWEQMainWindow::setAgentStateChange(int state)
{
    WEQ_TRACE() << "Enter : " << state;
    if (m_pAgentStateIconTimer)
        m_pAgentStateIconTimer->stop();
    // Stored before the range check, so values outside the table are kept too. setStationState,
    // for one, treats -1 as an offline agent.
    m_agentState = state;
    // Guards the index into kStateNames below and leaves the clock untouched for an unknown state.
    if (state < kAgentStateOffline || state > kAgentStateDoNotDisturbPending)
        return;
    WEQ_TRACE().SetLevel(kLevelInfo) << "Change Agent State to " << kStateNames[state];
    switch (state) {
    case kAgentStateOffline:
    case kAgentStateReady:
    case kAgentStateAux:
    case kAgentStateAcw:
    case kAgentStateDoNotDisturb:
        resetAgentTimer(state);
        break;
    // Do not disturb is timed from the moment it becomes pending. Busy and the other two pending
    // states fall to the default instead, so the clock goes on counting from the state before
    // them.
    case kAgentStateDoNotDisturbPending:
        resetAgentTimer(kAgentStateDoNotDisturb);
        break;
    default:
        break;
    }
}

// Stops both timers before anything else, so an after call work deadline from an earlier state
// cannot fire into the new one. It takes the state as a parameter because the caller may pass
// another one than m_agentState, as for pending do not disturb.
void CWEQMainWindow::resetAgentTimer(int state)
{
    m_pAgentTimer->stop();
    m_pACWTimer->stop();
    m_secondsInState = 0;
    switch (state) {
    case kAgentStateOffline:
        showAgentStateTime(0);
        break;
    case kAgentStateReady:
    case kAgentStateAux:
    case kAgentStateDoNotDisturb:
        showAgentStateTime(0);
        m_pAgentTimer->start(kAgentTickMs);
        m_stateStart = QDateTime::currentSecsSinceEpoch();
        break;
    case kAgentStateAcw:
        // The current values serve as defaults, so a missing setting keeps what was in use before.
        // Both are read on each entry into the state, which lets a changed setting apply from the
        // next after call work period.
        m_acwDuration = MainWindowSettings::ReadInt(MainWindowSettings::kAcwDuration, m_acwDuration);
        m_timedAcw = MainWindowSettings::ReadBool(MainWindowSettings::kTimedAcw, m_timedAcw);
        // A timed period counts down and an untimed one counts up. With 30 seconds the label
        // starts at (00:30), shows (00:25) after five seconds, and the single-shot timer fires
        // after 30000 ms.
        showAgentStateTime(m_timedAcw ? m_acwDuration : 0);
        m_pAgentTimer->start(kAgentTickMs);
        m_stateStart = QDateTime::currentSecsSinceEpoch();
        // With a duration of zero no deadline is started, so the state is not ended automatically,
        // and the clamp in onAgentTimerTicked keeps the label at zero.
        if (m_timedAcw && m_acwDuration > 0)
            m_pACWTimer->start(m_acwDuration * 1000);
        break;
    default:
        break;
    }
}

void CWEQMainWindow::onAgentTimerTicked()
{
    // Computed from the start time instead of adding one per tick, so late or lost ticks do not
    // make the clock fall behind.
    m_secondsInState = static_cast<int>(QDateTime::currentSecsSinceEpoch() - m_stateStart);
    int shown = m_timedAcw && m_agentState == kAgentStateAcw ? m_acwDuration - m_secondsInState : m_secondsInState;
    // The countdown can pass zero before the state changes, and the label must not show a negative
    // time.
    showAgentStateTime(shown < 0 ? 0 : shown);
}

void CWEQMainWindow::showAgentStateTime(int seconds)
{
    const QTime time = QTime(0, 0).addSecs(seconds);
    // Hours appear only once there are any: 125 seconds give (02:05), 3725 seconds give
    // (01:02:05).
    ui->m_pMainMenuWidget->timerLabel()->setText(time.toString(time.hour() > 0 ? "(hh:mm:ss)" : "(mm:ss)"));
}

// Ends a timed after call work period by asking for Ready through a signal. The state itself does
// not change here; that happens when setAgentStateChange is called.
void CWEQMainWindow::onACWTimerElapsed()
{
    m_pACWTimer->stop();
    emit actReadyStateClicked();
}

// Changing the "name" property does not redraw the icon by itself. The new look needs
// repolishAgentStateIcon afterwards, which callers run once when all their header changes are
// made.
void CWEQMainWindow::setAgentHeader(const char* icon, const QString& toolTip)
{
    ui->m_pMainMenuWidget->statusIcon()->setProperty("name", icon);
    ui->m_pMainMenuWidget->setToolTip(toolTip);
    ui->m_pMainMenuWidget->statusIcon()->setAccessibleName(toolTip);
}

// Only stores the two paths. The kind "busy" gives tray-busy.svg and tray-busy-ring.svg.
void CWEQMainWindow::setTrayIconPair(const char* kind)
{
    const QString base = ":/Icons/Resources/skins/default/icons/other/tray-";
    m_trayIconPath = base + kind + ".svg";
    m_trayRingIconPath = base + kind + "-ring.svg";
}

// Qt evaluates style sheet rules that depend on a dynamic property when a widget is polished, so
// the icon has to be unpolished and polished again after its "name" changes.
void CWEQMainWindow::repolishAgentStateIcon()
{
    QLabel* icon = ui->m_pMainMenuWidget->statusIcon();
    icon->style()->unpolish(icon);
    icon->style()->polish(icon);
    icon->update();
}

void CWEQMainWindow::setAgentStateText(const QString& text)
{
    ui->m_pMainMenuWidget->statusText()->setText(text);
}

// Draws the header for the state that setAgentStateChange stored, then announces it and rebuilds
// the menu. An offline agent is the involved case, because the station's state may be shown in its
// place.
void CWEQMainWindow::updateAgentState()
{
    WEQ_TRACE() << "Enter : " << m_agentState;
    ui->m_pMainMenuWidget->timerLabel()->setVisible(m_agentState != kAgentStateOffline);
    switch (m_agentState) {
    case kAgentStateOffline: {
        const int presence = MainWindowSettings::ReadCoreInt(MainWindowSettings::kPresenceMode, 0);
        const int signaling = WEQConfigurationModule::GetSignaling();
        if (presence != kPresenceStationAndAgent) {
            setAgentHeader("AgentOfflineIcon", tr("Agent State: Offline"));
            setAgentStateText(tr("Offline"));
            setTrayIconPair("offline");
        } else if (signaling == MainWindowSettings::kSignalingH323) {
            if (m_stationState == kUIStationActive) {
                setAgentHeader("AgentOnPhoneIcon", tr("Station State: Busy, Agent State: Offline"));
                setTrayIconPair("busy");
            } else if (m_stationState == kUIStationIdle) {
                setAgentHeader("AgentOnlineIcon", tr("Station State: Available, Agent State: Offline"));
                setTrayIconPair("ready");
            } else {
                setAgentHeader("AgentOfflineIcon", tr("Agent State: Offline"));
                setTrayIconPair("offline");
            }
        } else if (signaling == MainWindowSettings::kSignalingSip) {
            showOfflineStationPresence();
        }
        // Runs after all the branches above and replaces their text: as long as the station is
        // registered or recovering, the label says that only the agent is offline.
        if (m_stationState != kUIStationUnregistered)
            setAgentStateText(tr("Agent Offline"));
        break;
    }
    case kAgentStateReady:
        setAgentHeader("AgentOnlineIcon", tr("Agent State: Ready"));
        setAgentStateText(tr("Ready"));
        setTrayIconPair("ready");
        break;
    case kAgentStateBusy:
        setAgentHeader("AgentOnPhoneIcon", tr("Agent State: Busy"));
        setAgentStateText(tr("Busy"));
        setTrayIconPair("busy");
        break;
    // No text is set here, because it needs the reason code and its description;
    // changeAuxReasonCodeText and updateAuxStateText supply it.
    case kAgentStateAux:
        setAgentHeader("AgentAwayIcon", tr("Agent State: Auxiliary"));
        setTrayIconPair("aux");
        break;
    case kAgentStateAuxPending:
        // The pending states set no icon of their own. The blink timer changes it, so the previous
        // icon stays until the first timeout.
        startAgentStateIconTimer();
        ui->m_pMainMenuWidget->setToolTip(tr("Agent State: Auxiliary pending"));
        setAgentStateText(tr("Auxiliary pending"));
        break;
    case kAgentStateAcw:
        setAgentHeader("AgentBusyIcon", tr("Agent State: After Call Work"));
        setAgentStateText(tr("After Call Work"));
        setTrayIconPair("aux");
        break;
    case kAgentStateAcwPending:
        startAgentStateIconTimer();
        ui->m_pMainMenuWidget->setToolTip(tr("Agent State: After Call Work pending"));
        setAgentStateText(tr("After Call Work pending"));
        break;
    case kAgentStateDoNotDisturb:
        setAgentHeader("AgentDNDIcon", tr("Agent State: Do not disturb"));
        setAgentStateText(tr("Do not disturb"));
        setTrayIconPair("busy");
        break;
    case kAgentStateDoNotDisturbPending:
        startAgentStateIconTimer();
        ui->m_pMainMenuWidget->setToolTip(tr("Agent State: Do not disturb pending"));
        setAgentStateText(tr("Do not disturb pending"));
        break;
    default:
        break;
    }
    // Pending states set the tool tip directly and not through setAgentHeader, so the accessible
    // name has to be brought in line here.
    if (IsPending(m_agentState))
        ui->m_pMainMenuWidget->statusIcon()->setAccessibleName(ui->m_pMainMenuWidget->toolTip());
    repolishAgentStateIcon();
    emit agentStateChanged(static_cast<AgentState>(m_agentState), m_auxReasonCode);
    onAgentStateButtonMenuShow();
}

// The first timeout shows the target icon, and later ones alternate it with the phone icon. For
// pending aux that means AgentAwayIcon after 1.5 seconds, AgentOnPhoneIcon after 3, and so on.
void CWEQMainWindow::startAgentStateIconTimer()
{
    m_pAgentStateIconTimer->stop();
    m_blinkIconName = PendingTarget(m_agentState);
    if (m_blinkIconName.isEmpty()) {
        WEQ_TRACE() << "Incorrect current agent state. Show unknown icon";
        m_blinkIconName = "AgentUnknownIcon";
        return;
    }
    m_pAgentStateIconTimer->start(kStateIconBlinkMs);
}

// Shows the stored icon and then stores the one for the next timeout. If the state is no longer
// pending, the timer stops itself.
void CWEQMainWindow::onAgentStateIconTimeout()
{
    const QString target = PendingTarget(m_agentState);
    if (target.isEmpty()) {
        m_pAgentStateIconTimer->stop();
    } else {
        ui->m_pMainMenuWidget->statusIcon()->setProperty("name", m_blinkIconName);
        m_blinkIconName = m_blinkIconName == target ? QString("AgentOnPhoneIcon") : target;
    }
    repolishAgentStateIcon();
}

// Changes only the look of Ready while a call is on. The agent state and the text in the header
// stay as they are, and in any other state the call is ignored.
void CWEQMainWindow::updateAgentToolTip(bool onCall)
{
    if (m_agentState != kAgentStateReady)
        return;
    if (onCall) {
        WEQ_TRACE().SetLevel(kLevelInfo) << "Change Agent State Tool tip to Ready (On a call)";
        setAgentHeader("AgentOnPhoneIcon", tr("Agent State: Ready (On a call)"));
        setTrayIconPair("busy");
    } else {
        WEQ_TRACE().SetLevel(kLevelInfo) << "Change Agent State Tool tip to Ready";
        setAgentHeader("AgentOnlineIcon", tr("Agent State: Ready"));
        setTrayIconPair("ready");
    }
    repolishAgentStateIcon();
}

// Reads m_stationState and not a parameter, so the member must already hold the new state when
// this is called.
void CWEQMainWindow::showOfflineStationPresence()
{
    switch (m_stationState) {
    case kUIStationUnregistered:
        setAgentHeader("AgentOfflineIcon", tr("Agent State: Offline"));
        setAgentStateText(tr("Offline"));
        setTrayIconPair("offline");
        setTrayState(0);
        break;
    case kUIStationRecovery:
        setAgentHeader("AgentUnknownIcon", tr("Station State: Unknown, Agent State: Offline"));
        setTrayIconPair("offline");
        setTrayState(3);
        break;
    case kUIStationActive:
    case kUIStationIdle: {
        CWEQAdaptor* bridge = CWEQAdaptor::Instance();
        const PresenceInfo self = bridge->getSelfPresenceInfo();
        QString text = presenceStateToText(self.availability);
        // A note is added in brackets after the presence text: "Away" with the note "Lunch"
        // becomes "Away (Lunch)".
        if (!self.note.isEmpty())
            text = QString("%1 (%2)").arg(text, self.note);
        const PresenceLook look = LookOfPresence(self.availability);
        setAgentHeader(look.icon, tr("Station State: %1, Agent State: Offline").arg(text));
        setTrayIconPair(look.tray);
        setTrayState(bridge->IsAllSessionsIdle() ? 0 : 2);
        break;
    }
    default:
        break;
    }
    repolishAgentStateIcon();
}

// On a miss the old description is left in place. changeAuxReasonCodeText depends on this when it
// compares the description before and after.
bool CWEQMainWindow::findAuxReasonDescription()
{
    for (const QVariantHash& code : m_auxReasonCodes) {
        if (code.value("value").toString() == m_auxReasonCode) {
            m_auxReasonDescription = code.value("description").toString();
            return true;
        }
    }
    return false;
}

void CWEQMainWindow::changeAuxReasonCodeText()
{
    const QString before = m_auxReasonDescription;
    bool found = findAuxReasonDescription();
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    const int previous = bridge->GetPreviousAgentState();
    // Entering aux from Ready or after call work with an unchanged description, and without a
    // choice by menu or feature button, is taken to mean that no reason was given. The stored code
    // would be left over from earlier, so it becomes "-1".
    if ((previous == kAgentStateReady || previous == kAgentStateAcw) && bridge->GetAgentState() == kAgentStateAux &&
        m_auxReasonDescription == before && !m_auxFromMenu && !m_auxFromFeatureButton) {
        WEQ_TRACE() << "RONA case detected and Aux reason code is not specified";
        m_auxReasonCode = "-1";
        found = false;
    }
    // Both flags count for one change only. Left set, they would make the next aux state look like
    // the agent's own choice.
    m_auxFromMenu = false;
    m_auxFromFeatureButton = false;
    // Codes missing from the list still get a readable description: "0" and "-1" have fixed ones,
    // and a code such as "7" becomes "code 7".
    if (!found) {
        if (m_auxReasonCode == "0")
            m_auxReasonDescription = tr("sys-default");
        else if (m_auxReasonCode == "-1")
            m_auxReasonDescription = "unknown";
        else
            m_auxReasonDescription = tr("code ") + m_auxReasonCode;
    }
    updateAuxStateText();
    // A new reason starts the clock again, even though the agent was in aux already. The
    // comparison is by description, so a repeated call for the same reason leaves the running time
    // alone.
    if (m_auxReasonDescription != before) {
        WEQ_TRACE().SetLevel(kLevelInfo) << "Reason code for AUX state was changed to " << m_auxReasonCode
                                         << ", Description: " << m_auxReasonDescription;
        resetAgentTimer(kAgentStateAux);
    }
}

// Fits the aux text into the title row; in other states the label belongs to updateAgentState. The
// tool tip and accessible name get the same shortened text.
void CWEQMainWindow::updateAuxStateText()
{
    if (m_agentState != kAgentStateAux)
        return;
    int spacer = 0;
    for (int i = 0; i < ui->pTitleLayout->count(); ++i) {
        if (QSpacerItem* item = ui->pTitleLayout->itemAt(i)->spacerItem()) {
            spacer = item->geometry().width();
            break;
        }
    }
    // Room for the text is the first spacer plus the top frame, less the timer label and a margin
    // of 10. A spacer of 40, a frame of 300 and a timer of 60 leave 270 pixels. A negative result
    // is replaced by 150.
    int width = spacer + ui->pTopFrame->width() - ui->m_pMainMenuWidget->timerLabel()->width() - 10;
    if (width < 0)
        width = 150;
    // Without a known reason only the label is shown; otherwise it reads like "Auxiliary: 3 -
    // Lunch".
    const QString text = m_auxReasonCode == "-1"
                             ? m_agentLabel
                             : QString("%1: %2 - %3").arg(m_agentLabel, m_auxReasonCode, m_auxReasonDescription);
    QLabel* label = ui->m_pMainMenuWidget->statusText();
    const QString elided = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    label->setText(elided);
    const QString toolTip = QString("%1: %2").arg(tr("Agent State"), elided);
    ui->m_pMainMenuWidget->setToolTip(toolTip);
    ui->m_pMainMenuWidget->statusIcon()->setAccessibleName(toolTip);
}

// Status 0 means still waiting, 1 means the features are there, and 2 means they were not found.
// Only 1 can enable the entry, and a lock still overrides it. Other values change nothing.
void CWEQMainWindow::updateEnableAgentRegister(int status)
{
    QAction* entry = ui->m_pActAgentRegister;
    if (!entry)
        return;
    switch (status) {
    case 0:
        entry->setText(tr("Sign In Agent: waiting for features..."));
        entry->setEnabled(false);
        break;
    case 1:
        entry->setText(tr("Sign In Agent"));
        entry->setEnabled(!isLocked(entry));
        if (!m_applyStateUponLogin && WEQConfigurationModule::GetSignaling() == MainWindowSettings::kSignalingSip) {
            WEQ_TRACE() << " There was update Agent state After recovery feature here ";
            m_applyStateUponLogin = true;
        }
        break;
    case 2:
        entry->setText(tr("Sign In Agent: required features not found"));
        entry->setEnabled(false);
        break;
    default:
        break;
    }
}

void CWEQMainWindow::startWaitingFeaturesTimer()
{
    m_pWaitingFeaturesTimer->start(kWaitingFeaturesMs);
}

// Passes on whether a QPR download wait is still running, which is the case exactly while
// m_pQPRDownloadTimer is set.
void CWEQMainWindow::WaitingFeaturesTimeout()
{
    m_pWaitingFeaturesTimer->stop();
    emit checkEnablingAgentRegister(m_pQPRDownloadTimer != nullptr);
}

void CWEQMainWindow::createAndStartQPRDownloadEndedEventTimer()
{
    // Removes a timer from an earlier call first, so at most one exists and the wait starts again
    // from the full 15 seconds.
    stopAndDeleteQPRDownloadEndedEventTimer();
    m_pQPRDownloadTimer = NamedTimer(this, "QPRDownloadTimer");
    connect(m_pQPRDownloadTimer, &QTimer::timeout, this,
            &CWEQMainWindow::onWaitingQPRDownloadEndedEventTimerElapsed);
    m_pQPRDownloadTimer->start(kQPRDownloadWaitMs);
}

void CWEQMainWindow::stopAndDeleteQPRDownloadEndedEventTimer()
{
    if (!m_pQPRDownloadTimer)
        return;
    m_pQPRDownloadTimer->stop();
    m_pQPRDownloadTimer->disconnect();
    // This can run inside the timer's own timeout signal, where deleting the sender at once would
    // be an error, so deletion is left to the event loop. The pointer is cleared right away
    // because it also tells whether a wait is running.
    m_pQPRDownloadTimer->deleteLater();
    m_pQPRDownloadTimer = nullptr;
}

void CWEQMainWindow::onWaitingQPRDownloadEndedEventTimerElapsed()
{
    // Must come before the next call: with the pointer cleared, WaitingFeaturesTimeout reports
    // that no download is being waited for.
    stopAndDeleteQPRDownloadEndedEventTimer();
    WaitingFeaturesTimeout();
}

// Updates the error button, the microphones, the station actions and, where the station's presence
// is displayed, the header. Then it stores the state and hands it on to the presence side under
// SIP.
void CWEQMainWindow::setStationState(UIStationState state, bool deskPhoneMode, bool scSessionActive)
{
    WEQ_TRACE() << "Enter";
    const bool agentOffline = m_agentState == kAgentStateOffline || m_agentState == -1;
    const int presence = MainWindowSettings::ReadCoreInt(MainWindowSettings::kPresenceMode, 0);
    const int signaling = WEQConfigurationModule::GetSignaling();
    // SIP is left out here because showOfflineStationPresence handles it at the end. Without this
    // flag the active and idle cases leave the header alone, since it then shows the agent's
    // state.
    const bool presenceDisplay = presence == kPresenceStationAndAgent && agentOffline && signaling != MainWindowSettings::kSignalingSip;
    const bool loginMode3 = MainWindowSettings::ReadCoreInt(MainWindowSettings::kLoginMode, 1) == 3;
    QLabel* stateText = ui->m_pMainMenuWidget->statusText();
    switch (state) {
    case kUIStationUnregistered:
        m_pErrorPopUp->hide();
        ui->m_pBtnError->setVisible(false);
        stateText->setVisible(true);
        setAgentHeader("AgentOfflineIcon", tr("Agent State: Offline"));
        setAgentStateText(tr("Offline"));
        setTrayIconPair("offline");
        setStationActionsEnabled(false);
        ui->m_pBtnMicrophone->setEnabled(false);
        ui->m_pBtnRemoteMicrophone->setEnabled(false);
        setTrayState(0);
        WEQ_TRACE().SetLevel(kLevelInfo) << "Station state is unregistered";
        break;
    case kUIStationRecovery:
        ui->m_pMainMenuWidget->statusIcon()->setProperty("name", "AgentOfflineIcon");
        m_pErrorPopUp->setErrorText(tr("Server unreachable"));
        ui->m_pBtnError->setVisible(true);
        stateText->setVisible(true);
        ui->m_pMainMenuWidget->timerLabel()->setVisible(false);
        setStationActionsEnabled(false);
        ui->m_pActPRVLogout->setEnabled(false);
        ui->m_pActAgentACW->setEnabled(true);
        ui->m_pActAgentReady->setEnabled(true);
        setSubMenuEnabling(true);
        ui->m_pBtnMicrophone->setEnabled(!isLocked(ui->m_pBtnMicrophone) && !loginMode3);
        ui->m_pBtnRemoteMicrophone->setEnabled(false);
        setTrayState(3);
        WEQ_TRACE().SetLevel(kLevelInfo) << "Station state is recovery";
        break;
    case kUIStationActive:
    case kUIStationIdle:
        // In desk phone mode the station is of use only with an active SC session, so without one
        // the error is shown and both microphone buttons are disabled.
        if (deskPhoneMode && !scSessionActive) {
            m_pErrorPopUp->setErrorText(tr("SC session inactive"));
            ui->m_pBtnError->setVisible(true);
            stateText->setVisible(true);
            ui->m_pBtnMicrophone->setEnabled(false);
            ui->m_pBtnRemoteMicrophone->setEnabled(false);
        } else {
            m_pErrorPopUp->hide();
            ui->m_pBtnError->setVisible(false);
            stateText->setVisible(true);
            ui->m_pBtnMicrophone->setEnabled(!isLocked(ui->m_pBtnMicrophone) && !loginMode3);
            ui->m_pBtnRemoteMicrophone->setEnabled(!isLocked(ui->m_pBtnRemoteMicrophone) &&
                                                   signaling == MainWindowSettings::kSignalingSip);
        }
        if (state == kUIStationIdle) {
            setStationActionsEnabled(true);
            ui->m_pActPRVLogout->setEnabled(true);
            if (presenceDisplay) {
                setAgentHeader("AgentOnlineIcon", tr("Station State: Available, Agent State: Offline"));
                setTrayIconPair("ready");
                setTrayState(0);
            }
            WEQ_TRACE().SetLevel(kLevelInfo) << "Station state is idle";
        } else {
            if (presenceDisplay) {
                setAgentHeader("AgentOnPhoneIcon", tr("Station State: Busy, Agent State: Offline"));
                setTrayIconPair("busy");
                setTrayState(2);
            }
            WEQ_TRACE().SetLevel(kLevelInfo) << "Station state is active";
        }
        break;
    default:
        break;
    }
    repolishAgentStateIcon();
    // Has to come before showOfflineStationPresence, which reads the member; the other way round
    // it would draw the previous state.
    m_stationState = state;
    if (signaling == MainWindowSettings::kSignalingSip) {
        // The presence manager keeps the station's state and, while the agent
        // is signed out (station presence), publishes it as the own presence.
        const bool stationPresence = presence == kPresenceStationAndAgent && agentOffline;
        if (stationPresence)
            showOfflineStationPresence();
        CWEQAdaptor::Instance()->UpdatePresenceFromStationState(state, stationPresence);
    }
    // Some branches above enable actions without asking isLocked, so the locks are applied to the
    // state menu last.
    if (m_pLockManager)
        m_pLockManager->applyToWidgetTree(ui->m_pAgentStateButtonMenu);
}

// An empty number hides its button and the separators that go with it. Agent 5001 and station 2002
// give "Agent: 5001, Station: 2002"; an agent number without a station leaves the text of the
// numbers action empty.
void CWEQMainWindow::setAgentStationNumbers(const QString& stationNumber, const QString& agentNumber)
{
    // Both buttons are looked up by object name and used directly, so they must exist under these
    // names before this is called.
    auto* agent = findChild<QToolButton*>("AgentNumber");
    auto* station = findChild<QToolButton*>("StationNumber");
    agent->setText(agentNumber);
    agent->setVisible(!agentNumber.isEmpty());
    station->setText(stationNumber);
    station->setVisible(!stationNumber.isEmpty());
    if (auto* line = agent->parentWidget()->findChild<QFrame*>())
        line->setVisible(!agentNumber.isEmpty());
    m_pSeparatorAfterNumbers->setVisible(!stationNumber.isEmpty());
    ui->m_pSeparatorBeforeRegister->setVisible(!agentNumber.isEmpty());
    QString text;
    if (!agentNumber.isEmpty() && !stationNumber.isEmpty())
        text = QString("%1: %2, %3: %4").arg(tr("Agent"), agentNumber, tr("Station"), stationNumber);
    else if (!stationNumber.isEmpty())
        text = QString("%1: %2").arg(tr("Station"), stationNumber);
    m_pNumbersAction->setText(text);
}

void CWEQMainWindow::setPrvKorpLogoutText(const QString& text)
{
    ui->m_pActPRVLogout->setText(text);
}

void CWEQMainWindow::setPrvKorpLogoutVisible(bool visible)
{
    ui->m_pActPRVLogout->setVisible(visible && !isLocked(ui->m_pActPRVLogout));
}

// Starting a running timer again restarts it with the new interval, so repeated calls push the
// timeout back.
void CWEQMainWindow::startCallStateTimer(int ms)
{
    if (m_pCallStateTimer)
        m_pCallStateTimer->start(ms);
}

void CWEQMainWindow::stopCallStateTimer()
{
    if (m_pCallStateTimer)
        m_pCallStateTimer->stop();
}

// Works in three steps whose order matters: release the locks on all the menus, set the logout
// entries to hidden, then lock again. Locks applied first would be undone by the release.
void CWEQMainWindow::reapplyMenuLocks()
{
    if (!m_pLockManager)
        return;
    const QList<QWidget*> menus = {ui->m_pAgentStateButtonMenu, ui->m_pLogsMenu,          ui->m_pWorkspaceMenu,
                                   ui->m_pLoadWorkspaceMenu,    ui->m_pSaveWorkspaceMenu, ui->m_pManageWorkspaceMenu};
    for (QWidget* menu : menus)
        m_pLockManager->releaseWidgetTree(menu);
    ui->m_pActLogout->setVisible(false);
    ui->m_pActLogout->setEnabled(false);
    ui->m_pLogoutMenu->menuAction()->setVisible(false);
    for (QWidget* menu : menus)
        m_pLockManager->applyToWidgetTree(menu);
}

void CWEQMainWindow::setCallPanelContainer(QWidget* container)
{
    if (!container)
        return;
    // On success the layout gives back the item of the replaced widget and the caller owns it. A
    // null result means the central widget was not found, and then m_pCallPanels keeps its old
    // value.
    QLayoutItem* replaced = ui->mainlLayout->replaceWidget(ui->m_pCentralWidget, container, Qt::FindChildrenRecursively);
    if (!replaced) {
        WEQ_TRACE().SetLevel(kLevelError) << "The call panel container has no place in the window";
        return;
    }
    // Deletes only the layout item. The old central widget still exists as a child of the window,
    // so it has to be hidden separately.
    delete replaced;
    ui->m_pCentralWidget->hide();
    m_pCallPanels = container;
    QWidget* const order[] = {ui->m_pVolumeSlider,      container,          ui->m_pBtnContacts,
                              ui->m_pBtnHistory,        ui->m_pBtnFeatureButtons, ui->m_pBtnDialPad,
                              ui->m_pBtnStatsConsole,   ui->m_pBtnMediaQualityDetails, ui->m_pBtnBrowser,
                              ui->m_pBtnMWI,            ui->m_pChkHideDock, ui->m_pDockManager};
    // Each call links one neighbouring pair, so the twelve widgets need eleven calls, made from
    // front to back to form one chain. The container must already be in the window, because Qt
    // links only widgets of the same window.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Checks the action first and then disables it, so the collapsed mode given at start cannot be
// switched off through this action.
void CWEQMainWindow::setCollapsedByCommandLine()
{
    ui->m_pActCollapsed->setChecked(true);
    ui->m_pActCollapsed->setEnabled(false);
}
