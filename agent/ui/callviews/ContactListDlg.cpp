// The contacts window's construction, set-up and list model.
#include "agent/ui/callviews/ContactListDlg.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/ContactListSortFilterProxyModel.h"
#include "agent/ui/callviews/UpdateContact.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/PlaceHolderLineEdit.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kLdapPauseMs = 3000;

} // namespace

ContactListDlg::ContactListDlg(CLockManager* lockManager, QWidget* parent)
    : CCustomFrame(parent), m_columnTypes{{0, ContactField::kName},
                                          {1, ContactField::kWork},
                                          {2, ContactField::kMobile},
                                          {3, ContactField::kMenu}},
      m_pLockManager(lockManager)
{
    WEQ_TRACE() << "Constructor";
    buildForm();
    m_pProxyModel = new ContactListSortFilterProxyModel(this);
    m_pProxyModel->setSortCaseSensitivity(Qt::CaseInsensitive);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_Resized);
    m_pLdapTimer = new QTimer(this);
    m_pLdapTimer->setSingleShot(true);
    m_pLdapTimer->setInterval(kLdapPauseMs);
    connect(m_pLdapTimer, &QTimer::timeout, this, qOverload<>(&ContactListDlg::lookLDAP));
    if (parentWidget())
        setStyleSheet(parentWidget()->styleSheet());
    setupUIWidgets();
    setupTableView();
}

ContactListDlg::~ContactListDlg() = default;

void ContactListDlg::setupUIWidgets()
{
    m_pHeader = m_pTableView->horizontalHeader();
    m_pHeader->setProperty("name", "ContactHeader");
    m_pHeader->setObjectName("ContactListDialog_ContactHeaderView");
    m_pHeader->setDefaultAlignment(Qt::Alignment(0x1F));
    m_pHeader->setStyle(style());
    m_pHeader->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pHeader->setSectionsClickable(true);
    m_pVScrollBar = m_pTableView->verticalScrollBar();
    m_pVScrollBar->setEnabled(true);
    m_pHScrollBar = m_pTableView->horizontalScrollBar();
    m_pHScrollBar->setPageStep(m_pTableView->viewport()->width());

    m_pResultLabel = new QLabel(tr("No results found"), m_pTableView);
    auto* labelLayout = new QVBoxLayout(m_pTableView);
    labelLayout->addWidget(m_pResultLabel, 0, Qt::AlignCenter);
    m_pResultLabel->hide();

    buildActions();
    buildMenus();

    QAbstractItemDelegate* oldDelegate = m_pTableView->itemDelegate();
    m_pDelegate = new ContactListDelegate(m_pTableView);
    m_pTableView->setItemDelegate(m_pDelegate);
    if (oldDelegate)
        oldDelegate->deleteLater();
    m_pTableView->setModel(m_pProxyModel);

    connect(m_pTableView, &QTableView::doubleClicked, this, &ContactListDlg::handleDoubleClick);
    connect(m_pTableView, &QTableView::entered, this, &ContactListDlg::handlePhoneHover);
    connect(m_pTableView, &QTableView::viewportEntered, this, &ContactListDlg::handlePhoneLeave);
    connect(m_pTableView, &QTableView::customContextMenuRequested, this, &ContactListDlg::showEditMenu);
    connect(m_pDelegate, &ContactListDelegate::pressOnIcon, this, &ContactListDlg::handlePressOnIcon);
    connect(m_pDelegate, &ContactListDelegate::pressOnNumber, this, &ContactListDlg::handlePressOnNumber);
    connect(m_pDelegate, &ContactListDelegate::makeCall, this, &ContactListDlg::onMakeCall);
    connect(m_pProxyModel, &QAbstractItemModel::layoutChanged, this, &ContactListDlg::updateSearchResultLabel);
    connect(m_pProxyModel, &QAbstractItemModel::modelReset, this, &ContactListDlg::updateSearchResultLabel);
    connect(m_pHeader, &QHeaderView::sectionClicked, this, &ContactListDlg::handleSectionSingleClick);
    connect(m_pHeader, &QHeaderView::customContextMenuRequested, this, &ContactListDlg::headerContextPopup);

    m_pSearchTextBox->setSearchButtonVisible(true);
    m_pSearchTextBox->hide();
    m_pSearchTextBox->setPlaceholderText(tr("Search"));
    m_pBtnStopFetch->hide();
    m_pBtnShow->hide();
    registerShortcuts();
    m_pTableView->installEventFilter(this);
    installEventFilter(this);
    if (m_pLockManager)
        m_pLockManager->applyToWidgetTree(this);
    WEQ_TRACE() << "End";
}

void ContactListDlg::setupTableView()
{
    WEQ_TRACE() << "Enter";
    m_pProxyModel->setDateRange(QDate(), QDate());
    m_pProxyModel->setFilterType(0);
    m_pProxyModel->setFieldTypeMapping(m_columnTypes);
    // The button keeps its name "Filter" until a filter was chosen.
    if (m_filterType == 0)
        m_pBtnFilter->setToolTip(m_pActAllContacts->text());
    else
        setFilterButtonTexts(m_filterType == 1 ? m_pActFavorites : m_pActSpeedDial);
    m_pProxyModel->setDateRange(QDate(), QDate());
    m_pProxyModel->setFilterType(m_filterType);
    applySort();
    setWindowTitle(tr("Contact List"));
    m_pTableView->setShowGrid(false);
    adjustColumnWidths();
    applySort();
}

void ContactListDlg::setListModel(QAbstractItemModel* model)
{
    WEQ_TRACE() << "Enter";
    m_pProxyModel->setSourceModel(model);
    setupTableView();
    m_pHeader->setSectionResizeMode(2, QHeaderView::Stretch);
    m_pHeader->setStretchLastSection(false);
}

void ContactListDlg::setupModelMapping()
{
    WEQ_TRACE() << "Enter";
    emit raiseSetContactsModelMapping(m_columnTypes, ContactListContacts);
    emit raiseSetContactsHeaderData({tr("Name"), tr("Work Phone"), tr("Mobile Phone"), QString()}, ContactListContacts);
}

void ContactListDlg::adjustWindowSize()
{
    if (m_widthMode != 2) {
        adjustSize();
        return;
    }
    const int menuColumn = columnOfType(ContactField::kMenu);
    resize((menuColumn - m_pHeader->hiddenSectionCount()) * m_pHeader->defaultSectionSize() + 26, sizeHint().height());
}

void ContactListDlg::closeEvent(QCloseEvent* event)
{
    emit finished();
    event->accept();
}

void ContactListDlg::keyPressEvent(QKeyEvent* event)
{
    KeyStrokes::instance()->keyEvent(event);
}
