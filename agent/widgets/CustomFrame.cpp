/*
 * Relays the mouse entering and leaving as signals once QFrame has handled the event, and leaves
 * painting to PaintStyled without calling QFrame's own paintEvent.
 */
#include "CustomFrame.h"

#include "StylePolish.h"

CCustomFrame::CCustomFrame(QWidget* parent) : QFrame(parent)
{
    // The focus signals may cross queued connections.
    qRegisterMetaType<QWidget*>("QWidget*");
}

void CCustomFrame::enterEvent(QEvent* event)
{
    QFrame::enterEvent(event);
    emit enter();
}

void CCustomFrame::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    emit leave();
}

void CCustomFrame::paintEvent(QPaintEvent*)
{
    QeltoWidgets::PaintStyled(*this);
}
