// The call panel's service observing, coaching and call work codes.
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/callviews/CallPanel.h"
#include "agent/ui/callviews/CallPanelForm.h"
#include "agent/widgets/CallControlBox.h"
#include "agent/widgets/CallInfoDisplayController.h"
#include "agent/widgets/CustomComboBox.h"
#include "agent/widgets/CustomEditableComboBox.h"
#include "agent/widgets/DTMFInputBox.h"
#include "agent/widgets/DynamicControlBox.h"
#include "agent/widgets/StyledComboBoxes.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {
// The values of the mode box's items.
constexpr int kStopCoachingAction = 3;
} // namespace

// The number is read before the box is cleared. An empty box raises no request.
void CallPanel::onSOClicked()
{
    WEQ_TRACE() << "Enter";
    const QString number = ui->m_pInputNumberBox->currentValue();
    ui->m_pInputNumberBox->clear();
    if (!number.isEmpty())
        emit raiseCreateSOSession(number);
}

// The info is stored before the state is looked at, so selectStoredMode() and onSOModeChanged()
// work with the newest mode even when the state leaves the box as it is.
void CallPanel::onSOInfoUpdated(const SOInfo& info)
{
    WEQ_TRACE() << "Enter";
    m_soInfo = info;
    if (info.state == 2)
        return;
    if (info.state == 3)
        fillModeBox();
    else
        WEQ_TRACE().SetLevel(trc::kLevelWarning) << "Incorrect service observing state: " << info.state;
}

void CallPanel::fillModeBox()
{
    QComboBox* box = ui->m_pServiceObservingComboBox->comboBox();
    // clear() and the first addItem() move the current index; with signals blocked, the refill
    // cannot pass for a choice made by the user.
    const QSignalBlocker blocker(box);
    box->clear();
    // While coaching, the choices are to stay or to stop. Otherwise Listen Only is offered in
    // every case, and the other two modes depend on the flags in the info.
    if (m_soInfo.mode == kObservingCoaching) {
        box->addItem(tr("Coaching"), kObservingCoaching);
        box->addItem(tr("Stop Coaching"), kStopCoachingAction);
    } else {
        box->addItem(tr("Listen Only"), kObservingListenOnly);
        if (!m_soInfo.listenOnly)
            box->addItem(tr("Listen & Talk"), kObservingListenTalk);
        if (m_soInfo.coaching)
            box->addItem(tr("Coaching"), kObservingCoaching);
    }
    selectStoredMode();
}

void CallPanel::selectStoredMode()
{
    QComboBox* box = ui->m_pServiceObservingComboBox->comboBox();
    const QSignalBlocker blocker(box);
    // The item is looked up by its data because its position varies with the flags: Coaching is at
    // 0 while coaching, but at 1 or 2 otherwise. A mode that is not listed leaves the selection
    // alone.
    const int index = box->findData(m_soInfo.mode);
    if (index >= 0)
        box->setCurrentIndex(index);
}

void CallPanel::onSOModeChanged(int /*index*/)
{
    WEQ_TRACE() << "Enter";
    QComboBox* box = ui->m_pServiceObservingComboBox->comboBox();
    const int chosen = box->currentData().toInt();
    const int mode = m_soInfo.mode;
    const int current = (mode >= kObservingListenOnly && mode <= kObservingCoaching) ? mode : -1;
    if (chosen == current)
        return;
    if (chosen == kStopCoachingAction)
        emit raiseDropCoaching();
    else if (chosen >= kObservingListenOnly && chosen <= kObservingCoaching)
        emit raiseChangeSOMode(static_cast<ServiceObservingMode>(chosen));
    else
        emit raiseChangeSOMode(static_cast<ServiceObservingMode>(-1));
    // A choice is only a request, so the box goes back to the stored mode. The new mode appears
    // once onSOInfoUpdated() delivers it with state 3.
    selectStoredMode();
}

void CallPanel::handleDropSOSession()
{
    WEQ_TRACE() << "Enter";
    emit raiseDropSOSession();
}

// closeEntry() is the counterpart: it reconnects the keyboard capture, moves the focus proxy back
// and hides this box.
void CallPanel::showWorkCodeBox()
{
    stopKeyboardCapture();
    hideEntriesFor(ui->m_pWorkCodeInputBox);
    ui->m_pWorkCodeInputBox->show();
    ui->m_pWorkCodeInputBox->setFocus();
    setFocusProxy(ui->m_pWorkCodeInputBox);
    m_callInfoDisplay->showName(false);
}

void CallPanel::onWorkCodeClicked()
{
    showWorkCodeBox();
}

void CallPanel::onWorkCodeAdded()
{
    const QString code = ui->m_pWorkCodeInputBox->currentValue();
    emit raiseInvokeFeatureWorkCode(code, m_details.getSessionId());
    ui->m_pWorkCodeInputBox->clear();
    closeEntry();
}

void CallPanel::onWorkCodeFinished()
{
    ui->m_pWorkCodeInputBox->clear();
    closeEntry();
}

// The party id goes where other actions pass the session id, with the conference id as the second
// argument.
void CallPanel::onDropPartyTriggered(int partyId)
{
    emit raisePerformTelephonyAction(partyId, m_details.conferenceId, TA_ON_HOOK, QString(), true);
}
