/*
 * Keeps a fixed row of call panels and decides which of them shows which session. Each entry of
 * m_callPanels pairs a panel with a line id, where -1 means that no line is bound. updateSession
 * finds the panel of the session's line or binds a free one, then hands over the details and
 * switches the face; removeSession saves the history and frees the panel again. Searches by state
 * read the details stored in the panels and take the first match from the left, so details have to
 * be set before anything searches for them. Service observing uses the same panels, and its
 * pending panel is told apart by its state alone.
 */
#include "agent/ui/callviews/CallPanelContainer.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/callviews/CallPanel.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>

#include <functional>

namespace {

// The same level as CallPanel::kTraceError, which is private to the panel.
constexpr int kContainerTraceError = 3;
constexpr int32_t kSignalingH323 = 1;

// Makes a session record that has a state but no call behind it, with -1 for both ids. It serves
// the faces that the container sets without a session from the station: the pending one and the
// return to idle.
SessionDetails PanelSessionIn(CallState state)
{
    SessionDetails details(-1, -1);
    details.callState = state;
    return details;
}

} // namespace

// Creates no panels. Until setupUIWidgets has run, the list is empty and the searches below return
// null.
CallPanelContainer::CallPanelContainer(CLockManager* lockManager, QWidget* parent)
    : CCustomFrame(parent), m_lockManager(lockManager)
{
    qRegisterMetaType<ContactListMode>("ContactListMode");
    qRegisterMetaType<HashMapData>("HashMapData");
    WEQ_TRACE() << "Constructor";
}

CallPanelContainer::~CallPanelContainer() = default;

// To be called once, since each call appends another kPanelCount panels. New panels start with no
// line and with dialing disabled; disableNewCallDialing opens them later.
void CallPanelContainer::setupUIWidgets()
{
    setObjectName("CallPanelContainer");
    auto* layout = new QHBoxLayout;
    layout->setSpacing(8);
    layout->setContentsMargins(8, 0, 8, 0);
    for (int i = 0; i < kPanelCount; ++i) {
        auto* panel = new CallPanel(i + 1, m_lockManager, this);
        panel->setObjectName(QStringLiteral("CallPanel_%1").arg(i));
        panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        panel->setPanelId(-1);
        panel->disableNewCallDialing(true);
        layout->addWidget(panel);
        m_callPanels.append({panel, -1});
        relayPanelSignals(panel);
    }
    setLayout(layout);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the container goes on to the first line. This needs the loop above to have
    // run, as first() on an empty list is not allowed.
    setFocusProxy(m_callPanels.first().panel);
    registerShortcuts();
    WEQ_TRACE() << "End";
}

// Passes the panel's requests on under the same names, so that a listener connects once to the
// container and not to each panel. raiseDTMFButtonEntered and raiseGrabDialPadInput are not in
// this list because the panel connects them itself; doing it here too would deliver them twice.
void CallPanelContainer::relayPanelSignals(CallPanel* panel)
{
    connect(panel, &CallPanel::raisePerformTelephonyAction, this, &CallPanelContainer::raisePerformTelephonyAction);
    connect(panel, &CallPanel::raisePerformTelephonyActionWithActiveCall, this,
            &CallPanelContainer::raisePerformTelephonyActionWithActiveCall);
    connect(panel, &CallPanel::raiseTramelButtonClicked, this, &CallPanelContainer::raiseTramelButtonClicked);
    connect(panel, &CallPanel::raiseCreateSOSession, this, &CallPanelContainer::raiseCreateSOSession);
    connect(panel, &CallPanel::raiseDropSOSession, this, &CallPanelContainer::raiseDropSOSession);
    connect(panel, &CallPanel::raiseChangeSOMode, this, &CallPanelContainer::raiseChangeSOMode);
    connect(panel, &CallPanel::raiseDropCoaching, this, &CallPanelContainer::raiseDropCoaching);
    connect(panel, &CallPanel::raiseInvokeFeatureWorkCode, this, &CallPanelContainer::raiseInvokeFeatureWorkCode);
    connect(panel, &CallPanel::raiseInitiateNoHoldConference, this,
            &CallPanelContainer::raiseInitiateNoHoldConference);
    connect(panel, &CallPanel::raiseCancelPendingNoHoldConference, this,
            &CallPanelContainer::raiseCancelPendingNoHoldConference);
}

void CallPanelContainer::registerShortcuts()
{
    // The actions belong to the container, so a command outliving it finds
    // no action and does nothing.
    const auto add = [this](const char* name, const QString& description, int key, std::function<void()> handler) {
        auto* action = new QAction(this);
        connect(action, &QAction::triggered, this, std::move(handler));
        KeyStrokes::instance()->addCommand(name, description, key, action);
    };
    // Only moves the focus to the first idle line and dials nothing. Without an idle line the key
    // does nothing.
    add("MakeCall", tr("Make Call"), Qt::CTRL + Qt::Key_N, [this] {
        if (CallPanel* panel = firstPanelIn(kCallStateIdle))
            panel->setFocus();
    });
    // Acts on the first active line, wherever the focus is, just as a click on that panel's button
    // would. The conference command below does the same.
    add("TransferCall", tr("Transfer Call"), Qt::CTRL + Qt::Key_T, [this] {
        if (CallPanel* panel = firstPanelIn(kCallStateActive))
            panel->onInitTransferClicked();
    });
    add("Conference", tr("Create Conference"), Qt::CTRL + Qt::Key_C, [this] {
        if (CallPanel* panel = firstPanelIn(kCallStateActive))
            panel->onInitConferenceClicked();
    });
}

QList<CallPanel*> CallPanelContainer::panels() const
{
    QList<CallPanel*> list;
    for (const Entry& entry : m_callPanels)
        list << entry.panel;
    return list;
}

CallPanel* CallPanelContainer::dialPadLine() const
{
    const QWidget* focus = QApplication::focusWidget();
    for (const Entry& entry : m_callPanels)
        if (entry.panel->getCallerDetails().callState == kCallStateIdle && focus &&
            (entry.panel == focus || entry.panel->isAncestorOf(focus)))
            return entry.panel;
    return firstPanelIn(kCallStateIdle);
}

// The call id alone is not enough: removeSession leaves the ended session's details in the panel,
// so the face must also be other than idle. The panel must have a visible widget for the keys as
// well.
CallPanel* CallPanelContainer::dialPadCallLine(int callId) const
{
    for (const Entry& entry : m_callPanels) {
        const CallPanel* panel = entry.panel;
        if (panel->getCallerDetails().callId == callId && panel->faceState() != kCallStateIdle &&
            panel->takesDialPadKeys())
            return entry.panel;
    }
    return nullptr;
}

// Compares the state in the stored details, not the face drawn. If several panels are in the
// state, the leftmost wins.
CallPanel* CallPanelContainer::firstPanelIn(int callState) const
{
    for (const Entry& entry : m_callPanels)
        if (entry.panel->getCallerDetails().callState == callState)
            return entry.panel;
    return nullptr;
}

// The result points into m_callPanels and is good only while that list is not changed. A null
// panel matches no entry and gives null, so the result of getFreeCallPanel can be passed in
// unchecked.
CallPanelContainer::Entry* CallPanelContainer::entryOf(const CallPanel* panel)
{
    for (Entry& entry : m_callPanels)
        if (entry.panel == panel)
            return &entry;
    return nullptr;
}

// The error trace is also written for the first update of a new call, where null is the expected
// answer and updateSession goes on to bind a panel.
CallPanel* CallPanelContainer::getCallPanelByLineId(int lineId) const
{
    for (const Entry& entry : m_callPanels) {
        if (entry.lineId != lineId)
            continue;
        // A pending observing panel has no line id either. Without this check a search for -1
        // could return it as if it were unused.
        if (lineId == -1 && entry.panel->getCallerDetails().callState == kCallStateCoachingPending)
            continue;
        return entry.panel;
    }
    WEQ_TRACE().SetLevel(kContainerTraceError) << "Error, cannot find call panel for lineId = " << lineId;
    return nullptr;
}

// Compares with the callId in the panel's details; the line id plays no part.
CallPanel* CallPanelContainer::getCallPanelBySessionId(int sessionId) const
{
    for (const Entry& entry : m_callPanels)
        if (entry.panel->getCallerDetails().callId == sessionId)
            return entry.panel;
    WEQ_TRACE().SetLevel(kContainerTraceError) << "Error, cannot find call panel for sessionId = " << sessionId;
    return nullptr;
}

CallPanel* CallPanelContainer::getFreeCallPanel() const
{
    for (const Entry& entry : m_callPanels)
        if (entry.lineId == -1 && entry.panel->getCallerDetails().callState != kCallStateCoachingPending &&
            !entry.panel->isOutgoingReserved())
            return entry.panel;
    for (const Entry& entry : m_callPanels)
        if (entry.lineId == -1 && entry.panel->isOutgoingReserved())
            return entry.panel;
    WEQ_TRACE().SetLevel(kContainerTraceError) << "Error, no free call panel is found";
    return nullptr;
}

// Changes only the container's entry. The panel keeps its own copy of the id, so setPanelId has to
// be called along with this.
void CallPanelContainer::setLineIdForCallPanel(CallPanel* panel, int lineId)
{
    Entry* entry = entryOf(panel);
    if (entry == nullptr) {
        WEQ_TRACE().SetLevel(kContainerTraceError) << "Error, cannot set lineId for call panel, lineId = " << lineId;
        return;
    }
    entry->lineId = lineId;
}

// Drops the reservations of lines that no call has taken. For the others bindPanel did so when the
// call arrived.
void CallPanelContainer::releaseOutgoingReservations()
{
    for (const Entry& entry : m_callPanels)
        if (entry.lineId == -1 && entry.panel->isOutgoingReserved()) {
            WEQ_TRACE() << "Line " << entry.panel->position() << " no longer reserved for an outgoing call";
            entry.panel->clearOutgoingReservation();
        }
}

// Writes the line id in both places, the panel and the entry. updateSession searches by the
// entry's id but compares the panels' own ids, so the two must stay equal.
void CallPanelContainer::bindPanel(Entry& entry, const SessionDetails& session)
{
    entry.panel->clearOutgoingReservation();
    entry.panel->setPanelId(session.lineId);
    entry.lineId = session.lineId;
}

// Takes one change of a session from the station to the screen. A null conference leaves the
// panel's earlier record in place, and soInfo is used only when the session is in the service
// observing state.
void CallPanelContainer::updateSession(const SessionDetails& session, ConferenceSessionDetails* conference,
                                       bool recovering, const SOInfo& soInfo)
{
    WEQ_TRACE() << "Enter";
    CallPanel* panel = getCallPanelByLineId(session.lineId);
    if (panel == nullptr) {
        Entry* target = nullptr;
        // A call just initiated belongs on the line the agent started it from, which is the
        // reserved one. Without such a line it is placed like any other new call.
        if (session.callState == kCallStateInitiated) {
            WEQ_TRACE() << "Search the initiated call panel for line id = " << session.lineId;
            for (Entry& entry : m_callPanels)
                if (entry.lineId == -1 && entry.panel->isOutgoingReserved()) {
                    target = &entry;
                    break;
                }
        }
        if (target == nullptr) {
            WEQ_TRACE() << "Call panel doesn't exist for line id = " << session.lineId << ", creating a new one";
            target = entryOf(getFreeCallPanel());
            if (target == nullptr) {
                WEQ_TRACE().SetLevel(kContainerTraceError)
                    << "Call panel is NULL, cannot create UI for line id = " << session.lineId;
                return;
            }
        }
        bindPanel(*target, session);
        panel = target->panel;
    }

    if (session.callState == kCallStateActive) {
        // Read before the new details are stored, so this is the line that was active until now.
        // It may also be the session's own panel, which the comparison of panel ids below sorts
        // out.
        CallPanel* previousActive = firstPanelIn(kCallStateActive);
        if (CallPanel* waiting = firstPanelIn(kCallStateWaitConsult))
            waiting->setRetrieveAllowed(true, true);
        // The calls of one conference are active together (the station
        // mixes them): only another call is drawn held.
        const bool sameConference = previousActive != nullptr && session.conferenceId != -1 &&
                                    previousActive->getCallerDetails().conferenceId == session.conferenceId;
        if (previousActive != nullptr && previousActive->panelId() != panel->panelId() && !sameConference) {
            // The earlier call is drawn held right away, without waiting for an update of its own.
            // Only its state is changed in the copy.
            SessionDetails held = previousActive->getCallerDetails();
            held.callState = kCallStateHeld;
            previousActive->setCallerDetails(held);
            previousActive->switchFace(kCallStateHeld, held.outgoing, session.startTime);
        }
    }

    // A copy of the old details, taken before they are replaced: the steps below compare the
    // session as it was with the session as it is now.
    const SessionDetails current = panel->getCallerDetails();
    if (current.isConferenceCall() && !session.isConferenceCall() && current.callState != kCallStateIdle) {
        // The conference has shrunk to a plain call. It goes into the history before its timer is
        // stopped and before the panel's details are replaced, while the panel still holds the
        // conference's values.
        SaveConferenceInHistory(session, panel);
        panel->stopConferenceTimer();
        panel->restartCallTimer();
    }
    // The consultation is over, so the permission to retrieve is withdrawn. The button itself is
    // changed only if the panel was in the wait-consult state.
    if (!session.waitingForConsult && current.waitingForConsult)
        panel->setRetrieveAllowed(false, current.callState == kCallStateWaitConsult);

    // The details go in before the face is switched, because the face is drawn from them.
    panel->setCallerDetails(session);
    if (conference != nullptr)
        panel->setConferenceDetails(conference);

    // A repeated held update with the same operation does not switch the face again. This also
    // covers a call that was drawn held above when another became active: its own update finds the
    // held face already there.
    const bool stillHeld = session.callState == kCallStateHeld && current.callState == kCallStateHeld &&
                           session.sessionOperation == current.sessionOperation;
    if (!stillHeld)
        panel->switchFace(static_cast<CallState>(session.callState), session.outgoing, session.startTime);

    // Follows the face switch, so that the buttons end up disabled whatever the new face made of
    // them.
    if (session.callState == kCallStateActive && session.waitingForConsult) {
        panel->setTransferButtonEnabled(false);
        panel->setConferenceButtonEnabled(false);
    }
    if (session.callState == kCallStateServiceObserving) {
        // The real observing session has a panel now, so the placeholder is released. This panel
        // cannot be hit, as its state is already service observing.
        resetPendingObservingPanel();
        panel->onSOInfoUpdated(soInfo);
    }
    // Comes last, so that no step above enables the buttons again.
    if (recovering && WEQConfigurationModule::GetSignaling() == kSignalingH323) {
        WEQ_TRACE() << "Disable buttons because the station state is recovery";
        panel->setCallButtonsEnabled(false);
    }
}

// Frees the line of an ended session. The history is saved first, while the panel is still bound
// and has its old details and face; afterwards both copies of the line id go back to -1 and the
// panel takes the session's final state.
void CallPanelContainer::removeSession(const SessionDetails& session)
{
    WEQ_TRACE() << "Enter";
    CallPanel* panel = getCallPanelByLineId(session.lineId);
    if (panel == nullptr) {
        WEQ_TRACE().SetLevel(kContainerTraceError)
            << "Call panel is NULL, cannot remove UI for line id = " << session.lineId;
        return;
    }
    if (session.isConferenceCall())
        SaveConferenceInHistory(session, panel);
    else
        SaveCallInHistory(session, panel);
    if (session.waitingForConsult)
        panel->setRetrieveAllowed(false, true);
    panel->setPanelId(-1);
    setLineIdForCallPanel(panel, -1);
    panel->setCallerDetails(session);
    // The panel does not own the conference record, so its pointer is dropped here and cannot
    // outlive the session.
    panel->setConferenceDetails(nullptr);
    // Has to follow setCallerDetails, which has just copied the ended session together with its
    // work codes.
    panel->clearWorkCodes();
    panel->switchFace(static_cast<CallState>(session.callState), session.outgoing, session.startTime);
}

// Turns the pending panel back into an idle one, after which getFreeCallPanel can hand it out
// again. Does nothing when none is pending.
void CallPanelContainer::resetPendingObservingPanel()
{
    CallPanel* pending = firstPanelIn(kCallStateCoachingPending);
    if (pending == nullptr)
        return;
    pending->setPanelId(-1);
    setLineIdForCallPanel(pending, -1);
    pending->setCallerDetails(PanelSessionIn(kCallStateIdle));
    pending->switchFace(kCallStateIdle, false, 0);
}

// Shows a pending observation on the panel already pending, or else on a free one, so that
// repeated calls do not use up more lines. The panel gets no line id; its state alone keeps it
// from being given to a call.
void CallPanelContainer::addSOPendingSession(const SOInfo& info)
{
    CallPanel* panel = firstPanelIn(kCallStateCoachingPending);
    if (panel == nullptr)
        panel = getFreeCallPanel();
    if (panel != nullptr) {
        panel->onSOInfoUpdated(info);
        panel->setCallerDetails(PanelSessionIn(kCallStateCoachingPending));
        panel->switchFace(kCallStateCoachingPending, false, 0);
    } else {
        WEQ_TRACE().SetLevel(kContainerTraceError) << "Call panel is NULL, cannot create UI pending so session";
    }
    // Set even when no panel was found, because the hint concerns the ringing line.
    setObservingHintOnRingingPanel(true);
}

// State 0 turns an observing line back into an active one and clears the pending panel. State 2
// shows the pending panel. State 3 turns the active line, or else a free one, into the observing
// line. Other values only update whether observing is offered.
void CallPanelContainer::onSOInfoUpdated(const SOInfo& info)
{
    WEQ_TRACE() << "Enter";
    switch (info.state) {
    case 0:
        if (CallPanel* observing = firstPanelIn(kCallStateServiceObserving)) {
            WEQ_TRACE() << "Switch service observing session to active";
            SessionDetails details = observing->getCallerDetails();
            details.callState = kCallStateActive;
            observing->setCallerDetails(details);
            observing->switchFace(kCallStateActive, details.outgoing, 0);
        }
        resetPendingObservingPanel();
        setObservingHintOnRingingPanel(false);
        break;
    case 2:
        addSOPendingSession(info);
        break;
    case 3: {
        setObservingHintOnRingingPanel(true);
        if (CallPanel* observing = firstPanelIn(kCallStateServiceObserving)) {
            observing->onSOInfoUpdated(info);
            // The line is already observing and needs only the new info. Returning here skips the
            // pending reset and the loop at the end.
            return;
        }
        CallPanel* panel = firstPanelIn(kCallStateActive);
        // A free line is taken only when there is neither an active nor a pending one.
        if (panel == nullptr && firstPanelIn(kCallStateCoachingPending) == nullptr)
            panel = getFreeCallPanel();
        if (panel != nullptr) {
            WEQ_TRACE() << "Switch active session to service observing";
            SessionDetails details = panel->getCallerDetails();
            details.callState = kCallStateServiceObserving;
            panel->setCallerDetails(details);
            panel->onSOInfoUpdated(info);
            panel->switchFace(kCallStateServiceObserving, details.outgoing, 0);
        }
        resetPendingObservingPanel();
        break;
    }
    default:
        break;
    }
    // Observing is offered only while the feature is available and the state is 0. The stored
    // availability is not changed, so a later state 0 offers it again.
    for (const Entry& entry : m_callPanels)
        entry.panel->setServiceObservingAvailable(m_serviceObservingAvailable && info.state == 0);
}

// Opens the first count lines for new calls and closes the rest. With disable false and count 2,
// the panels at index 0 and 1 are enabled and those from index 2 on are disabled, call buttons
// included. With disable true, count is ignored and the call buttons stay as they are.
void CallPanelContainer::disableNewCallDialing(bool disable, int count)
{
    WEQ_TRACE() << "Enter, disable = " << disable << ", count = " << count;
    m_newCallDialingDisabled = disable;
    for (int i = 0; i < m_callPanels.size(); ++i) {
        CallPanel* panel = m_callPanels[i].panel;
        if (disable) {
            panel->disableNewCallDialing(true);
            continue;
        }
        const bool enabled = i < count;
        panel->disableNewCallDialing(!enabled);
        panel->setCallButtonsEnabled(enabled);
    }
}

// Updates only the first panel whose session has this user id; further lines with the same user
// keep their icon.
void CallPanelContainer::updatePresenceInfo(const PresenceInfo& presence)
{
    WEQ_TRACE() << "Enter";
    for (const Entry& entry : m_callPanels)
        if (entry.panel->getCallerDetails().presence.userId == presence.userId) {
            entry.panel->setPresenceInfo(presence);
            return;
        }
}

void CallPanelContainer::setPanelsCallButtonsEnabled(bool enable)
{
    for (const Entry& entry : m_callPanels)
        entry.panel->setCallButtonsEnabled(enable);
}

// Closes the lines without touching m_newCallDialingDisabled, unlike disableNewCallDialing, so the
// container's stored rule remains.
void CallPanelContainer::disableNewCallDialingOnAllPanels()
{
    for (const Entry& entry : m_callPanels)
        entry.panel->disableNewCallDialing(true);
}

void CallPanelContainer::setDropVisibleOnHeldCalls(bool visible)
{
    for (const Entry& entry : m_callPanels)
        if (entry.panel->getCallerDetails().callState == kCallStateHeld)
            entry.panel->setDropVisible(visible);
}

// The value is kept for onSOInfoUpdated, which combines it with the observing state.
void CallPanelContainer::setServiceObservingAvailable(bool available)
{
    m_serviceObservingAvailable = available;
    for (const Entry& entry : m_callPanels)
        entry.panel->setServiceObservingAvailable(available);
}

// Passed on without being stored, as are the two lists below, so setupUIWidgets must have run by
// then for the panels to receive it.
void CallPanelContainer::setWorkCodeFeatureAvailable(bool available)
{
    for (const Entry& entry : m_callPanels)
        entry.panel->setWorkCodeFeatureAvailable(available);
}

void CallPanelContainer::setSpeedDialList(const QMap<QString, QString>& entries)
{
    for (const Entry& entry : m_callPanels)
        entry.panel->setSpeedDialList(entries);
}

void CallPanelContainer::setCallWorkCodes(const QMap<QString, QString>& codes)
{
    for (const Entry& entry : m_callPanels)
        entry.panel->setCallWorkCodes(codes);
}

// Looks for the session the conference was started from by its call id; when no panel has it, the
// info is dropped silently.
void CallPanelContainer::updateNoHoldConferenceState(const NHCInfo& info)
{
    for (const Entry& entry : m_callPanels)
        if (entry.panel->getCallerDetails().callId == info.sessionId) {
            entry.panel->updateNoHoldConferenceState(info);
            return;
        }
}

// Reaches only the first ringing line. The tooltip stays as set until the next call that finds
// this panel ringing.
void CallPanelContainer::setObservingHintOnRingingPanel(bool observing)
{
    if (CallPanel* ringing = firstPanelIn(kCallStateRinging))
        ringing->setObservingHint(observing);
}
