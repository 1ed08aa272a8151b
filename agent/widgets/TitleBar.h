// The bar at the top of frameless windows, drawn by the style sheet. It does
// not move its window.
#pragma once

#include <QWidget>

class CTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit CTitleBar(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
