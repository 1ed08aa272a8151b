#include "StylePolish.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVariant>
#include <QWidget>

namespace QeltoWidgets {

void PaintStyled(QWidget& widget)
{
    QStyleOption option;
    option.initFrom(&widget);
    QPainter painter(&widget);
    widget.style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, &widget);
}

namespace {

void RepolishOne(QWidget& widget)
{
    widget.style()->unpolish(&widget);
    widget.style()->polish(&widget);
    QEvent changed(QEvent::StyleChange);
    QCoreApplication::sendEvent(&widget, &changed);
    widget.update();
}

} // namespace

void Repolish(QWidget& widget)
{
    RepolishOne(widget);
    for (QWidget* child : widget.findChildren<QWidget*>())
        RepolishOne(*child);
}

void SetStyleProperty(QWidget& widget, const char* name, const QVariant& value)
{
    widget.setProperty(name, value);
    Repolish(widget);
}

} // namespace QeltoWidgets
