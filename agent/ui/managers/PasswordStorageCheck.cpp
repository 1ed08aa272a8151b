#include "agent/ui/managers/PasswordStorageCheck.h"

#include "agent/main/options/CommandLineOptions.h"
#include "agent/settings/SecurityStorageModule.h"
#include "agent/ui/managers/mainwindow/SettingReads.h"

bool ApplyPasswordStorageMode(SecurityStorageModule* store)
{
    if (!store)
        return false;
    const int mode = commandLineStorageModeGiven()
                         ? 0
                         : MainWindowSettings::ReadInt(SecurityStorageModule::kStorageModeSetting, 0);
    if (mode >= 2) {
        store->setUseSettingsStore(true);
        return false;
    }
    if (!store->hasLoadError()) {
        store->setUseSettingsStore(false);
        return false;
    }
    store->setUseSettingsStore(mode == 1);
    return mode == 1;
}
