#pragma once
// The lock file's reading and the translation of legacy control names.
#include "agent/ui/base/LockManager.h"

namespace LockFile {

// The built-in lock file's resource path; with lockedDownUI, only the
// resource folder (the built-in file is then not read).
QString builtInLockFilePath(bool lockedDownUI);

// Appends the file's `disable` entries, in document order, to entries; true
// when the file was opened and read without an XML error.
bool readLockFile(const QString& path, QList<LockEntry>& entries);

// Renames every entry named by an old name of the configuration dialog to
// that control's current name.
void mapLegacyControlNames(QList<LockEntry>& entries);

} // namespace LockFile
