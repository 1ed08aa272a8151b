/*
 * Turns a button's or the cursor's global position into the top-left corner of a menu, flipping
 * the menu to the other side where the area has no room for it.
 */
#include "agent/ui/managers/mainwindow/MenuPlacement.h"

#include <algorithm>

namespace MenuPlacement {

QPoint NextToButton(const QRect& area, const QSize& menu, const QPoint& buttonTopLeft, const QSize& button)
{
    int x = buttonTopLeft.x() + button.width();
    int y = buttonTopLeft.y() + button.height();
    if (area.top() + area.height() < buttonTopLeft.y() + menu.height() + button.height())
        y = buttonTopLeft.y() - menu.height();
    y = std::max(y, area.top());
    // For a 40 wide button at 1860, x is 1900; a 200 wide menu would pass an area ending at 1920,
    // so x becomes 1900 - 240 = 1660 and the menu ends at 1860.
    if (area.left() + area.width() < x + menu.width())
        x -= menu.width() + button.width();
    return {x, y};
}

QPoint AtCursor(const QRect& area, const QSize& menu, const QPoint& cursor)
{
    int x = cursor.x();
    int y = cursor.y();
    if (y + menu.height() >= area.top() + area.height())
        y -= menu.height();
    if (x + menu.width() > area.left() + area.width())
        x -= menu.width();
    return {x, y};
}

} // namespace MenuPlacement
