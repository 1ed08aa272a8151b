#include "Screenshot.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace QeltoTest {

namespace {

QString OutputFolder()
{
    QString folder = qEnvironmentVariable("QELTO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        folder = QDir::current().filePath("screenshots");
    // A program run under several screen sizes keeps each size's apart.
    const QString screen = qEnvironmentVariable("QELTO_SCREEN");
    if (!screen.isEmpty())
        folder = QDir(folder).filePath(screen);
    QDir().mkpath(folder);
    return folder;
}

QString TextOf(const QWidget& widget)
{
    if (auto* label = qobject_cast<const QLabel*>(&widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(&widget))
        return edit->text();
    return widget.isWindow() ? widget.windowTitle() : QString();
}

// Whether every pixel of the image has one colour (a window whose first
// paint has not reached the display yet).
bool SingleColour(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

QImage TakeScreenshot(QWidget& window, const QString& name)
{
    window.show();
    window.raise();
    // A window already shown may still have layouts and paints pending (a
    // state just changed): they reach the display before it is taken.
    QCoreApplication::sendPostedEvents();
    window.repaint();
    // Bounded: a window that is never exposed yields what it renders itself.
    bool exposed = QTest::qWaitForWindowExposed(&window, 5000);
    QImage image;
    QScreen* screen = window.screen();
    if (exposed && screen && QGuiApplication::platformName() != "offscreen") {
        // A window already shown may still wait to lay out and paint what
        // changed since (a page switched, a text set): both done now, so
        // that the display shows the window as it is.
        QCoreApplication::sendPostedEvents();
        window.repaint();
        // The window's first paint reaches the display server a little
        // after it is exposed, on a loaded machine seconds after: take it
        // again (bounded) while the display still shows one colour only.
        // A window the window manager has just resized shows what it drew
        // at its old size until it paints again: it is painted before each
        // take, and taken once more until two takes in a row have the
        // widget's size (the paint between them had the display's size).
        QSize taken;
        const bool painted = QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents();
                window.repaint();
                image = screen->grabWindow(window.winId()).toImage();
                const bool settled =
                    taken == image.size() && image.size() == window.size() * window.devicePixelRatioF();
                taken = image.size();
                return settled && !image.isNull() && !SingleColour(image);
            },
            10000);
        // A popup menu on Xvfb now and then stays black on the display for
        // good (on a loaded machine, about one run in ten): then what the
        // window renders itself is saved instead.
        if (!painted)
            image = QImage();
    }
    if (image.isNull())
        image = window.grab().toImage();
    image.save(QDir(OutputFolder()).filePath(name + ".png"), "PNG");
    return image;
}

QImage TakeScreenshotOfWindow(unsigned long windowId, const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || QGuiApplication::platformName() == "offscreen")
        return {};
    const QImage image = screen->grabWindow(WId(windowId)).toImage();
    if (!image.isNull())
        image.save(QDir(OutputFolder()).filePath(name + ".png"), "PNG");
    return image;
}

QImage TakeScreenshotOfScreen(const QString& name)
{
    return TakeScreenshotOfWindow(0, name);
}

double ShareShownAsDrawn(const QImage& screen, QWidget& widget)
{
    const QImage drawn = widget.grab().toImage();
    const QPoint origin = widget.mapToGlobal(QPoint(0, 0));
    qint64 same = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QPoint at = origin + QPoint(x, y);
            if (screen.valid(at) && (screen.pixel(at) & RGB_MASK) == (drawn.pixel(x, y) & RGB_MASK))
                ++same;
        }
    const qint64 all = qint64(drawn.width()) * drawn.height();
    return all > 0 ? double(same) / double(all) : 0.0;
}

QImage TakeScreenshotWithPopup(QWidget& window, QWidget& popup, const QString& name)
{
    const bool exposed = QTest::qWaitForWindowExposed(&window, 5000) && QTest::qWaitForWindowExposed(&popup, 5000);
    const QRect area = window.frameGeometry().united(popup.frameGeometry());
    QImage image;
    QScreen* screen = window.screen();
    if (exposed && screen && QGuiApplication::platformName() != "offscreen") {
        QTest::qWait(50);
        image = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    }
    if (image.isNull()) {
        image = QImage(area.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(window.geometry().topLeft() - area.topLeft(), window.grab().toImage());
        painter.drawImage(popup.geometry().topLeft() - area.topLeft(), popup.grab().toImage());
    }
    image.save(QDir(OutputFolder()).filePath(name + ".png"), "PNG");
    return image;
}

QString CheckScreenshot(const QImage& image, const QSize& expected, bool atLeast)
{
    if (image.isNull())
        return "no image";
    const QSize size = image.size();
    const bool sizeOk = atLeast ? size.width() >= expected.width() && size.height() >= expected.height()
                                : size == expected;
    if (!sizeOk)
        return QString("size %1x%2, expected %3%4x%5")
            .arg(size.width())
            .arg(size.height())
            .arg(atLeast ? "at least " : "")
            .arg(expected.width())
            .arg(expected.height());
    return SingleColour(image) ? "a single colour" : QString();
}

QWidget* FindWidgetWithText(QWidget& root, const QString& text)
{
    if (root.isVisible() && TextOf(root).contains(text))
        return &root;
    for (QWidget* child : root.findChildren<QWidget*>())
        if (child->isVisible() && TextOf(*child).contains(text))
            return child;
    return nullptr;
}

} // namespace QeltoTest
