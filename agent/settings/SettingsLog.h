#pragma once
// One line of the application's start-up log ("InitLogs") from the settings
// and credential code: the writing function, the level (Level below) and the
// text. Texts never hold a password.
#include <QString>

namespace SettingsLog {

enum Level : int {
    CRT = 2,
    ERR = 3,
    WRN = 4,
    INF = 6,
    DBG = 7,
};

void Write(const char* function, int level, const QString& text);

} // namespace SettingsLog
