#pragma once
// SecuritySettingsSource: ISecuritySettings over the application's settings
// (WEQConfigurationModule), for the credential store and the password
// migration. The program's start-up hands one to
// SecurityStorageModule::setSettings. Reads give the newest stored value,
// except getIntegerInEffect.
#include "agent/settings/SecuritySettings.h"

class SecuritySettingsSource : public ISecuritySettings {
public:
    int getText(int id, QString& value) override;
    int getInteger(int id, int& value) override;
    int getBool(int id, bool& value) override;
    int getIntegerInEffect(int id, int& value) override;
    int setText(int id, const QString& value) override;
    // False for a setting the configuration does not know.
    bool getDefaultText(int id, QString& value) override;
    void includeInSaving(int id) override;
    void excludeFromSaving(int id) override;
    // The first address of GetSipServerSettings.
    QString firstSipServerAddress() override;
};
