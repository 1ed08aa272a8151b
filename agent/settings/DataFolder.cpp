/*
 * Gives the paths of the agent's files and prepares its folders at startup. Paths under the data
 * folder are worked out from DataFolder() at each call, while the installation and message folders
 * are globals that Init() fills. Init() takes over an older data folder, updates the values from
 * the registry, creates the private folders and finally installs the specification file. Unusable
 * folders and a missing system specification throw config_error; other failures handled here are
 * logged and startup goes on.
 */
#include "agent/settings/DataFolder.h"

#include "agent/settings/FileSafety.h"
#include "agent/settings/SettingsLogText.h"
#include "agent/settings/StartupFile.h"
#include "agent/settings/WEQUtils.h"
#include "agent/settings/byid/InstallationRoot.h"
#include "core/base/Errors.h"
#include "core/base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace WEQConfigurationModule {

namespace {

// Both are empty until Init(const QString&) has run, so InstallFolder() and MessagesFolder() are
// of use only after it.
QString g_installFolder;
QString g_messagesFolder;

QString InData(const char* name)
{
    return DataFolder() + QLatin1Char('/') + QLatin1String(name);
}

// Copies what the target lacks; false when a copy failed.
bool CopyMissing(const QString& from, const QString& to)
{
    bool copied = MakePrivateFolder(to);
    const QDir source(from);
    const auto entries = source.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // The copying stands before "&& copied", so one failed entry does not stop the others; the
        // result still stays false. A file the target already has is kept and counts as success,
        // which lets an interrupted copy be repeated.
        if (entry.isDir())
            copied = CopyMissing(entry.filePath(), target) && copied;
        else if (!QFileInfo::exists(target))
            copied = QFile::copy(entry.filePath(), target) && RestrictToOwner(target) && copied;
    }
    return copied;
}

// Runs at each Init(), so the working specification follows the installed one. Only a missing
// system file is fatal.
void InstallSpecification()
{
    const QString system = g_installFolder + QStringLiteral("/config/config-spec.xml");
    const QString working = InData("config-spec.xml");
    const QString backup = InData("Bak_config-spec.xml");
    if (!QFileInfo::exists(system)) {
        WriteLog("WEQConfigurationModule::Init", kLogError, "Cannot find " + system + " installation is broken!");
        throw config_error(
            QStringLiteral("Cannot find %1, installation is broken. Please contact system administrator.")
                .arg(system)
                .toStdString());
    }
    // The backup is a copy: the working file stays in place until the new
    // one has been written completely.
    if (QFileInfo::exists(working)) {
        QFile::remove(backup);
        // Without a backup the working file is not touched, and startup continues with the
        // specification it has.
        if (!CopyFileOver(working, backup)) {
            WriteLog("WEQConfigurationModule::Init", kLogWarning,
                     "Cannot replace current config-spec.xml with system one, using current");
            return;
        }
        WriteLog("WEQConfigurationModule::Init", kLogDebug, "ConfigSpecXML renamed to Bak_ConfigSpecXML");
    }
    WriteLog("WEQConfigurationModule::Init", kLogInfo, "Copying " + system + " into " + working);
    if (!CopyFileOver(system, working)) {
        WriteLog("WEQConfigurationModule::Init", kLogError,
                 "Error copying config-spec.xml Bak_ConfigSpecXML renamed back to ConfigSpecXML");
        QFile::remove(backup);
        return;
    }
    WriteLog("WEQConfigurationModule::Init", kLogInfo, "Successfully copied config-spec.xml");
    // The copy comes from the shared installation, so its access is narrowed to the owner here; a
    // failure is only logged.
    if (!QFile::setPermissions(working, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        WriteLog("WEQConfigurationModule::Init", kLogWarning, "Cannot set permissions for Config.xml file");
    // The backup is needed only while the working file is being replaced. Removing it through a
    // QFile object keeps the error number for the log line.
    QFile backupFile(backup);
    if (backupFile.exists() && !backupFile.remove())
        WriteLog("WEQConfigurationModule::Init", kLogError,
                 "Unable to remove bak_config-spec.xml. Error: " + QString::number(backupFile.error()));
}

} // namespace

QString DataFolder()
{
    return ToQString(Utils::GetDataRoot());
}

QString StartupFile()
{
    return InData("startupconfig.ini");
}
QString StartupBackupFile()
{
    return InData("startupconfig_bak.ini");
}
QString DbFile()
{
    // The db subfolder is created by Init(); this only builds the path.
    return InData("db/agent.db");
}
QString DbBackupFile()
{
    return InData("db/agent_bak.db");
}
QString CacheFolder()
{
    return InData("cache");
}
QString TestMicrophoneFile()
{
    return CacheFolder() + QStringLiteral("/test_microphone.wav");
}
QString TempGreetingFile()
{
    return CacheFolder() + QStringLiteral("/temp_greeting.lbc");
}
QString LogsFolder()
{
    return InData("logs");
}
QString FaviconsFolder()
{
    return InData("favicons");
}
QString GlobalFolder()
{
    return InData("Global");
}
QString KeyStrokesFile()
{
    return InData("key-strokes.json");
}
QString GreetingsFolder()
{
    return InData("Greetings");
}
QString CertsFolder()
{
    return InData("certs");
}
QString WorkspacesFolder()
{
    return InData("Workspaces");
}
QString BrexnConfigFolder()
{
    return InData("BrexnConfig");
}
QString GetKorpGreetingsFolder()
{
    return GreetingsFolder() + QStringLiteral("/KORP");
}
QString GetKorpCertsFolder()
{
    return CertsFolder() + QStringLiteral("/KORP");
}
QString InstallFolder()
{
    return g_installFolder;
}
QString MessagesFolder()
{
    return g_messagesFolder;
}

// A sibling of the data folder: for a data folder /a/b this is /a/qelto-weq-agent.
QString OldDataFolder()
{
    return QFileInfo(DataFolder()).absolutePath() + QStringLiteral("/qelto-weq-agent");
}

void Init()
{
    // The executable is expected one level below the installation folder: from /opt/x/bin the path
    // /opt/x/bin/.. is reduced to /opt/x.
    Init(QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/..")).absolutePath());
}

void Init(const QString& installFolder)
{
    WriteLog("WEQConfigurationModule::Init", kLogDebug, "Enter");
    // Set before the steps below, since InstallSpecification() reads it; made absolute so that a
    // later change of the working directory does not matter.
    g_installFolder = QDir(installFolder).absolutePath();
    // The sound player's files are in its share folder.
    SetInstallationRoot(ToCString(g_installFolder));
    g_messagesFolder = g_installFolder + QStringLiteral("/messages");
    // Comes before the other steps because CopyMissing() skips files that exist: whatever they
    // created first would keep the old version's file out. It also lets InstallSpecification()
    // replace a specification carried over from the old folder.
    MigrateOldDataFolder();
    UpdateValuesFromRegistry();
    // The program's folders are the user's alone, also those an earlier
    // version made open to others.
    for (const QString& folder : {DataFolder(), InData("db"), CacheFolder(), GreetingsFolder(), CertsFolder(),
                                  FaviconsFolder(), WorkspacesFolder(), GlobalFolder()}) {
        // A folder that cannot be created or read ends Init() with an exception, while one whose
        // access cannot be narrowed is only logged. The data folder comes first, as the parent of
        // the rest.
        CreateFolder(folder);
        if (!RestrictToOwner(folder))
            WriteLog("WEQConfigurationModule::Init", kLogWarning, "Cannot make " + folder + " the user's alone");
    }
    InstallSpecification();
}

void CreateFolder(const QString& path)
{
    const QFileInfo folder(path);
    // An existing but unreadable folder gets its own message, since creating it is not what
    // failed.
    if (folder.exists() && !folder.isReadable())
        throw config_error(
            QStringLiteral("Directory %1 exists and cannot be read. Please contact system administrator.")
                .arg(path)
                .toStdString());
    if (!MakePrivateFolder(path))
        throw config_error(QStringLiteral("Can not create directory %1. Please contact system administrator.")
                               .arg(path)
                               .toStdString());
}

void RemoveFolder(const QString& folder)
{
    // A missing folder counts as already removed.
    if (!QFileInfo::exists(folder)) {
        WriteLog("WEQConfigurationModule::RemoveFolder", kLogInfo, "Folder is not exists");
        return;
    }
    QDir(folder).removeRecursively();
}

// Does nothing once the old folder is gone, so it can run at every start.
void MigrateOldDataFolder()
{
    const QString old = OldDataFolder();
    if (!QFileInfo(old).isDir())
        return;
    const bool copied = CopyMissing(old, DataFolder());
    // The copy brought these files over under their old names. QFile::rename() does not overwrite,
    // so an agent.db already in use is kept; with no old file the call simply fails, which is
    // harmless.
    QFile::rename(InData("db/weqa.db"), DbFile());
    QFile::rename(InData("weq-agent.lock"), InData("qelto-agent.lock"));
    // The old folder is deleted only after a complete copy. Otherwise it stays as the source, and
    // the next Init() tries again for the files still lacking.
    if (copied)
        RemoveFolder(old);
    else
        WriteLog("WEQConfigurationModule::MigrateOldDataFolder", kLogError,
                 "Not every file of " + old + " could be copied into " + DataFolder() + "; the old folder is kept");
}

} // namespace WEQConfigurationModule
