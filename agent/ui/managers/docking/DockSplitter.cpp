#include "DockSplitter.h"

CDockSplitter::CDockSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent)
{
    setProperty("ads-splitter", true);
    setObjectName("DockSplitter");
    setChildrenCollapsible(false);
    setOpaqueResize(false);
}

CDockSplitter::~CDockSplitter() = default;

bool CDockSplitter::hasVisibleContent() const
{
    for (int i = 0; i < count(); ++i) {
        if (widget(i)->isVisibleTo(this))
            return true;
    }
    return false;
}
