#pragma once
// Where the main menu opens: next to the tool bar's menu button, or at the
// cursor for the tray icon's context click. Pure rules over the screen's
// available area.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace MenuPlacement {

// Right of the button and below it; above it when the menu would pass the
// area's bottom, never above the area's top; ending at the button's left
// edge when it would pass the area's right.
QPoint NextToButton(const QRect& area, const QSize& menu, const QPoint& buttonTopLeft, const QSize& button);

// At the cursor; moved up by the menu's height when it reaches the area's
// bottom, left by its width when it passes the area's right.
QPoint AtCursor(const QRect& area, const QSize& menu, const QPoint& cursor);

} // namespace MenuPlacement
