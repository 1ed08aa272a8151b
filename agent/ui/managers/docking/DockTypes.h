// Drop sides, where a new area goes for a side, and the main window look-up
// shared by every part of the docking framework.
#pragma once

#include <QFlags>
#include <QWidget>

enum DockWidgetArea {
    NoArea = 0,
    LeftArea = 1,
    RightArea = 2,
    TopArea = 4,
    BottomArea = 8,
    CenterArea = 16,
    OuterAreas = LeftArea | RightArea | TopArea | BottomArea,
    AllAreas = OuterAreas | CenterArea,
};
Q_DECLARE_FLAGS(DockWidgetAreas, DockWidgetArea)
Q_DECLARE_OPERATORS_FOR_FLAGS(DockWidgetAreas)

// The orientation of the splitter that takes a new area at a side, and
// whether the area goes after (right, below) or before its neighbour.
struct AreaInsertion {
    Qt::Orientation orientation;
    bool after;
};
AreaInsertion areaInsertion(DockWidgetArea side);

// The nearest ancestor of `widget` that is the application's main window
// ("CWEQMainWindow"), or null.
QWidget* mainWindowOf(const QWidget* widget);

// The nearest ancestor of `widget` of type T, or null.
template <class T>
T* nearestAncestor(const QWidget* widget)
{
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* found = qobject_cast<T*>(w))
            return found;
    }
    return nullptr;
}
