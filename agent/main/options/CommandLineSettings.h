#pragma once
// CommandLineSettings: where SetCommandLineOptions writes, the application's
// settings (the program's start-up hands one to SetCommandLineOptions once
// the bridge is up).
#include "agent/main/options/CommandLineOptions.h"

class CommandLineSettings : public ICommandLineSettingsTarget {
public:
    // WEQConfigurationModule::SetSetting of the text.
    int SetSetting(int id, const QString& value) override;
    // Settings 799 and 257 cleared from every source and set to the list,
    // SipDomain to the empty text.
    void SetSipServerList(const QString& list) override;
    // The installation's registry value "AutoconfigPath" is not empty.
    bool HasRegistryAutoconfigPath() override;
    // The device-services automatic sign-in's address (835), switched on
    // (836).
    void SetKORPAutoSignInInfo(const QString& url) override;
};
