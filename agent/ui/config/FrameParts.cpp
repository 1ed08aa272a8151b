#include "FrameParts.h"

#include "agent/widgets/StylePolish.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace ConfigFrameParts {

QString Marked(const QString& text)
{
    return QChar(0x200E) + text;
}

void SetFrameMargins(QLayout& layout)
{
    layout.setContentsMargins(15, 10, 15, 10);
}

void ShowValidity(QWidget& edit, QLabel& mark, bool valid, const QString& message)
{
    edit.setProperty("isValid", valid);
    mark.setProperty("isValid", valid);
    mark.setToolTip(valid ? QString() : message);
}

bool HandWheelToParent(QWidget& frame, QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel)
        return false;
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control || control->hasFocus() || !frame.parentWidget())
        return false;
    QCoreApplication::sendEvent(frame.parentWidget(), event);
    return true;
}

} // namespace ConfigFrameParts
