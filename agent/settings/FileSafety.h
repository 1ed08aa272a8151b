#pragma once
// File steps that never leave a store half-written or lose one silently.
#include <QString>

namespace WEQConfigurationModule {

// Copies source to a new file beside target and renames it over target:
// target holds either its old bytes or all of source's. False on failure,
// with target as it was.
bool CopyFileOver(const QString& source, const QString& target);

// Renames a damaged file to "<path>.damaged-<UTC time>" beside it and
// returns the new path; an empty file is removed instead (nothing is lost)
// and an empty text returned, as for a missing file.
QString SetAside(const QString& path);

} // namespace WEQConfigurationModule
