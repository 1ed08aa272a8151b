#pragma once
// The second instance's side of the single instance: the lock another
// instance holds was found, so this process hands its command over and
// ends.
#include "agent/bridge/application/SchemeCommand.h"

struct StartupSeams;

// The lock file in the data folder that the first instance holds for its
// whole life.
QString singleInstanceLockPath();

// Without a command: the "another instance" box and 1. With one: it is sent
// to the first instance, and the result is 0 whether that worked or not (a
// failed click-to-dial command is shown, the others only logged).
int handOverToFirstInstance(const SchemeCommands::ISchemeCommandRef& command, const StartupSeams& seams);
