#include "FocusButtons.h"

#include <QPainter>

namespace {

void PaintFocusFrame(QWidget& button)
{
    if (!button.hasFocus())
        return;
    QPainter painter(&button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 115, 230, 255), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(button.rect().adjusted(1, 1, -1, -1), 2, 2, Qt::AbsoluteSize);
}

} // namespace

void CPushButtonFocus::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    PaintFocusFrame(*this);
}

void CToolButtonFocus::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    PaintFocusFrame(*this);
}
