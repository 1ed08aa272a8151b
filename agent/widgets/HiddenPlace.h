// A window hidden and shown again comes back where it was. A window
// manager lets go of a hidden window by moving it to where its frame
// stood, the title bar's height higher, and frames it around that place
// when it is shown again: without this each hide and show would lift the
// window by its title bar; and a dialog that the program never placed
// would centre itself again at each show, by the frame it then knows. GUI
// thread only.
#pragma once

class QWidget;

namespace QeltoWidgets {

// From now on the window, hidden by the program and moved by the window
// system alone while hidden, is shown again at its place before the hide
// (its size as it is then), and a dialog does not centre itself again. A
// move by the program while it is hidden (a centring) is kept. Calling it
// again for the same window changes nothing.
void KeepPlaceWhenHidden(QWidget& window);

} // namespace QeltoWidgets
