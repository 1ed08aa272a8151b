/*
 * Builds a call panel and handles the simple requests of its container. The constructor lays out
 * the form, sets the entry boxes' texts, wires buttons, menu actions and six timers to the panel's
 * slots, and ends on the idle face. After that the setters work on shared state: m_details holds
 * the session last handed in, m_faceState the face drawn, and the two agree only once switchFace
 * has followed setCallerDetails. Setters that enable or show widgets mostly finish with
 * applyLocks, because a plain setEnabled or setVisible knows nothing of the lock manager's rules.
 */
#include "agent/ui/callviews/CallPanel.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/WEQUtils.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/CallPanelForm.h"
#include "agent/widgets/CallControlBox.h"
#include "agent/widgets/CallInfoDisplayController.h"
#include "agent/widgets/ConferenceParticipantsButton.h"
#include "agent/widgets/CustomComboBox.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/DTMFInputBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QLabel>
#include <QMenu>
#include <QRegExp>
#include <QTimer>

namespace {

// Set on the menu itself in setupUIWidgets, so for that menu it wins over QMenu rules from a
// parent's or the application's style sheet.
const char kDtmfMenuStyle[] =
    "QMenu {background-color: white;color: black;font-family: 'Noto Sans';font-size: 12px;border: 1px solid "
    "rgba(0, 0, 0, 0.15);}QMenu::item{padding-top: 4px;padding-left: 4px;padding-right: 20px;padding-bottom: "
    "4px;}QMenu::item:selected {background: #e1e1e1;}";

// Pairs a button, given as a pointer to a CallPanelForm member, with the end of its object name.
// The table can therefore be written without a form and is resolved against this panel's own one.
struct NewButtonName {
    CToolButtonFocus* CallPanelForm::*member;
    const char* suffix;
};

} // namespace

// The order matters: setupUi creates the widgets, the display controller takes one of them, and
// setupUIWidgets creates the timers and connections. The idle face is switched to last, so that it
// is drawn on a complete panel.
CallPanel::CallPanel(int position, CLockManager* lockManager, QWidget* parent)
    : CCustomFrame(parent), ui(std::make_unique<CallPanelForm>()), m_position(position),
      m_lockManager(lockManager), m_clock([] { return static_cast<unsigned int>(QDateTime::currentSecsSinceEpoch()); })
{
    // Registered by name so that Qt can carry these types through queued connections and
    // string-based ones, such as the raiseDTMFButtonEntered relay below.
    qRegisterMetaType<UIKeys>("UIKeys");
    qRegisterMetaType<TelephonyAction>("TelephonyAction");
    qRegisterMetaType<ServiceObservingMode>("ServiceObservingMode");
    ui->setupUi(this);
    const QString line = tr("Line ") + QString::number(m_position);
    ui->m_pLineIDLabel->setText(line);
    setAccessibleName(line);
    ui->m_pInputNumberBox->setProperty("name", "CallPanelInput");
    ui->m_pInputNumberBox->hide();
    ui->m_pWorkCodeInputBox->hide();
    ui->m_pTransferControlBox->hide();
    ui->m_pConferenceControlBox->hide();
    m_callInfoDisplay = std::make_unique<CCallInfoDisplayController>(ui->m_pCallInfoDisplay, nullptr);
    setupUIWidgets();
    switchFace(kCallStateIdle, false, 0);
}

// Defaulted here and not in the header, because the unique_ptr members need the complete types of
// the form and the display controller to delete them, and the header only declares those.
CallPanel::~CallPanel() = default;

// expandedTo takes the larger value of each dimension on its own: a base hint of 180 x 130 becomes
// 220 x 130.
QSize CallPanel::minimumSizeHint() const
{
    return CCustomFrame::minimumSizeHint().expandedTo(QSize(220, 105));
}

// Replaces the system clock set in the constructor. Start times already stored are left as they
// are, so the clock should be set before a call is shown.
void CallPanel::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QList<QWidget*> CallPanel::callButtons() const
{
    return ui->callButtons();
}

// Puts the lock rules back over the whole panel, and does nothing when the panel was built without
// a lock manager. It belongs after a change of enabled or visible widgets, since the later setting
// wins.
void CallPanel::applyLocks()
{
    if (m_lockManager != nullptr)
        m_lockManager->applyToWidgetTree(this);
}

// Called once, from the constructor. A second call would double the connections, so that one click
// would run its slot twice.
void CallPanel::setupUIWidgets()
{
    // The entry boxes.
    ui->m_pInputNumberBox->setPlaceholderText(tr("Enter or Select a Number"));
    ui->m_pInputNumberBox->comboBox()->setAccessibleName(tr("Phone number"));
    ui->m_pDTMFInputBox->setPlaceholderText(tr("DTMF Tones"));
    ui->m_pDTMFInputBox->setInputEditAccessibleName(tr("DTMF Tones"));
    ui->m_pDTMFInputBox->setLeftButtonName("CancelDTMF");
    ui->m_pDTMFInputBox->setLeftButtonAccessibleName(tr("Back"));
    ui->m_pDTMFInputBox->setInputEditName("CallPanelDTMF");
    ui->m_pTransferControlBox->setPlaceholderText(tr("Transfer to"));
    ui->m_pTransferControlBox->setComboBoxAccessibleName(tr("Transfer to"));
    ui->m_pTransferControlBox->setLeftButtonName("CancelTransfer");
    ui->m_pTransferControlBox->setLeftButtonAccessibleName(tr("Cancel Transfer"));
    ui->m_pTransferControlBox->setRightButtonName("Transfer", true);
    ui->m_pTransferControlBox->setRightButtonAccessibleName(tr("Confirm Transfer"));
    // The confirm button starts disabled, as does the one of the conference box below.
    ui->m_pTransferControlBox->setRightButtonEnabled(false, true);
    ui->m_pTransferControlBox->setEditorName("CallPanelTransfer");
    ui->m_pConferenceControlBox->setPlaceholderText(tr("Conference with"));
    ui->m_pConferenceControlBox->setComboBoxAccessibleName(tr("Conference with"));
    ui->m_pConferenceControlBox->setLeftButtonName("CancelConference");
    ui->m_pConferenceControlBox->setLeftButtonAccessibleName(tr("Cancel Conference"));
    ui->m_pConferenceControlBox->setRightButtonName("Conference", true);
    ui->m_pConferenceControlBox->setRightButtonAccessibleName(tr("Confirm Conference"));
    ui->m_pConferenceControlBox->setRightButtonEnabled(false, true);
    ui->m_pConferenceControlBox->setEditorName("CallPanelConference");
    ui->m_pWorkCodeInputBox->setPlaceholderText(tr("Call Work Codes"));
    ui->m_pWorkCodeInputBox->setComboBoxAccessibleName(tr("Call Work Codes"));
    ui->m_pWorkCodeInputBox->setLeftButtonName("CancelCWC");
    ui->m_pWorkCodeInputBox->setLeftButtonAccessibleName(tr("Back"));
    ui->m_pWorkCodeInputBox->setRightButtonName("CompleteWorkCode");
    ui->m_pWorkCodeInputBox->setRightButtonAccessibleName(tr("Send Work Code"));
    // One to eight digits: "12345678" matches, while "123456789" and "12a" do not.
    ui->m_pWorkCodeInputBox->setValidator(QRegExp("[0-9]{1,8}"));
    ui->m_pWorkCodeInputBox->setEditorName("CallPanelCWC");
    ui->m_pServiceObservingComboBox->setAccessibleName(tr("Audio Mode"));

    connect(ui->m_pTransferControlBox, &CDynamicControlBox::rightButtonClicked, this, &CallPanel::onTransferClicked);
    connect(ui->m_pTransferControlBox, &CDynamicControlBox::leftButtonClicked, this,
            &CallPanel::onCancelTransferClicked);
    connect(ui->m_pConferenceControlBox, &CDynamicControlBox::rightButtonClicked, this,
            &CallPanel::onConferenceClicked);
    connect(ui->m_pConferenceControlBox, &CDynamicControlBox::leftButtonClicked, this,
            &CallPanel::onCancelConferenceClicked);
    connect(ui->m_pWorkCodeInputBox, &CCallControlBox::rightButtonClicked, this, &CallPanel::onWorkCodeAdded);
    connect(ui->m_pWorkCodeInputBox, &CCallControlBox::leftButtonClicked, this, &CallPanel::onWorkCodeFinished);
    // qOverload picks the signal that carries the index, which is the argument onSOModeChanged
    // takes.
    connect(ui->m_pServiceObservingComboBox, qOverload<int>(&CCustomComboBox::currentIndexChanged), this,
            &CallPanel::onSOModeChanged);
    connect(ui->m_pConferenceParticipantsBtn, &CConferenceParticipantsButton::dropParticipantClicked, this,
            &CallPanel::onDropPartyTriggered);
    connect(ui->m_pConferenceParticipantsBtn, &CConferenceParticipantsButton::visibilityChanged, this,
            &CallPanel::onParticipantsButtonVisibilityChanged);
    // One slot serves the five entry boxes; the widget pointer the signal carries tells it which
    // of them is meant.
    for (CCustomFrame* box : QList<CCustomFrame*>{ui->m_pInputNumberBox, ui->m_pDTMFInputBox,
                                                  ui->m_pTransferControlBox, ui->m_pConferenceControlBox,
                                                  ui->m_pWorkCodeInputBox})
        connect(box, &CCustomFrame::focusIn, this, &CallPanel::onEditControlFocusIn);

    // The buttons.
    connect(ui->m_pBtnCallInit, &QToolButton::clicked, this, &CallPanel::onMakeCallClicked);
    connect(ui->m_pBtnSOInit, &QToolButton::clicked, this, &CallPanel::onSOClicked);
    connect(ui->m_pBtnCallAccept, &QToolButton::clicked, this, &CallPanel::onAcceptCallClicked);
    connect(ui->m_pBtnCallJoin, &QToolButton::clicked, this, &CallPanel::onJoinCallClicked);
    connect(ui->m_pBtnCallTransfer, &QToolButton::clicked, this, &CallPanel::onInitTransferClicked);
    connect(ui->m_pBtnCallConference, &QToolButton::clicked, this, &CallPanel::onInitConferenceClicked);
    connect(ui->m_pBtnCompleteTransfer, &QToolButton::clicked, this, &CallPanel::onCompleteTransferClicked);
    connect(ui->m_pBtnEnableDTMF, &QToolButton::clicked, this, &CallPanel::onDTMFClicked);
    connect(ui->m_pBtnCompleteConf, &QToolButton::clicked, this, &CallPanel::onCompleteConferenceClicked);
    connect(ui->m_pBtnCallHold, &QToolButton::clicked, this, &CallPanel::onHeldCallClicked);
    connect(ui->m_pBtnCallRetrieve, &QToolButton::clicked, this, &CallPanel::onRetrieveCallClicked);
    connect(ui->m_pBtnCallReject, &QToolButton::clicked, this, &CallPanel::onRejectCallClicked);
    connect(ui->m_pBtnSODrop, &QToolButton::clicked, this, &CallPanel::handleDropSOSession);
    connect(ui->m_pBtnCompletePendingOperation, &QToolButton::clicked, this,
            &CallPanel::onCompletePendingOperationClicked);
    connect(ui->m_pBtnCancelPendingOperation, &QToolButton::clicked, this,
            &CallPanel::onCancelPendingOperationClicked);
    connect(ui->m_pActEnableDTMF, &QAction::triggered, this, &CallPanel::onDTMFFromMenuClicked);
    connect(ui->m_pActEnableCWC, &QAction::triggered, this, &CallPanel::onWorkCodeClicked);
    setupCallMenu();

    // The DTMF menu.
    m_pDTMFMenu = new QMenu(this);
    m_pDTMFMenu->setProperty("name", "dtmfMenu");
    m_pDTMFMenu->addAction(ui->m_pActEnableDTMF);
    m_pDTMFMenu->addAction(ui->m_pActEnableCWC);
    m_pDTMFMenu->setStyleSheet(kDtmfMenuStyle);
    // The mode has an effect only while the button has a menu, and none is attached here. With a
    // menu a press opens it at once; without one the press is an ordinary click and reaches
    // onDTMFClicked.
    ui->m_pBtnEnableDTMF->setPopupMode(QToolButton::InstantPopup);

    // The timers.
    struct PanelTimer {
        // The address of the panel's timer member, so that the loop below can store the new timer
        // in it.
        QTimer** timer;
        const char* name;
        void (CallPanel::*tick)();
    };
    const PanelTimer timers[] = {{&m_pRingingTimer, "m_pRingingTimer", &CallPanel::onRingingTimerTicked},
                                 {&m_pCallTimer, "m_pCallTimer", &CallPanel::onCallTimerTicked},
                                 {&m_pHeldTimer, "m_pHeldTimer", &CallPanel::onHeldTimerTicked},
                                 {&m_pConferenceTimer, "m_pConferenceTimer", &CallPanel::onConferenceTimerTicked},
                                 {&m_pCallMenuTimer, "m_pCallMenuTimer", &CallPanel::onCallMenuTimerTicker},
                                 {&m_pDialingTimer, "m_pDialingTimer", &CallPanel::onDialingTimerTicked}};
    // The timers are created stopped and without an interval. They are children of the panel and
    // are deleted with it.
    for (const PanelTimer& entry : timers) {
        *entry.timer = new QTimer(this);
        (*entry.timer)->setObjectName(entry.name);
        connect(*entry.timer, &QTimer::timeout, this, entry.tick);
    }
    ui->m_pTimerLabel->setFixedHeight(16);

    connect(ui->m_pDTMFInputBox, &CDTMFInputBox::textChanged, this, &CallPanel::onDTMFChanged);
    connect(ui->m_pDTMFInputBox, &CDTMFInputBox::leftButtonClicked, this, &CallPanel::onDTMFInputFinished);
    // The panel listens to two of its own signals here. Emitting raiseDTMFInputFinished or
    // raiseTelephonyAction therefore runs the panel's handler as well as whatever is connected
    // outside.
    connect(this, &CallPanel::raiseDTMFInputFinished, this, &CallPanel::onDTMFInputFinished);
    connect(this, &CallPanel::raiseTelephonyAction, this, &CallPanel::handleTelephonyAction);
    // The parent is known only as a QWidget, so these connections go by signal name and are
    // checked first; connecting to a signal that does not exist would fail with a runtime warning.
    // Only the parent given at construction is considered: moving the panel to another parent
    // later connects nothing.
    if (QWidget* container = parentWidget()) {
        // The container relays these under the same names, when it has them.
        if (container->metaObject()->indexOfSignal("raiseDTMFButtonEntered(UIKeys)") >= 0)
            connect(this, SIGNAL(raiseDTMFButtonEntered(UIKeys)), container, SIGNAL(raiseDTMFButtonEntered(UIKeys)));
        // indexOfSignal compares with the normalized signature, so there must be no space after
        // the comma. The SIGNAL texts in connect may have one, because connect normalizes them
        // itself.
        if (container->metaObject()->indexOfSignal("raiseGrabDialPadInput(QObject*,bool)") >= 0)
            connect(this, SIGNAL(raiseGrabDialPadInput(QObject*, bool)), container,
                    SIGNAL(raiseGrabDialPadInput(QObject*, bool)));
    }

    const NewButtonName names[] = {{&CallPanelForm::m_pBtnCallInit, "_InitCallBtn"},
                                   {&CallPanelForm::m_pBtnSOInit, "_SOInitBtn"},
                                   {&CallPanelForm::m_pBtnCallAccept, "_AcceptCallBtn"},
                                   {&CallPanelForm::m_pBtnCallJoin, "_JoinCallBtn"},
                                   {&CallPanelForm::m_pBtnCallTransfer, "_TransferBtn"},
                                   {&CallPanelForm::m_pBtnCallConference, "_ConferenceBtn"},
                                   {&CallPanelForm::m_pBtnCompleteTransfer, "_CompletTransferBtn"},
                                   {&CallPanelForm::m_pBtnEnableDTMF, "_EnableDTMFBtn"},
                                   {&CallPanelForm::m_pBtnCompleteConf, "_CompleteConferenceBtn"},
                                   {&CallPanelForm::m_pBtnCallHold, "_HoldCallBtn"},
                                   {&CallPanelForm::m_pBtnCallRetrieve, "_RetrieveCallBtn"},
                                   {&CallPanelForm::m_pBtnCallReject, "_RejectCallBtn"},
                                   {&CallPanelForm::m_pBtnSODrop, "_SODropBtn"},
                                   {&CallPanelForm::m_pBtnCompletePendingOperation, "_CompletePendingOperationBtn"},
                                   {&CallPanelForm::m_pBtnCancelPendingOperation, "_CancelPendingOperationBtn"}};
    // The first button becomes "CallPanel_InitCallBtn". The line number is not part of the name,
    // so each panel has the same set and a search by name has to start from the panel wanted.
    for (const NewButtonName& name : names)
        ((*ui).*name.member)->setObjectName(QStringLiteral("CallPanel") + name.suffix);
    applyLocks();
    WEQ_TRACE() << "End";
}

// Returns a copy. A caller that changes it, for instance to set another callState, has to hand it
// back through setCallerDetails.
SessionDetails CallPanel::getCallerDetails() const
{
    WEQ_TRACE() << "Enter";
    return m_details;
}

// Redraws the call information for the face that is on now and does not switch the face. A caller
// that brings a new callState has to call switchFace next; until then m_details.callState and
// m_faceState differ.
void CallPanel::setCallerDetails(const SessionDetails& details)
{
    WEQ_TRACE() << "Enter";
    m_details = details;
    m_callInfoDisplay->update(m_details, m_faceState);
}

// The panel keeps the bare pointer and does not delete it. The record must live until another
// pointer or null is set here, which the container does when the session is removed.
void CallPanel::setConferenceDetails(ConferenceSessionDetails* details)
{
    WEQ_TRACE() << "Enter";
    m_conferenceDetails = details;
}

void CallPanel::disableNewCallDialing(bool disable)
{
    // Every station state change repeats the rule: the idle face is made
    // again only when the rule changes, so that an idle program matches no
    // style sheet again for nothing.
    const bool changed = disable != m_newCallDialingDisabled;
    ui->m_pInputNumberBox->setDisabled(disable);
    ui->m_pBtnCallInit->setDisabled(disable);
    ui->m_pBtnSOInit->setDisabled(disable);
    // Stored before the face is switched, so that the new rule is already in force while the idle
    // face is made. The member starts as true, so a first call with true counts as no change.
    m_newCallDialingDisabled = disable;
    if (changed && m_details.callState == kCallStateIdle)
        switchFace(kCallStateIdle, false, 0);
    // Needed even when the face was not switched: setDisabled(false) above would otherwise leave a
    // locked widget enabled.
    applyLocks();
    // ClickFocus takes a disabled line out of the Tab order but still lets a mouse click focus it.
    setFocusPolicy(disable ? Qt::ClickFocus : Qt::StrongFocus);
}

// Works in two steps: the whole list gets the same value, then, when enabling, the buttons that do
// not fit the session's state are switched off again. m_pBtnCallReject is not in the list, so
// disabling leaves it as it was.
void CallPanel::setCallButtonsEnabled(bool enable)
{
    for (QWidget* widget : QList<QWidget*>{
             ui->m_pBtnCallHold, ui->m_pBtnCallAccept, ui->m_pBtnCallRetrieve, ui->m_pBtnCompleteTransfer,
             ui->m_pBtnCompleteConf, ui->m_pBtnCallJoin, ui->m_pDTMFInputBox, ui->m_pBtnEnableDTMF,
             ui->m_pBtnCallConference, ui->m_pBtnCallTransfer, ui->m_pBtnCallInit, ui->m_pBtnCancelPendingOperation,
             ui->m_pBtnCompletePendingOperation, ui->m_pTransferControlBox, ui->m_pConferenceControlBox})
        widget->setEnabled(enable);
    // The reject action stays enabled for both values of enable.
    ui->m_pActCallReject->setEnabled(true);
    if (enable) {
        const int state = m_details.callState;
        // An active call that waits for its consultation must not start another transfer or
        // conference, so these two go off again.
        if (state == kCallStateActive && m_details.waitingForConsult) {
            ui->m_pBtnCallConference->setEnabled(false);
            ui->m_pBtnCallTransfer->setEnabled(false);
        } else if (state == kCallStateHeld || state == kCallStateWaitConsult) {
            for (QWidget* widget : QList<QWidget*>{ui->m_pBtnCallConference, ui->m_pBtnCallReject,
                                                   ui->m_pBtnCallTransfer, ui->m_pBtnEnableDTMF})
                widget->setEnabled(false);
            // Retrieve stays enabled for a plain held call. For a call in the wait-consult state
            // it depends on the last setRetrieveAllowed: with m_retrieveAllowed false the button
            // goes off here, although the list above has just enabled it.
            if (state == kCallStateWaitConsult && !m_retrieveAllowed)
                ui->m_pBtnCallRetrieve->setEnabled(false);
        }
    }
    applyLocks();
}

// Remembers the permission for setCallButtonsEnabled, and with apply also shows it on the button
// at once. With apply false the button stays as it is, which suits a panel that is not showing the
// waiting call.
void CallPanel::setRetrieveAllowed(bool allowed, bool apply)
{
    if (apply)
        ui->m_pBtnCallRetrieve->setEnabled(allowed);
    m_retrieveAllowed = allowed;
}

// Sets just this button, with no look at the session's state. A later setCallButtonsEnabled sets
// it anew, so the container calls this after the face switch.
void CallPanel::setConferenceButtonEnabled(bool enable)
{
    ui->m_pBtnCallConference->setEnabled(enable);
}

void CallPanel::setTransferButtonEnabled(bool enable)
{
    ui->m_pBtnCallTransfer->setEnabled(enable);
}

// Empties the codes in the session details only; marks in the work code box are not touched here.
void CallPanel::clearWorkCodes()
{
    m_details.workCodes.clear();
}

void CallPanel::setSpeedDialList(const QMap<QString, QString>& entries)
{
    ui->m_pInputNumberBox->setItems(entries);
}

void CallPanel::setCallWorkCodes(const QMap<QString, QString>& codes)
{
    ui->m_pWorkCodeInputBox->setItems(codes);
    // The codes already in the session's details are marked once the new items are in, so that
    // replacing the list during a call still shows them.
    for (const Utils::CStringW& code : m_details.workCodes)
        ui->m_pWorkCodeInputBox->markItem(ToQString(code));
}

// Marks the code in the box only. m_details.workCodes is not extended, so a later setCallWorkCodes
// marks this code again only if setCallerDetails has brought it by then.
void CallPanel::addWorkCodeForSession(const QString& code)
{
    ui->m_pWorkCodeInputBox->markItem(code);
}

// Changes just the presence part of the details and its icon; the face and its timers carry on.
void CallPanel::setPresenceInfo(const PresenceInfo& presence)
{
    m_details.presence = presence;
    updatePresenceIcon();
}

// The value is kept in any state, but the button is touched only on an idle line. During a call it
// must not appear among the call's buttons.
void CallPanel::setServiceObservingAvailable(bool available)
{
    m_serviceObservingAllowed = available;
    if (m_details.callState == kCallStateIdle)
        ui->m_pBtnSOInit->setVisible(available);
}

void CallPanel::setDropVisible(bool visible)
{
    ui->m_pBtnCallReject->setVisible(visible);
    // The call menu offers what the face's buttons show, which is normally noted at a face switch.
    // Here a button changes without one, so the entries are noted again.
    noteCallMenuEntries();
    applyLocks();
}

// Only the tooltip changes; the accept button stays as enabled as it was.
void CallPanel::setObservingHint(bool observing)
{
    ui->m_pBtnCallAccept->setToolTip(observing ? tr("To answer the call please close Service Observing session.")
                                               : tr("Accept Call"));
}

// While the participants button is visible, the spacer is limited to the width of the participants
// spacer. When it goes, the spacer has no width of its own but expands into the free room.
void CallPanel::onParticipantsButtonVisibilityChanged(bool visible)
{
    if (visible)
        ui->m_pInfoSpacer->changeSize(ui->m_pParticipantsSpacer->sizeHint().width(), 0, QSizePolicy::Maximum,
                                      QSizePolicy::Minimum);
    else
        ui->m_pInfoSpacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A spacer changed after it was added to a layout has no effect until that layout is
    // invalidated.
    ui->horizontalLayout->invalidate();
}

// Hides the running time while the mouse is over the panel; onLeave brings it back.
void CallPanel::onEnter()
{
    if (!m_timerKeptHidden)
        ui->m_pTimerLabel->hide();
}

void CallPanel::onLeave()
{
    // A label that is kept hidden for another reason must not reappear just because the mouse went
    // across the panel.
    if (!m_timerKeptHidden)
        ui->m_pTimerLabel->show();
}
