#pragma once
// The start mode of the start-up file ("StartMode"): which user interface
// the program starts with. 1, 2, 3 and 6 are modes; anything else (or no
// key) is 0, no start mode. 0 and 3 are the tray-only interface, the others
// the full window. GUI thread.
#include <QString>

namespace WEQConfigurationModule {

// The stored mode, 0 when missing or invalid (an invalid one logged).
int GetStartMode();
bool HasStartMode();
// Stores a mode; false (nothing stored) for a value that is no mode.
bool SetStartMode(int mode);

} // namespace WEQConfigurationModule
