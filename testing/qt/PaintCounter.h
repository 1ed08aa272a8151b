// Counts the paint events a widget receives, from its making on.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace QeltoTest {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace QeltoTest
