#pragma once
// Starting the program with the user's desktop session: an XDG autostart
// entry "qelto-agent.desktop" in $XDG_CONFIG_HOME/autostart (else
// ~/.config/autostart) whose Exec line runs the program by its absolute
// path, quoted.
//
// Threads: none of its own; calls for one user should come from one thread.
#include <string>

namespace Autostart {

// The entry's path; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string EntryPath();

// True when the entry exists and its Exec line runs exactly `program`.
bool IsEnabled(const std::string& program);

// Writes the entry for `program` (an absolute path without line breaks), or
// removes it. The entry is replaced in one step. False on failure or
// refused input (nothing is changed then).
bool Enable(const std::string& program);
bool Disable();

} // namespace Autostart
