/*
 * Turns stored coordinates and screen rectangles into window geometry with plain functions that
 * share no state and need no order of calls, so they run without a real screen or window.
 */
#include "agent/ui/managers/mainwindow/WindowPlacement.h"

#include <algorithm>

namespace WindowPlacement {

namespace {

constexpr int kOffScreenBorder = 10;

} // namespace

QPoint StartPosition(int storedX, int storedY, const QList<QRect>& availableAreas, const QSize& window)
{
    if (storedX != 0 || storedY != 0)
        return {storedX, storedY};
    if (availableAreas.isEmpty())
        return {100, 100};
    const QRect& available = availableAreas.first();
    return {(available.width() - window.width()) / 2, (available.height() - window.height()) / 2};
}

bool ShownOnAScreen(const QRect& window, const QList<QRect>& screens, int count)
{
    const QRect inner = window.adjusted(kOffScreenBorder, kOffScreenBorder, -kOffScreenBorder, -kOffScreenBorder);
    // A count larger than the list stops at the list's end.
    for (int i = 0; i < count && i < screens.size(); ++i) {
        if (screens[i].intersects(inner))
            return true;
    }
    return false;
}

QRect InsideArea(const QRect& frame, const QRect& available)
{
    QRect inside = frame;
    inside.setHeight(std::min(frame.height(), available.height()));
    // Right and bottom are settled first so that left and top win when both cannot hold: a frame
    // 1200 wide in an area from 0 to 999 is pulled left to -200, then moved back to 0.
    inside.moveRight(std::min(inside.right(), available.right()));
    inside.moveBottom(std::min(inside.bottom(), available.bottom()));
    inside.moveLeft(std::max(inside.left(), available.left()));
    inside.moveTop(std::max(inside.top(), available.top()));
    return inside;
}

} // namespace WindowPlacement
