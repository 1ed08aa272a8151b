// The greetings page: the table of rules, its selection, check boxes and
// context menu, and the editing frame of one rule.
#include "GreetingsConfigDialog.h"

#include "ComboBoxFrame.h"
#include "GreetingAudio.h"
#include "GreetingDelegate.h"
#include "GreetingRowPlayButton.h"
#include "GreetingsBridge.h"
#include "HeaderFrame.h"
#include "PathFrames.h"
#include "RecordListFrame.h"
#include "RecordingFrame.h"
#include "SettingsGroupFrame.h"
#include "TablePageParts.h"
#include "TextEditFrame.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/ui/base/LockManager.h"
#include "agent/ui/callviews/models/GreetingsListModel.h"
#include "agent/ui/callviews/models/GreetingsTableModel.h"
#include "agent/widgets/CheckboxHeaderView.h"
#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* kGreetingsPageName = "ConfigurationDialog_GreetingsTab";
constexpr const char* kGreetingsGroupName = "ConfigurationDialog_SettingsTab_GreetingsSettings";

QString GreetingsText(const char* text)
{
    return GreetingsConfigDialog::tr(text);
}

} // namespace

GreetingsConfigDialog::GreetingsConfigDialog(CLockManager* lockManager, QWidget* parent,
                                             std::shared_ptr<GreetingsBridge> bridge,
                                             std::shared_ptr<GreetingAudio> audio)
    : QFrame(parent), lockManager(lockManager), bridge(std::move(bridge)), audio(std::move(audio)),
      m_now([] { return QDateTime::currentDateTime(); })
{
    resize(815, 569);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout_2");
    layout->setSpacing(10);
    layout->setContentsMargins(10, 10, 10, 0);
    buildTable();
    buildEditingFrame();
    layout->addWidget(tableFrame);
    layout->addWidget(editScrollArea);

    soundTimer.setInterval(250);
    connect(&soundTimer, &QTimer::timeout, this, &GreetingsConfigDialog::soundTimerElapsed);
    createRowPlayButtons();
    setObjectName(kGreetingsPageName);
    tableView->setObjectName(QString(kGreetingsPageName) + "_TableView");
    headerView->setObjectName(QString(kGreetingsPageName) + "_TableViewHeader");
    addButton->setObjectName(QString(kGreetingsPageName) + "_AddGreetingButton");
    deleteButton->setObjectName(QString(kGreetingsPageName) + "_DeleteGreetingButton");
    setMicrophoneAvailable(!this->audio->microphoneDeviceName().isEmpty());
}

GreetingsConfigDialog::~GreetingsConfigDialog()
{
    stopSound();
    if (QAbstractItemModel* model = tableView->model()) {
        for (int row = 0; row < model->rowCount(); ++row)
            model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
    }
}

void GreetingsConfigDialog::buildTable()
{
    tableFrame = new QFrame(this);
    tableFrame->setObjectName("GreetingsViewFrame");
    tableFrame->setFrameShape(QFrame::StyledPanel);
    tableFrame->setFrameShadow(QFrame::Raised);
    auto* column = new QVBoxLayout(tableFrame);
    column->setObjectName("verticalLayout");
    column->setSpacing(10);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(GreetingsText("Greetings"), tableFrame);
    title->setObjectName("m_pTitle");
    column->addWidget(title);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName("horizontalLayout");
    // As the other list pages have them: Delete with its image.
    addButton = TablePage::MakeAddButton(tableFrame, "m_pAddGreetingButton");
    deleteButton = TablePage::MakeDeleteButton(tableFrame, "m_pDeleteGreetingButton");
    deleteButton->setEnabled(false);
    buttons->addWidget(addButton);
    buttons->addWidget(deleteButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    tableView = new QTableView(tableFrame);
    tableView->setObjectName("m_pGreetingsTableView");
    tableView->setProperty("name", "RCTableView");
    tableView->setShowGrid(false);
    tableView->setTabKeyNavigation(false);
    column->addWidget(tableView);
    connect(addButton, &QPushButton::clicked, this, &GreetingsConfigDialog::onAddGreetingRow);
    connect(deleteButton, &QPushButton::clicked, this, &GreetingsConfigDialog::onRemoveGreetingRow);

    editAction = new QAction(QIcon(":/Icons/Resources/skins/default/icons/interact-btns/edit-icon.svg"),
                             GreetingsText("Edit"), this);
    editAction->setObjectName("ActEditGreeting");
    deleteAction = new QAction(QIcon(":/Icons/Resources/skins/default/icons/interact-btns/delete-icon-black.svg"),
                               GreetingsText("Delete"), this);
    deleteAction->setObjectName("ActDeleteGreeting");
    connect(editAction, &QAction::triggered, this, &GreetingsConfigDialog::onOpenGreetingRow);
    connect(deleteAction, &QAction::triggered, this, &GreetingsConfigDialog::onRemoveGreetingRow);
    editMenu = new QMenu(this);
    editMenu->addAction(editAction);
    editMenu->addAction(deleteAction);
    editMenu->addSeparator();

    const QList<std::pair<int, GreetingsFields>> columns = {
        {0, GreetingsFields::Select},   {1, GreetingsFields::Description}, {2, GreetingsFields::KXZ},
        {3, GreetingsFields::AutoPlay}, {4, GreetingsFields::FilePath},    {5, GreetingsFields::Duration},
        {6, GreetingsFields::Play},     {7, GreetingsFields::Menu}};
    for (const auto& entry : columns)
        columnToField.insert(entry.first, static_cast<int>(entry.second));
    bridge->SetGreetingsModelMapping(columnToField);
    GreetingsTableModel* model = bridge->getGreetingsModel();
    QItemSelectionModel* oldSelection = tableView->selectionModel();
    tableView->setModel(model);
    if (oldSelection)
        oldSelection->deleteLater();
    tableView->verticalHeader()->hide();
    tableView->verticalHeader()->setDefaultSectionSize(40);
    if (model) {
        const char* headers[] = {"Select", "Rule Name", "KXZ", "Auto Play", "File Name", "Duration", "Play", ""};
        for (int section = 0; section < 8; ++section)
            model->setHeaderData(section, Qt::Horizontal, GreetingsText(headers[section]), Qt::DisplayRole);
    }
    delegate = new GreetingDelegate(lockManager, this);
    delegate->setAutoPlayList(bridge->GetAutoPlayList());
    tableView->itemDelegate()->deleteLater();
    tableView->setItemDelegate(delegate);
    headerView = new CheckboxHeaderView(1, tableView);
    tableView->setHorizontalHeader(headerView);
    for (const auto& entry : columns) {
        const GreetingsFields field = entry.second;
        const bool stretch = field == GreetingsFields::Description || field == GreetingsFields::Duration;
        headerView->setSectionResizeMode(entry.first, stretch ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    }
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (GreetingsFields hidden : {GreetingsFields::KXZ, GreetingsFields::AutoPlay, GreetingsFields::FilePath})
        tableView->setColumnHidden(columnOf(hidden), true);
    tableView->setMouseTracking(true);
    tableView->setAlternatingRowColors(true);
    headerView->setSectionsClickable(false);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tableView->installEventFilter(this);

    if (model) {
        connect(tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &GreetingsConfigDialog::onGreetingsSelectionChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &GreetingsConfigDialog::onGreetingItemsAdded);
        connect(model, &CheckableMappedTableModel::tableCheckboxClicked, this,
                &GreetingsConfigDialog::onTableCheckboxClicked);
    }
    connect(headerView, &CheckboxHeaderView::checkboxClicked, this, &GreetingsConfigDialog::onHeaderCheckboxClicked);
    connect(delegate, &GreetingDelegate::pressOnIcon, this, &GreetingsConfigDialog::handlePressOnIcon);
    setTabOrder(addButton, deleteButton);
    setTabOrder(deleteButton, tableView);
}

void GreetingsConfigDialog::buildEditingFrame()
{
    editScrollArea = new QScrollArea(this);
    editScrollArea->setObjectName("GreetingEditScrollArea");
    editScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editScrollArea->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName("scrollAreaWidgetContents");
    contents->setProperty("name", "ScrollAreaWidgetContent");
    contents->setGeometry(0, 0, 793, 272);
    auto* column = new QVBoxLayout(contents);

    auto* back = new QRadioButton(GreetingsText("Back"), contents);
    back->setProperty("name", "BackButton");
    back->setFocusPolicy(Qt::StrongFocus);
    back->setAccessibleName(GreetingsText("Back Button"));
    back->setAccessibleDescription(GreetingsText("Press space button to return back to Greetings Page"));
    auto* backRow = new QHBoxLayout;
    backRow->addWidget(back, 0, Qt::AlignLeft | Qt::AlignVCenter);
    column->addLayout(backRow);
    connect(back, &QRadioButton::clicked, this, &GreetingsConfigDialog::onGreetingEditFrameBackButtonClick);

    const auto named = [](auto* frame, const char* label, const char* suffix) {
        frame->setLabelText(GreetingsText(label));
        frame->setAltText(QString());
        frame->setObjectName(QString(kGreetingsGroupName) + "_" + suffix);
        return frame;
    };
    editHeader = new HeaderFrame(contents);
    editHeader->setHeaderText(GreetingsText("Greeting Editing"));
    editHeader->setObjectName(QString(kGreetingsGroupName) + "_Header");
    ruleNameFrame = named(new TextEditFrame(contents), "Rule Name", "RuleName");
    kxzFrame = named(new TextEditFrame(contents), "KXZ Name Pattern", "KXZPattren");
    autoPlayFrame = named(new ComboBoxFrame(contents), "Auto Play only if", "AutoPlay");
    const QStringList triggers = bridge->GetAutoPlayList();
    autoPlayFrame->addItems(triggers);
    // The style sheet's padding is not in the box's own size: room for the
    // longest trigger text in average characters.
    if (auto* box = autoPlayFrame->findChild<QComboBox*>("m_pComboBox")) {
        int longest = 0;
        for (const QString& trigger : triggers)
            longest = std::max(longest, static_cast<int>(trigger.size()));
        box->setMinimumContentsLength(longest);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    recordListFrame = named(new RecordListFrame(contents), "File Name", "FileName");
    filePathFrame = named(new FilePathFrame(contents), "File Path", "FilePath");
    filePathFrame->setButtonText(GreetingsText("Change..."));
    filePathFrame->setDialogCaption(GreetingsText("Specify path to file"));
    filePathFrame->setFileFilter("*.lbc");
    durationFrame = named(new TextEditFrame(contents), "Duration", "Duration");
    durationFrame->setReadOnly(true);
    recordingFrame = named(new RecordingFrame(contents), "Recording", "Recording");
    settingsGroup = new SettingsGroupFrame(
        editHeader,
        {ruleNameFrame, kxzFrame, autoPlayFrame, recordListFrame, filePathFrame, durationFrame, recordingFrame},
        contents);
    settingsGroup->setObjectName(kGreetingsGroupName);
    settingsGroup->setDisableMask(NotInOtherPhoneMode | NotInDeskPhoneMode);
    column->addWidget(settingsGroup);
    column->addStretch(1);
    editScrollArea->setWidget(contents);
    editScrollArea->hide();

    connect(ruleNameFrame, &TextEditFrame::textEdited, this, &GreetingsConfigDialog::onGreetingRuleNameChanged);
    connect(kxzFrame, &TextEditFrame::textEdited, this, &GreetingsConfigDialog::onGreetingKXZPatternChanged);
    connect(autoPlayFrame, &ComboBoxFrame::currentIndexChanged, this,
            &GreetingsConfigDialog::onGreetingAutoPlayChanged);
    bridge->SetGreetingsListModelMapping({{0, static_cast<int>(GreetingsFields::FilePath)}});
    recordListFrame->setModel(bridge->GetGreetingsListModel());
    connect(recordListFrame, &RecordListFrame::addButtonClicked, this,
            &GreetingsConfigDialog::onAddRecordButtonClicked);
    connect(recordListFrame, &RecordListFrame::deleteButtonClicked, this,
            &GreetingsConfigDialog::onDeleteRecordButtonClicked);
    connect(recordListFrame, &RecordListFrame::selectionChanged, this,
            &GreetingsConfigDialog::onRecordSelectionChanged);
    connect(recordListFrame, &RecordListFrame::fileRenamed, this, &GreetingsConfigDialog::onRecordFileRenamed);
    connect(filePathFrame, &FilePathFrame::filePathChanged, this, &GreetingsConfigDialog::onRecordFilePathChanged);
    connect(recordingFrame, &RecordingFrame::playClicked, this, &GreetingsConfigDialog::onPlayGreetingClicked);
    connect(recordingFrame, &RecordingFrame::stopClicked, this, &GreetingsConfigDialog::onStopGreetingClicked);
    connect(recordingFrame, &RecordingFrame::recordClicked, this, &GreetingsConfigDialog::onRecordGreetingClicked);
}

int GreetingsConfigDialog::columnOf(GreetingsFields field) const
{
    return columnToField.key(static_cast<int>(field), -1);
}

QModelIndex GreetingsConfigDialog::cell(int row, GreetingsFields field) const
{
    QAbstractItemModel* model = tableView->model();
    return model ? model->index(row, columnOf(field)) : QModelIndex();
}

bool GreetingsConfigDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tableView && event->type() == QEvent::MouseMove)
        return true;
    return QFrame::eventFilter(watched, event);
}

void GreetingsConfigDialog::onGreetingsSelectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    updateDeleteButtonState();
    const QModelIndexList indexes = selected.indexes();
    currentRow = indexes.isEmpty() ? -1 : indexes.first().row();
    settingsGroup->setEnabled(currentRow != -1);
    if (lockManager)
        lockManager->applyToWidgetTree(this);
}

void GreetingsConfigDialog::updateDeleteButtonState()
{
    if (lockManager && lockManager->isControlLocked(deleteButton->objectName())) {
        deleteButton->setEnabled(false);
        return;
    }
    auto* model = qobject_cast<GreetingsTableModel*>(tableView->model());
    const bool selection = tableView->selectionModel() && tableView->selectionModel()->hasSelection();
    deleteButton->setEnabled(selection || (model && !model->getCheckedRows().isEmpty()));
}

void GreetingsConfigDialog::onTableCheckboxClicked(const QModelIndex& index)
{
    if (headerView->isChecked())
        return;
    const QModelIndex first = tableView->model()->index(index.row(), 0);
    const QItemSelection row(first, tableView->model()->index(index.row(), tableView->model()->columnCount() - 1));
    if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
        tableView->selectionModel()->select(row, QItemSelectionModel::Select);
    else
        tableView->selectionModel()->select(row, QItemSelectionModel::Deselect);
    updateDeleteButtonState();
}

void GreetingsConfigDialog::onHeaderCheckboxClicked(bool status)
{
    QAbstractItemModel* model = tableView->model();
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row, 0), status ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    if (status)
        tableView->selectAll();
    else
        tableView->clearSelection();
}

void GreetingsConfigDialog::onGreetingItemsAdded(const QModelIndex&, int first, int)
{
    tableView->setCurrentIndex(tableView->model()->index(first, 0));
}

void GreetingsConfigDialog::handlePressOnIcon(bool bMouseEvent, const QPoint& point, int field)
{
    if (field == static_cast<int>(GreetingsFields::Menu))
        showEditMenu(bMouseEvent, point);
}

void GreetingsConfigDialog::showEditMenu(bool bMouseEvent, const QPoint& point)
{
    editAction->setVisible(false);
    deleteAction->setVisible(false);
    const bool current = tableView->currentIndex().isValid();
    editAction->setEnabled(current);
    deleteAction->setEnabled(current);
    editAction->setVisible(tableView->selectionModel()->selectedRows().size() == 1);
    deleteAction->setVisible(true);
    QPoint place = point;
    if (bMouseEvent) {
        place = QCursor::pos();
        const QSize size = editMenu->sizeHint();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            if (!area.contains(place + QPoint(size.width(), 0)))
                place.rx() -= size.width();
            if (!area.contains(place + QPoint(0, size.height())))
                place.ry() -= size.height();
        }
    }
    editMenu->move(place);
    editMenu->show();
}

void GreetingsConfigDialog::onAddGreetingRow()
{
    WEQ_TRACE() << "Enter";
    bridge->AddGreeting();
    QAbstractItemModel* model = tableView->model();
    if (!model || model->rowCount() == 0)
        return;
    currentRow = model->rowCount() - 1;
    loadGreetingIntoEditor(currentRow);
    GreetingRowPlayButton* button = createRowPlayButton();
    tableView->setIndexWidget(cell(currentRow, GreetingsFields::Play), button);
    tableFrame->hide();
    editScrollArea->show();
    tableView->scrollToBottom();
    tableView->selectRow(currentRow);
}

void GreetingsConfigDialog::onOpenGreetingRow()
{
    loadGreetingIntoEditor(currentRow);
    tableFrame->hide();
    editScrollArea->show();
}

void GreetingsConfigDialog::onGreetingEditFrameBackButtonClick()
{
    tableFrame->show();
    editScrollArea->hide();
}

void GreetingsConfigDialog::loadGreetingIntoEditor(int row)
{
    const QString ruleName = cell(row, GreetingsFields::Description).data(Qt::EditRole).toString();
    const QString kxz = cell(row, GreetingsFields::KXZ).data(Qt::EditRole).toString();
    const int autoPlay = cell(row, GreetingsFields::AutoPlay).data(Qt::EditRole).toInt();
    const QString path = cell(row, GreetingsFields::FilePath).data(Qt::EditRole).toString();
    ruleNameFrame->setValue(ruleName);
    kxzFrame->setValue(kxz);
    autoPlayFrame->setValue(autoPlay);
    durationValid = false;
    updateRecordingControls();
    const int listRow = bridge->GetRowGreetingsListByPath(path);
    QAbstractItemModel* files = recordListFrame->model();
    if (listRow == -1 || !files)
        recordListFrame->clearSelection();
    else
        recordListFrame->setCurrentIndex(files->index(listRow, 0));
    updateEditingHeader();
}

void GreetingsConfigDialog::updateEditingHeader()
{
    QString heading = ruleNameFrame->getValue().toString();
    const QString kxz = kxzFrame->getValue().toString();
    if (!kxz.isEmpty())
        heading += QString(" (%1)").arg(kxz);
    editHeader->setHeaderText(heading + " - " + GreetingsText("Editing"));
}

void GreetingsConfigDialog::onGreetingRuleNameChanged(const QString& ruleName)
{
    if (currentRow == -1)
        return;
    bridge->UpdateGreeting(currentRow, columnOf(GreetingsFields::Description), ruleName);
    updateEditingHeader();
}

void GreetingsConfigDialog::onGreetingKXZPatternChanged(const QString& kxz)
{
    if (currentRow == -1)
        return;
    bridge->UpdateGreeting(currentRow, columnOf(GreetingsFields::KXZ), kxz);
    updateEditingHeader();
}

void GreetingsConfigDialog::onGreetingAutoPlayChanged(int index)
{
    if (currentRow == -1)
        return;
    bridge->UpdateGreeting(currentRow, columnOf(GreetingsFields::AutoPlay), index);
}

void GreetingsConfigDialog::onRemoveGreetingRow()
{
    WEQ_TRACE() << "Enter";
    bridge->ShowQuestionMessage(GreetingsText("Are you sure you want to delete selected Greeting(s)?"), this,
                                SLOT(onRemoveGreetingDialogClosed(int)), this);
}

void GreetingsConfigDialog::onRemoveGreetingDialogClosed(int result)
{
    if (result != 1)
        return;
    auto* model = qobject_cast<GreetingsTableModel*>(tableView->model());
    if (!model)
        return;
    const auto stopWhenPlaying = [this](int row) {
        if (!playingPath.isEmpty() && cell(row, GreetingsFields::FilePath).data(Qt::EditRole).toString() == playingPath)
            stopSound();
    };
    QList<int> checked = model->getCheckedRows();
    if (!checked.isEmpty()) {
        std::sort(checked.begin(), checked.end(), std::greater<int>());
        for (int row = 0; row < model->rowCount(); ++row) {
            stopWhenPlaying(row);
            model->setData(model->index(row, 0), Qt::Unchecked, Qt::CheckStateRole);
        }
        tableView->clearSelection();
        for (int row : checked)
            bridge->RemoveGreeting(row);
    } else {
        const QModelIndexList selected = tableView->selectionModel()->selectedRows();
        if (!selected.isEmpty()) {
            const int row = selected.first().row();
            stopWhenPlaying(row);
            tableView->clearSelection();
            bridge->RemoveGreeting(row);
        }
    }
    headerView->setChecked(false);
}
