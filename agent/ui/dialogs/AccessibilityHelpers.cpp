#include "AccessibilityHelpers.h"

#include <QAbstractButton>
#include <QSlider>

namespace AccessibilityHelpers {

CAccessibleButton::CAccessibleButton(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client, QString()) {}

QAccessible::Role CAccessibleButton::role() const
{
    return QAccessible::PushButton;
}

CAccessibleNormalizedSlider::CAccessibleNormalizedSlider(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Client, QString())
{
}

QString CAccessibleNormalizedSlider::text(QAccessible::Text kind) const
{
    if (kind != QAccessible::Value)
        return QAccessibleWidget::text(kind);
    const auto* slider = static_cast<const QSlider*>(widget());
    const double range = static_cast<double>(slider->maximum()) - slider->minimum();
    if (range == 0)
        return QStringLiteral("0");
    const double share = (static_cast<double>(slider->value()) - slider->minimum()) / range;
    return QString::number(static_cast<long long>(share * 100));
}

CAccessibleContainerWidget::CAccessibleContainerWidget(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Client, QString())
{
}

QAccessible::Role CAccessibleContainerWidget::role() const
{
    return QAccessible::Pane;
}

QAccessibleInterface* createAccessibleInterface(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (qobject_cast<QAbstractButton*>(widget) && widget->property("accessible").toBool())
        return new CAccessibleButton(widget);
    if (qobject_cast<QSlider*>(widget))
        return new CAccessibleNormalizedSlider(widget);
    if (widget->property("containerWidget").toBool())
        return new CAccessibleContainerWidget(widget);
    return nullptr;
}

void installFactory()
{
    QAccessible::installFactory(&createAccessibleInterface);
}

} // namespace AccessibilityHelpers
