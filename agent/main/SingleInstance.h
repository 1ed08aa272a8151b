#pragma once
// The single instance: the lock file that the first instance holds for its
// whole life, taken before the start-up touches anything else of the data
// folder, and the second instance's side (the lock another instance holds
// was found, so this process hands its command over and ends).
#include "agent/bridge/application/SchemeCommand.h"

#include <memory>

class QLockFile;
struct StartupSeams;

// The lock file in the data folder.
QString singleInstanceLockPath();

// The lock, tried once without waiting (a lock left by a process that no
// longer runs is taken over); empty when another instance holds it. The
// data folder exists (the disk check made it).
std::unique_ptr<QLockFile> takeSingleInstanceLock();

// Without a command: the "another instance" box and 1. With one: it is sent
// to the first instance at the socket (ClickToDialServer::SocketPath()
// unless given), and the result is 0 whether that worked or not (a failed
// click-to-dial command is shown, the others only logged).
int handOverToFirstInstance(const SchemeCommands::ISchemeCommandRef& command, const StartupSeams& seams,
                            const QString& socketPath = QString());

// What becomes of a command that reaches the first instance before its
// bridge serves commands (its own command line's, or one handed over
// during the start-up): a click-to-dial command is logged as a browser
// call before the sign-in; none is executed.
void dropCommandBeforeStart(const SchemeCommands::ISchemeCommandRef& command);
