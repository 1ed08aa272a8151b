#pragma once
// The application's folders and files: one data folder per user (the data
// root: $QELTO_AGENT_HOME, else $XDG_DATA_HOME/qelto-agent) and the
// installation folder (the parent of the executable's folder), and the
// start-up work that prepares them (Init).
#include <QString>

namespace WEQConfigurationModule {

QString DataFolder();
QString StartupFile();       // startupconfig.ini
QString StartupBackupFile(); // startupconfig_bak.ini
QString DbFile();            // db/agent.db
QString DbBackupFile();      // db/agent_bak.db
QString CacheFolder();
QString TestMicrophoneFile();
QString TempGreetingFile();
QString LogsFolder();
QString FaviconsFolder();
QString GlobalFolder();
QString KeyStrokesFile();
QString GreetingsFolder();
QString CertsFolder();
QString WorkspacesFolder();
QString BrexnConfigFolder();
QString GetKorpGreetingsFolder();
QString GetKorpCertsFolder();
// The folder of the product's earlier edition, beside the data folder.
QString OldDataFolder();
// Empty until Init.
QString InstallFolder();
QString MessagesFolder();

// Start-up: the installation folder (also the installation root of
// byid/InstallationRoot.h, where the sound player finds share/), the old
// edition's data, the registry
// values, the folders (each the user's alone, 0700) and the installed
// settings definitions (config/config-spec.xml of the installation,
// copied over the data folder's; a failed copy keeps the previous one).
// Throws config_error when a folder cannot be made or the installation has
// no config-spec.xml.
void Init();
void Init(const QString& installFolder);

// Creates the folder with its parents (those it makes 0700); throws
// config_error when that fails or when it exists and cannot be read.
void CreateFolder(const QString& path);
// Removes the folder with everything in it; a missing folder is only logged.
void RemoveFolder(const QString& folder);
// Copies the old edition's folder into the data folder (files the data
// folder lacks), renames its database and lock file, and removes the old
// folder once every copy succeeded.
void MigrateOldDataFolder();

} // namespace WEQConfigurationModule
