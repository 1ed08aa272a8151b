#pragma once
// What the program's log lines show on the person's terminal: the lines up
// to the console level. The terminal gets warnings and errors (level 4 and
// below) unless the person asks for more with the environment variable
// QELTO_AGENT_CONSOLE_LEVEL: a level from 0 to 7 (6 adds the informational
// lines, 7 every line, those above the level table included). The
// application's console echo and the core's terminal output both follow it.
namespace Utils {

constexpr int kDefaultConsoleLevel = 4;
constexpr const char* kConsoleLevelVariable = "QELTO_AGENT_CONSOLE_LEVEL";

// The level a text names ("0" to "7", blanks around it allowed); false for
// anything else.
bool ParseConsoleLevel(const char* text, int& level);

// The level QELTO_AGENT_CONSOLE_LEVEL asks for, read once per process:
// kDefaultConsoleLevel when it is unset or empty, and also when it names no
// level, which one line on standard error says.
int ConsoleLevelFromEnvironment();

// Whether a line of the level goes to the terminal at the console level.
bool EchoesOnConsole(int level, int consoleLevel);

} // namespace Utils
