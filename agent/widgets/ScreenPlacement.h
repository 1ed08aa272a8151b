// Keeping windows on the screen: a window's frame (title bar included)
// stays inside the available geometry of its screen (the screen less its
// panels) when the window opens and when it grows. GUI thread only.
#pragma once

#include <QRect>

class QWidget;

namespace QeltoWidgets {

// The frame moved (not resized) to lie inside `available`: unchanged when
// it already does; a frame larger than `available` keeps its top-left
// corner, and with it its title bar, on the screen.
QRect FrameInside(const QRect& frame, const QRect& available);

// From now on the window is moved back inside its screen's available
// geometry each time it is shown or resized, and whenever it is found
// outside in the three seconds after (the window manager framing, placing
// and resizing it); moves later on (the agent dragging it) are left alone.
// Calling it again for the same window changes nothing.
void KeepOnScreen(QWidget& window);

// Moves the window so that its frame, title bar included, has its centre
// on the centre of the primary screen's geometry, then lies inside the
// available geometry. A window that the window manager has not framed yet
// is placed by the frame another framed window of the program has (window
// managers frame an application's windows alike). While the window settles
// (the three seconds after its show, or after the call when it is shown,
// again after each resize meanwhile) it is kept centred: by its own frame
// once the window manager has built it, by its new size when the program
// resizes it, and again where it was last placed when the window manager
// takes an earlier placement late or, as it frames the window, places it
// elsewhere by a rule of its own. A window the person moved or resized
// meanwhile is left where it is; so is one the program placed elsewhere or
// hid.
void CentreOnPrimaryScreen(QWidget& window);

// From now on a show of the window that nothing placed before (the program
// never moved it) centres it as CentreOnPrimaryScreen does, instead of
// leaving it where the platform puts it (a dialog centred over its parent
// by a frame Qt guesses). Calling it again for the same window changes
// nothing.
void CentreWhenShownUnplaced(QWidget& window);

} // namespace QeltoWidgets
