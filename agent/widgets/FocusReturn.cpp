#include "FocusReturn.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace QeltoWidgets {

namespace {

// How long the window manager may take to focus the parent, on a loaded
// machine too.
constexpr int kSettlingMs = 2000;

void BringUp(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    window->raise();
    window->activateWindow();
}

} // namespace

void ReturnFocusFromParent(QWidget& window, QWidget& parent)
{
    BringUp(&window);
    auto* watch = new QObject(&window);
    const QPointer<QWidget> target(&window);
    const QPointer<QWidget> from(&parent);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch, [watch, target, from](QWindow* focus) {
        if (!from || !focus || focus != from->windowHandle())
            return;
        BringUp(target);
        watch->deleteLater();
    });
    QTimer::singleShot(kSettlingMs, watch, &QObject::deleteLater);
}

} // namespace QeltoWidgets
