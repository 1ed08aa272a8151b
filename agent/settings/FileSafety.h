#pragma once
// File steps that never leave a store half-written or lose one silently,
// and the modes of what the program creates: files 0600 and folders 0700,
// the user's alone whatever the umask.
#include <QString>

namespace WEQConfigurationModule {

// Copies source to a new file beside target and renames it over target:
// target holds either its old bytes or all of source's, mode 0600. False on
// failure, with target as it was.
bool CopyFileOver(const QString& source, const QString& target);

// Renames a damaged file to "<path>.damaged-<UTC time>" beside it and
// returns the new path; an empty file is removed instead (nothing is lost)
// and an empty text returned, as for a missing file.
QString SetAside(const QString& path);

// SetAside for an SQLite database: its rollback journal (and write-ahead
// log) go along as "<new path>-journal" ("-wal"), so that the kept copy
// opens as it was and no later database at path takes up a journal that is
// not its own. A journal beside a missing or empty database is removed.
QString SetAsideDatabase(const QString& path);

// Creates the folder and any missing parents, each of them 0700; a folder
// that exists keeps its mode. False when the folder is not there after.
bool MakePrivateFolder(const QString& path);

// Creates the file empty when it is missing; mode 0600 either way. False
// when that fails.
bool MakePrivateFile(const QString& path);

// Mode 0600 for a file, 0700 for a folder, of one that exists: false when
// it exists and its mode cannot be set.
bool RestrictToOwner(const QString& path);

} // namespace WEQConfigurationModule
