// The call history window's call and context menus, the telephony
// requests they lead to, and deleting and copying rows.
#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/HistoryDialog.h"
#include "agent/ui/callviews/HistoryDialogForm.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>

namespace {

// Nonzero makes Transfer a consult transfer; the fallback 0 makes it a blind one.
constexpr int kHistoryConsultTransferSetting = 738;
constexpr int kHistoryConsultConferenceSetting = 739;
constexpr int kHistoryNoHoldConferenceParameter = 713;
constexpr MessageType kHistoryMessageBoxKind = MessageType(5);
// Model columns for selectedRows, not the field types that fieldTypeOf returns.
constexpr int kHistoryNameColumn = 1;
constexpr int kHistoryNumberColumn = 2;

} // namespace

// Chooses by the current cell, not by the cell under the point. Field type 5, the one a single
// click dials, opens the call menu with the cell's text as the number. showCallMenu wants a global
// position, while showContextMenu takes the point as it came and maps it itself.
void HistoryDialog::tableContextPopup(const QPoint& point)
{
    WEQ_TRACE() << "Enter";
    const QModelIndex current = ui->m_pHistoryTableView->currentIndex();
    if (fieldTypeOf(current) == 5)
        showCallMenu(mapToGlobal(QPoint(0, headerHeight()) + point), current.data().toString());
    else
        showContextMenu(point);
}

// Only prepares the menu: it is placed here, and prepareCallMenu pops it up at that position once
// the signal has been answered. The number must be stored before the emit, because a directly
// connected receiver can call prepareCallMenu at once, and that reads it from m_pActCall.
void HistoryDialog::showCallMenu(const QPoint& pos, const QString& string)
{
    WEQ_TRACE() << "Enter";
    m_pCallMenu->move(pos);
    for (QAction* action : {ui->m_pActCall, ui->m_pActServiceObserving, ui->m_pActTransfer, ui->m_pActConference})
        action->setData(string);
    emit dialNumberMenuShow();
}

// Turns the telephony state into enabled actions. With a number, canCall true, dialing not
// disabled and activeCallId -1, New call is enabled but Transfer and Conference are not; with
// activeCallId 0 and consultAllowed they are enabled too, as 0 counts as an active call.
void HistoryDialog::prepareCallMenu(bool canCall, bool soVisible, bool soEnabled, int activeCallId,
                                    bool consultAllowed)
{
    WEQ_TRACE() << "Enter";
    // Kept in the member because the observe, transfer and conference handlers use m_dialNumber
    // and not their action's data.
    m_dialNumber = ui->m_pActCall->data().toString();
    const bool haveNumber = !m_dialNumber.isEmpty();
    ui->m_pActServiceObserving->setVisible(soVisible);
    // Observing depends on its own flag and a number, not on canCall or m_dialingDisabled.
    ui->m_pActServiceObserving->setEnabled(soEnabled && haveNumber);
    ui->m_pActNumberCopy->setEnabled(haveNumber);
    // Makes the next copyContact copy numbers alone; copyContact resets it once it has built its
    // text.
    m_copyNumbersOnly = true;
    const bool dial = canCall && !m_dialingDisabled && haveNumber;
    // Also governs blind transfers and conferences, since the same two actions start both kinds.
    const bool consult = dial && activeCallId > -1 && consultAllowed;
    ui->m_pActCall->setEnabled(dial);
    ui->m_pActTransfer->setEnabled(consult);
    ui->m_pActConference->setEnabled(consult);
    // Opening the menu asks for these states again (aboutToShow); that
    // answer only refreshes them, so the menu never opens itself anew.
    if (!m_callMenuOpening && !m_pCallMenu->isVisible())
        m_pCallMenu->popup(m_pCallMenu->pos());
}

void HistoryDialog::showContextMenu(const QPoint& point)
{
    WEQ_TRACE() << "Enter";
    // A lock on the menu suppresses it altogether, while the lock below only disables deleting and
    // clearing and leaves Copy usable. Without a lock manager nothing counts as locked.
    if (m_pLockManager && m_pLockManager->isControlLocked("HistoryDialog_ContextMenu"))
        return;
    const bool removalLocked = m_pLockManager && m_pLockManager->isControlLocked("HistoryDialog_BtnEmpty");
    if (ui->m_pHistoryTableView->currentIndex().isValid()) {
        ui->m_pActDelete->setEnabled(!removalLocked);
        ui->m_pActCopy->setEnabled(true);
    } else {
        ui->m_pActDelete->setEnabled(false);
        ui->m_pActCopy->setEnabled(false);
    }
    // Clearing works on a period and not on the selection, so these do not depend on a current
    // row.
    for (QAction* clear : m_pClearMenu->actions())
        clear->setEnabled(!removalLocked);
    ui->m_pActDelete->setVisible(true);
    ui->m_pActCopy->setVisible(true);
    m_pContextMenu->move(mapToGlobal(pos()) + point + QPoint(0, headerHeight()));
    m_pContextMenu->show();
}

// Shared by the menu action and handleSingleClick, which both leave the number in the action's
// data. m_dialNumber is updated even when dialing is disabled and no request goes out. The final
// true asks for the dialing rules, which transfers and conferences do without.
void HistoryDialog::makeCall()
{
    WEQ_TRACE() << "Enter";
    m_dialNumber = ui->m_pActCall->data().toString();
    if (!m_dialingDisabled)
        emit raisePerformTelephonyAction(-1, -1, TA_MAKE_CALL, m_dialNumber, true);
}

void HistoryDialog::onCallActionTriggered()
{
    makeCall();
}

void HistoryDialog::onSOActionTriggered()
{
    WEQ_TRACE() << "Enter";
    // Keeps the part before the first '@': "1234@pbx" gives "1234", and a number without '@' stays
    // whole.
    emit raiseCreateSOSession(m_dialNumber.section('@', 0, 0));
}

void HistoryDialog::onTransferActionTriggered()
{
    WEQ_TRACE() << "Enter";
    const bool consult = readIntSetting(kHistoryConsultTransferSetting, 0) != 0;
    emit raisePerformTelephonyActionWithActiveCall(-1, consult ? TA_CONSULT_TRANSFER : TA_BLIND_TRANSFER, m_dialNumber,
                                                   false);
}

// The consult setting comes first. Otherwise a no-hold conference needs both its parameter and a
// feature index other than -1, and a blind conference is what remains.
void HistoryDialog::onConferenceActionTriggered()
{
    WEQ_TRACE() << "Enter";
    if (readIntSetting(kHistoryConsultConferenceSetting, 0) != 0) {
        emit raisePerformTelephonyActionWithActiveCall(-1, TA_CONSULT_CONFERENCE, m_dialNumber, false);
        return;
    }
    bool useNoHold = false;
    WEQConfigurationModule::GetSetting(kHistoryNoHoldConferenceParameter, useNoHold);
    if (useNoHold && CAgentFeatureManager::Instance()->NoHoldConferenceFeatureIndex != -1)
        emit raiseInitiateNoHoldConference(m_dialNumber, false);
    else
        emit raisePerformTelephonyActionWithActiveCall(-1, TA_BLIND_CONFERENCE, m_dialNumber, false);
}

// Removes nothing itself: it asks, and onDeleteConfirmClosed does the work on the answer. That
// slot is named in a SLOT() string, so renaming it or changing its signature fails at run time,
// not when compiling.
void HistoryDialog::deleteContact()
{
    WEQ_TRACE() << "Enter";
    QItemSelectionModel* selection = ui->m_pHistoryTableView->selectionModel();
    if (selection->hasSelection()) {
        if (!selection->selectedRows(0).isEmpty())
            emit raiseShowQuestonMessage(tr("Are you sure you want to delete this record(s)?"), kHistoryMessageBoxKind,
                                         this, SLOT(onDeleteConfirmClosed(int)), false, this, true, false);
        return;
    }
    const QString text = m_pProxyModel->rowCount() > 0 ? tr("Please select a record(s) to delete")
                                                       : tr("No record(s) to delete");
    emit raiseShowErrorMessage(text, kHistoryMessageBoxKind, nullptr, nullptr, this, true, false);
}

void HistoryDialog::onDeleteConfirmClosed(int result)
{
    WEQ_TRACE() << "Enter";
    if (result != 1)
        return;
    // The selection is read now, not when the question was asked, so what is selected at the
    // answer is what goes.
    QItemSelectionModel* selection = ui->m_pHistoryTableView->selectionModel();
    QList<int> rows;
    // The receiver works on source rows, and sorting and filtering make proxy row 0 any source
    // row. The list is complete before the emit because a removal can shift the rows.
    for (const QModelIndex& index : selection->selectedRows(0))
        rows << m_pProxyModel->mapToSource(index).row();
    emit raiseRemoveContactListItem(rows, ContactListHistory);
    selection->clearSelection();
}

// Writes one line per selected row. With both columns checked, name "Ann" and number "200" give
// "Ann", a tab, "200" and a line break; an unchecked column is left out along with the tab.
void HistoryDialog::copyContact()
{
    WEQ_TRACE() << "Enter";
    QItemSelectionModel* selection = ui->m_pHistoryTableView->selectionModel();
    if (!selection->hasSelection())
        return;
    QString text;
    const QModelIndexList numbers = selection->selectedRows(kHistoryNumberColumn);
    if (m_copyNumbersOnly) {
        // Takes the numbers of the selected rows, not m_dialNumber.
        for (const QModelIndex& number : numbers)
            text += number.data().toString() + "\n";
    } else {
        const QModelIndexList names = selection->selectedRows(kHistoryNameColumn);
        const bool withName = ui->m_pActNameCol->isChecked();
        const bool withNumber = ui->m_pActNumberCol->isChecked();
        // Names and numbers are paired by position, and the shorter list ends the loop.
        for (int row = 0; row < names.size() && row < numbers.size(); ++row) {
            if (withName)
                text += names.at(row).data().toString();
            if (withName && withNumber)
                text += "\t";
            if (withNumber)
                text += numbers.at(row).data().toString();
            text += "\n";
        }
    }
    m_copyNumbersOnly = false;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}
