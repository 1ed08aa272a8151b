// The call panel's call buttons, transfer and conference entry, pending
// operations, the no-hold conference progress and the speed-dial actions.
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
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

#include <QAction>
#include <QLabel>

#include <exception>

namespace {

// The two consult settings count as on only at exactly 1. They are read through readIntSetting(),
// while the no-hold setting is read as a bool.
constexpr int kConsultTransferSetting = 738;
constexpr int kConsultConferenceSetting = 739;
constexpr int kUseNoHoldConferenceTypeSetting = 713;

} // namespace

// This and the following click handlers only name an action; they check no state and pass no ids.
// handleTelephonyAction() is where an action gets its session or conference id and where dialing
// is refused.
void CallPanel::onAcceptCallClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_ANSWER);
}

void CallPanel::onRejectCallClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_END_CALL);
}

void CallPanel::onHeldCallClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_HOLD);
}

void CallPanel::onRetrieveCallClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_RESUME);
}

void CallPanel::onJoinCallClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_JOIN);
}

void CallPanel::onMakeCallClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_MAKE_CALL);
}

void CallPanel::onCompleteTransferClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_COMPLETE_TRANSFER);
}

void CallPanel::onCompleteConferenceClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_COMPLETE_CONFERENCE);
}

void CallPanel::onCancelPendingOperationClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_CANCEL_PENDING);
}

void CallPanel::onCompletePendingOperationClicked()
{
    WEQ_TRACE() << "Enter";
    emit raiseTelephonyAction(TA_COMPLETE_PENDING);
}

// Turns an action into a request with ids. Cases that need other ids, a number or a changed action
// emit and return by themselves; the rest break out to the last line, which sends the session id,
// -1 and an empty number.
void CallPanel::handleTelephonyAction(TelephonyAction action)
{
    const int session = m_details.getSessionId();
    switch (action) {
    case TA_COMPLETE_TRANSFER:
        // m_pendingKind is 1 for a transfer and 2 for a conference; handleTransfOrConfAction()
        // reads it later, and handleDropConsult() and handleCancelTransfOrConf() set it back to 0.
        m_pendingKind = 1;
        emit raisePerformTelephonyAction(session, -1, action, QString(), true);
        return;
    case TA_COMPLETE_CONFERENCE:
        m_pendingKind = 2;
        // The conference id comes first here and the session second, unlike the transfer above,
        // which sends the session and -1.
        emit raisePerformTelephonyAction(m_details.conferenceId, session, action, QString(), true);
        return;
    case TA_MAKE_CALL: {
        // Only an idle line that may dial makes a call: the Dial of the dial
        // pad reaches a line in a call too (its DTMF box closed), and Return
        // a greyed line, whose number box is hidden or disabled; a call made
        // there would reserve a line that no call then binds.
        if (m_details.callState != kCallStateIdle || m_newCallDialingDisabled) {
            WEQ_TRACE() << "No call made from line " << m_position << ", callState = " << m_details.callState
                        << ", dialing disabled = " << m_newCallDialingDisabled;
            return;
        }
        const QString number = ui->m_pInputNumberBox->currentValue();
        ui->m_pInputNumberBox->clear();
        // Set before the emit, so that a slot called directly by the signal already sees the line
        // as reserved.
        m_outgoingReserved = true;
        emit raisePerformTelephonyAction(session, -1, action, number, true);
        return;
    }
    case TA_HOLD:
    case TA_RESUME:
        // A conferenceId of -1 means no conference. For a line in conference 7, TA_HOLD goes out
        // as (7, -1, TA_HOLD_CONFERENCE) and so addresses the conference, not the session. With
        // consultOperation 2 the action stays with the session and is sent unchanged by the last
        // line.
        if (m_details.conferenceId != -1 && m_details.consultOperation != 2) {
            emit raisePerformTelephonyAction(m_details.conferenceId, -1,
                                             action == TA_HOLD ? TA_HOLD_CONFERENCE : TA_RESUME_CONFERENCE,
                                             QString(), true);
            return;
        }
        break;
    default:
        break;
    }
    emit raisePerformTelephonyAction(session, -1, action, QString(), true);
}

// An error code or an exception gives 0, the same as a setting that is off. Callers compare with
// 1, so a setting that cannot be read selects the blind operation, not the consultative one.
int CallPanel::readIntSetting(int id) const
{
    int32_t value = 0;
    try {
        if (WEQConfigurationModule::GetSetting(id, value) != 0)
            return 0;
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kTraceError) << error.what();
        return 0;
    } catch (...) {
        WEQ_TRACE().SetLevel(kTraceCritical) << "Unexpected exception";
        return 0;
    }
    return value;
}

bool CallPanel::noHoldConferenceFeaturePresent() const
{
    return CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex != -1;
}

// The kept widget is only spared, not shown, so the caller shows it afterwards. The two
// pending-operation buttons are not in callButtons() and stay as they are.
void CallPanel::hideEntriesFor(QWidget* keep)
{
    for (QWidget* widget : QList<QWidget*>{ui->m_pDTMFInputBox, ui->m_pWorkCodeInputBox, ui->m_pTransferControlBox,
                                           ui->m_pConferenceControlBox, ui->m_pConferenceParticipantsBtn})
        if (widget != keep)
            widget->hide();
    for (QWidget* button : callButtons())
        button->hide();
}

void CallPanel::onInitTransferClicked()
{
    WEQ_TRACE() << "Enter";
    // Outside an active call nothing opens and the caller is not told. openEntryFromCallMenu()
    // therefore checks whether the box is visible before it fills in a number.
    if (m_details.callState != kCallStateActive)
        return;
    stopKeyboardCapture();
    hideEntriesFor(ui->m_pTransferControlBox);
    setCallType(CallPanelNames::kTransferCallType);
    m_callInfoDisplay->setAdditionalInfo(tr("Transfering"));
    m_callInfoDisplay->showAdditionalInfo(true);
    m_callInfoDisplay->showName(false);
    ui->m_pTransferControlBox->show();
    ui->m_pTransferControlBox->setFocus();
    setFocusProxy(ui->m_pTransferControlBox);
}

void CallPanel::onInitConferenceClicked()
{
    WEQ_TRACE() << "Enter";
    if (m_details.callState != kCallStateActive)
        return;
    openConferenceInput();
}

// Has no call state check of its own: onInitConferenceClicked() checks first, while
// updateNoHoldConferenceState() also opens the box to show progress or to bring it back after an
// error.
void CallPanel::openConferenceInput()
{
    stopKeyboardCapture();
    hideEntriesFor(ui->m_pConferenceControlBox);
    setCallType(CallPanelNames::kConferenceCallType);
    m_callInfoDisplay->setAdditionalInfo(tr("Conferencing"));
    m_callInfoDisplay->showAdditionalInfo(true);
    m_callInfoDisplay->showName(false);
    ui->m_pConferenceControlBox->show();
    // Clears the pending look that an earlier no-hold attempt may have left. A caller that wants
    // the pending look has to set it after this method returns.
    ui->m_pConferenceControlBox->setPending(false);
    ui->m_pConferenceControlBox->setRightButtonEnabled(true, true);
    ui->m_pConferenceControlBox->setFocus();
    setFocusProxy(ui->m_pConferenceControlBox);
}

void CallPanel::onTransferClicked()
{
    WEQ_TRACE() << "Enter";
    // Number and line id are read first, because clear() and closeEntry() empty and hide the box
    // they come from.
    const QString number = ui->m_pTransferControlBox->currentValue();
    const int callId = ui->m_pTransferControlBox->currentLineId();
    ui->m_pTransferControlBox->clear();
    closeEntry();
    TelephonyAction action = TA_BLIND_TRANSFER;
    // A consultation needs both the setting at 1 and no line chosen, which is a callId of -1. With
    // the setting at 1 and callId 3, the transfer is blind and goes to that line.
    if (readIntSetting(kConsultTransferSetting) == 1 && callId == -1) {
        m_pendingKind = 1;
        action = TA_CONSULT_TRANSFER;
    }
    emit raisePerformTelephonyActionWithActiveCall(callId, action, number, true);
}

// Picks one of three ways. With no line chosen, a consult setting of 1 wins over no-hold, and
// no-hold needs both the feature and its setting. Everything else, such as callId 3 with both
// settings on, becomes a blind conference.
void CallPanel::onConferenceClicked()
{
    WEQ_TRACE() << "Enter";
    const QString number = ui->m_pConferenceControlBox->currentValue();
    const int callId = ui->m_pConferenceControlBox->currentLineId();
    closeEntry();
    const int consult = readIntSetting(kConsultConferenceSetting);
    bool useNoHold = false;
    WEQConfigurationModule::GetSetting(kUseNoHoldConferenceTypeSetting, useNoHold);
    TelephonyAction action = TA_BLIND_CONFERENCE;
    if (consult == 1 && callId == -1) {
        m_pendingKind = 2;
        action = TA_CONSULT_CONFERENCE;
    } else if (noHoldConferenceFeaturePresent() && useNoHold && callId == -1) {
        // This path returns before clear(), so the entered number stays in the hidden box.
        // updateNoHoldConferenceState() later clears the box or, after a reported error, opens it
        // again.
        m_nhcInitiated = true;
        emit raiseInitiateNoHoldConference(number, true);
        return;
    }
    ui->m_pConferenceControlBox->clear();
    emit raisePerformTelephonyActionWithActiveCall(callId, action, number, true);
}

void CallPanel::onCancelTransferClicked()
{
    WEQ_TRACE() << "Enter";
    ui->m_pTransferControlBox->clear();
    closeEntry();
}

void CallPanel::onCancelConferenceClicked()
{
    WEQ_TRACE() << "Enter";
    if (noHoldConferenceFeaturePresent())
        emit raiseCancelPendingNoHoldConference();
    ui->m_pConferenceControlBox->clear();
    closeEntry();
}

// Ends any entry and returns to the face of the call. The order matters: focus moves before the
// boxes are hidden, since Qt passes the focus of a hidden widget to another one, and the caller
// details are redrawn after the hiding, since they may show the participants button again.
void CallPanel::closeEntry()
{
    connectKeyboardCapture();
    setFocusProxy(ui->m_pCallInfoDisplay);
    if (isActiveWindow()) {
        ui->m_pDTMFInputBox->setFocus();
        // The panel's focus proxy was set just above, so this puts the focus on the caller
        // information.
        setFocus();
    } else {
        // In an inactive window the panel is only noted as the dial pad's target and takes no
        // focus.
        m_dialPadTarget = this;
    }
    for (QWidget* widget : QList<QWidget*>{ui->m_pServiceObservingComboBox, ui->m_pDTMFInputBox,
                                           ui->m_pWorkCodeInputBox, ui->m_pInputNumberBox, ui->m_pTransferControlBox,
                                           ui->m_pConferenceControlBox, ui->m_pConferenceParticipantsBtn})
        widget->hide();
    // Off by default; redrawCallerDetails() turns it on again for a conference or when isKxzCall()
    // holds.
    m_callInfoDisplay->showAdditionalInfo(false);
    redrawCallerDetails();
    for (QWidget* widget : QList<QWidget*>{ui->m_pBtnCallConference, ui->m_pBtnCallReject, ui->m_pBtnCallTransfer,
                                           ui->m_pBtnEnableDTMF, ui->m_pBtnCallHold})
        widget->show();
    applyDtmfMenuRule();
}

void CallPanel::redrawCallerDetails()
{
    // Either sign makes it a conference: a conference name, or "CONFERENCE" in capitals within the
    // display name, which then also serves as the text. The early return keeps the name, number
    // and in/out icon of a plain call from being drawn over it.
    if (!m_details.conferenceName.isEmpty() || m_details.displayName.contains("CONFERENCE")) {
        m_callInfoDisplay->setAdditionalInfo(m_details.conferenceName.isEmpty() ? m_details.displayName
                                                                                 : m_details.conferenceName);
        ui->m_pConferenceParticipantsBtn->setConferenceId(m_details.conferenceId);
        // The button appears only once conference details are there.
        ui->m_pConferenceParticipantsBtn->setVisible(m_conferenceDetails != nullptr);
        m_callInfoDisplay->showAdditionalInfo(true);
        setCallType(CallPanelNames::kConferenceCallType);
        return;
    }
    m_callInfoDisplay->setName(m_details.displayName);
    m_callInfoDisplay->setNumber(m_details.getRemotePartyNumber());
    m_callInfoDisplay->showNumber(true);
    m_callInfoDisplay->showName(true);
    if (isKxzCall()) {
        m_callInfoDisplay->setAdditionalInfo(m_details.kxzName);
        m_callInfoDisplay->showAdditionalInfo(true);
    }
    setCallType(m_details.outgoing ? CallPanelNames::kOutCallType : CallPanelNames::kInCallType);
}

// The action carries its own data: the number in data(), and the properties "type", "connectionId"
// and "featureId". Types 2 and 4 transfer and conference, 8 clicks a feature button, and other
// types do nothing.
void CallPanel::onSpeedDialActionTriggered(QAction* action)
{
    if (action == nullptr)
        return;
    const QString number = action->data().toString();
    const int type = action->property("type").toInt();
    if (type == 2 || type == 4) {
        const bool transfer = type == 2;
        const int consult = readIntSetting(transfer ? kConsultTransferSetting : kConsultConferenceSetting);
        const int callId = action->property("connectionId").toInt();
        // No line must be given as -1 explicitly: a missing "connectionId" reads as 0, which
        // counts as a line and makes the operation blind.
        const bool consultative = consult == 1 && callId == -1;
        const TelephonyAction operation = transfer ? (consultative ? TA_CONSULT_TRANSFER : TA_BLIND_TRANSFER)
                                                   : (consultative ? TA_CONSULT_CONFERENCE : TA_BLIND_CONFERENCE);
        emit raisePerformTelephonyActionWithActiveCall(callId, operation, number, true);
    } else if (type == 8) {
        emit raiseTramelButtonClicked(action->property("connectionId").toInt(),
                                      action->property("featureId").toString());
    }
}

void CallPanel::handleTransfOrConfAction(int otherId, const QString& number, int /*operation*/)
{
    WEQ_TRACE() << "Number=" << number;
    // The stored kind decides, not the operation argument; anything other than 2, including 0, is
    // handled as a transfer.
    const bool conference = m_pendingKind == 2;
    if (readIntSetting(conference ? kConsultConferenceSetting : kConsultTransferSetting) == 1)
        return; // the consultation call proceeds
    emit raisePerformTelephonyAction(m_details.getSessionId(), otherId,
                                     conference ? TA_BLIND_CONFERENCE : TA_BLIND_TRANSFER, number, true);
}

void CallPanel::handleDropConsult()
{
    WEQ_TRACE() << "Enter";
    m_pendingKind = 0;
}

void CallPanel::handleCancelTransfOrConf()
{
    WEQ_TRACE() << "Enter";
    m_pendingKind = 0;
}

void CallPanel::handleConfirmConsult(int operation)
{
    WEQ_TRACE() << "Enter, operation = " << operation;
}

void CallPanel::showPendingOperationFace(int kind)
{
    ui->m_pCallStatusLabel->show();
    ui->m_pCallStatusIconLabel->show();
    QString status;
    QString completeTip;
    QString cancelTip;
    QString completeName;
    QString cancelName;
    if (kind == kSessionOperationTransfer) {
        completeName = "TransferComplete";
        cancelName = "CancelTransfer";
    } else if (kind == kSessionOperationConference || kind == kSessionOperationNoHoldConference) {
        completeName = "ConferenceComplete";
        cancelName = "CancelConference";
    }
    // An empty name marks a kind that matched neither branch above.
    if (completeName.isEmpty()) {
        WEQ_TRACE().SetLevel(kTraceError) << "Incorrect third party operation";
    } else if (readIntSetting(kConsultTransferSetting) == 1) {
        status = tr("Waiting for Consult");
        completeTip = tr("Confirm Consult");
        cancelTip = tr("Cancel Consult");
    } else {
        status = tr("Waiting for Complete");
        const bool transfer = kind == kSessionOperationTransfer;
        completeTip = transfer ? tr("Complete Transfer") : tr("Complete Conference");
        cancelTip = transfer ? tr("Cancel Transfer") : tr("Cancel Conference");
    }
    // The "name" values tell the style sheet which icons to draw, while the tips serve both as
    // tooltips and as accessible names. For a transfer with the consult setting at 0, the status
    // is "Waiting for Complete" and the tips are "Complete Transfer" and "Cancel Transfer".
    ui->m_pBtnCompletePendingOperation->setProperty("name", completeName);
    ui->m_pBtnCancelPendingOperation->setProperty("name", cancelName);
    setStatusText(status);
    ui->m_pBtnCompletePendingOperation->setToolTip(completeTip);
    ui->m_pBtnCompletePendingOperation->setAccessibleName(completeTip);
    ui->m_pBtnCancelPendingOperation->setToolTip(cancelTip);
    ui->m_pBtnCancelPendingOperation->setAccessibleName(cancelTip);
    for (QWidget* button : QList<QWidget*>{ui->m_pBtnCompletePendingOperation, ui->m_pBtnCancelPendingOperation}) {
        button->show();
        button->setEnabled(true);
    }
}

// Follows a no-hold conference: states 1 and 2 show it as connecting, 0 ends it, and other states
// are only stored.
void CallPanel::updateNoHoldConferenceState(const NHCInfo& info)
{
    m_nhcNumber = info.destination;
    m_nhcState = info.state;
    m_nhcSessionId = info.sessionId;
    m_nhcFlag = info.errorReported;
    if (m_nhcState == 1 || m_nhcState == 2) {
        openConferenceInput();
        // These three calls must follow openConferenceInput(), which turns the pending look off
        // and the right button on.
        ui->m_pConferenceControlBox->setPendingText(tr("Connecting to ") + m_nhcNumber);
        ui->m_pConferenceControlBox->setPending(true);
        ui->m_pConferenceControlBox->setRightButtonEnabled(false, false);
    } else if (m_nhcState == 0) {
        // Off an active call only the text is dropped, as closeEntry() would show the buttons of
        // an active call on another face.
        if (m_faceState != kCallStateActive) {
            ui->m_pConferenceControlBox->clear();
        } else if (m_nhcInitiated && m_nhcFlag) {
            openConferenceInput();
        } else {
            ui->m_pConferenceControlBox->clear();
            closeEntry();
        }
        // Reset only after the test above has read it, so that a later state 0 is not taken for
        // the end of this attempt.
        m_nhcInitiated = false;
    }
}
