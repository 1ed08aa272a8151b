// A slider that jumps to the clicked position (the volume sliders).
#pragma once

#include <QSlider>

class CCustomSlider : public QSlider {
    Q_OBJECT
public:
    explicit CCustomSlider(QWidget* parent = nullptr) : QSlider(parent) {}
    CCustomSlider(Qt::Orientation orientation, QWidget* parent = nullptr) : QSlider(orientation, parent) {}

protected:
    // A left press sets the value under the click, then starts a drag as
    // any press does.
    void mousePressEvent(QMouseEvent* event) override;
};
