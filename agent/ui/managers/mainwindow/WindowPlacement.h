#pragma once
// Where the main window goes, from the stored position and the screens.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace WindowPlacement {

// The stored position, unless both coordinates are 0: then centred on the
// first screen's available area ((available − window) / 2 each way), or
// (100, 100) without a screen.
QPoint StartPosition(int storedX, int storedY, const QList<QRect>& availableAreas, const QSize& window);

// Whether one of the first `count` screens shows more of the window than its
// outer 10-pixel border.
bool ShownOnAScreen(const QRect& window, const QList<QRect>& screens, int count);

// The window's frame moved up or left as far as it leaves the screen's
// available area at the bottom or right, then down or right as far as it
// leaves it at the top or left; a frame taller than the area is cut to its
// height.
QRect InsideArea(const QRect& frame, const QRect& available);

} // namespace WindowPlacement
