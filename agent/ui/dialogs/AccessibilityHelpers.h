#pragma once
// Accessible interfaces of the application's own making: buttons marked with
// the dynamic property `accessible` report the push-button role, widgets
// marked `containerWidget` the pane role, and sliders give their position as
// a whole percentage of their range. Every other widget keeps Qt's own
// interface. installFactory runs once at start-up, before any window.
#include <QAccessibleWidget>

namespace AccessibilityHelpers {

class CAccessibleButton : public QAccessibleWidget {
public:
    explicit CAccessibleButton(QWidget* widget);
    QAccessible::Role role() const override;
};

class CAccessibleNormalizedSlider : public QAccessibleWidget {
public:
    explicit CAccessibleNormalizedSlider(QWidget* widget);
    // The value text is the position in percent of the range, cut toward
    // zero ("0" for an empty range); other texts are the base class's.
    QString text(QAccessible::Text kind) const override;
};

class CAccessibleContainerWidget : public QAccessibleWidget {
public:
    explicit CAccessibleContainerWidget(QWidget* widget);
    QAccessible::Role role() const override;
};

// The factory: one of the interfaces above for a marked button, a slider or
// a marked widget (in that order); null otherwise.
QAccessibleInterface* createAccessibleInterface(const QString& className, QObject* object);

void installFactory();

} // namespace AccessibilityHelpers
