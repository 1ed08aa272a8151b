#pragma once
// The start-up file (startupconfig.ini, plain keys) with its backup, the
// settings database's recovery at every start, and the installer's registry
// values.
//
// Recovery keeps what it cannot repair: a damaged store without a sound
// backup is renamed to "<file>.damaged-<UTC time>" (an empty one removed)
// and started afresh, with a log line naming what was kept. A missing or
// empty store is no damage (a first start logs no fault). The files are
// the user's alone (0600).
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
// RecoverIniFile, then the settings database: kept when sound, else
// restored from a sound backup, else kept aside and started afresh. The
// database is judged as SQLite opens it (a hot journal, left by a write cut
// short, is rolled back first). The backup is left as it is: it is replaced
// only by a database that loaded (BackUpDbFile).
void RecoverDbFile();
// Once the program loaded the settings database: the backup replaced by a
// copy of it. False (logged) when a write is under way or the copy failed;
// the backup is then as it was.
bool BackUpDbFile();
// True when the file is an SQLite database whose integrity check says "ok",
// opened read-write as the program opens it (a hot journal is rolled back).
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
