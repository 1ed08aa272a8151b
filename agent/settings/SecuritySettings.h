#pragma once
// ISecuritySettings: what the credential store and the password migration
// read and write in the application's settings, by setting id. The program
// hands the settings module's implementation to SecurityStorageModule at
// start-up. Getters give 0 on success and may throw (the callers catch).
#include <QString>

class ISecuritySettings {
public:
    virtual ~ISecuritySettings() = default;

    virtual int getText(int id, QString& value) = 0;
    virtual int getInteger(int id, int& value) = 0;
    virtual int getBool(int id, bool& value) = 0;
    // The value in effect: a stored change that waits for a restart does not
    // count yet.
    virtual int getIntegerInEffect(int id, int& value) = 0;
    virtual int setText(int id, const QString& value) = 0;
    // The setting's default text; false when there is none.
    virtual bool getDefaultText(int id, QString& value) = 0;
    // Whether the configuration's value sources keep the setting in their
    // saved data.
    virtual void includeInSaving(int id) = 0;
    virtual void excludeFromSaving(int id) = 0;
    // The address of the first SIP server the settings list; empty when
    // they list none.
    virtual QString firstSipServerAddress() = 0;
};
