// A table view that shows a floating widget over the row under the mouse.
// Which widget floats, and where, is up to the window that owns the view;
// the view only hides it when the mouse enters the bare viewport and cuts
// it loose when asked.
#pragma once

#include <QPointer>
#include <QTableView>

class HoveredTableView : public QTableView {
    Q_OBJECT
public:
    explicit HoveredTableView(QWidget* parent = nullptr);

    // Interface kept: the window that owns the view gives it the widget
    // that floats over the hovered row.
    QWidget* currentHoverWidget() const { return hoverWidget; }
    void setHoverWidget(QWidget* widget) { hoverWidget = widget; }

public slots:
    // Cuts every connection between the view and the hover widget and
    // forgets it.
    void clearHoverWidget();
    // Both hide the hover widget, if there is one.
    void hideHoverWidget();
    void onViewportEntered();

private:
    QPointer<QWidget> hoverWidget;
};
