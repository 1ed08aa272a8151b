/*
 * Builds the shared pieces of table pages (buttons, layouts, the row menu, the table's look) and
 * sets row checks and selection together. A menu from MakeRowMenu() can be shown repeatedly, since
 * ShowRowMenu() fits its actions to the current selection each time and leaves the placing to
 * ShowMenu(). The functions keep no state of their own, and the widgets and actions they create
 * belong to the parent passed in.
 */
#include "TablePageParts.h"

#include "agent/widgets/FocusButtons.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Free functions have no tr() of their own, so the translation context is named here for all their
// texts.
QString Tr(const char* text)
{
    return QCoreApplication::translate("TablePage", text);
}

void SetButtonLook(QPushButton& button, const QString& name, const char* type)
{
    button.setObjectName(name);
    button.setProperty("type", type);
    button.setCursor(Qt::PointingHandCursor);
    button.setFocusPolicy(Qt::StrongFocus);
}

} // namespace

namespace TablePage {

CPushButtonFocus* MakeAddButton(QWidget* parent, const QString& name)
{
    auto* button = new CPushButtonFocus(Tr("+ Add"), parent);
    SetButtonLook(*button, name, "primary_btn");
    return button;
}

CCustomPushButton* MakeDeleteButton(QWidget* parent, const QString& name)
{
    auto* button = new CCustomPushButton(parent);
    SetButtonLook(*button, name, "tertiary_btn");
    button->setIconName("TableViewDeleteButtonIcon");
    button->setTextName("TableViewDeleteButtonText");
    button->setIconMinimumSize(16, 16);
    button->setIconMaximumSize(16, 16);
    button->CustomLabelSetText(Tr("Delete"));
    button->setSpacing(10);
    return button;
}

QVBoxLayout* MakePageColumn(QWidget* page)
{
    auto* column = new QVBoxLayout(page);
    column->setObjectName("verticalLayout_2");
    column->setSpacing(10);
    column->setContentsMargins(10, 10, 10, 0);
    return column;
}

// The row has no parent until the caller adds it to a layout. The expanding spacer takes the spare
// width and keeps both buttons at the start of the row.
QHBoxLayout* MakeButtonRow(QWidget* add, QWidget* remove)
{
    auto* row = new QHBoxLayout;
    row->setObjectName("horizontalLayout");
    row->addWidget(add);
    row->addWidget(remove);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    return row;
}

RowMenu MakeRowMenu(QWidget* parent, const QString& editName, const QString& deleteName)
{
    const auto action = [parent](const QString& name, const QString& text, const char* icon) {
        auto* made = new QAction(QIcon(icon), text, parent);
        made->setObjectName(name);
        made->setToolTip(text);
        return made;
    };
    RowMenu rowMenu{new QMenu(parent),
                    action(editName, Tr("Edit"), ":/Icons/Resources/skins/default/icons/interact-btns/edit-icon.svg"),
                    action(deleteName, Tr("Delete"),
                           ":/Icons/Resources/skins/default/icons/interact-btns/delete-icon-black.svg")};
    rowMenu.menu->addAction(rowMenu.edit);
    rowMenu.menu->addAction(rowMenu.remove);
    rowMenu.menu->addSeparator();
    return rowMenu;
}

// Edit shows for exactly one selected row and Delete whenever showDelete is set, so three selected
// rows can offer Delete alone. Both are disabled without a current index. The table must have its
// model already, as selectionModel() is null before that.
void ShowRowMenu(const RowMenu& menu, QTableView& table, bool showDelete, bool mouseEvent, const QPoint& point)
{
    menu.edit->setVisible(false);
    menu.remove->setVisible(false);
    const bool current = table.currentIndex().isValid();
    menu.edit->setEnabled(current);
    menu.remove->setEnabled(current);
    menu.edit->setVisible(table.selectionModel()->selectedRows().size() == 1);
    menu.remove->setVisible(showDelete);
    ShowMenu(*menu.menu, mouseEvent, point);
}

void SetUpTable(QTableView& table)
{
    table.setShowGrid(false);
    // Tab leaves the table instead of going from cell to cell.
    table.setTabKeyNavigation(false);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.verticalHeader()->hide();
    table.verticalHeader()->setDefaultSectionSize(40);
    // Move events then arrive with no button pressed too; the viewport is the widget that receives
    // them for the view.
    table.setMouseTracking(true);
    table.viewport()->setMouseTracking(true);
}

// Flips the menu to the other side of the cursor on each axis where it would leave the screen. On
// a 1920 by 1080 screen at (0, 0), a 120 by 80 menu at (1900, 500) would reach x 2020, so it opens
// at (1780, 500); y stays, as 580 still fits.
QPoint MenuPosition(const QPoint& cursor, const QSize& menu, const QRect& screen)
{
    QPoint place = cursor;
    if (!screen.contains(cursor + QPoint(menu.width(), 0)))
        place.rx() -= menu.width();
    if (!screen.contains(cursor + QPoint(0, menu.height())))
        place.ry() -= menu.height();
    return place;
}

// The given point is used unchanged when mouseEvent is false and ignored otherwise. show() returns
// at once, unlike exec(), so the choice arrives through the actions' signals.
void ShowMenu(QMenu& menu, bool mouseEvent, const QPoint& point)
{
    QPoint place = point;
    if (mouseEvent) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Without a screen the empty rectangle contains no point, so the menu opens to the left of
        // the cursor and above it.
        place = MenuPosition(QCursor::pos(), menu.sizeHint(), screen ? screen->geometry() : QRect());
    }
    menu.move(place);
    menu.show();
}

void SetEveryCheckState(QAbstractItemModel* model, int state)
{
    if (!model)
        return;
    for (int row = 0; row < model->rowCount(); ++row)
        model->setData(model->index(row, 0), state, Qt::CheckStateRole);
}

void CheckEveryRow(QTableView& table, bool checked)
{
    SetEveryCheckState(table.model(), checked ? Qt::Checked : Qt::Unchecked);
    if (checked)
        table.selectAll();
    else
        table.clearSelection();
}

// The index must belong to the table's own model, since the selection model works on those
// indexes. Checking adds the whole row to the selection; unchecking takes its cells out one column
// at a time. Other rows keep their state in both cases.
void FollowRowCheck(QTableView& table, const QModelIndex& shown, bool checked)
{
    QItemSelectionModel* selection = table.selectionModel();
    if (checked) {
        selection->select(shown, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return;
    }
    for (int column = 0; column < table.model()->columnCount(); ++column)
        selection->select(shown.sibling(shown.row(), column), QItemSelectionModel::Deselect);
}

} // namespace TablePage
