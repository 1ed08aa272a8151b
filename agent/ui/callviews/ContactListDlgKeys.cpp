// The contacts window's keyboard handling: the keys of the table and the
// shortcuts that act on the current contact's work number.
#include "agent/ui/callviews/ContactListDlg.h"

#include "agent/ui/callviews/ContactListSortFilterProxyModel.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>

bool ContactListDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pTableView && event->type() == QEvent::KeyPress && tableKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return CCustomFrame::eventFilter(watched, event);
}

bool ContactListDlg::tableKeyPress(QKeyEvent* event)
{
    const QModelIndex current = m_pTableView->selectionModel()->currentIndex();
    const int type = fieldTypeOf(current);
    const bool numberCell = current.isValid() && (type == ContactField::kWork || type == ContactField::kMobile);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (numberCell) {
            m_currentRow = m_pProxyModel->mapToSource(current).row();
            const QString number = numberAt(current);
            if (!m_dialingDisabled && !number.isEmpty()) {
                m_dialNumber = number;
                emit raisePerformTelephonyAction(-1, -1, TA_MAKE_CALL, m_dialNumber, true);
            }
        }
        return false;
    case Qt::Key_Space:
    case Qt::Key_Menu:
        if (numberCell) {
            m_menuByKeyboard = true;
            const QModelIndex source = m_pProxyModel->mapToSource(current);
            m_currentRow = source.row();
            m_copyColumn = source.column();
            m_pActCall->setData(numberAt(current));
            emit dialNumberMenuShow();
        } else if (current.isValid() && type == ContactField::kMenu) {
            m_menuByKeyboard = true;
            m_currentRow = m_pProxyModel->mapToSource(current).row();
            showEditMenu();
        }
        return false;
    case Qt::Key_C:
        if (event->modifiers() == Qt::ControlModifier) {
            copyContact();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void ContactListDlg::runWithCurrentNumber(void (ContactListDlg::*slot)())
{
    QItemSelectionModel* selection = m_pTableView->selectionModel();
    if (!selection->hasSelection())
        return;
    const QModelIndex current = selection->currentIndex();
    m_dialNumber = numberAt(current.sibling(current.row(), columnOfType(ContactField::kWork)));
    (this->*slot)();
}
