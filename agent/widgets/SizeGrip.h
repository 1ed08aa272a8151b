// A five-pixel strip on one edge (or a corner) of a frameless window that
// resizes the window by that edge. The window's resize handler calls
// updatePosition to keep right and bottom grips on their edge.
#pragma once

#include "CustomFrame.h"

#include <QPoint>

class CSizeGrip : public CCustomFrame {
    Q_OBJECT
public:
    // `edges`: Qt::AlignLeft, AlignRight, AlignTop, AlignBottom or a corner
    // of two; `parent`: the window resized.
    CSizeGrip(Qt::Alignment edges, QWidget* parent);

    void updatePosition(const QSize& parentSize);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Qt::Alignment edges;
    bool pressed = false;
    QPoint pressPos;
};
