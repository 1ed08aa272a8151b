#include "HoveredTableView.h"

HoveredTableView::HoveredTableView(QWidget* parent) : QTableView(parent)
{
    // The view reports the mouse over its viewport (outside any item) only
    // while it tracks the mouse.
    connect(this, &QAbstractItemView::viewportEntered, this, &HoveredTableView::onViewportEntered);
}

void HoveredTableView::clearHoverWidget()
{
    if (hoverWidget) {
        disconnect(hoverWidget, nullptr, this, nullptr);
        disconnect(this, nullptr, hoverWidget, nullptr);
    }
    hoverWidget = nullptr;
}

void HoveredTableView::hideHoverWidget()
{
    if (hoverWidget)
        hoverWidget->hide();
}

void HoveredTableView::onViewportEntered()
{
    hideHoverWidget();
}
