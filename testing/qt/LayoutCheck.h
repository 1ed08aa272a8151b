// A shown window as a person sees it: texts cut by their widgets, icons that
// draw nothing, a frame leaving the screen, and texts too faint against what
// is drawn behind them. Each check returns one line per fault, "<object
// name or class> "<text>": <what is wrong>", empty when there is none.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <string>

class QWidget;

namespace QeltoTest {

// The contrast ratio of two colours (1 to 21), as the web's accessibility
// guidelines define it from their relative luminance.
double ContrastRatio(const QColor& a, const QColor& b);

// Visible texts under `root` wider than the room their widget gives them:
// labels (word-wrapped ones: taller than their room), buttons, check boxes and radio buttons, combo
// boxes (their placeholder while no item is chosen), header sections, and the visible cells of item views (the first
// rows of each view, measured by their delegate). A cell or header section
// whose tooltip is its whole text is left out: it is cut on purpose and
// read there. A button showing an
// image only is named (by its tooltip) where its parent cuts it off or a
// sibling covers it.
std::string CutTexts(QWidget& root);

// The window's frame as the window manager draws it. QWidget's
// frameGeometry() keeps the frame margins of the last move or resize the
// display reported, and a window the program placed itself is framed
// where it stands, with no move after the frame came: read from the
// window's platform window instead, which takes them again at each
// configure event.
QRect FrameOnScreen(const QWidget& window);

// Whether the window manager has framed the window and the window stands
// where the display shows it: its frame as FrameOnScreen gives it is the
// one the display shows (DisplayedFrame). Right after the window manager
// framed a window, the platform window already knows the frame's margins
// while it still holds the place the window asked for, not the one the
// window manager gave it.
bool FramedAsDisplayed(const QWidget& window);

// The window's frame where it leaves the available geometry of its screen.
std::string OutsideScreen(QWidget& window);

// How far the window's frame (FrameOnScreen) has its centre off its
// screen's centre, more than the odd pixel; empty when it has not.
std::string OffCentre(const QWidget& window);

// Enabled visible texts under `window` (labels, buttons, check boxes) whose
// colour has a contrast under 4.5:1 against their background: the colour
// most of the widget's pixels show in `shot`, the window as the display
// showed it (TakeScreenshot).
std::string FaintTexts(QWidget& window, const QImage& shot);

// Enabled visible buttons under `window` that show an image (their icon,
// or the style sheet's for their "name") and no text,
// where no pixel inside the button's frame in `shot` has a contrast of
// 3:1 against the button's face (the colour most of those pixels show).
std::string FaintImages(QWidget& window, const QImage& shot);

// The four above and the buttons without an image (WidgetsWithoutImage
// under the application's style sheet and those of the window and its
// parents) over the window and its screenshot.
std::string LayoutFaults(QWidget& window, const QImage& shot);

} // namespace QeltoTest
