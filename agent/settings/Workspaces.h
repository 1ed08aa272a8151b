#pragma once
// Workspaces: named layouts of the main window. Three are built into the
// program (resources ":/Workspaces/Resources/workspaces/<name>.xml"); the
// user's are the files "<name>.xml" of the workspaces folder. The bytes are
// stored and returned whole, never parsed. A name is one path component:
// a name with "/", "\" or ".." (or an empty one) is refused and logged.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace WEQConfigurationModule {

QStringList GetBuiltInWorkspaces(); // "Basic", "Extended", "Shared Control"
// The user's workspaces: each file's name without ".xml" (dots kept).
QStringList GetWorkspaceList();
// A built-in name reads the built-in layout, whatever the user saved.
// Empty when the source cannot be read (logged).
QByteArray GetWorkspace(const QString& name);
bool SaveWorkspace(const QString& name, const QByteArray& bytes);
// False when the old file is missing or the new name exists.
bool RenameWorkspace(const QString& oldName, const QString& newName);
// True unless an existing file cannot be deleted.
bool RemoveWorkspace(const QString& name);

} // namespace WEQConfigurationModule
