#pragma once
// The headset adaptors' log lines: entries of the application's default log
// under the writing operation's name.
#include <QString>

namespace Headset {

enum eLevel : int {
    kError = 3,
    kInfo = 6,
    kDebug = 7,
};

void Log(const char* function, int level, const QString& text);

} // namespace Headset

#define HEADSET_LOG(level, text) Headset::Log(__func__, level, text)
