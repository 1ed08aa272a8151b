// The contacts window's list: the search text and the directory search, the
// fetch overlay, the width modes, the column widths, sorting and the filter.
#include "agent/ui/callviews/ContactListDlg.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/callviews/ContactListSortFilterProxyModel.h"
#include "agent/ui/callviews/SearchSpinner.h"
#include "agent/ui/callviews/UpdateContact.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/PlaceHolderLineEdit.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>

namespace {

constexpr int kNarrowWidth = 320;
constexpr int kMenuColumnWidth = 26;
constexpr qint16 kNarrowMode = 1;
constexpr qint16 kWideMode = 2;
// A directory search needs at least this many characters.
constexpr int kLdapMinimumText = 2;

} // namespace

int ContactListDlg::columnOfType(int type) const
{
    for (auto it = m_columnTypes.cbegin(); it != m_columnTypes.cend(); ++it)
        if (it.value() == type)
            return it.key();
    return -1;
}

void ContactListDlg::setFilterString(const QString& filterString)
{
    const QString text = filterString.trimmed();
    if (text.size() >= kLdapMinimumText) {
        m_pLdapTimer->start();
    } else {
        if (m_pLdapTimer->isActive())
            m_pLdapTimer->stop();
        if (text.isEmpty()) {
            emit raiseRemoveRemoteContacts();
            fetchEnded();
        }
    }
    m_pProxyModel->setFilterFixedString(text);
    m_pResultLabel->setVisible(m_pProxyModel->rowCount() == 0);
    adjustColumnWidths();
    m_pTableView->resizeRowsToContents();
}

void ContactListDlg::applySort()
{
    m_pTableView->sortByColumn(m_sortColumn, m_sortOrder);
    m_pHeader->setSortIndicator(m_sortColumn, m_sortOrder);
    setFilterString(m_pSearchTextBox->text());
    m_pTableView->resizeRowsToContents();
}

void ContactListDlg::updateSearchResultLabel()
{
    m_pResultLabel->setVisible(m_pProxyModel->rowCount() == 0);
    adjustColumnWidths();
    m_pTableView->resizeRowsToContents();
}

void ContactListDlg::lookLDAP(bool isPageSearch)
{
    const QString text = m_pSearchTextBox->text().trimmed();
    if (text.size() < kLdapMinimumText) {
        WEQ_TRACE() << "Search string is too short for LDAP";
        return;
    }
    m_pLdapTimer->stop();
    emit raiseSearchLDAPContact(text, isPageSearch);
}

void ContactListDlg::lookLDAP()
{
    lookLDAP(false);
}

void ContactListDlg::ldapSearchStarted()
{
    m_pBtnShow->setVisible(true);
}

void ContactListDlg::startFetchAllContacts()
{
    WEQ_TRACE() << "Enter";
    m_pBtnShow->hide();
    m_pBtnStopFetch->show();
    if (!m_pSearchSpinner)
        m_pSearchSpinner = new CSearchSpinner(m_pTableView);
    m_pSearchSpinner->show();
    lookLDAP(true);
}

void ContactListDlg::stopFetchContacts()
{
    WEQ_TRACE() << "Enter";
    m_pBtnStopFetch->setEnabled(false);
    emit raiseStopContactsFetch();
}

void ContactListDlg::closeSearchSpinner()
{
    m_pBtnShow->hide();
    m_pBtnStopFetch->hide();
    m_pBtnStopFetch->setEnabled(true);
    if (m_pSearchSpinner) {
        m_pSearchSpinner->close();
        delete m_pSearchSpinner;
        m_pSearchSpinner = nullptr;
    }
}

void ContactListDlg::fetchEnded()
{
    closeSearchSpinner();
}

void ContactListDlg::searchCanceled()
{
    WEQ_TRACE() << "Enter";
    closeSearchSpinner();
    if (m_pBtnFilter->isVisible()) {
        m_pBtnSearch->hide();
        m_pSearchTextBox->show();
    } else {
        m_pSearchTextBox->hide();
        m_pBtnSearch->show();
        m_pBtnFilter->show();
    }
    for (QAction* column : {m_pActWorkPhoneColumn, m_pActMobilePhoneColumn})
        if (!column->isChecked())
            m_pTableView->hideColumn(column->data().toInt());
    adjustColumnWidths();
}

void ContactListDlg::onSearchClicked()
{
    WEQ_TRACE() << "Enter";
    if (m_pSearchTextBox->isHidden()) {
        m_pBtnSearch->hide();
        m_pSearchTextBox->show();
        m_pSearchTextBox->setFocus();
        m_pBtnFilter->hide();
    }
    applySort();
}

void ContactListDlg::resizeEvent(QResizeEvent* event)
{
    CCustomFrame::resizeEvent(event);
    // The editor is a child of the window: it covers the window's own area.
    if (m_pUpdateContactDialog)
        m_pUpdateContactDialog->setGeometry(rect());
    const qint16 mode = event->size().width() <= kNarrowWidth ? kNarrowMode : kWideMode;
    if (mode != m_widthMode) {
        m_widthMode = mode;
        applyWidthMode();
    }
}

void ContactListDlg::applyWidthMode()
{
    const int work = columnOfType(ContactField::kWork);
    const int mobile = columnOfType(ContactField::kMobile);
    if (m_widthMode == kNarrowMode) {
        if (!m_pTableView->isColumnHidden(work) && !m_pTableView->isColumnHidden(mobile))
            m_pTableView->hideColumn(mobile);
        if (m_pSearchTextBox->text().isEmpty() || !m_pSearchTextBox->hasFocus()) {
            m_pSearchTextBox->hide();
            m_pBtnSearch->show();
        } else {
            m_pBtnFilter->hide();
        }
    } else {
        if (m_pActMobilePhoneColumn->isChecked())
            m_pTableView->showColumn(mobile);
        m_pBtnSearch->hide();
        if (m_pSearchTextBox->isHidden())
            m_pSearchTextBox->show();
        if (m_pBtnFilter->isHidden())
            m_pBtnFilter->show();
    }
    adjustColumnWidths();
}

void ContactListDlg::adjustColumnWidths()
{
    const int name = columnOfType(ContactField::kName);
    const int work = columnOfType(ContactField::kWork);
    const int mobile = columnOfType(ContactField::kMobile);
    if (m_pProxyModel->sourceModel()) {
        const bool workHidden = m_pTableView->isColumnHidden(work);
        const bool mobileHidden = m_pTableView->isColumnHidden(mobile);
        if (workHidden && mobileHidden) {
            m_pHeader->setSectionResizeMode(name, QHeaderView::Stretch);
        } else {
            m_pHeader->setSectionResizeMode(name, QHeaderView::Interactive);
            if (m_workColumnHidden && m_mobileColumnHidden)
                m_pHeader->resizeSection(name, m_pHeader->defaultSectionSize());
            if (mobileHidden) {
                m_pHeader->setSectionResizeMode(work, QHeaderView::Stretch);
            } else {
                m_pHeader->setSectionResizeMode(work, QHeaderView::Interactive);
                m_pHeader->setSectionResizeMode(mobile, QHeaderView::Stretch);
                if (m_mobileColumnHidden)
                    m_pHeader->resizeSection(work, m_pHeader->defaultSectionSize());
            }
        }
        m_workColumnHidden = workHidden;
        m_mobileColumnHidden = mobileHidden;
        m_pHeader->setStretchLastSection(false);
    }
    m_pTableView->setColumnWidth(columnOfType(ContactField::kMenu), kMenuColumnWidth);
}

void ContactListDlg::columnTriggered(QAction* action)
{
    const int column = action->data().toInt();
    if (action->isChecked())
        m_pTableView->showColumn(column);
    else
        m_pTableView->hideColumn(column);
    adjustColumnWidths();
}

void ContactListDlg::handleSectionSingleClick(int logicalIndex)
{
    if (m_columnTypes.value(logicalIndex, -1) == ContactField::kMenu) {
        m_pHeader->setSortIndicatorShown(false);
        return;
    }
    m_pHeader->setSortIndicatorShown(true);
    if (logicalIndex == m_sortColumn) {
        m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        m_sortColumn = logicalIndex;
        m_sortOrder = Qt::AscendingOrder;
    }
    for (QAction* action : m_pSortMenu->actions()) {
        if (action->data().toInt() == logicalIndex) {
            action->setChecked(true);
            break;
        }
    }
    applySort();
}

void ContactListDlg::sortTriggered(QAction* action)
{
    handleSectionSingleClick(action->data().toInt());
}

void ContactListDlg::setFilterButtonTexts(QAction* action)
{
    const int type = action->data().toInt();
    m_pBtnFilter->setToolTip(type == 0 ? action->text() : tr("Filter: ") + action->text());
    m_pBtnFilter->setAccessibleName(tr("Filter menu button: Current Filter is ") + action->text());
}

void ContactListDlg::filterTriggered(QAction* action)
{
    setFilterButtonTexts(action);
    m_filterType = action->data().toInt();
    m_pProxyModel->setDateRange(QDate(), QDate());
    m_pProxyModel->setFilterType(m_filterType);
    applySort();
}

void ContactListDlg::headerContextPopup(const QPoint& point)
{
    m_pHeaderMenu->move(mapToGlobal(pos()) + point);
    m_pHeaderMenu->show();
}
