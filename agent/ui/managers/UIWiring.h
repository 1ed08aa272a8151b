#pragma once
// The full-window manager's connections and shortcuts as tables
// (wiring.txt, shortcuts.txt; generated into UIWiringTable.h), and the
// function that makes them. GUI thread only.
#include "agent/ui/managers/UIWiringTable.h"

#include <functional>

class QObject;

namespace UIWiring {

// The object of a sender or receiver name; null when there is none.
using EndResolver = std::function<QObject*(const char* name)>;

// Connects, in order, the rows of `group` among `rows` (the console-only
// rows only when `withConsole`). A connection that fails writes the
// critical trace "Invalid connection in QObject::connect()!!!" and throws
// std::runtime_error("UI initialization error."); the rows after it are not
// connected.
void connectRows(const SWiringRow* begin, const SWiringRow* end, const char* group, bool withConsole,
                 const EndResolver& ends);

// The rows of the generated table.
inline const SWiringRow* rowsBegin() { return std::begin(kWiringRows); }
inline const SWiringRow* rowsEnd() { return std::end(kWiringRows); }

} // namespace UIWiring
