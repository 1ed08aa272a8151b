#pragma once
// What the reason-code and screen-pop pages build alike: the Add and Delete
// buttons, the row menu's actions and its place, the table's look, and the
// check marks of every row. GUI thread only.
#include "agent/ui/base/UiRecords.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class CCustomPushButton;
class CPushButtonFocus;
class QAbstractItemModel;
class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace TablePage {

// The message boxes' kind titled "Qelto Agent Configuration".
constexpr MessageType kConfigurationMessage = MessageType(4);

// "+ Add", a primary button.
CPushButtonFocus* MakeAddButton(QWidget* parent, const QString& name);
// The icon and "Delete", a tertiary button.
CCustomPushButton* MakeDeleteButton(QWidget* parent, const QString& name);
QAction* MakeAction(QWidget* parent, const QString& name, const QString& text, const QString& icon);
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

} // namespace TablePage
