// A table view that shows a floating widget over the row under the mouse.
#pragma once

#include <QPointer>
#include <QTableView>

class HoveredTableView : public QTableView {
    Q_OBJECT
public:
    explicit HoveredTableView(QWidget* parent = nullptr);

    QWidget* currentHoverWidget() const { return hoverWidget; }
    void setHoverWidget(QWidget* widget) { hoverWidget = widget; }

public slots:
    // Cuts every connection between the view and the hover widget and
    // forgets it.
    void clearHoverWidget();
    void hideHoverWidget();
    void onViewportEntered();

private:
    QPointer<QWidget> hoverWidget;
};
