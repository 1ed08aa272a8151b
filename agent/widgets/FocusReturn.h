// Giving a window the focus back from the parent of a dialog that just
// closed. The window manager focuses and raises that parent when the
// dialog goes, in its own time, which can come after the program's own
// activation of another window. GUI thread only.
#pragma once

class QWidget;

namespace QeltoWidgets {

// Raises and activates `window` now, and once more if the window manager
// gives the focus to `parent` within the next two seconds.
void ReturnFocusFromParent(QWidget& window, QWidget& parent);

} // namespace QeltoWidgets
