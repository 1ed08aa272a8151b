#include "CustomScrollArea.h"

#include <QEvent>
#include <QLayout>
#include <QScrollBar>

CCustomScrollArea::CCustomScrollArea(QWidget* parent) : QScrollArea(parent) {}

QSize CCustomScrollArea::measureContent() const
{
    return widgetResizable() ? widget()->sizeHint() : widget()->size();
}

bool CCustomScrollArea::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest && widget()) {
        const QSize measured = measureContent();
        if (measured != contentSize) {
            contentSize = measured;
            updateGeometry();
            emit sizeChanged();
        }
    }
    return QScrollArea::event(event);
}

void CCustomScrollArea::settleContent()
{
    if (QWidget* content = widget()) {
        // findChildren lists each widget before its children: taken from the
        // end, every layout is activated after those inside it.
        const QList<QWidget*> inner = content->findChildren<QWidget*>();
        for (auto child = inner.crbegin(); child != inner.crend(); ++child)
            if (QLayout* layout = (*child)->layout())
                layout->activate();
        if (QLayout* layout = content->layout())
            layout->activate();
    }
    updateGeometry();
}

QSize CCustomScrollArea::sizeHint() const
{
    const int frame = 2 * frameWidth();
    QSize hint(frame, frame);
    const int h = fontMetrics().height();
    if (widget()) {
        // Measured now: the size last reported lags a section shown or
        // hidden in the content until the content's layout request arrives.
        const QSize measured = measureContent();
        if (!contentSize.isValid())
            contentSize = measured;
        hint += measured;
    } else {
        hint += QSize(12 * h, 8 * h);
    }
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        hint.rwidth() += verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        hint.rheight() += horizontalScrollBar()->sizeHint().height();
    return hint.boundedTo(QSize(36 * h, hint.height()));
}
