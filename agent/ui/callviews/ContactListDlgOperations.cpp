// The contacts window's operations on contacts and numbers: the call and
// edit menus, the telephony actions, the favourite and speed-dial marks,
// adding, editing, deleting and copying contacts, and the hover cursor.
#include "agent/ui/callviews/ContactListDlg.h"

#include "agent/control/AgentFeatureManager.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/ContactListSortFilterProxyModel.h"
#include "agent/ui/callviews/UpdateContact.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScreen>
#include <QTableView>

#include <exception>

namespace {

constexpr int32_t kContactsConsultTransferSetting = 738;
constexpr int32_t kContactsConsultConferenceSetting = 739;
constexpr int32_t kContactsNoHoldConferenceTypeParam = 713;
constexpr MessageType kContactsMessage = MessageType(5);
constexpr int kContactsErrorLevel = 3;
constexpr int kContactsCriticalLevel = 2;
constexpr const char* kEditLock = "ContactListDialog_EditContactDialog";
constexpr const char* kDeleteLock = "ContactListDialog_BtnDeleteContact";
constexpr const char* kContextMenuLock = "ContactListDialog_ContextMenu";
constexpr const char* kUnknownPresence = ":/Icons/Resources/skins/default/icons/presence/unknown.svg";

ContactNumberInfo NumberInfo(const QModelIndex& index)
{
    const QVariant value = index.data();
    return value.canConvert<ContactNumberInfo>() ? value.value<ContactNumberInfo>() : ContactNumberInfo();
}

} // namespace

bool ContactListDlg::isRemote(const QModelIndex& index) const
{
    return index.data(ContactField::kRemoteRole).toInt() != 0;
}

bool ContactListDlg::remoteContactSelected() const
{
    for (const QModelIndex& row : m_pTableView->selectionModel()->selectedRows(0))
        if (isRemote(row))
            return true;
    return false;
}

QString ContactListDlg::numberAt(const QModelIndex& index) const
{
    return NumberInfo(index).number;
}

int ContactListDlg::fieldTypeOf(const QModelIndex& index) const
{
    return index.data(ContactField::kTypeRole).toInt();
}

bool ContactListDlg::locked(const char* name) const
{
    return m_pLockManager && m_pLockManager->isControlLocked(name);
}

void ContactListDlg::handlePressOnNumber(const QModelIndex& index)
{
    const QModelIndex source = m_pProxyModel->mapToSource(index);
    m_currentRow = source.row();
    m_copyColumn = source.column();
    m_pActCall->setData(numberAt(index));
    emit dialNumberMenuShow();
}

void ContactListDlg::prepareCallMenu(bool canCall, bool soVisible, bool soEnabled, int activeCallId,
                                     bool consultAllowed)
{
    WEQ_TRACE() << "Enter";
    m_dialNumber = m_pActCall->data().toString();
    m_pActServiceObserving->setVisible(soVisible);
    m_pActServiceObserving->setEnabled(soEnabled);
    const bool dialing = canCall && !m_dialingDisabled;
    const bool withActiveCall = dialing && activeCallId > -1 && consultAllowed;
    m_pActCall->setEnabled(dialing);
    m_pActTransfer->setEnabled(withActiveCall);
    m_pActConference->setEnabled(withActiveCall);
    const bool remote = remoteContactSelected();
    const QModelIndex current = m_pTableView->currentIndex();
    if (current.isValid()) {
        const ContactNumberInfo info = NumberInfo(current);
        m_pActContactFavorite->setData(QVariant::fromValue(QPersistentModelIndex(current)));
        m_pActContactSpeedDial->setData(QVariant::fromValue(QPersistentModelIndex(current)));
        m_pActContactEdit->setEnabled(!locked(kEditLock) && !remote);
        const bool marksEditable = m_remoteContactsEditable || !remote;
        m_pActContactDelete->setEnabled(marksEditable && !locked(kDeleteLock));
        for (auto mark : {std::make_pair(m_pActContactFavorite, info.favorite),
                          std::make_pair(m_pActContactSpeedDial, info.speedDial)}) {
            const bool blocked = mark.first->blockSignals(true);
            mark.first->setChecked(mark.second);
            mark.first->blockSignals(blocked);
            mark.first->setEnabled(marksEditable);
        }
        m_pActNumberCopy->setEnabled(true);
    } else {
        for (QAction* action : {m_pActContactEdit, m_pActContactDelete, m_pActNumberCopy})
            action->setEnabled(false);
    }
    showMenuAtPosition(m_pCallMenu);
}

QPoint ContactListDlg::menuPosition()
{
    QPoint point;
    if (m_menuByKeyboard) {
        m_menuByKeyboard = false;
        const QModelIndex current = m_pTableView->currentIndex();
        const int x = m_pTableView->columnViewportPosition(current.column());
        const int y = m_pTableView->rowViewportPosition(current.row()) + m_pTableView->rowHeight(current.row()) +
                      m_pHeader->height();
        point = mapToGlobal(QPoint(x, y));
    } else {
        point = QCursor::pos();
    }
    const QSize size = m_pCallMenu->sizeHint();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (!screen.contains(point.x() + size.width(), point.y()))
        point.rx() -= size.width();
    if (!screen.contains(point.x(), point.y() + size.height()))
        point.ry() -= size.height();
    return point;
}

void ContactListDlg::showMenuAtPosition(QMenu* menu)
{
    menu->move(menuPosition());
    menu->show();
}

void ContactListDlg::showEditMenu()
{
    WEQ_TRACE() << "Enter";
    if (locked(kContextMenuLock) || m_pCallMenu->isVisible())
        return;
    for (QAction* action : {m_pActCopy, m_pActEdit, m_pActDelete})
        action->setVisible(false);
    const bool remote = remoteContactSelected();
    if (m_pTableView->currentIndex().isValid()) {
        m_pActEdit->setEnabled(!locked(kEditLock) && !remote);
        m_pActDelete->setEnabled((m_remoteContactsEditable || !remote) && !locked(kDeleteLock));
        m_pActCopy->setEnabled(true);
    } else {
        for (QAction* action : {m_pActCopy, m_pActEdit, m_pActDelete})
            action->setEnabled(false);
    }
    m_pActEdit->setVisible(m_pTableView->selectionModel()->selectedRows(0).size() == 1);
    m_pActDelete->setVisible(true);
    m_pActCopy->setVisible(true);
    showMenuAtPosition(m_pEditMenu);
}

void ContactListDlg::onMakeCall(const QModelIndex& index)
{
    m_currentRow = m_pProxyModel->mapToSource(index).row();
    const QString number = numberAt(index);
    if (m_dialingDisabled || number.isEmpty())
        return;
    m_dialNumber = number;
    emit raisePerformTelephonyAction(-1, -1, TA_MAKE_CALL, m_dialNumber, true);
}

void ContactListDlg::makeCall()
{
    m_dialNumber = m_pActCall->data().toString();
    emit raisePerformTelephonyAction(-1, -1, TA_MAKE_CALL, m_dialNumber, true);
}

void ContactListDlg::onCallActionTriggered()
{
    WEQ_TRACE() << "Enter";
    emit raisePerformTelephonyAction(-1, -1, TA_MAKE_CALL, m_dialNumber, true);
}

void ContactListDlg::onSOActionTriggered()
{
    WEQ_TRACE() << "Enter";
    emit raiseCreateSOSession(m_dialNumber.section('@', 0, 0));
}

void ContactListDlg::onTransferActionTriggered()
{
    WEQ_TRACE() << "Enter";
    int32_t consult = 0;
    try {
        WEQConfigurationModule::GetSetting(kContactsConsultTransferSetting, consult);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kContactsErrorLevel) << error.what();
        consult = 0;
    } catch (...) {
        WEQ_TRACE().SetLevel(kContactsCriticalLevel) << "Unexpected exception";
        consult = 0;
    }
    emit raisePerformTelephonyActionWithActiveCall(-1, consult != 0 ? TA_CONSULT_TRANSFER : TA_BLIND_TRANSFER,
                                                   m_dialNumber, true);
}

void ContactListDlg::onConferenceActionTriggered()
{
    WEQ_TRACE() << "Enter";
    int32_t consult = 0;
    if (WEQConfigurationModule::GetSetting(kContactsConsultConferenceSetting, consult) != 0)
        consult = 0;
    if (consult != 0) {
        emit raisePerformTelephonyActionWithActiveCall(-1, TA_CONSULT_CONFERENCE, m_dialNumber, true);
        return;
    }
    bool noHold = false;
    if (WEQConfigurationModule::GetSetting(kContactsNoHoldConferenceTypeParam, noHold) != 0)
        noHold = false;
    if (noHold && CAgentFeatureManager::Instance()->noHoldConferenceFeatureIndex() != -1)
        emit raiseInitiateNoHoldConference(m_dialNumber, true);
    else
        emit raisePerformTelephonyActionWithActiveCall(-1, TA_BLIND_CONFERENCE, m_dialNumber, true);
}

void ContactListDlg::handlePressOnIcon(const QModelIndex& index, ContactListButtons button)
{
    m_currentRow = m_pProxyModel->mapToSource(index).row();
    const bool flippable = m_remoteContactsEditable || (!isRemote(index) && !remoteContactSelected());
    switch (button) {
    case FavoriteButton:
        if (flippable)
            emit raiseUpdateContactFavoritism(m_currentRow, fieldTypeOf(index));
        break;
    case SpeedDialButton:
        if (flippable)
            emit raiseUpdateContactSpeedDial(m_currentRow, fieldTypeOf(index));
        break;
    case MenuButton:
        showEditMenu();
        break;
    }
}

void ContactListDlg::onFavoriteActionToogled(bool)
{
    const QModelIndex index = m_pActContactFavorite->data().value<QPersistentModelIndex>();
    if (!index.isValid() || (isRemote(index) && !m_remoteContactsEditable))
        return;
    m_currentRow = m_pProxyModel->mapToSource(index).row();
    emit raiseUpdateContactFavoritism(m_currentRow, fieldTypeOf(index));
}

void ContactListDlg::onSpeedDialActionToogled(bool)
{
    const QModelIndex index = m_pActContactSpeedDial->data().value<QPersistentModelIndex>();
    if (!index.isValid() || (isRemote(index) && !m_remoteContactsEditable))
        return;
    m_currentRow = m_pProxyModel->mapToSource(index).row();
    emit raiseUpdateContactSpeedDial(m_currentRow, fieldTypeOf(index));
}

void ContactListDlg::addContact()
{
    WEQ_TRACE() << "Enter";
    if (!m_pUpdateContactDialog) {
        m_editMode = 0;
        m_editedContact = QPersistentModelIndex();
    }
    openUpdateContactDialog(HashMapData());
}

void ContactListDlg::startEdit(const QModelIndex& index)
{
    if (m_pUpdateContactDialog) {
        openUpdateContactDialog(HashMapData());
        return;
    }
    if (isRemote(index))
        return;
    const QModelIndex source = m_pProxyModel->mapToSource(index);
    m_editMode = 1;
    m_currentRow = source.row();
    m_editedContact = source.sibling(source.row(), 0);
    if (m_currentRow >= 0)
        emit raiseDisplayUpdateContactDialog(m_currentRow);
}

void ContactListDlg::editContact()
{
    WEQ_TRACE() << "Enter";
    if (m_pTableView->selectionModel()->hasSelection()) {
        startEdit(m_pTableView->currentIndex());
        return;
    }
    emit raiseShowErrorMessage(tr("Please select a contact to edit"), kContactsMessage, nullptr, nullptr, this, true,
                               false);
}

void ContactListDlg::handleDoubleClick(const QModelIndex& index)
{
    if (index.data(ContactField::kRemoteRole).toInt() > 0)
        return;
    startEdit(index);
}

void ContactListDlg::showUpdateContactDialog(const HashMapData& record)
{
    WEQ_TRACE() << "Enter";
    openUpdateContactDialog(record);
}

void ContactListDlg::openUpdateContactDialog(const HashMapData& record)
{
    if (locked(kEditLock))
        return;
    // An open editor is only raised: its contact and mode stay.
    if (m_pUpdateContactDialog) {
        m_pUpdateContactDialog->raise();
        m_pUpdateContactDialog->setFocus();
        return;
    }
    m_pUpdateContactDialog = new UpdateContact(this);
    m_pUpdateContactDialog->setGeometry(rect());
    if (!record.isEmpty())
        m_pUpdateContactDialog->setContactData(record);
    connect(m_pUpdateContactDialog, &UpdateContact::finished, this, &ContactListDlg::onUpdateContactClosed,
            Qt::UniqueConnection);
    m_pUpdateContactDialog->show();
}

void ContactListDlg::onUpdateContactClosed(int result)
{
    WEQ_TRACE() << "Enter";
    UpdateContact* editor = m_pUpdateContactDialog;
    if (!editor)
        return;
    if (result == 1) {
        HashMapData record = editor->getContactData();
        record["isLDAP"] = false;
        record["presence"] = kUnknownPresence;
        record["presenceNote"] = "Unknown";
        // The edited contact's row now, when it is still in the list.
        if (m_editMode != 0 && m_editedContact.isValid()) {
            m_currentRow = m_editedContact.row();
            emit raiseUpdateContactListItem(record, m_currentRow, ContactListContacts);
        } else {
            emit raiseAddContactListItem(record, ContactListContacts);
        }
    }
    disconnect(editor, nullptr, this, nullptr);
    editor->deleteLater();
    m_pUpdateContactDialog = nullptr;
    m_editedContact = QPersistentModelIndex();
}

void ContactListDlg::deleteContact()
{
    WEQ_TRACE() << "Enter";
    QItemSelectionModel* selection = m_pTableView->selectionModel();
    if (selection->hasSelection()) {
        if (!selection->selectedRows(0).isEmpty())
            emit raiseShowQuestonMessage(tr("Are you sure you want to delete this contact(s)?"), kContactsMessage, this,
                                         SLOT(onDeleteConfirmClosed(int)), false, this, true, false);
        return;
    }
    emit raiseShowErrorMessage(m_pTableView->model()->rowCount() > 0 ? tr("Please select a contact(s) to delete")
                                                                     : tr("No contact(s) to delete"),
                               kContactsMessage, nullptr, nullptr, this, true, false);
}

void ContactListDlg::onDeleteConfirmClosed(int result)
{
    WEQ_TRACE() << "Enter";
    if (result != 1)
        return;
    QList<int> rows;
    for (const QModelIndex& row : m_pTableView->selectionModel()->selectedRows(0)) {
        if (isRemote(row) && !m_remoteContactsEditable)
            continue;
        rows << m_pProxyModel->mapToSource(row).row();
    }
    m_pTableView->selectionModel()->clearSelection();
    if (!rows.isEmpty())
        emit raiseRemoveContactListItem(rows, ContactListContacts);
}

void ContactListDlg::copyContact()
{
    WEQ_TRACE() << "Enter";
    QItemSelectionModel* selection = m_pTableView->selectionModel();
    if (!selection->hasSelection())
        return;
    QString text;
    const int work = columnOfType(ContactField::kWork);
    const int mobile = columnOfType(ContactField::kMobile);
    if (m_copyColumn == work || m_copyColumn == mobile) {
        for (const QModelIndex& cell : selection->selectedRows(m_copyColumn))
            text += numberAt(cell) + "\n";
    } else {
        const QModelIndexList names = selection->selectedRows(columnOfType(ContactField::kName));
        const QModelIndexList works = selection->selectedRows(work);
        const QModelIndexList mobiles = selection->selectedRows(mobile);
        for (int i = 0; i < names.size(); ++i) {
            text += names.at(i).data().toString();
            if (m_pActWorkPhoneColumn->isChecked())
                text += "\t" + numberAt(works.value(i));
            if (m_pActMobilePhoneColumn->isChecked())
                text += "\t" + numberAt(mobiles.value(i));
            text += "\n";
        }
    }
    m_copyColumn = -1;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void ContactListDlg::handlePhoneHover(const QModelIndex& index)
{
    const int type = fieldTypeOf(index);
    setCursor(type == ContactField::kWork || type == ContactField::kMobile ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ContactListDlg::handlePhoneLeave()
{
    setCursor(Qt::ArrowCursor);
}
