// The call panel's faces: what a session's CallState shows.
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelForm.h"
#include "agent/ui/callviews/CallPanelNames.h"
#include "agent/widgets/CallControlBox.h"
#include "agent/widgets/CallInfoDisplayController.h"
#include "agent/widgets/ConferenceParticipantsButton.h"
#include "agent/widgets/CustomComboBox.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/DTMFInputBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/FocusButtons.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTimer>

namespace {

const char kBlackLabels[] = "QLabel {color: #000000}";
const char kWhiteLabels[] = "QLabel {color: #FFFFFF}";
const char kGreenAcceptStyle[] =
    "QToolButton[name=\"Accept\"] { background-color: #088A08; }QToolButton[name=\"Accept\"]:hover { "
    "background-color: #2B6B2B; }QToolButton[name=\"Accept\"]:focus { background-color: #2B6B2B; "
    "}QToolButton[name=\"Accept\"]:pressed { background-color: #173B17; }";
constexpr int kRingingAlertMs = 3000;

void Repolish(QWidget* widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

bool IsPendingOperation(int operation)
{
    return operation == kSessionOperationTransfer || operation == kSessionOperationConference ||
           operation == kSessionOperationNoHoldConference;
}

} // namespace

using namespace CallPanelNames;

void CallPanel::setPanelName(const QString& name)
{
    // Dark text on the light faces (the incoming call's light green), white
    // on the darker ones.
    const bool light = name == "Grey" || name == "White" || name == "GreenIncoming";
    m_callInfoDisplay->setColour(light ? "#333333" : "#ffffff");
    setProperty("name", name);
}

void CallPanel::setCallType(const QString& type)
{
    ui->m_pCallTypeIcon->setProperty("name", type);
    Repolish(ui->m_pCallTypeIcon);
}

void CallPanel::setStatusText(const QString& text)
{
    ui->m_pCallStatusLabel->setText(text);
    updateAccessibleName();
}

void CallPanel::updateAccessibleName()
{
    const QString timer = ui->m_pTimerLabel->isVisibleTo(this) ? ui->m_pTimerLabel->text() : QString();
    setAccessibleName(
        QString("%1, %2 %3").arg(tr("Line ") + QString::number(m_position), ui->m_pCallStatusLabel->text(), timer));
}

void CallPanel::updatePresenceIcon()
{
    const PresenceInfo& presence = m_details.presence;
    ui->m_pPresenceIcon->setToolTip(presence.note);
    QString name = kPresenceGrey;
    bool shown = true;
    switch (presence.availability) {
    case 0:
        name = kPresenceGreen;
        break;
    case 1:
    case 11:
    case 13:
        break;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        name = kPresenceYellow;
        break;
    case 9:
    case 12:
        name = kPresenceRed;
        break;
    default:
        shown = false;
        break;
    }
    ui->m_pPresenceIcon->setProperty("name", name);
    ui->m_pPresenceIcon->setVisible(shown);
}

void CallPanel::applyHeldStyling(bool kxzCall, bool bIsOutgoingCall)
{
    setPanelName("Orange");
    setCallType(kHeldCallType);
    if ((m_details.conferenceName.isEmpty() && m_details.displayName.contains("CONFERENCE")) ||
        !m_details.conferenceName.isEmpty()) {
        ui->m_pCallStatusIconLabel->setProperty("name", "HeldConfCall");
        m_callInfoDisplay->showAdditionalInfo(true);
        return;
    }
    m_callInfoDisplay->showNumber(true);
    m_callInfoDisplay->showName(true);
    if (kxzCall) {
        ui->m_pCallStatusIconLabel->setProperty("name", "HeldKXZCall");
        m_callInfoDisplay->showAdditionalInfo(true);
    } else {
        ui->m_pCallStatusIconLabel->setProperty("name", bIsOutgoingCall ? "HeldOutCall" : "HeldInCall");
    }
}

void CallPanel::applyDtmfMenuRule()
{
    ui->m_pBtnEnableDTMF->setMenu(m_workCodeFeatureAvailable && isKxzCall() ? m_pDTMFMenu : nullptr);
}

void CallPanel::setWhiteLabels()
{
    for (QLabel* label : {ui->m_pLineIDLabel, ui->m_pTimerLabel, ui->m_pCallStatusLabel})
        label->setStyleSheet(kWhiteLabels);
}

void CallPanel::switchFace(CallState state, bool bIsOutgoingCall, unsigned int startTime)
{
    WEQ_TRACE().SetLevel(trc::kLevelDebug) << "Enter" << ", panelID = " << m_panelId
                                        << ", session id = " << m_details.getSessionId() << ", state " << int(state)
                                        << ", bIsOutgoingCall " << bIsOutgoingCall << ", startTime " << startTime;
    m_faceState = state;
    const bool openBoxes[4] = {!ui->m_pDTMFInputBox->isHidden(), !ui->m_pWorkCodeInputBox->isHidden(),
                               !ui->m_pTransferControlBox->isHidden(), !ui->m_pConferenceControlBox->isHidden()};
    const bool pending = IsPendingOperation(m_details.sessionOperation);

    QList<QWidget*> reset = {ui->m_pBtnCallConference, ui->m_pBtnSODrop, ui->m_pBtnCallJoin, ui->m_pBtnCallReject,
                             ui->m_pBtnCallTransfer, ui->m_pBtnSOInit, ui->m_pBtnEnableDTMF, ui->m_pBtnCallInit,
                             ui->m_pBtnCallRetrieve, ui->m_pBtnCompleteConf, ui->m_pBtnCompleteTransfer,
                             ui->m_pBtnCallHold, ui->m_pBtnCallAccept, ui->m_pBtnCancelPendingOperation,
                             ui->m_pBtnCompletePendingOperation, ui->m_pServiceObservingComboBox,
                             ui->m_pDTMFInputBox, ui->m_pWorkCodeInputBox, ui->m_pInputNumberBox,
                             ui->m_pTransferControlBox, ui->m_pConferenceControlBox};
    for (QWidget* widget : reset) {
        widget->hide();
        widget->setEnabled(true);
    }
    ui->m_pConferenceParticipantsBtn->hide();
    setFocusProxy(ui->m_pCallInfoDisplay);

    m_callInfoDisplay->showAdditionalInfo(false);
    m_callInfoDisplay->showNumber(false);
    m_callInfoDisplay->showName(false);
    for (QWidget* widget :
         QList<QWidget*>{ui->m_pTimerLabel, ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel, ui->m_pCallTypeIcon})
        widget->hide();
    m_timerKeptHidden = false;
    m_pCallMenuTimer->stop();
    if (!openBoxes[0]) {
        ui->m_pDTMFInputBox->clear();
        m_dtmfLength = 0;
    }
    stopKeyboardCapture();
    for (QLabel* label : {ui->m_pLineIDLabel, ui->m_pTimerLabel, ui->m_pCallStatusLabel})
        label->setStyleSheet(kBlackLabels);
    ui->m_pBtnEnableDTMF->setMenu(nullptr);

    switch (state) {
    case kCallStateIdle:
        showIdleFace();
        break;
    case kCallStateRinging:
        showRingingFace();
        break;
    case kCallStateAlerting:
    case kCallStateInitiated:
        showDialingFace(false);
        break;
    case kCallStateDelivered:
        showDialingFace(true);
        break;
    case kCallStateBridged:
        showBridgedFace();
        break;
    case kCallStateHeld:
        showHeldFace();
        break;
    case kCallStateActive:
        showActiveFace(pending, startTime, openBoxes);
        break;
    case kCallStateServiceObserving:
        showObservingFace();
        break;
    case kCallStateCoachingPending:
        showCoachingPendingFace();
        break;
    case kCallStateConsultTransfer:
    case kCallStateConsultConference:
        showConsultFace(state, openBoxes[0]);
        break;
    case kCallStateWaitConsult:
        showWaitConsultFace();
        break;
    default:
        break;
    }
    if ((state == kCallStateHeld || state == kCallStateWaitConsult) && !m_pHeldTimer->isActive()) {
        m_heldSeconds = 0;
        m_pHeldTimer->start(kTimerPeriodMs);
        m_heldStart = now();
    }

    updatePresenceIcon();
    updateAccessibleName();
    noteCallMenuEntries();
    applyLocks();
    Repolish(this);
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            Repolish(widget);
    Repolish(ui->m_pCallStatusIconLabel);
    m_frameColorRequest = false;
}

void CallPanel::showIdleFace()
{
    if (m_newCallDialingDisabled) {
        setPanelName("Grey");
        ui->m_pBtnSOInit->setEnabled(false);
        ui->m_pBtnCallInit->setEnabled(false);
        ui->m_pInputNumberBox->setEnabled(false);
    } else {
        setPanelName("White");
    }
    ui->m_pTimerLabel->setText("00:00");
    setStatusText(tr("Idle"));
    for (QTimer* timer : {m_pRingingTimer, m_pCallTimer, m_pHeldTimer, m_pConferenceTimer, m_pDialingTimer})
        timer->stop();
    m_frameBackgroundRequest = false;
    ui->m_pBtnCallInit->show();
    ui->m_pInputNumberBox->show();
    ui->m_pBtnSOInit->setVisible(m_serviceObservingAllowed);
    if (QApplication::focusWidget() == this)
        ui->m_pInputNumberBox->setFocus();
    setFocusProxy(ui->m_pInputNumberBox);
    // An idle line's dial-pad keys build the number to dial, also when the
    // call before left the target on a control of its own.
    QComboBox* numberBox = ui->m_pInputNumberBox->comboBox();
    m_dialPadTarget = numberBox->lineEdit() ? static_cast<QWidget*>(numberBox->lineEdit()) : numberBox;
    ui->m_pWorkCodeInputBox->clearItemIcons();
}

void CallPanel::showRingingFace()
{
    setPanelName("GreenIncoming");
    for (QWidget* widget : QList<QWidget*>{ui->m_pTimerLabel, ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel,
                                           ui->m_pCallTypeIcon})
        widget->show();
    setStatusText(tr("Incoming Call"));
    ui->m_pCallStatusIconLabel->setProperty("name", isKxzCall() ? "InitKXZCall" : "InitInCall");
    setCallType(kInCallType);
    resetCounters();
    startTimer(m_pRingingTimer);
    QApplication::alert(this, kRingingAlertMs);
    m_frameBackgroundRequest = true;
    ui->m_pBtnCallAccept->setStyleSheet(kGreenAcceptStyle);
    ui->m_pBtnCallAccept->show();
    m_callInfoDisplay->showNumber(true);
    m_callInfoDisplay->showName(true);
    if (isKxzCall())
        m_callInfoDisplay->showAdditionalInfo(true);
}

void CallPanel::showDialingFace(bool delivered)
{
    setPanelName("BlueOutgoing");
    for (QWidget* widget : QList<QWidget*>{ui->m_pTimerLabel, ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel,
                                           ui->m_pCallTypeIcon})
        widget->show();
    if (!delivered)
        setStatusText(tr("Outgoing Call"));
    ui->m_pCallStatusIconLabel->setProperty("name", "InitOutCall");
    setCallType(kOutCallType);
    if (delivered) {
        m_pDialingTimer->stop();
        resetCounters();
        startTimer(m_pRingingTimer);
    } else {
        resetCounters();
        startTimer(m_pDialingTimer);
    }
    m_frameBackgroundRequest = true;
    ui->m_pBtnCallReject->show();
    m_callInfoDisplay->showNumber(true);
    m_callInfoDisplay->showName(true);
}

void CallPanel::showBridgedFace()
{
    setPanelName("BlueActive");
    setWhiteLabels();
    for (QWidget* widget : QList<QWidget*>{ui->m_pTimerLabel, ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel})
        widget->show();
    setStatusText(tr("Bridged Call"));
    ui->m_pCallStatusIconLabel->setProperty("name", "InitInCall");
    resetCounters();
    startTimer(m_pRingingTimer);
    ui->m_pBtnCallJoin->show();
    m_callInfoDisplay->showNumber(true);
    m_callInfoDisplay->showName(true);
    m_callInfoDisplay->showAdditionalInfo(true);
}

void CallPanel::showHeldFace()
{
    applyHeldStyling(isKxzCall(), m_details.outgoing);
    setWhiteLabels();
    for (QWidget* widget : QList<QWidget*>{ui->m_pTimerLabel, ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel,
                                           ui->m_pCallTypeIcon})
        widget->show();
    setStatusText(tr("Held Call"));
    if (IsPendingOperation(m_details.sessionOperation)) {
        showPendingOperationFace(m_details.sessionOperation);
        return;
    }
    for (QWidget* widget : QList<QWidget*>{ui->m_pBtnCallConference, ui->m_pBtnCallReject, ui->m_pBtnCallTransfer,
                                           ui->m_pBtnEnableDTMF}) {
        widget->show();
        widget->setEnabled(false);
    }
    ui->m_pBtnCallRetrieve->show();
    ui->m_pBtnCallRetrieve->setEnabled(true);
    applyDtmfMenuRule();
}

void CallPanel::showActiveFace(bool pending, unsigned int startTime, const bool openBoxes[4])
{
    const bool conference = m_details.isConferenceCall();
    setPanelName("BlueActive");
    setWhiteLabels();
    for (QWidget* widget : QList<QWidget*>{ui->m_pTimerLabel, ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel,
                                           ui->m_pCallTypeIcon})
        widget->show();
    setStatusText(conference ? tr("Conference Call") : tr("Active Call"));
    QString icon;
    if (conference)
        icon = "ActiveConfCall";
    else if (isKxzCall())
        icon = "ActiveKXZCall";
    else
        icon = m_details.outgoing ? "ActiveOutCall" : "ActiveInCall";
    ui->m_pCallStatusIconLabel->setProperty("name", icon);
    setCallType(conference ? kConferenceCallType : (m_details.outgoing ? kOutCallType : kInCallType));
    if (conference) {
        if (!m_pConferenceTimer->isActive()) {
            m_conferenceSeconds = 0;
            m_pConferenceTimer->start(kTimerPeriodMs);
            m_conferenceStart = now();
        }
        m_callInfoDisplay->showAdditionalInfo(true);
        ui->m_pConferenceParticipantsBtn->setConferenceId(m_details.conferenceId);
        ui->m_pConferenceParticipantsBtn->setVisible(m_conferenceDetails != nullptr);
    } else {
        m_callInfoDisplay->showNumber(true);
        m_callInfoDisplay->showName(true);
        if (isKxzCall())
            m_callInfoDisplay->showAdditionalInfo(true);
    }
    if (pending) {
        showPendingOperationFace(m_details.sessionOperation);
    } else {
        m_pRingingTimer->stop();
        m_pHeldTimer->stop();
        startCallTimer(startTime);
        for (QWidget* widget : QList<QWidget*>{ui->m_pBtnCallConference, ui->m_pBtnCallReject,
                                               ui->m_pBtnCallTransfer, ui->m_pBtnEnableDTMF, ui->m_pBtnCallHold})
            widget->show();
        setFocusProxy(ui->m_pCallInfoDisplay);
        startKeyboardCapture();
        applyDtmfMenuRule();
        if (openBoxes[0])
            showDTMFInputBox();
        if (openBoxes[1])
            showWorkCodeBox();
        if (openBoxes[2])
            onInitTransferClicked();
        if (openBoxes[3] && m_details.callState == kCallStateActive)
            openConferenceInput();
    }
    if (m_nhcState != 0) {
        NHCInfo info;
        info.destination = m_nhcNumber;
        info.state = m_nhcState;
        info.sessionId = m_nhcSessionId;
        info.errorReported = m_nhcFlag;
        updateNoHoldConferenceState(info);
    }
}

void CallPanel::showObservingFace()
{
    setPanelName("Purple");
    setWhiteLabels();
    for (QWidget* widget : QList<QWidget*>{ui->m_pTimerLabel, ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel})
        widget->show();
    setStatusText(tr("Active Observing"));
    ui->m_pCallStatusIconLabel->setProperty("name", "ActiveSOCall");
    m_pRingingTimer->stop();
    m_pHeldTimer->stop();
    startCallTimer(m_details.startTime);
    if (m_details.displayName.isEmpty())
        m_details.displayName = tr("Service Observing");
    fillModeBox();
    ui->m_pServiceObservingComboBox->show();
    setFocusProxy(ui->m_pServiceObservingComboBox);
    ui->m_pBtnCallReject->show();
    m_callInfoDisplay->setAdditionalInfo(tr("Service Observing ") + m_soInfo.number);
    m_callInfoDisplay->showAdditionalInfo(true);
}

void CallPanel::showCoachingPendingFace()
{
    setPanelName("Purple");
    setWhiteLabels();
    for (QWidget* widget : QList<QWidget*>{ui->m_pTimerLabel, ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel,
                                           ui->m_pCallTypeIcon})
        widget->show();
    setStatusText(tr("Waiting for Observing"));
    ui->m_pCallStatusIconLabel->setProperty("name", "InitSOCall");
    setCallType(kSOPendType);
    m_pRingingTimer->stop();
    m_pHeldTimer->stop();
    if (!m_pCallTimer->isActive()) {
        m_callSeconds = 0;
        m_pCallTimer->start(kTimerPeriodMs);
        m_callStart = now();
    }
    ui->m_pBtnSODrop->show();
    m_callInfoDisplay->setAdditionalInfo(tr("Waiting for ") + m_soInfo.number);
    m_callInfoDisplay->showAdditionalInfo(true);
}

void CallPanel::showConsultFace(CallState state, bool dtmfWasOpen)
{
    setPanelName("BlueActive");
    setWhiteLabels();
    for (QWidget* widget : QList<QWidget*>{ui->m_pTimerLabel, ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel,
                                           ui->m_pCallTypeIcon})
        widget->show();
    const bool transfer = state == kCallStateConsultTransfer;
    setStatusText(transfer ? tr("Transfering Call") : tr("Conferencing Call"));
    ui->m_pCallStatusIconLabel->setProperty("name", "ActiveOutCall");
    setCallType(kOutCallType);
    m_pHeldTimer->stop();
    for (QWidget* widget :
         QList<QWidget*>{transfer ? ui->m_pBtnCompleteTransfer : ui->m_pBtnCompleteConf, ui->m_pBtnCallHold,
                         ui->m_pBtnCallReject, ui->m_pBtnEnableDTMF})
        widget->show();
    m_callInfoDisplay->showNumber(true);
    m_callInfoDisplay->showName(true);
    startKeyboardCapture();
    if (dtmfWasOpen)
        showDTMFInputBox();
}

void CallPanel::showWaitConsultFace()
{
    applyHeldStyling(isKxzCall(), m_details.outgoing);
    setWhiteLabels();
    m_timerKeptHidden = true;
    for (QWidget* widget : QList<QWidget*>{ui->m_pCallStatusLabel, ui->m_pCallStatusIconLabel, ui->m_pCallTypeIcon})
        widget->show();
    if (m_details.consultState == 2)
        setStatusText(tr("Waiting for Conference"));
    else if (m_details.consultState == 1)
        setStatusText(tr("Waiting for Transfer"));
    for (QWidget* widget : QList<QWidget*>{ui->m_pBtnCallConference, ui->m_pBtnCallReject, ui->m_pBtnCallTransfer,
                                           ui->m_pBtnEnableDTMF}) {
        widget->show();
        widget->setEnabled(false);
    }
    ui->m_pBtnCallRetrieve->show();
    ui->m_pBtnCallRetrieve->setEnabled(m_retrieveAllowed);
    applyDtmfMenuRule();
}
