/*
 * Reads and writes the start mode in the shared start-up settings, with one list of accepted
 * values guarding both directions, so 0 can stand for "none".
 */
#include "agent/settings/StartMode.h"

#include "agent/settings/SettingsLogText.h"
#include "agent/settings/StartupFile.h"

#include <QSettings>

namespace WEQConfigurationModule {

namespace {

const char* const kStartModeKey = "StartMode";

bool IsStartMode(int mode)
{
    return mode == 1 || mode == 2 || mode == 3 || mode == 6;
}

} // namespace

int GetStartMode()
{
    QSettings& settings = StartupSettings();
    if (!settings.contains(kStartModeKey))
        return 0;
    bool ok = false;
    const int mode = settings.value(kStartModeKey).toInt(&ok);
    // Text that is no number clears ok; a number outside the list, such as 4, fails IsStartMode.
    // Both are logged and read as 0.
    if (ok && IsStartMode(mode))
        return mode;
    WriteLog("WEQConfigurationModule::GetStartMode", kLogDebug,
             "Invalid start mode: " + settings.value(kStartModeKey).toString());
    return 0;
}

bool HasStartMode()
{
    return GetStartMode() != 0;
}

bool SetStartMode(int mode)
{
    if (!IsStartMode(mode))
        return false;
    QSettings& settings = StartupSettings();
    settings.setValue(kStartModeKey, mode);
    settings.sync();
    return true;
}

} // namespace WEQConfigurationModule
