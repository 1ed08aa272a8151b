#include "FrameParts.h"

#include "agent/widgets/StylePolish.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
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

void SetPanelShape(QFrame& frame, const char* defaultName, int midLineWidth)
{
    if (frame.objectName().isEmpty())
        frame.setObjectName(defaultName);
    frame.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    frame.setFrameShape(QFrame::WinPanel);
    frame.setFrameShadow(QFrame::Raised);
    frame.setLineWidth(1);
    frame.setMidLineWidth(midLineWidth);
    frame.setWindowTitle(QCoreApplication::translate(frame.metaObject()->className(), "Frame"));
}

QLabel* Caption(const QString& text, const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(Marked(text), parent);
    label->setObjectName(objectName);
    label->setProperty("name", "ConfigDialog_FrameMainText");
    return label;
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
