#pragma once
// The start-up file (startupconfig.ini, plain keys) with its backup, the
// settings database's recovery at every start, and the installer's registry
// values.
//
// Recovery keeps what it cannot repair: a damaged store without a sound
// backup is renamed to "<file>.damaged-<UTC time>" (an empty one removed)
// and started afresh, with a log line naming what was kept.
#include <QSettings>
#include <QString>

namespace WEQConfigurationModule {

// The program version the start-up file records.
extern const char* const kProgramVersion; // "2.0.6.26.3004"
// The licence-agreement version the user accepts.
extern const char* const kEulaVersion; // "2020-06"

// The start-up file's settings object, over the data folder's file.
QSettings& StartupSettings();

// The start-up file from its backup, or the backup from it.
void RecoverIniFile();
// RecoverIniFile, then the settings database from its backup or the backup
// from it.
void RecoverDbFile();
// True when the file is an SQLite database whose integrity check says "ok".
bool CheckDbFile(const QString& path);

bool IsFirstLaunch();
void SetFirstStart(bool value);
bool IsEulaAccepted();
void SetEulaAccepted();
// True once per change of the program version: records the version.
bool IsNewAppVersion();
// Both copies of the start-up file or of the database were unusable.
bool WereSettingsReset();
// A damaged settings database without a sound backup was kept aside and the
// settings start empty.
bool IsSettingsDatabaseLost();

// The registry values "AutoconfigPath" and "Language" of the installation.
void UpdateValuesFromRegistry();
QString GetAutoconfigPath();
bool HasAutoconfigPath();
// The registry value "Language", empty when absent.
QString GetRegistryLanguage();

} // namespace WEQConfigurationModule
