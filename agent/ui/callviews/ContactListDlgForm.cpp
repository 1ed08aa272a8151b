// The contacts window's widgets, actions, menus and keyboard shortcuts.
#include "agent/ui/callviews/ContactListDlg.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/PlaceHolderLineEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr const char* kWindowName = "ContactListDialog";
constexpr int kContactRowHeight = 25;

QString WindowName(const char* suffix)
{
    return QString(kWindowName) + suffix;
}

CToolButtonFocus* ToolButton(QWidget* parent, const char* objectName, const char* nameProperty)
{
    auto* button = new CToolButtonFocus(parent);
    button->setObjectName(objectName);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    button->setProperty("name", nameProperty);
    return button;
}

} // namespace

void ContactListDlg::buildForm()
{
    setObjectName(kWindowName);
    setProperty("customWnd", true);
    setProperty("name", kWindowName);
    resize(462, 227);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setAutoFillBackground(false);
    setAccessibleName(tr("Contacts Dialog"));

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName("mainLayout");
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    mainLayout->addLayout(verticalLayout);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName("horizontalLayout_2");
    buttonRow->setSpacing(6);
    buttonRow->setContentsMargins(8, 4, 8, 4);
    verticalLayout->addLayout(buttonRow);

    m_pBtnAddContact = new CPushButtonFocus(this);
    m_pBtnAddContact->setObjectName(WindowName("_BtnAddContact"));
    m_pBtnAddContact->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_pBtnAddContact->setFocusPolicy(Qt::StrongFocus);
    m_pBtnAddContact->setAutoDefault(false);
    m_pBtnAddContact->setFlat(false);
    m_pBtnAddContact->setDefault(false);
    m_pBtnAddContact->setProperty("type", "primary_btn");
    m_pBtnAddContact->setText(tr("Add contact"));
    m_pBtnAddContact->setToolTip(tr("Add Contact"));
    m_pBtnAddContact->setAccessibleName(tr("Add Contact"));
    connect(m_pBtnAddContact, &QPushButton::clicked, this, &ContactListDlg::addContact);
    buttonRow->addWidget(m_pBtnAddContact);

    m_pBtnSearch = ToolButton(this, "m_pBtnSearch", "Search");
    m_pBtnSearch->setAccessibleName(tr("Search Contact"));
    connect(m_pBtnSearch, &QToolButton::clicked, this, &ContactListDlg::onSearchClicked);
    buttonRow->addWidget(m_pBtnSearch);
    buttonRow->addItem(new QSpacerItem(0, 23, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));

    m_pSearchTextBox = new CPlaceHolderLineEdit(this);
    m_pSearchTextBox->setObjectName(WindowName("_SearchTextBox"));
    m_pSearchTextBox->setMinimumSize(50, 0);
    m_pSearchTextBox->setFocusPolicy(Qt::StrongFocus);
    m_pSearchTextBox->setProperty("name", QString());
    m_pSearchTextBox->setAccessibleName(tr("Search Contact"));
    connect(m_pSearchTextBox, &QLineEdit::textChanged, this, &ContactListDlg::setFilterString);
    connect(m_pSearchTextBox, &QLineEdit::returnPressed, this, qOverload<>(&ContactListDlg::lookLDAP));
    connect(m_pSearchTextBox, &CPlaceHolderLineEdit::textCleared, this, &ContactListDlg::searchCanceled);
    connect(m_pSearchTextBox, &CPlaceHolderLineEdit::searchClicked, this, &ContactListDlg::onSearchClicked);
    buttonRow->addWidget(m_pSearchTextBox);

    m_pBtnStopFetch = ToolButton(this, "m_pBtnStopFetch", "common");
    m_pBtnStopFetch->setText(tr("Cancel"));
    m_pBtnStopFetch->setAccessibleName(tr("Cancel searching"));
    connect(m_pBtnStopFetch, &QToolButton::clicked, this, &ContactListDlg::stopFetchContacts);
    buttonRow->addWidget(m_pBtnStopFetch);

    m_pBtnShow = ToolButton(this, "m_pBtnShow", "common");
    m_pBtnShow->setText(tr("Show all"));
    m_pBtnShow->setAccessibleName(tr("Show All  Ldap Contacts"));
    connect(m_pBtnShow, &QToolButton::clicked, this, &ContactListDlg::startFetchAllContacts);
    buttonRow->addWidget(m_pBtnShow);

    m_pBtnFilter = new CToolButtonFocus(this);
    m_pBtnFilter->setObjectName("m_pBtnFilter");
    m_pBtnFilter->setMinimumSize(0, 0);
    m_pBtnFilter->setFocusPolicy(Qt::StrongFocus);
    m_pBtnFilter->setCheckable(true);
    m_pBtnFilter->setChecked(false);
    m_pBtnFilter->setAutoExclusive(true);
    m_pBtnFilter->setPopupMode(QToolButton::InstantPopup);
    m_pBtnFilter->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pBtnFilter->setArrowType(Qt::NoArrow);
    m_pBtnFilter->setProperty("name", "BtnFilter");
    m_pBtnFilter->setToolTip(tr("All Contacts"));
    m_pBtnFilter->setAccessibleName(tr("Filter"));
    buttonRow->addWidget(m_pBtnFilter);

    m_pTableView = new QTableView(this);
    m_pTableView->setObjectName(WindowName("_ContactTableView"));
    m_pTableView->setAccessibleName(tr("Contacts table"));
    m_pTableView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pTableView->setMouseTracking(true);
    m_pTableView->setFocusPolicy(Qt::WheelFocus);
    m_pTableView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pTableView->setStyleSheet(QString());
    m_pTableView->setFrameShape(QFrame::NoFrame);
    m_pTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_pTableView->setTabKeyNavigation(false);
    m_pTableView->setAlternatingRowColors(false);
    m_pTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTableView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTableView->setShowGrid(false);
    m_pTableView->horizontalHeader()->setMinimumSectionSize(10);
    m_pTableView->horizontalHeader()->setDefaultSectionSize(140);
    m_pTableView->verticalHeader()->setVisible(false);
    m_pTableView->verticalHeader()->setDefaultSectionSize(kContactRowHeight);
    m_pTableView->setMinimumHeight(kContactRowHeight * 15 / 2);
    verticalLayout->addWidget(m_pTableView);
}

void ContactListDlg::buildActions()
{
    auto action = [this](const char* objectName, const QString& text, bool tip) {
        auto* act = new QAction(text, this);
        act->setObjectName(objectName);
        if (tip)
            act->setToolTip(text);
        return act;
    };
    const QString call = WindowName("_ActCall"), observe = WindowName("_ActServiceObserving"),
                  transfer = WindowName("_ActTransfer"), conference = WindowName("_ActConference"),
                  copy = WindowName("_ActCopy"), edit = WindowName("_ActEdit"), remove = WindowName("_ActDelete");
    m_pActCall = action(call.toLatin1().constData(), tr("Make a new call"), true);
    m_pActServiceObserving = action(observe.toLatin1().constData(), tr("Observe"), false);
    m_pActTransfer = action(transfer.toLatin1().constData(), tr("Transfer active call to the number"), true);
    m_pActConference = action(conference.toLatin1().constData(), tr("Add participant to active call"), true);
    m_pActContactSpeedDial = action("m_pActContactSpeedDial", tr("Speed Dial"), true);
    m_pActContactSpeedDial->setCheckable(true);
    m_pActContactFavorite = action("m_pActContactFavorite", tr("Favorite"), true);
    m_pActContactFavorite->setCheckable(true);
    m_pActContactEdit = action("m_pActContactEdit", tr("Edit Contact"), true);
    m_pActContactDelete = action("m_pActContactDelete", tr("Delete Contact"), true);
    m_pActNumberCopy = action("m_pActNumberCopy", tr("Copy Number"), true);
    m_pActCopy = action(copy.toLatin1().constData(), tr("Copy Contact"), true);
    m_pActEdit = action(edit.toLatin1().constData(), tr("Edit Contact"), true);
    m_pActDelete = action(remove.toLatin1().constData(), tr("Delete Contact"), true);

    connect(m_pActCall, &QAction::triggered, this, &ContactListDlg::onCallActionTriggered);
    connect(m_pActServiceObserving, &QAction::triggered, this, &ContactListDlg::onSOActionTriggered);
    connect(m_pActTransfer, &QAction::triggered, this, &ContactListDlg::onTransferActionTriggered);
    connect(m_pActConference, &QAction::triggered, this, &ContactListDlg::onConferenceActionTriggered);
    connect(m_pActContactSpeedDial, &QAction::toggled, this, &ContactListDlg::onSpeedDialActionToogled);
    connect(m_pActContactFavorite, &QAction::toggled, this, &ContactListDlg::onFavoriteActionToogled);
    for (QAction* act : {m_pActContactEdit, m_pActEdit})
        connect(act, &QAction::triggered, this, &ContactListDlg::editContact);
    for (QAction* act : {m_pActContactDelete, m_pActDelete})
        connect(act, &QAction::triggered, this, &ContactListDlg::deleteContact);
    for (QAction* act : {m_pActNumberCopy, m_pActCopy})
        connect(act, &QAction::triggered, this, &ContactListDlg::copyContact);

    auto choice = [&](const char* objectName, const QString& text, int data, QActionGroup* group) {
        QAction* act = action(objectName, text, false);
        act->setCheckable(true);
        act->setData(data);
        if (group)
            group->addAction(act);
        return act;
    };
    auto* filters = new QActionGroup(this);
    m_pActAllContacts = choice("m_pActAllContacts", tr("All Contacts"), 0, filters);
    m_pActFavorites = choice("m_pActFavorites", tr("Favorites"), 1, filters);
    m_pActSpeedDial = choice("m_pActSpeedDial", tr("Speed Dial"), 2, filters);
    m_pActAllContacts->setChecked(true);
    auto* sorts = new QActionGroup(this);
    m_pActSortByName = choice("m_pActSortByName", tr("Name"), columnOfType(ContactField::kName), sorts);
    m_pActSortByName->setToolTip(tr("Name"));
    m_pActSortByWorkPhone = choice("m_pActSortByWorkPhone", tr("Work Phone"), columnOfType(ContactField::kWork), sorts);
    m_pActSortByMobilePhone =
        choice("m_pActSortByMobilePhone", tr("Mobile Phone"), columnOfType(ContactField::kMobile), sorts);
    m_pActSortByName->setChecked(true);
    m_pActWorkPhoneColumn =
        choice("m_pActWorkPhoneColumn", tr("Work Phone"), columnOfType(ContactField::kWork), nullptr);
    m_pActMobilePhoneColumn =
        choice("m_pActMobilePhoneColumn", tr("Mobile Phone"), columnOfType(ContactField::kMobile), nullptr);
    m_pActWorkPhoneColumn->setChecked(true);
    m_pActMobilePhoneColumn->setChecked(true);
}

void ContactListDlg::buildMenus()
{
    m_pEditMenu = new QMenu(this);
    m_pEditMenu->addActions({m_pActCopy, m_pActEdit, m_pActDelete});
    m_pEditMenu->addSeparator();
    m_pCallMenu = new QMenu(this);
    m_pCallMenu->addActions({m_pActCall, m_pActServiceObserving, m_pActTransfer, m_pActConference});
    m_pCallMenu->addSeparator();
    m_pCallMenu->addActions({m_pActContactSpeedDial, m_pActContactFavorite});
    m_pCallMenu->addSeparator();
    m_pCallMenu->addActions({m_pActContactEdit, m_pActContactDelete, m_pActNumberCopy});
    m_pFilterMenu = new QMenu(tr("Filter by"), this);
    m_pFilterMenu->addActions({m_pActAllContacts, m_pActFavorites, m_pActSpeedDial});
    m_pBtnFilter->setMenu(m_pFilterMenu);
    m_pSortMenu = new QMenu(tr("Sort order"), this);
    m_pSortMenu->addActions({m_pActSortByName, m_pActSortByWorkPhone, m_pActSortByMobilePhone});
    m_pColumnsMenu = new QMenu(tr("Table Columns"), this);
    m_pColumnsMenu->addActions({m_pActWorkPhoneColumn, m_pActMobilePhoneColumn});
    m_pHeaderMenu = new QMenu(this);
    m_pHeaderMenu->addMenu(m_pSortMenu);
    m_pHeaderMenu->addMenu(m_pFilterMenu);
    m_pHeaderMenu->addMenu(m_pColumnsMenu);
    connect(m_pSortMenu, &QMenu::triggered, this, &ContactListDlg::sortTriggered);
    connect(m_pFilterMenu, &QMenu::triggered, this, &ContactListDlg::filterTriggered);
    connect(m_pColumnsMenu, &QMenu::triggered, this, &ContactListDlg::columnTriggered);
}

void ContactListDlg::registerShortcuts()
{
    KeyStrokes* keys = KeyStrokes::instance();
    const int chord = Qt::CTRL | Qt::SHIFT;
    keys->addCommand("DeleteContact", tr("Delete Contact"), chord | Qt::Key_D, this, SLOT(deleteContact()));
    keys->addCommand("EditContact", tr("Edit Contact"), chord | Qt::Key_E, this, SLOT(editContact()));
    keys->addCommand("AddContact", tr("Add Contact"), chord | Qt::Key_A, this, SLOT(addContact()));
    keys->addCommand("ActivateSearch", tr("Activate Search"), chord | Qt::Key_S, this, SLOT(onSearchClicked()));
    // The window may go before the shortcut table: the handlers check it.
    const QPointer<ContactListDlg> self(this);
    auto withNumber = [self](void (ContactListDlg::*slot)()) {
        return [self, slot] {
            if (self)
                self->runWithCurrentNumber(slot);
        };
    };
    keys->addCommand("MakeCallToContact", tr("Make Call to Contact"), chord | Qt::Key_N,
                     withNumber(&ContactListDlg::onCallActionTriggered));
    keys->addCommand("StartSOWithContact", tr("Start Service Observing with Contact"), chord | Qt::Key_O,
                     withNumber(&ContactListDlg::onSOActionTriggered));
    keys->addCommand("TransferCallToContact", tr("Transfer Call to Contact"), chord | Qt::Key_T,
                     withNumber(&ContactListDlg::onTransferActionTriggered));
    keys->addCommand("AddContactToConference", tr("Add Contact To Conference"), chord | Qt::Key_C,
                     withNumber(&ContactListDlg::onConferenceActionTriggered));
}
