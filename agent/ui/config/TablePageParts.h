#pragma once
// What the reason-code and screen-pop pages build alike: the Add and Delete
// buttons (the greetings page's too), the row menu's actions and its place,
// the table's look, and the check marks of every row. GUI thread only.
#include "agent/ui/base/UiRecords.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class CCustomPushButton;
class CPushButtonFocus;
class QAbstractItemModel;
class QAction;
class QHBoxLayout;
class QMenu;
class QModelIndex;
class QTableView;
class QVBoxLayout;
class QWidget;

namespace TablePage {

// The message boxes' kind titled "Qelto Agent Configuration".
constexpr MessageType kConfigurationMessage = MessageType(4);

// "+ Add", a primary button.
CPushButtonFocus* MakeAddButton(QWidget* parent, const QString& name);
// The icon and "Delete", a tertiary button.
CCustomPushButton* MakeDeleteButton(QWidget* parent, const QString& name);
// The page's column "verticalLayout_2": spacing 10, margins 10, 10, 10, 0.
QVBoxLayout* MakePageColumn(QWidget* page);
// "horizontalLayout": the two buttons, then a 40 by 20 expanding spacer.
QHBoxLayout* MakeButtonRow(QWidget* add, QWidget* remove);

// The row menu: Edit, Delete (their texts also their tooltips) and a
// separator.
struct RowMenu {
    QMenu* menu;
    QAction* edit;
    QAction* remove;
};
RowMenu MakeRowMenu(QWidget* parent, const QString& editName, const QString& deleteName);
// Enabled with a current row; Edit shown for exactly one selected row,
// Delete as asked; then placed as ShowMenu places it.
void ShowRowMenu(const RowMenu& menu, QTableView& table, bool showDelete, bool mouseEvent, const QPoint& point);
// No grid, no tab-key navigation, whole rows in an extended selection, no
// row header, rows 40 pixels high, mouse tracking on the table and its
// viewport.
void SetUpTable(QTableView& table);

// Where a menu of that size opens at the cursor: to its left when the
// screen has no room for it on the right, above it when there is none
// below.
QPoint MenuPosition(const QPoint& cursor, const QSize& menu, const QRect& screen);
// At the cursor for a mouse press, else at the given point.
void ShowMenu(QMenu& menu, bool mouseEvent, const QPoint& point);

// Column 0 of every row the model shows gets the check state (0 or 2).
void SetEveryCheckState(QAbstractItemModel* model, int state);
// The header's box: every row the table shows checked and selected, or
// unchecked and none selected.
void CheckEveryRow(QTableView& table, bool checked);
// A row's box: its whole row selected while checked, each of its cells
// deselected otherwise (the index is the table's).
void FollowRowCheck(QTableView& table, const QModelIndex& shown, bool checked);

} // namespace TablePage
