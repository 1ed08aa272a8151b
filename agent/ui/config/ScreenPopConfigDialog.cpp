#include "ScreenPopConfigDialog.h"

#include "ScreenPopDelegate.h"
#include "SettingsGroupFrame.h"
#include "TablePageParts.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/byid/WEQConfigurationModule.h"
#include "agent/settings/korp/KorpLists.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/models/CheckableMappedTableModel.h"
#include "agent/widgets/CheckboxHeaderView.h"
#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int32_t kScreenPopEnabled = 697;
constexpr int kDeviceServicesSignIn = 4;

} // namespace

ScreenPopConfigDialog::ScreenPopConfigDialog(CLockManager* lockManager, QWidget* parent)
    : QFrame(parent), m_columnFields{{0, SPF_CheckBox},
                                     {1, SPF_Name},
                                     {2, SPF_Url},
                                     {3, SPF_Params},
                                     {4, SPF_Trigger},
                                     {5, SPF_TriggerOnlyForKXZ},
                                     {6, SPF_KXZ},
                                     {7, SPF_ReadOnly},
                                     {8, SPF_Type},
                                     {9, SPF_UrlHolder},
                                     {10, SPF_ApplicationPathHolder},
                                     {11, SPF_ThirdpartyComplete},
                                     {12, SPF_ContextMenu}},
      m_lockManager(lockManager)
{
    buildWidgets();
    setObjectName("ConfigurationDialog_ScreenPopTab");
    bool enabled = false;
    if (WEQConfigurationModule::GetSetting(kScreenPopEnabled, enabled) != 0)
        enabled = false;
    if (!enabled)
        return;
    setUpTable();
}

ScreenPopConfigDialog::~ScreenPopConfigDialog()
{
    if (!m_model)
        return;
    disconnect(m_model, nullptr, this, nullptr);
    TablePage::SetEveryCheckState(m_model, Qt::Unchecked);
}

void ScreenPopConfigDialog::buildWidgets()
{
    resize(815, 569);
    m_menu = TablePage::MakeRowMenu(this, "m_pActEditScreenPop", "m_pActDeleteScreenPop");
    QVBoxLayout* column = TablePage::MakePageColumn(this);

    m_tableFrame = new QFrame(this);
    m_tableFrame->setObjectName("m_pScreenPopsView");
    m_tableFrame->setFrameShape(QFrame::StyledPanel);
    m_tableFrame->setFrameShadow(QFrame::Raised);
    auto* tableColumn = new QVBoxLayout(m_tableFrame);
    tableColumn->setObjectName("verticalLayout");
    tableColumn->setSpacing(10);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(tr("Screen Pops"), m_tableFrame);
    title->setObjectName("m_pTitle");
    tableColumn->addWidget(title);
    m_addButton = TablePage::MakeAddButton(m_tableFrame, "m_pAddScreenPopButton");
    m_deleteButton = TablePage::MakeDeleteButton(m_tableFrame, "m_pDeleteScreenPopButton");
    m_deleteButton->setEnabled(false);
    tableColumn->addLayout(TablePage::MakeButtonRow(m_addButton, m_deleteButton));
    m_table = new QTableView(m_tableFrame);
    m_table->setObjectName("m_pScreenPopTableView");
    m_table->setProperty("name", "RCTableView");
    TablePage::SetUpTable(*m_table);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableColumn->addWidget(m_table);
    column->addWidget(m_tableFrame);

    m_editArea = new QScrollArea(this);
    m_editArea->setObjectName("ScreenPopEditScrollArea");
    m_editArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editArea->setWidgetResizable(true);
    m_editContents = new QWidget;
    m_editContents->setObjectName("scrollAreaWidgetContents");
    m_editContents->setProperty("name", "ScrollAreaWidgetContent");
    m_editContents->setGeometry(0, 0, 793, 272);
    m_editArea->setWidget(m_editContents);
    m_editArea->hide();
    column->addWidget(m_editArea);

    setTabOrder(m_addButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_table);
}

void ScreenPopConfigDialog::setUpTable()
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    bridge->SetScreenPopListModelMapping(m_columnFields);
    m_model = qobject_cast<CheckableMappedTableModel*>(bridge->GetScreenPopListModel());
    if (!m_model) {
        WEQ_TRACE().SetLevel(4) << "No screen-pop model: the page shows no table";
        return;
    }
    QItemSelectionModel* previousSelection = m_table->selectionModel();
    m_table->setModel(m_model);
    if (previousSelection)
        previousSelection->deleteLater();
    copyUrlToHolders();

    const QStringList headers{tr("Select"),
                              tr("Rule Name"),
                              tr("Url"),
                              tr("Parameters"),
                              tr("Trigger"),
                              tr("Trigger only fo KXZ"),
                              tr("KXZ"),
                              tr("Read Only"),
                              tr("Type"),
                              tr("Url Holder"),
                              tr("Application Path Holder"),
                              tr("Third party complete"),
                              QString()};
    for (int column = 0; column < headers.size(); ++column)
        m_model->setHeaderData(column, Qt::Horizontal, headers.at(column), Qt::DisplayRole);
    QAbstractItemDelegate* previousDelegate = m_table->itemDelegate();
    m_delegate = new ScreenPopDelegate(this);
    m_table->setItemDelegate(m_delegate);
    if (previousDelegate)
        previousDelegate->deleteLater();
    m_header = new CheckboxHeaderView(2, m_table);
    m_header->setObjectName("ConfigurationDialog_SettingsTab_ScreenPopSettings_Header");
    m_header->setProperty("name", "CheckboxHeader");
    m_table->setHorizontalHeader(m_header);
    for (ScreenPopFields field : {SPF_Params, SPF_TriggerOnlyForKXZ, SPF_ReadOnly, SPF_UrlHolder,
                                  SPF_ApplicationPathHolder, SPF_ThirdpartyComplete})
        m_table->setColumnHidden(columnOf(field), true);
    for (ScreenPopFields field : {SPF_Name, SPF_Url, SPF_KXZ})
        m_header->setSectionResizeMode(columnOf(field), QHeaderView::Stretch);
    for (ScreenPopFields field : {SPF_CheckBox, SPF_Trigger, SPF_Type, SPF_ContextMenu})
        m_header->setSectionResizeMode(columnOf(field), QHeaderView::ResizeToContents);

    connect(m_addButton, &QPushButton::clicked, this, &ScreenPopConfigDialog::onAddScreenPopRow);
    connect(m_deleteButton, &QPushButton::clicked, this, &ScreenPopConfigDialog::onRemoveScreenPopRow);
    connect(m_menu.remove, &QAction::triggered, this, &ScreenPopConfigDialog::onRemoveScreenPopRow);
    connect(m_menu.edit, &QAction::triggered, this, &ScreenPopConfigDialog::onEditScreenPopRow);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ScreenPopConfigDialog::onScreenPopSelectionChanged);
    connect(m_header, &CheckboxHeaderView::checkboxClicked, this, &ScreenPopConfigDialog::onHeaderCheckboxClicked);
    connect(m_delegate, &ScreenPopDelegate::pressOnIcon, this, &ScreenPopConfigDialog::handlePressOnIcon);
    connect(m_model, &CheckableMappedTableModel::tableCheckboxClicked, this,
            &ScreenPopConfigDialog::onTableCheckboxClicked);
    createScreenPopEditFrame();
    m_menu.edit->setObjectName("ActEditScreenPop");
    m_menu.remove->setObjectName("ActDeleteScreenPop");
    m_addButton->setObjectName("m_pScreenPopAddBtn");
    m_deleteButton->setObjectName("m_pScreenPopRemoveBtn");
    m_table->installEventFilter(this);
}

int ScreenPopConfigDialog::columnOf(ScreenPopFields field) const
{
    return m_columnFields.key(field, -1);
}

QVariant ScreenPopConfigDialog::rawValue(int row, const char* key) const
{
    if (!m_model || row < 0 || row >= m_model->records().size())
        return QVariant();
    return m_model->records().at(row).value(key);
}

namespace {

const char* HolderKey(int type)
{
    return type == SPT_Application ? "applicationPathHolder" : "urlHolder";
}

} // namespace

void ScreenPopConfigDialog::commitScreenPopHolder(int row)
{
    const QString target = rawValue(row, HolderKey(rawValue(row, "type").toInt())).toString();
    m_model->setData(m_model->index(row, columnOf(SPF_Url)), target, Qt::EditRole);
}

void ScreenPopConfigDialog::commitScreenPopHolders()
{
    if (!m_model)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row)
        commitScreenPopHolder(row);
}

void ScreenPopConfigDialog::copyUrlToHolders()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const ScreenPopFields holder =
            rawValue(row, "type").toInt() == SPT_Application ? SPF_ApplicationPathHolder : SPF_UrlHolder;
        m_model->setData(m_model->index(row, columnOf(holder)), rawValue(row, "url"), Qt::EditRole);
    }
}

bool ScreenPopConfigDialog::isScreenPopDataValid()
{
    if (!m_model)
        return true;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const int type = rawValue(row, "type").toInt();
        QString problem;
        if (rawValue(row, HolderKey(type)).toString().isEmpty()) {
            problem = type == SPT_ExternalBrowser || type == SPT_InternalBrowser
                          ? tr("Please specify URL for Screen Pop.")
                          : tr("Please specify a path to application for Screen Pop.");
        } else if (rawValue(row, "triggerOnlyForKXZ").toBool() && rawValue(row, "kxz").toString().isEmpty()) {
            problem = tr("Please specify KXZ for Screen Pop.");
        }
        if (!problem.isEmpty()) {
            CWEQAdaptor::Instance()->ShowErrorMessage(problem, TablePage::kConfigurationMessage, nullptr, nullptr, this,
                                                      true, false);
            return false;
        }
    }
    return true;
}

void ScreenPopConfigDialog::onAddScreenPopRow()
{
    CWEQAdaptor::Instance()->AddNewScreenPop();
    m_table->scrollToBottom();
    m_editedRow = m_model->rowCount() - 1;
    m_table->selectRow(m_editedRow);
    m_tableFrame->hide();
    loadScreenPopEditFrame(m_editedRow);
    m_editArea->show();
}

void ScreenPopConfigDialog::onEditScreenPopRow()
{
    m_tableFrame->hide();
    loadScreenPopEditFrame(m_editedRow);
    m_editArea->show();
}

void ScreenPopConfigDialog::onScreenPopEditFrameBackButtonClick()
{
    if (m_editedRow != -1)
        commitScreenPopHolder(m_editedRow);
    m_editArea->hide();
    m_tableFrame->show();
}

void ScreenPopConfigDialog::applyLocks()
{
    if (m_lockManager)
        m_lockManager->applyToWidgetTree(this);
}

void ScreenPopConfigDialog::onScreenPopSelectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    onScreenPopChanged();
    m_editGroup->setEnabled(!selected.isEmpty());
    if (selected.isEmpty()) {
        m_editedRow = -1;
    } else {
        frame("Url")->setValue(QString());
        frame("Application")->setValue(QString());
        m_editedRow = selected.indexes().first().row();
        loadScreenPopEditFrame(m_editedRow);
    }
    applyLocks();
}

void ScreenPopConfigDialog::onHeaderCheckboxClicked(bool status)
{
    TablePage::CheckEveryRow(*m_table, status);
}

void ScreenPopConfigDialog::onTableCheckboxClicked(const QModelIndex& index)
{
    if (m_header->isChecked())
        return;
    TablePage::FollowRowCheck(*m_table, index, index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    onScreenPopChanged();
    applyLocks();
}

bool ScreenPopConfigDialog::underDeviceServicesLock() const
{
    return m_signInType == kDeviceServicesSignIn &&
           (WEQConfigurationModule::AreScreenPopsFromKORP() || CWEQAdaptor::Instance()->IsKORPLoginInProgress());
}

void ScreenPopConfigDialog::onScreenPopChanged()
{
    const int checked = m_model->getCheckedRows().size();
    bool veto = false;
    for (const QModelIndex& row : m_table->selectionModel()->selectedRows()) {
        veto = rawValue(row.row(), "readOnly").toBool() && checked <= 1;
        if (veto)
            break;
    }
    m_addButton->setEnabled(!underDeviceServicesLock());
    updateDeleteButtonState(veto);
}

void ScreenPopConfigDialog::updateDeleteButtonState(bool disable)
{
    const bool locked = m_lockManager && m_lockManager->isControlLocked("m_pScreenPopRemoveBtn");
    const bool rowsChosen = m_table->selectionModel()->hasSelection() || !m_model->getCheckedRows().isEmpty();
    m_deleteButton->setEnabled(!disable && !locked && rowsChosen && m_table->isEnabled() &&
                               !underDeviceServicesLock());
}

void ScreenPopConfigDialog::handlePressOnIcon(bool bMouseEvent, QPoint point, ScreenPopFields field)
{
    if (field == SPF_ContextMenu)
        showEditMenu(bMouseEvent, point);
}

void ScreenPopConfigDialog::showEditMenu(bool bMouseEvent, QPoint point)
{
    TablePage::ShowRowMenu(m_menu, *m_table, true, bMouseEvent, point);
}

void ScreenPopConfigDialog::onRemoveScreenPopRow()
{
    CWEQAdaptor::Instance()->ShowQuestionMessage(tr("Are you sure that you want to delete selected Screen Pop(s)?"),
                                                 TablePage::kConfigurationMessage, this,
                                                 SLOT(onRemoveScreenPopDialogClosed(int)), false, this, true);
}

void ScreenPopConfigDialog::onRemoveScreenPopDialogClosed(int result)
{
    if (result != 1 || !m_model)
        return;
    QList<int> rows = m_model->getCheckedRows();
    if (!rows.isEmpty()) {
        TablePage::SetEveryCheckState(m_model, Qt::Unchecked);
    } else {
        for (const QModelIndex& row : m_table->selectionModel()->selectedRows())
            rows << row.row();
    }
    m_table->clearSelection();
    CWEQAdaptor::Instance()->RemoveScreenPops(rows);
    m_header->setChecked(false);
    m_header->viewport()->update();
}

bool ScreenPopConfigDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::MouseMove)
        return true;
    return QFrame::eventFilter(watched, event);
}
