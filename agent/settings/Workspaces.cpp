#include "agent/settings/Workspaces.h"

#include "agent/settings/DataFolder.h"
#include "agent/settings/FileSafety.h"
#include "agent/settings/SettingsLogText.h"
#include "agent/settings/WEQUtils.h"
#include "core/base/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace WEQConfigurationModule {

namespace {

bool IsSafeWorkspaceName(const QString& name)
{
    if (Utils::IsSafePathComponent(ToCString(name)))
        return true;
    WriteLog("WEQConfigurationModule::Workspaces", kLogError, "Invalid workspace name: " + name);
    return false;
}

const QLatin1String kSuffix(".xml");

QString UserWorkspaceFile(const QString& name)
{
    return WorkspacesFolder() + QLatin1Char('/') + name + kSuffix;
}

} // namespace

QStringList GetBuiltInWorkspaces()
{
    return {QStringLiteral("Basic"), QStringLiteral("Extended"), QStringLiteral("Shared Control")};
}

QStringList GetWorkspaceList()
{
    QStringList names;
    const QStringList files =
        QDir(WorkspacesFolder())
            .entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& file : files)
        names.append(file.chopped(kSuffix.size()));
    return names;
}

QByteArray GetWorkspace(const QString& name)
{
    QString source;
    if (GetBuiltInWorkspaces().contains(name))
        source = QStringLiteral(":/Workspaces/Resources/workspaces/") + name + QStringLiteral(".xml");
    else if (IsSafeWorkspaceName(name))
        source = UserWorkspaceFile(name);
    else
        return QByteArray();
    QFile file(source);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        WriteLog("WEQConfigurationModule::GetWorkspace", kLogError, "Error opening file " + file.fileName());
        return QByteArray();
    }
    return file.readAll();
}

bool SaveWorkspace(const QString& name, const QByteArray& bytes)
{
    if (!IsSafeWorkspaceName(name))
        return false;
    QFile file(UserWorkspaceFile(name));
    // Created the user's alone: QFile would follow the umask.
    if (!MakePrivateFile(file.fileName()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        WriteLog("WEQConfigurationModule::SaveWorkspace", kLogError, "Error writing to file " + file.fileName());
        return false;
    }
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    if (!written)
        WriteLog("WEQConfigurationModule::SaveWorkspace", kLogError, "Error writing to file " + file.fileName());
    return written;
}

bool RenameWorkspace(const QString& oldName, const QString& newName)
{
    if (!IsSafeWorkspaceName(oldName) || !IsSafeWorkspaceName(newName))
        return false;
    const QString path = UserWorkspaceFile(oldName);
    if (!QFileInfo::exists(path)) {
        WriteLog("WEQConfigurationModule::RenameWorkspace", kLogError, "File " + path + " does not exsist");
        return false;
    }
    if (!QFile::rename(path, UserWorkspaceFile(newName))) {
        WriteLog("WEQConfigurationModule::RenameWorkspace", kLogError, "Unable to rename file " + path);
        return false;
    }
    return true;
}

bool RemoveWorkspace(const QString& name)
{
    if (!IsSafeWorkspaceName(name))
        return false;
    QFile file(UserWorkspaceFile(name));
    if (!file.exists()) {
        WriteLog("WEQConfigurationModule::RemoveWorkspace", kLogDebug, "File does not exsist");
        return true;
    }
    if (!file.remove()) {
        WriteLog("WEQConfigurationModule::RemoveWorkspace", kLogError, "Unable to remove file " + file.fileName());
        return false;
    }
    return true;
}

} // namespace WEQConfigurationModule
