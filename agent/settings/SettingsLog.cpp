/*
 * Hands each line to the process-wide logger as UTF-8, valid only during the call.
 */
#include "agent/settings/SettingsLog.h"

#include "agent/main/logger/WEQLogger.h"

namespace SettingsLog {

void Write(const char* function, int level, const QString& text)
{
    trc::CWEQLogger::Instance()->Log(function, level, text.toUtf8().constData());
}

} // namespace SettingsLog
