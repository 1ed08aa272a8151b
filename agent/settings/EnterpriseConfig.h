#pragma once
// The enterprise configuration: a central set of configuration files that an
// administrator hands every installation, from a web location (downloaded)
// or a folder (copied) named by the registry value "ConfigurationURL" of
// HKEY_LOCAL_MACHINE "SOFTWARE\Qelto\Qelto Agent" (empty: the installation's
// "share" folder). Every start brings the files into the staging folder
// <data folder>/Global (emptied first); its "directive.txt" decides which
// staged files replace the installed ones:
//   "yyyy-MM-dd hh:mm:ss"  an installed file older than that (or missing)
//   "ALWAYS"               every file
//   "NEWINSTALLONLY", anything else, or no directive: on a fresh install only
//
// The text is a web location only when it is a valid URL with a scheme;
// otherwise it is a folder, which must be absolute and exist. A staged file
// replaces an installed one in one step (a temporary file renamed over it),
// so the installed file stays as it was when the copy fails. The staging
// folder is locked (flock) for the whole procedure, so that two instances
// starting at once do not stage into each other. Runs on the GUI thread
// before any window; no exception leaves these functions.
#include <QDateTime>
#include <QDir>
#include <QString>
#include <QStringList>

namespace WEQConfigurationModule {

// The seven files, the directive first (it is never installed).
QStringList EnterpriseConfigFiles();

// The whole procedure; false only when the user cancelled the download.
// `downloadTimeoutMs` bounds the wait for the downloads.
bool ApplyEnterpriseConfig(bool freshInstall, int downloadTimeoutMs = 60000);

// Copies the seven files from the folder into the staging folder.
void CopyConfigFiles(const QDir& sourceFolder);

// True when every staged file replaces its installed copy; sets
// directiveTime when the directive's first line is a date.
bool ShouldApplyNewConfig(QDateTime& directiveTime, bool freshInstall);

// Installs the staged files: all of them, or those whose installed copy is
// older than the directive time.
void ValidateAndApplyNewConfig(bool applyAll, const QDateTime& directiveTime);

// The parent of the folder that holds the executable, absolute.
QString GetInstallDirectory();

// Copies a file, or a folder with everything below it; an existing
// destination file is left as it is.
void CopyPathRecursively(const QString& sourcePath, const QString& destinationPath);

} // namespace WEQConfigurationModule
