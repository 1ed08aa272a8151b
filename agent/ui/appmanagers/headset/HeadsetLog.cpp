#include "agent/ui/appmanagers/headset/HeadsetLog.h"

#include "agent/main/logger/WEQLogger.h"

namespace Headset {

void Log(const char* function, int level, const QString& text)
{
    trc::CWEQLogger::Instance()->Log(function, level, text.toUtf8().constData());
}

} // namespace Headset
