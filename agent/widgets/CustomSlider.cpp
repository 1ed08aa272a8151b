#include "agent/widgets/CustomSlider.h"

#include <QMouseEvent>
#include <QStyle>

void CCustomSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const bool horizontal = orientation() == Qt::Horizontal;
        setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), horizontal ? event->x() : event->y(),
                                                 horizontal ? width() : height(), false));
        event->accept();
    }
    QSlider::mousePressEvent(event);
}
