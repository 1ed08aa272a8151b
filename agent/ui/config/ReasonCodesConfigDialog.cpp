#include "ReasonCodesConfigDialog.h"

#include "ReasonCodeDelegate.h"
#include "TablePageParts.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/models/ReasonCodesSortProxyModel.h"
#include "agent/ui/callviews/models/ReasonCodesTableModel.h"
#include "agent/widgets/CheckboxHeaderView.h"
#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

constexpr int kLocalConfiguration = 3;
const QString kPageName = "ConfigurationDialog_ReasonCodesTab";

using F = ReasonCodesFields;

} // namespace

ReasonCodesConfigDialog::ReasonCodesConfigDialog(CLockManager* lockManager, QWidget* parent)
    : QFrame(parent), m_columnFields{{0, int(F::Select)}, {1, int(F::Lock)},        {2, int(F::Default)},
                                     {3, int(F::Value)},  {4, int(F::Description)}, {5, int(F::Menu)},
                                     {6, int(F::Type)}},
      m_lockManager(lockManager)
{
    buildWidgets();
    setUpTable();
    setObjectName(kPageName);
    m_table->setObjectName(kPageName + "_TableView");
    m_table->horizontalHeader()->setObjectName(kPageName + "_TableViewHeader");
    m_addButton->setObjectName(kPageName + "_AddReasonCodeButton");
    m_deleteButton->setObjectName(kPageName + "_DeleteReasonCodeButton");
    m_menu.edit->setObjectName("ActEditReasonCode");
    m_menu.remove->setObjectName("ActDeleteReasonCode");
}

ReasonCodesConfigDialog::~ReasonCodesConfigDialog()
{
    if (!m_proxy)
        return;
    disconnect(m_model, nullptr, this, nullptr);
    TablePage::SetEveryCheckState(m_proxy, Qt::Unchecked);
}

void ReasonCodesConfigDialog::buildWidgets()
{
    resize(815, 569);
    m_menu = TablePage::MakeRowMenu(this, "m_pActEditReasonCode", "m_pActDeleteReasonCode");
    QVBoxLayout* column = TablePage::MakePageColumn(this);
    m_title = new QLabel(tr("Reason Codes"), this);
    m_title->setObjectName("m_title");
    column->addWidget(m_title);
    m_addButton = TablePage::MakeAddButton(this, "m_pAddReasonCodeButton");
    m_deleteButton = TablePage::MakeDeleteButton(this, "m_pDeleteReasonCodeButton");
    column->addLayout(TablePage::MakeButtonRow(m_addButton, m_deleteButton));
    m_table = new QTableView(this);
    m_table->setObjectName("m_pReasonCodesTableView");
    m_table->setProperty("name", "RCTableView");
    TablePage::SetUpTable(*m_table);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    column->addWidget(m_table);
    setTabOrder(m_addButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_table);
}

void ReasonCodesConfigDialog::setUpTable()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    bridge->SetReasonCodesModelMapping(m_columnFields);
    m_model = bridge->getReasonCodesModel();
    if (!m_model) {
        WEQ_TRACE().SetLevel(4) << "No reason-code model: the page shows no table";
        return;
    }
    m_proxy = new ReasonCodesSortProxyModel(this);
    m_proxy->setSourceModel(m_model);
    QItemSelectionModel* previousSelection = m_table->selectionModel();
    m_table->setModel(m_proxy);
    if (previousSelection)
        previousSelection->deleteLater();
    QAbstractItemDelegate* previousDelegate = m_table->itemDelegate();
    m_delegate = new ReasonCodeDelegate(this, m_columnFields);
    m_table->setItemDelegate(m_delegate);
    if (previousDelegate)
        previousDelegate->deleteLater();
    const QStringList headers{tr("Select"), QString(), tr("Default"), tr("Reason Code"), tr("Description"), QString()};
    for (int column = 0; column < headers.size(); ++column)
        m_model->setHeaderData(column, Qt::Horizontal, headers.at(column), Qt::DisplayRole);
    m_header = new CheckboxHeaderView(0, m_table);
    m_table->setHorizontalHeader(m_header);

    m_table->setColumnHidden(columnOf(F::Type), true);
    m_header->setSectionResizeMode(columnOf(F::Value), QHeaderView::Fixed);
    m_header->setSectionResizeMode(columnOf(F::Description), QHeaderView::Stretch);
    for (F field : {F::Default, F::Lock, F::Menu, F::Select})
        m_header->setSectionResizeMode(columnOf(field), QHeaderView::ResizeToContents);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(columnOf(F::Value), Qt::AscendingOrder);
    m_header->setSortIndicator(columnOf(F::Value), Qt::AscendingOrder);
    m_header->setSortIndicatorShown(true);
    m_proxy->setFilterKeyColumn(columnOf(F::Type));

    connect(m_addButton, &QPushButton::clicked, this, &ReasonCodesConfigDialog::onAddReasonCode);
    connect(m_deleteButton, &QPushButton::clicked, this, &ReasonCodesConfigDialog::onRemoveReasonCode);
    connect(m_menu.remove, &QAction::triggered, this, &ReasonCodesConfigDialog::onRemoveReasonCode);
    connect(m_menu.edit, &QAction::triggered, this, &ReasonCodesConfigDialog::onEditReasonCode);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ReasonCodesConfigDialog::onReasonCodesSelectionChanged);
    connect(m_delegate, &CustomDelegate::updateModelData, this, &ReasonCodesConfigDialog::onReasonCodesUpdateModelData);
    connect(m_delegate, &ReasonCodeDelegate::pressOnIcon, this, &ReasonCodesConfigDialog::handlePressOnIcon);
    connect(m_header, &CheckboxHeaderView::checkboxClicked, this, &ReasonCodesConfigDialog::onHeaderCheckboxClicked);
    connect(m_model, &CheckableMappedTableModel::tableCheckboxClicked, this,
            &ReasonCodesConfigDialog::onTableCheckboxClicked);
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
}

int ReasonCodesConfigDialog::columnOf(ReasonCodesFields field) const
{
    return m_columnFields.key(int(field), -1);
}

int ReasonCodesConfigDialog::rowFlags(int proxyRow) const
{
    const QModelIndex source = m_proxy->mapToSource(m_proxy->index(proxyRow, 0));
    return source.data(ReasonCodesTableModel::kReadOnlyRole).toInt();
}

void ReasonCodesConfigDialog::setReasonCodeType(int type)
{
    static const char* const kTitles[] = {QT_TR_NOOP("Auxiliary Reason Codes"), QT_TR_NOOP("Sign Out Reason Codes"),
                                          QT_TR_NOOP("Call Work Codes")};
    if (type < 0 || type > 2)
        throw std::runtime_error("Unhandle reason code type specified.");
    m_title->setText(tr(kTitles[type]));
    if (!m_proxy)
        return;
    m_header->setChecked(false);
    m_header->viewport()->update();
    TablePage::SetEveryCheckState(m_proxy, Qt::Unchecked);
    if (m_signInType == kLocalConfiguration)
        CWEQAdaptor::Instance()->UnlockPRVReasonCode();
    m_type = type;
    // The type's number as the filter's text: the codes are stored with
    // types 0 to 2 only, so each page shows the codes of its own type.
    m_proxy->setFilterFixedString(QString::number(type));
}

void ReasonCodesConfigDialog::setSignInType(int signInType)
{
    m_signInType = signInType;
    updateDeleteButtonState(false);
}

void ReasonCodesConfigDialog::onAddReasonCode()
{
    CWEQAdaptor::Instance()->AddReasonCode(m_type);
    m_table->scrollToBottom();
}

void ReasonCodesConfigDialog::onEditReasonCode()
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    m_table->openPersistentEditor(current.sibling(current.row(), columnOf(F::Value)));
    m_table->openPersistentEditor(current.sibling(current.row(), columnOf(F::Description)));
    m_editing = true;
}

void ReasonCodesConfigDialog::onReasonCodesSelectionChanged(const QItemSelection&, const QItemSelection& deselected)
{
    const QModelIndexList rowLeft = deselected.indexes();
    if (m_editing && rowLeft.size() == int(m_columnFields.size())) {
        const QModelIndex cell = rowLeft.first();
        m_table->closePersistentEditor(cell.sibling(cell.row(), columnOf(F::Value)));
        m_table->closePersistentEditor(cell.sibling(cell.row(), columnOf(F::Description)));
        m_editing = false;
    }
    onReasonCodeChanged();
}

void ReasonCodesConfigDialog::onReasonCodesUpdateModelData(const QModelIndex& index, const QVariant& data)
{
    if (!m_table->selectionModel()->hasSelection() || data.toString().isEmpty())
        return;
    WEQ_TRACE() << "save reason code " << data.toString();
    const int column = index.column();
    const QModelIndex source = m_proxy->mapToSource(index);
    CWEQAdaptor::Instance()->UpdateReasonCode(source.row(), source.column(), data);
    m_proxy->updateColumn(column);
    onReasonCodeChanged();
    emit reasonCodesUpdateModelData();
}

void ReasonCodesConfigDialog::onHeaderCheckboxClicked(bool status)
{
    TablePage::CheckEveryRow(*m_table, status);
}

void ReasonCodesConfigDialog::onTableCheckboxClicked(const QModelIndex& index)
{
    if (m_header->isChecked())
        return;
    const QModelIndex shown = m_proxy->mapFromSource(index);
    if (!shown.isValid())
        return;
    TablePage::FollowRowCheck(*m_table, shown, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    onReasonCodeChanged();
}

void ReasonCodesConfigDialog::onReasonCodeChanged()
{
    if (!m_proxy)
        return;
    const QList<int> checked = m_model->getCheckedRows();
    bool veto = false;
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows()) {
        const int flags = rowFlags(row.row());
        const bool editable = flags & ReasonCodesTableModel::kEditable;
        const bool removable =
            (flags & ReasonCodesTableModel::kRemovable) && !(flags & ReasonCodesTableModel::kDefault);
        if (!removable && checked.size() == 1)
            veto = m_proxy->mapToSource(row).row() == checked.first();
        else
            veto = !editable || (!removable && checked.isEmpty());
        if (veto)
            break;
    }
    updateDeleteButtonState(veto);
}

void ReasonCodesConfigDialog::updateDeleteButtonState(bool disable)
{
    const bool locked = m_lockManager && m_lockManager->isControlLocked(m_deleteButton->objectName());
    m_deleteButton->setEnabled(!disable && m_proxy && !locked && m_proxy->rowCount() >= 2 &&
                               (m_table->selectionModel()->hasSelection() || !m_model->getCheckedRows().isEmpty()));
}

void ReasonCodesConfigDialog::handlePressOnIcon(bool bMouseEvent, QPoint point, ReasonCodesFields field)
{
    if (field == F::Menu)
        showEditMenu(bMouseEvent, point);
}

void ReasonCodesConfigDialog::showEditMenu(bool bMouseEvent, QPoint point)
{
    const QModelIndex current = m_table->currentIndex();
    const bool onDefault = current.isValid() && (rowFlags(current.row()) & ReasonCodesTableModel::kDefault);
    TablePage::ShowRowMenu(m_menu, *m_table, !onDefault, bMouseEvent, point);
}

void ReasonCodesConfigDialog::onRemoveReasonCode()
{
    CWEQAdaptor::Instance()->ShowQuestionMessage(tr("Are you sure you want to delete selected Reason Code(s)?"),
                                                 TablePage::kConfigurationMessage, this,
                                                 SLOT(onRemoveReasonCodeDialogClosed(int)), false, this, true);
}

void ReasonCodesConfigDialog::onRemoveReasonCodeDialogClosed(int result)
{
    if (result != 1 || !m_proxy)
        return;
    QList<int> rows = m_model->getCheckedRows();
    if (!rows.isEmpty()) {
        TablePage::SetEveryCheckState(m_proxy, Qt::Unchecked);
    } else {
        for (const QModelIndex& row : m_table->selectionModel()->selectedRows())
            rows << m_proxy->mapToSource(row).row();
    }
    m_table->clearSelection();
    CWEQAdaptor::Instance()->RemoveReasonCode(rows, 0);
    m_header->setChecked(false);
    m_header->viewport()->update();
}

bool ReasonCodesConfigDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_table && watched != m_table->viewport())
        return QFrame::eventFilter(watched, event);
    const F field = F(m_table->currentIndex().data(Qt::UserRole).toInt());
    const bool textCell = m_table->currentIndex().isValid() && (field == F::Value || field == F::Description);
    switch (event->type()) {
    case QEvent::MouseMove:
        return true;
    case QEvent::MouseButtonDblClick:
        return textCell || (m_table->currentIndex().isValid() && field == F::Menu);
    case QEvent::KeyPress:
        return textCell && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    default:
        return QFrame::eventFilter(watched, event);
    }
}
