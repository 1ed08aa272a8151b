/*
 * Turns a drop side into a splitter orientation plus a before/after flag, and climbs the parent
 * chain to find the main window.
 */
#include "DockTypes.h"

#include <QWidget>

AreaInsertion areaInsertion(DockWidgetArea side)
{
    switch (side) {
    case LeftArea:
        return {Qt::Horizontal, false};
    case RightArea:
        return {Qt::Horizontal, true};
    case TopArea:
        return {Qt::Vertical, false};
    case BottomArea:
        return {Qt::Vertical, true};
    // The centre gives the same pair as the bottom side.
    case CenterArea:
        return {Qt::Vertical, true};
    default:
        return {Qt::Vertical, false};
    }
}

QWidget* mainWindowOf(const QWidget* widget)
{
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (w->inherits("CWEQMainWindow"))
            return w;
    }
    return nullptr;
}
