/*
 * Turns mouse drags on a thin child strip into geometry changes of its parent window. A press
 * records the point inside the strip, moves apply the distance from that point to the strip's
 * edges, and a release ends the drag. Positions are in the strip's own coordinates, so the strip
 * has to travel with its edge while it is dragged.
 */
#include "SizeGrip.h"

#include <QMouseEvent>

namespace {

constexpr int kGripThickness = 5;
constexpr Qt::Alignment kHorizontalEdges = Qt::AlignLeft | Qt::AlignRight;
constexpr Qt::Alignment kVerticalEdges = Qt::AlignTop | Qt::AlignBottom;

} // namespace

CSizeGrip::CSizeGrip(Qt::Alignment edges, QWidget* parent) : CCustomFrame(parent), edges(edges)
{
    // Without a parent there is no size to take the length from, and mouse moves do nothing.
    if (!parent)
        return;
    if (edges & kHorizontalEdges) {
        setFixedWidth(kGripThickness);
        setMinimumHeight(parent->height());
        setCursor(Qt::SizeHorCursor);
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    }
    if (edges & kVerticalEdges) {
        setFixedHeight(kGripThickness);
        setMinimumWidth(parent->width());
        setCursor(Qt::SizeVerCursor);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    }
}

void CSizeGrip::updatePosition(const QSize& parentSize)
{
    // Child coordinates start at the window's top-left corner, so left and top grips stay put. In
    // a window 400 wide, a right grip goes to x 395.
    if (edges & Qt::AlignRight)
        move(parentSize.width() - width(), y());
    if (edges & Qt::AlignBottom)
        move(x(), parentSize.height() - height());
}

void CSizeGrip::mousePressEvent(QMouseEvent* event)
{
    pressed = true;
    pressPos = event->pos();
}

void CSizeGrip::mouseReleaseEvent(QMouseEvent*)
{
    pressed = false;
}

void CSizeGrip::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* window = parentWidget();
    if (!pressed || !window)
        return;
    // Added to the current geometry, not to that of the press: pressed at x 2 and moved to x 6, a
    // right grip widens the window by 4, then shifts by 4 itself, which puts the pointer at 2
    // again.
    QRect geometry = window->geometry();
    if (edges & kHorizontalEdges) {
        const int dx = event->pos().x() - pressPos.x();
        if (edges & Qt::AlignLeft)
            geometry.setLeft(geometry.left() + dx);
        if (edges & Qt::AlignRight)
            geometry.setRight(geometry.right() + dx);
    }
    if (edges & kVerticalEdges) {
        const int dy = event->pos().y() - pressPos.y();
        if (edges & Qt::AlignTop)
            geometry.setTop(geometry.top() + dy);
        if (edges & Qt::AlignBottom)
            geometry.setBottom(geometry.bottom() + dy);
    }
    // A move that would make the window smaller than its minimum is dropped
    // whole, also when one direction alone would fit.
    if (geometry.width() >= window->minimumWidth() && geometry.height() >= window->minimumHeight())
        window->setGeometry(geometry);
}
