#include "HoveredTableView.h"

HoveredTableView::HoveredTableView(QWidget* parent) : QTableView(parent) {}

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
