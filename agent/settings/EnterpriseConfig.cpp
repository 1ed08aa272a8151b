#include "agent/settings/EnterpriseConfig.h"

#include "agent/settings/ConfigFilesDownloader.h"
#include "agent/settings/DataFolder.h"
#include "agent/settings/FileSafety.h"
#include "agent/settings/SettingsLog.h"
#include "agent/settings/StartupFile.h"
#include "core/base/FileReplace.h"
#include "core/base/RegistryKey.h"
#include "core/base/TextConversion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace WEQConfigurationModule {
namespace {

const char* const kDirective = "directive.txt";

void ConfigLog(const char* function, int level, const QString& text)
{
    SettingsLog::Write(function, level, text);
}

// Where a staged file is installed (entries 1 to 6 of the list).
QString InstalledPath(const QString& name)
{
    if (name == "mycert.p12")
        return CertsFolder() + "/mycert-01.p12";
    if (name == "trustcerts.txt" || name == "tcfname.txt")
        return CertsFolder() + "/" + name;
    return DataFolder() + "/" + name;
}

// The path with "_bak" before its file name's last ".".
QString BackupPath(const QString& path)
{
    const int slash = path.lastIndexOf('/');
    const int dot = path.lastIndexOf('.');
    return dot > slash ? path.left(dot) + "_bak" + path.mid(dot) : path + "_bak";
}

QString ConfigurationUrl()
{
    const Utils::CStringW text =
        CRegistryKey(HKEY_LOCAL_MACHINE).ReadString(L"SOFTWARE\\Qelto\\Qelto Agent", L"ConfigurationURL", L"");
    return QString::fromUtf8(Utils::WideToUtf8(text).GetString());
}

// Holds an exclusive lock on a folder while it lives.
class FolderLock {
public:
    explicit FolderLock(const QString& folder)
        : m_fd(open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    const int m_fd;
};

// Empties the staging folder of its files (sub-folders stay).
void EmptyGlobalFolder()
{
    QDir staging(GlobalFolder());
    for (const QString& name : staging.entryList(QDir::Files | QDir::Hidden | QDir::System))
        staging.remove(name);
}

// Replaces the installed file with the staged one in one step; false when
// the staged file cannot be read or the new file cannot be written.
bool InstallFile(const QString& stagedPath, const QString& installedPath)
{
    QFile staged(stagedPath);
    if (!staged.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = staged.readAll();
    Utils::CStringW failure;
    return Utils::ReplaceFileContent(Utils::MultiByteToWideString(QFile::encodeName(installedPath).constData()),
                                     bytes.constData(), static_cast<size_t>(bytes.size()), failure);
}

} // namespace

QStringList EnterpriseConfigFiles()
{
    return {kDirective,       "config.xml",  "LockManager.xml", "startupconfig.ini",
            "trustcerts.txt", "tcfname.txt", "mycert.p12"};
}

bool ApplyEnterpriseConfig(bool freshInstall, int downloadTimeoutMs)
{
    const char* const function = "WEQConfigurationModule::ApplyEnterpriseConfig";
    QString location = ConfigurationUrl();
    if (location.isEmpty()) {
        location = GetInstallDirectory() + "/share";
        ConfigLog(function, SettingsLog::INF, "ConfigurationURL is empty, using " + location + " directory");
    }
    const QUrl url(location, QUrl::StrictMode);
    const QDir folder(location);

    MakePrivateFolder(GlobalFolder());
    const FolderLock lock(GlobalFolder());
    EmptyGlobalFolder();

    if (url.isValid() && !url.scheme().isEmpty()) {
        ConfigLog(function, SettingsLog::INF, "URL detected = " + url.toString() + ", starting download");
        if (url.scheme().compare("http", Qt::CaseInsensitive) == 0)
            ConfigLog(function, SettingsLog::WRN,
                      "The enterprise configuration comes over plain HTTP, without protection of its content");
        ConfigFilesDownloader downloader(downloadTimeoutMs);
        if (!downloader.execute(url, EnterpriseConfigFiles(), GlobalFolder()))
            return false;
    } else if (folder.isRelative() || !folder.exists()) {
        ConfigLog(function, SettingsLog::INF,
                  "Invalid ConfigurationURL, skipping centralized enterprise configuration");
        return true;
    } else {
        ConfigLog(function, SettingsLog::INF, "Path to directory detected = " + folder.path() + ", starting copying");
        CopyConfigFiles(folder);
    }
    QDateTime directiveTime;
    const bool applyAll = ShouldApplyNewConfig(directiveTime, freshInstall);
    ValidateAndApplyNewConfig(applyAll, directiveTime);
    return true;
}

void CopyConfigFiles(const QDir& sourceFolder)
{
    for (const QString& name : EnterpriseConfigFiles()) {
        const QString source = sourceFolder.path() + "/" + name;
        const QString staged = GlobalFolder() + "/" + name;
        if (!QFile::copy(source, staged) || !RestrictToOwner(staged))
            ConfigLog("WEQConfigurationModule::CopyConfigFiles", SettingsLog::DBG,
                      "Cannot copy remote file " + source + " to " + staged);
    }
}

bool ShouldApplyNewConfig(QDateTime& directiveTime, bool freshInstall)
{
    const char* const function = "WEQConfigurationModule::ShouldApplyNewConfig";
    QFile directive(GlobalFolder() + "/" + kDirective);
    if (!directive.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ConfigLog(function, SettingsLog::INF,
                  QString("Cannot open ") + kDirective + ", error: " + directive.errorString() +
                      ". Apply new files only in fresh install case - " + QString::number(freshInstall ? 1 : 0));
        return freshInstall;
    }
    QString line = QString::fromUtf8(directive.readLine());
    if (line.endsWith('\n'))
        line.chop(1);
    const QDateTime time = QDateTime::fromString(line, "yyyy-MM-dd hh:mm:ss");
    if (time.isValid()) {
        directiveTime = time;
        return false;
    }
    if (line == "ALWAYS")
        return true;
    if (line == "NEWINSTALLONLY")
        return freshInstall;
    ConfigLog(function, SettingsLog::INF,
              QString(kDirective) + " contains incorrect data, apply config only in fresh install case - " +
                  QString::number(freshInstall ? 1 : 0));
    return freshInstall;
}

void ValidateAndApplyNewConfig(bool applyAll, const QDateTime& directiveTime)
{
    const char* const function = "WEQConfigurationModule::ValidateAndApplyNewConfig";
    const QStringList names = EnterpriseConfigFiles();
    for (int i = 1; i < names.size(); ++i) {
        const QString staged = GlobalFolder() + "/" + names[i];
        {
            QFile check(staged);
            if (!check.exists() || !check.open(QIODevice::ReadWrite))
                continue;
        }
        const QString installed = InstalledPath(names[i]);
        const QFileInfo installedInfo(installed);
        const bool newer =
            directiveTime.isValid() && (!installedInfo.exists() || installedInfo.lastModified() < directiveTime);
        if (!applyAll && !newer)
            continue;
        MakePrivateFolder(CertsFolder());
        if (!InstallFile(staged, installed)) {
            ConfigLog(function, SettingsLog::DBG, "Cannot copy file " + staged + " to " + installed);
            continue;
        }
        ConfigLog(function, SettingsLog::DBG, "Applied file " + staged + " to " + installed);
        QFile::remove(BackupPath(installed));
    }
    // A replaced start-up file is read from now on.
    StartupSettings().sync();
}

QString GetInstallDirectory()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..");
}

void CopyPathRecursively(const QString& sourcePath, const QString& destinationPath)
{
    const QFileInfo source(sourcePath);
    if (!source.isDir()) {
        QFile::copy(sourcePath, destinationPath);
        RestrictToOwner(destinationPath);
        return;
    }
    MakePrivateFolder(destinationPath);
    const QStringList entries =
        QDir(sourcePath).entryList(QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        CopyPathRecursively(sourcePath + "/" + entry, destinationPath + "/" + entry);
}

} // namespace WEQConfigurationModule
