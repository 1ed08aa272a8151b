// The call history window's construction, table set-up, model hand-over
// and keyboard.
#include "agent/ui/callviews/HistoryDialog.h"

#include "agent/main/keystrokes/KeyStrokes.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/HistoryDelegate.h"
#include "agent/ui/callviews/HistoryDialogForm.h"
#include "agent/ui/callviews/HistorySortFilterProxyModel.h"
#include "agent/widgets/FocusButtons.h"
#include "agent/widgets/PlaceHolderLineEdit.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kHistoryMenuCellWidth = 26;
constexpr int kHistoryRowHeight = 25;
// Duration takes what "00:00:00" and its header need, so that at the
// window's width of 666 the stretched Work Codes keeps its header whole.
const int kHistoryColumnWidths[] = {40, 130, 80, 177, 100, 130, 30};

} // namespace

// The order matters: the column mapping and the period must be set before the two set-up calls,
// which read them, and setupTableView uses the header and the period menu that setupUIWidgets
// creates.
HistoryDialog::HistoryDialog(CLockManager* lockManager, QWidget* parent)
    : CCustomFrame(parent), ui(new HistoryDialogForm), m_pLockManager(lockManager),
      m_clock([] { return QDate::currentDate(); })
{
    WEQ_TRACE() << "Constructor";
    ui->setupUi(this);
    setObjectName("HistoryDialog");
    m_pProxyModel = new HistorySortFilterProxyModel(this);
    m_pProxyModel->setSortCaseSensitivity(Qt::CaseInsensitive);
    // Maps each column to its field type: column 2 holds type 5, the number, and column 6 holds
    // type 7, the menu cell.
    m_columnTypes = {{0, 0}, {1, 3}, {2, 5}, {3, 2}, {4, 1}, {5, 6}, {6, 7}};
    // The fallback of -1 equals no period action's code, so without a stored setting no period is
    // applied at set-up.
    m_period = readIntSetting(kHistoryPeriodSetting, -1);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_Resized);
    setupUIWidgets();
    setupTableView();
}

HistoryDialog::~HistoryDialog() = default;

// A non-zero result from the settings call counts as failure, and the fallback is returned even if
// value was written. Exceptions are traced and also end in the fallback, so a failed read does not
// stop the constructor.
int HistoryDialog::readIntSetting(int id, int fallback) const
{
    int32_t value = fallback;
    try {
        if (WEQConfigurationModule::GetSetting(id, value) != 0)
            return fallback;
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kTraceError) << error.what();
        return fallback;
    } catch (...) {
        WEQ_TRACE().SetLevel(kTraceCritical) << "Unexpected exception";
        return fallback;
    }
    return value;
}

void HistoryDialog::setupUIWidgets()
{
    QTableView* table = ui->m_pHistoryTableView;
    // The table emits entered, which drives the hover handling, for plain mouse moves only when
    // tracking is on.
    table->setMouseTracking(true);
    table->setFocusPolicy(Qt::StrongFocus);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setTabKeyNavigation(false);
    table->setAlternatingRowColors(false);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setShowGrid(false);
    table->horizontalHeader()->setMinimumSectionSize(20);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kHistoryRowHeight);
    // Comes to 187 pixels, from 7.5 rows of 25, and the table's header has to fit in that height
    // too.
    table->setMinimumHeight(int(7.5 * kHistoryRowHeight));
    m_pHScrollBar = table->horizontalScrollBar();
    m_pHScrollBar->setPageStep(table->viewport()->width());

    // Qt deletes neither the selection model nor the delegate that a view is given a replacement
    // for. Both are therefore fetched before the swap and released after it; either may be null.
    QItemSelectionModel* oldSelection = table->selectionModel();
    QAbstractItemDelegate* oldDelegate = table->itemDelegate();
    table->setModel(m_pProxyModel);
    table->setSelectionModel(new QItemSelectionModel(m_pProxyModel, table));
    if (oldSelection)
        oldSelection->deleteLater();
    m_pDelegate = new HistoryDelegate(table);
    table->setItemDelegate(m_pDelegate);
    if (oldDelegate)
        oldDelegate->deleteLater();

    m_pHeader = table->horizontalHeader();
    m_pHeader->setProperty("name", "HistoryHeader");
    m_pHeader->setObjectName("HistoryDialog_HistoryHeaderView");
    m_pHeader->setSectionsClickable(true);
    m_pHeader->setContextMenuPolicy(Qt::CustomContextMenu);

    // The label sits in a layout on the table itself, so it appears centred over the table. It
    // stays hidden until a search result update decides otherwise.
    m_pResultLabel = new QLabel(tr("No results found"), table);
    auto* resultLayout = new QVBoxLayout(table);
    resultLayout->addWidget(m_pResultLabel, 0, Qt::AlignCenter);
    m_pResultLabel->hide();

    m_pContextMenu = new QMenu(table);
    m_pContextMenu->addAction(ui->m_pActDelete);
    m_pContextMenu->addAction(ui->m_pActCopy);
    m_pContextMenu->addSeparator();
    m_pCallMenu = new QMenu(this);
    m_pCallMenu->addActions({ui->m_pActCall, ui->m_pActServiceObserving, ui->m_pActTransfer, ui->m_pActConference});
    m_pCallMenu->addSeparator();
    m_pCallMenu->addAction(ui->m_pActNumberCopy);
    m_pHeaderMenu = new QMenu(this);
    m_pHeaderMenu->addActions({ui->m_pActNameCol, ui->m_pActNumberCol, ui->m_pActTimeCol, ui->m_pActDurationCol,
                               ui->m_pActWorkCodesCol});
    m_pPeriodMenu = new QMenu(this);
    m_pPeriodGroup = new QActionGroup(this);
    m_pPeriodGroup->setExclusive(true);
    for (QAction* action : {ui->m_pActToday, ui->m_pActYesterday, ui->m_pActWeek, ui->m_pActMonth, ui->m_pActAll}) {
        m_pPeriodMenu->addAction(action);
        m_pPeriodGroup->addAction(action);
    }
    m_pClearMenu = new QMenu(this);
    const QList<QAction*> clearActions{ui->m_pActClrHistory, ui->m_pActClrLstDay, ui->m_pActClrLstWeek,
                                       ui->m_pActClrLstMonth};
    m_pClearMenu->addActions(clearActions);
    // The clear actions are offered below Delete and Copy; they still reach
    // clearTriggered through the clear menu, which holds them too.
    m_pContextMenu->addActions(clearActions);
    ui->m_pBtnPeriod->setMenu(m_pPeriodMenu);

    // Each action carries its column, looked up through the mapping: Name gets 1, Number 2, Time
    // 3, Duration 4 and Work Codes 5. A changed mapping is picked up here as long as it is set
    // before this runs.
    ui->m_pActNameCol->setData(columnOfType(3));
    ui->m_pActNumberCol->setData(columnOfType(5));
    ui->m_pActTimeCol->setData(columnOfType(2));
    ui->m_pActDurationCol->setData(columnOfType(1));
    ui->m_pActWorkCodesCol->setData(columnOfType(6));
    // Show and clear actions share one set of codes, so 5 is the last day in both the period menu
    // and the clear menu, and 8 is everything. setupTableView compares the stored period with
    // these codes.
    const std::pair<QAction*, int> periods[] = {{ui->m_pActToday, 4},
                                                {ui->m_pActYesterday, 5},
                                                {ui->m_pActWeek, 6},
                                                {ui->m_pActMonth, 7},
                                                {ui->m_pActAll, 8},
                                                {ui->m_pActClrHistory, 8},
                                                {ui->m_pActClrLstDay, 5},
                                                {ui->m_pActClrLstWeek, 6},
                                                {ui->m_pActClrLstMonth, 7}};
    for (const auto& period : periods)
        period.first->setData(period.second);

    connect(table, &QTableView::clicked, this, &HistoryDialog::handleSingleClick);
    connect(table, &QTableView::entered, this, &HistoryDialog::handlePhoneHover);
    connect(table, &QTableView::viewportEntered, this, &HistoryDialog::handlePhoneLeave);
    connect(table, &QTableView::customContextMenuRequested, this, &HistoryDialog::tableContextPopup);
    connect(ui->m_pActCall, &QAction::triggered, this, &HistoryDialog::onCallActionTriggered);
    connect(ui->m_pActServiceObserving, &QAction::triggered, this, &HistoryDialog::onSOActionTriggered);
    connect(ui->m_pActTransfer, &QAction::triggered, this, &HistoryDialog::onTransferActionTriggered);
    connect(ui->m_pActConference, &QAction::triggered, this, &HistoryDialog::onConferenceActionTriggered);
    // The number copy in the call menu and the row copy in the context menu share one handler,
    // which Ctrl+C calls as well.
    for (QAction* copy : {ui->m_pActNumberCopy, ui->m_pActCopy})
        connect(copy, &QAction::triggered, this, &HistoryDialog::copyContact);
    for (QAction* remove : {ui->m_pActDelete, ui->m_pActSelected})
        connect(remove, &QAction::triggered, this, &HistoryDialog::deleteContact);
    connect(m_pHeader, &QHeaderView::customContextMenuRequested, this, &HistoryDialog::headerContextPopup);
    connect(m_pHeader, &QHeaderView::sectionClicked, this, &HistoryDialog::handleSectionSingleClick);
    connect(ui->m_pSearchTextBox, &QLineEdit::textChanged, this, &HistoryDialog::setFilterString);
    connect(m_pProxyModel, &QAbstractItemModel::layoutChanged, this, &HistoryDialog::updateSearchResultLabel);
    connect(m_pHeaderMenu, &QMenu::triggered, this, &HistoryDialog::headerTriggered);
    connect(m_pPeriodMenu, &QMenu::triggered, this, &HistoryDialog::periodTriggered);
    connect(m_pClearMenu, &QMenu::triggered, this, &HistoryDialog::clearTriggered);
    // The UI manager answers dialNumberMenuShow at once with
    // prepareCallMenu; the flag tells it the menu is already opening.
    connect(m_pCallMenu, &QMenu::aboutToShow, this, [this] {
        // The flag is up only while the signal is being delivered, so it covers receivers that run
        // directly and not those reached through a queued connection.
        m_callMenuOpening = true;
        emit dialNumberMenuShow();
        m_callMenuOpening = false;
    });
    connect(m_pDelegate, &HistoryDelegate::pressOnMenu, this, &HistoryDialog::handlePressOnMenu);
    table->installEventFilter(this);
    // Events of the dialog itself also pass through eventFilter, which hands them on to
    // CCustomFrame.
    installEventFilter(this);
    // Comes after the widgets and menus are built, so that the lock manager walks a complete tree.
    if (m_pLockManager)
        m_pLockManager->applyToWidgetTree(this);
    WEQ_TRACE() << "End";
}

// Runs in the constructor and again for each new model, so it has to bring the filter, header and
// period back to a known state each time.
void HistoryDialog::setupTableView()
{
    WEQ_TRACE() << "Enter";
    // Null dates and column -1 reset the filters first; the stored period, if it matches an
    // action, is applied further down.
    m_pProxyModel->setDateRange(QDate(), QDate());
    m_pProxyModel->setFilterColumn(-1);
    QTableView* table = ui->m_pHistoryTableView;
    // Without a source model the header has no sections and these calls have no effect. The widths
    // take hold when setListModel runs this again.
    for (int column = 0; column < int(std::size(kHistoryColumnWidths)); ++column)
        table->setColumnWidth(column, kHistoryColumnWidths[column]);
    m_pProxyModel->setFieldTypeMapping(m_columnTypes);
    setMinimumWidth(320);
    // Puts all sections back to Interactive, which undoes the Fixed and Stretch modes set for an
    // earlier model. setListModel sets them again after this call.
    m_pHeader->setSectionResizeMode(QHeaderView::Interactive);
    // The last section is the narrow menu cell, so the spare width must go to a data column
    // instead.
    m_pHeader->setStretchLastSection(false);
    table->update();
    for (QAction* action : m_pPeriodMenu->actions()) {
        if (action->data().toInt() == m_period) {
            // Goes through the same handler as a click in the period menu, so a stored period and
            // a chosen one take the same path.
            periodTriggered(action);
            break;
        }
    }
    ui->m_pBtnPeriod->setVisible(true);
    setWindowTitle(tr("Calls History"));
    applySort();
}

void HistoryDialog::setListModel(QAbstractItemModel* model)
{
    WEQ_TRACE() << "Enter";
    // The source model comes first, because the widths and resize modes below need the sections it
    // brings.
    m_pProxyModel->setSourceModel(model);
    setupTableView();
    const int last = m_pHeader->count() - 1;
    // A model without columns leaves nothing to size.
    if (last < 0)
        return;
    // Replaces the 30 pixels the width table gave this column with 26, then fixes it so that the
    // user cannot drag it.
    m_pHeader->resizeSection(last, kHistoryMenuCellWidth);
    m_pHeader->setSectionResizeMode(last, QHeaderView::Fixed);
    // The stretched column is the last data column still shown; with none shown, no section
    // stretches.
    const int stretch = lastVisibleDataColumn();
    if (stretch >= 0)
        m_pHeader->setSectionResizeMode(stretch, QHeaderView::Stretch);
}

void HistoryDialog::setupModelMapping()
{
    WEQ_TRACE() << "Enter";
    emit raiseSetContactsModelMapping(m_columnTypes, ContactListHistory);
    // The labels must stand in the column order of m_columnTypes, since they are sent as a plain
    // list without field types.
    m_headerLabels << tr("Type") << tr("Name") << tr("Number") << tr("Time & Date") << tr("Duration")
                   << tr("Work Codes") << tr("");
    emit raiseSetContactsHeaderData(m_headerLabels, ContactListHistory);
}

void HistoryDialog::disableNewCallDialing(bool disabled)
{
    m_dialingDisabled = disabled;
}

// The menu column's index equals the number of data columns before it, so hidden ones are
// subtracted and the menu cell is added at its own width. With one column hidden and a default
// section of 100 pixels the width is (6 - 1) * 100 + 26 = 526. This holds while the menu column is
// last and visible.
void HistoryDialog::adjustWindowSize()
{
    const int menuColumn = columnOfType(7);
    resize((menuColumn - m_pHeader->hiddenSectionCount()) * m_pHeader->defaultSectionSize() + kHistoryMenuCellWidth,
           sizeHint().height());
}

void HistoryDialog::setClock(DateClock clock)
{
    m_clock = std::move(clock);
}

// Searches the mapping by value: type 7 gives column 6, and a type that no column has gives -1.
int HistoryDialog::columnOfType(int type) const
{
    for (auto it = m_columnTypes.cbegin(); it != m_columnTypes.cend(); ++it) {
        if (it.value() == type)
            return it.key();
    }
    return -1;
}

// An invalid index yields 0, which is also the call kind's type, so callers must check isValid()
// before they trust the result.
int HistoryDialog::fieldTypeOf(const QModelIndex& index) const
{
    return index.data(ContactField::kTypeRole).toInt();
}

int HistoryDialog::headerHeight() const
{
    return m_pHeader->height();
}

// Starts at count - 2 to pass over the menu column: with seven sections it begins at 5, and gives
// 4 if Work Codes is hidden. The result is negative when no data column is shown.
int HistoryDialog::lastVisibleDataColumn() const
{
    int column = m_pHeader->count() - 2;
    while (column >= 0 && m_pHeader->isSectionHidden(column))
        --column;
    return column;
}

void HistoryDialog::closeEvent(QCloseEvent* event)
{
    // Listeners are told before the event is accepted, so they run while the window is still open.
    emit finished();
    event->accept();
}

void HistoryDialog::keyPressEvent(QKeyEvent* event)
{
    // The event goes to the shared key handler and not to the base class, so the base class's own
    // key handling does not run for it.
    KeyStrokes::instance()->keyEvent(event);
}

// Gives the lower left corner of the cell in viewport coordinates, which do not count the header.
// With rows of 25 and no scrolling, row 2 gives y = 50 + 25 = 75.
QPoint HistoryDialog::cellMenuPoint(const QModelIndex& index) const
{
    const QTableView* table = ui->m_pHistoryTableView;
    return QPoint(table->columnViewportPosition(index.column()),
                  table->rowViewportPosition(index.row()) + table->rowHeight(index.row()));
}

bool HistoryDialog::eventFilter(QObject* watched, QEvent* event)
{
    QTableView* table = ui->m_pHistoryTableView;
    if (watched != table || event->type() != QEvent::KeyPress)
        return CCustomFrame::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QModelIndex current = table->currentIndex();
    // May be read from an invalid index, which is why the branches below test isValid() together
    // with the type.
    const int type = fieldTypeOf(current);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (current.isValid() && type == 5) {
            // The number is stored on the call action before makeCall runs, since makeCall takes
            // no argument.
            ui->m_pActCall->setData(current.data().toString());
            makeCall();
        } else if (current.isValid() && type == 7) {
            showContextMenu(cellMenuPoint(current));
        }
        break;
    case Qt::Key_Space:
    case Qt::Key_Menu:
        if (current.isValid() && type == 5)
            showCallMenu(mapToGlobal(cellMenuPoint(current) + QPoint(0, headerHeight())), current.data().toString());
        else if (current.isValid() && type == 7)
            showContextMenu(cellMenuPoint(current));
        break;
    case Qt::Key_C:
        // The modifiers must be exactly Ctrl, so Ctrl+Shift+C passes through. Returning true keeps
        // the table from handling the key as well; the other keys here still go on to the base
        // class after their action.
        if (key->modifiers() == Qt::ControlModifier) {
            copyContact();
            return true;
        }
        break;
    default:
        break;
    }
    return CCustomFrame::eventFilter(watched, event);
}
