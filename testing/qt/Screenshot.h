// Screenshots of real windows for tests that a person would look at: the
// window as the display shows it is saved as a PNG into the test's output
// folder and checked (size, not a single colour, a text in the widget tree).
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace QeltoTest {

// Shows the window, waits (bounded) until it is exposed, and takes it from
// the screen (under a display server; off screen the widget renders itself).
// The image is saved as "<name>.png" in the folder named by
// QELTO_SCREENSHOT_DIR, else in "screenshots" under the working folder (in
// a folder of the size named by QELTO_SCREEN, when that is set).
QImage TakeScreenshot(QWidget& window, const QString& name);

// The same for a window with one of its popups open (a combo box's list, a
// menu): the screen's area covering both, taken without raising the window
// over the popup; off screen both are rendered and put together.
QImage TakeScreenshotWithPopup(QWidget& window, QWidget& popup, const QString& name);

// A window of another process (its X window id) as the display shows it,
// saved like TakeScreenshot; null off screen or for an unknown window.
QImage TakeScreenshotOfWindow(unsigned long windowId, const QString& name);

// The whole screen as the display shows it, every window where the window
// manager stacked it (none raised for it), saved like TakeScreenshot; null
// off screen.
QImage TakeScreenshotOfScreen(const QString& name);

// The share (0 to 1) of the widget's pixels that the screen's image shows
// as the widget draws them itself: about 1 for a widget in plain view, low
// where another window covers it.
double ShareShownAsDrawn(const QImage& screen, QWidget& widget);

// Empty when the image is the expected size (or larger, when `atLeast`) and
// holds more than one colour; else what is wrong with it.
QString CheckScreenshot(const QImage& image, const QSize& expected, bool atLeast = false);

// The first visible widget under `root` (root included) whose text (label,
// button, line edit, window title) contains `text`; null when none.
QWidget* FindWidgetWithText(QWidget& root, const QString& text);

} // namespace QeltoTest
