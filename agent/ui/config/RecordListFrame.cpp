/*
 * Shows the selected recording's name in a row and folds out a panel with the list of recordings.
 * Selection changes in the list drive the name label and the Remove button, while clicks, menu
 * choices and committed names leave the frame as signals. The selection connections are made in
 * setModel, because the view gets a new selection model there; until then the label stays empty
 * and Remove stays off.
 */
#include "RecordListFrame.h"

#include "FrameParts.h"
#include "RecordDelegate.h"
#include "agent/widgets/FocusButtons.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QVBoxLayout>

namespace {

CToolButtonFocus* ListButton(const char* objectName, const char* styleName, const QString& accessibleName,
                             QWidget* parent)
{
    auto* button = new CToolButtonFocus(parent);
    button->setObjectName(objectName);
    button->setFixedSize(24, 24);
    button->setProperty("name", styleName);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

// Members are initialised in the order the class declares them, so m_pMoreFrame has to stay
// declared ahead of the list and the two buttons that take it as their parent.
RecordListFrame::RecordListFrame(QWidget* parent)
    : LabelledConfigFrame(parent), m_pResultLabel(new QLabel(this)), m_pMoreToolButton(new CToolButtonFocus(this)),
      m_pMoreFrame(new QFrame(this)), m_pRecordListView(new QListView(m_pMoreFrame)),
      m_pAddToolButton(ListButton("m_pAddToolButton", "Add", tr("Add record"), m_pMoreFrame)),
      m_pRemoveToolButton(ListButton("m_pRemoveToolButton", "Remove", tr("Remove record"), m_pMoreFrame)),
      m_delegate(new RecordDelegate(this))
{
    setObjectName("RecordListFrame");
    resize(540, 217);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumSize(520, 50);
    setMaximumSize(800, 217);
    setAccessibleControl(m_pRecordListView);

    m_pResultLabel->setObjectName("m_pResultLabel");
    m_pResultLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pResultLabel->setFixedHeight(20);
    m_pResultLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pResultLabel->setCursor(Qt::PointingHandCursor);
    m_pResultLabel->installEventFilter(this);
    m_pMoreToolButton->setObjectName("m_pMoreToolButton");
    m_pMoreToolButton->setFixedSize(10, 6);
    m_pMoreToolButton->setIconSize(QSize(12, 12));
    m_pMoreToolButton->setCursor(Qt::PointingHandCursor);
    m_pMoreToolButton->setArrowType(Qt::DownArrow);
    m_pMoreToolButton->setText("...");
    m_pMoreToolButton->setAccessibleName(tr("Open list of records"));
    m_pMoreToolButton->setCheckable(true);
    m_pMoreToolButton->setFocusPolicy(Qt::StrongFocus);

    m_pMoreFrame->setObjectName("m_pMoreFrame");
    m_pMoreFrame->setFrameShape(QFrame::StyledPanel);
    m_pMoreFrame->setFrameShadow(QFrame::Raised);
    m_pMoreFrame->setLineWidth(0);
    m_pMoreFrame->setProperty("name", "ConfigDialog_SIPServerFrame");
    m_pRecordListView->setObjectName("m_pRecordListView");
    m_pRecordListView->setMaximumHeight(100);
    m_pRecordListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pRecordListView->setModelColumn(0);
    m_pRecordListView->setContextMenuPolicy(Qt::CustomContextMenu);
    // With no triggers set, an editor opens just through the explicit edit() calls of the
    // double-click slot and the Rename action. The model must still flag the item as editable for
    // those calls to work.
    m_pRecordListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view does not take ownership of a delegate; this one is freed as a child of the frame.
    m_pRecordListView->setItemDelegate(m_delegate);
    m_pRemoveToolButton->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 0, 0);
    buttons->addWidget(m_pAddToolButton);
    buttons->addWidget(m_pRemoveToolButton);
    buttons->addStretch(1);
    auto* listColumn = new QVBoxLayout;
    listColumn->setSpacing(6);
    listColumn->setContentsMargins(0, 0, 0, 6);
    listColumn->addWidget(m_pRecordListView);
    listColumn->addLayout(buttons);
    auto* listFrame = new QFrame(m_pMoreFrame);
    // The button row (24), the spacing (6) and the bottom margin (6) come out of these 130 pixels,
    // which leaves the list about 94, a little under its own maximum of 100.
    listFrame->setMaximumHeight(130);
    listFrame->setLayout(listColumn);
    auto* moreRow = new QHBoxLayout(m_pMoreFrame);
    moreRow->setContentsMargins(0, 0, 0, 0);
    moreRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    moreRow->addWidget(listFrame, 1);
    // Hidden to match the unchecked arrow button; from here on the two change together in
    // onMoreToolButtonClicked.
    m_pMoreFrame->hide();

    auto* labels = new QVBoxLayout;
    labels->setSpacing(6);
    labels->addWidget(m_pMainTextLabel);
    labels->addWidget(m_pAltTextLabel);
    auto* result = new QHBoxLayout;
    result->setSpacing(6);
    result->setContentsMargins(0, 0, 7, 0);
    result->addWidget(m_pResultLabel, 1);
    result->addWidget(m_pMoreToolButton);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(0);
    ConfigFrameParts::SetFrameMargins(*grid);
    grid->addLayout(labels, 0, 1);
    grid->addLayout(result, 0, 2);
    grid->addWidget(m_pMoreFrame, 2, 1, 1, 3);

    setTabOrder(m_pMoreFrame, m_pRecordListView);
    setTabOrder(m_pRecordListView, m_pAddToolButton);
    setTabOrder(m_pAddToolButton, m_pRemoveToolButton);
    // toggled is emitted for a click and for a change of the checked state by code, so the panel
    // follows the button in both cases.
    connect(m_pMoreToolButton, &QToolButton::toggled, this, &RecordListFrame::onMoreToolButtonClicked);
    connect(m_pAddToolButton, &QToolButton::clicked, this, &RecordListFrame::addButtonClicked);
    connect(m_pRemoveToolButton, &QToolButton::clicked, this, &RecordListFrame::deleteButtonClicked);
    connect(m_delegate, &RecordDelegate::updateModelData, this, &RecordListFrame::fileRenamed);
}

RecordListFrame::~RecordListFrame()
{
    // The view and the delegate are children, deleted by the QWidget destructor after this class's
    // part is gone. Cutting the connections now keeps a late commit or selection change from
    // reaching slots and signals of a half-destroyed frame.
    disconnect(m_delegate, nullptr, this, nullptr);
    // The selection model is null if setModel was never called.
    if (QItemSelectionModel* selection = m_pRecordListView->selectionModel())
        disconnect(selection, nullptr, this, nullptr);
}

void RecordListFrame::setModel(QAbstractItemModel* model)
{
    // Drops the connections made by an earlier call. Without this, a second setModel would make
    // one double-click or menu request run its slot twice.
    disconnect(m_pRecordListView, nullptr, nullptr, nullptr);
    if (QItemSelectionModel* old = m_pRecordListView->selectionModel())
        disconnect(old, nullptr, this, nullptr);
    // The view creates a fresh selection model inside this call, so the old one has to be
    // disconnected before it and the new one fetched after it.
    m_pRecordListView->setModel(model);
    QItemSelectionModel* selection = m_pRecordListView->selectionModel();
    if (selection) {
        // Qt runs slots in the order they were connected: the label and the Remove button are up
        // to date before outside listeners hear of the change.
        connect(selection, &QItemSelectionModel::selectionChanged, this, &RecordListFrame::onSelectionChanged);
        connect(selection, &QItemSelectionModel::selectionChanged, this, &RecordListFrame::selectionChanged);
    }
    connect(m_pRecordListView, &QWidget::customContextMenuRequested, this, &RecordListFrame::showContextMenu);
    connect(m_pRecordListView, &QAbstractItemView::doubleClicked, this, &RecordListFrame::onGreetingsFileDoubleClicked);
}

QAbstractItemModel* RecordListFrame::model() const
{
    return m_pRecordListView->model();
}

QModelIndex RecordListFrame::currentIndex() const
{
    return m_pRecordListView->currentIndex();
}

void RecordListFrame::setCurrentIndex(const QModelIndex& index)
{
    // Moving the current index also selects the item in the view, so the label and the Remove
    // button follow through onSelectionChanged.
    m_pRecordListView->setCurrentIndex(index);
}

void RecordListFrame::clearSelection()
{
    // Ends in onSelectionChanged with nothing newly selected, which empties the label and disables
    // Remove.
    m_pRecordListView->clearSelection();
}

bool RecordListFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Goes through the button's click() so that its checked state, the arrow and the panel stay in
    // step. The event is then passed on, not swallowed.
    if (watched == m_pResultLabel && event->type() == QEvent::MouseButtonRelease)
        m_pMoreToolButton->click();
    return LabelledConfigFrame::eventFilter(watched, event);
}

void RecordListFrame::onSelectionChanged(const QItemSelection& selected, const QItemSelection&)
{
    // The signal carries just the newly selected items, not the whole selection. That is enough
    // here because a list view selects a single item by default; a multiple selection mode would
    // need the selection model's full list.
    const QModelIndexList indexes = selected.indexes();
    m_pResultLabel->setText(indexes.isEmpty() ? QString() : indexes.first().data(Qt::DisplayRole).toString());
    m_pRemoveToolButton->setEnabled(!indexes.isEmpty());
}

void RecordListFrame::onMoreToolButtonClicked(bool checked)
{
    m_pMoreFrame->setVisible(checked);
    m_pMoreToolButton->setArrowType(checked ? Qt::UpArrow : Qt::DownArrow);
}

void RecordListFrame::showContextMenu(const QPoint& position)
{
    QItemSelectionModel* selection = m_pRecordListView->selectionModel();
    // Both actions work on an existing item, so no menu appears without a selection.
    if (!selection || !selection->hasSelection())
        return;
    auto* menu = new QMenu(this);
    menu->setObjectName("RecordListMenu");
    // popup() returns at once, so the menu cannot live on the stack; this attribute frees it when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The current index is read when Rename is chosen, not when the menu opens.
    connect(menu->addAction(tr("Rename")), &QAction::triggered, this,
            [this] { m_pRecordListView->edit(m_pRecordListView->currentIndex()); });
    connect(menu->addAction(tr("Delete File")), &QAction::triggered, this, &RecordListFrame::deleteButtonClicked);
    // A scroll area reports this position in the coordinates of its viewport, hence the mapping
    // from there and not from the view.
    menu->popup(m_pRecordListView->viewport()->mapToGlobal(position));
}

void RecordListFrame::onGreetingsFileDoubleClicked(const QModelIndex& index)
{
    m_pRecordListView->edit(index);
}
