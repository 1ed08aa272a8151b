#include "DeferredPaintToolButton.h"

#include <QPointer>

CDeferredPaintToolButton::CDeferredPaintToolButton(QWidget* parent) : QToolButton(parent)
{
    connect(this, &QAbstractButton::pressed, this, &CDeferredPaintToolButton::resumeUpdates);
    connect(this, &QAbstractButton::released, this, &CDeferredPaintToolButton::resumeUpdates);
}

template <typename Handler>
void CDeferredPaintToolButton::withPaintDeferred(Handler handler)
{
    if (!updatesEnabled()) {
        handler();
        return;
    }
    const QPointer<CDeferredPaintToolButton> alive(this);
    m_updatesHeld = true;
    setUpdatesEnabled(false);
    handler();
    if (alive)
        resumeUpdates();
}

void CDeferredPaintToolButton::resumeUpdates()
{
    if (!m_updatesHeld)
        return;
    m_updatesHeld = false;
    // Schedules the paint of the whole button.
    setUpdatesEnabled(true);
}

void CDeferredPaintToolButton::mousePressEvent(QMouseEvent* event)
{
    withPaintDeferred([&] { QToolButton::mousePressEvent(event); });
}

void CDeferredPaintToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    withPaintDeferred([&] { QToolButton::mouseReleaseEvent(event); });
}
