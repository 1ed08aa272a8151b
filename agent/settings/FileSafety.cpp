#include "agent/settings/FileSafety.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WEQConfigurationModule {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The companions SQLite keeps beside a database.
const char* const kDatabaseCompanions[] = {"-journal", "-wal"};

} // namespace

bool CopyFileOver(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // The new file is the user's alone before a byte is in it.
    if (!out.setPermissions(kOwnerFile))
        return false;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(block) != block.size())
            return false;
    }
    return out.commit();
}

QString SetAside(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists())
        return QString();
    if (file.isFile() && file.size() == 0) {
        QFile::remove(path);
        return QString();
    }
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzzZ"));
    return QFile::rename(path, aside) ? aside : QString();
}

QString SetAsideDatabase(const QString& path)
{
    const QString aside = SetAside(path);
    for (const char* companion : kDatabaseCompanions) {
        const QString file = path + QLatin1String(companion);
        if (!QFileInfo::exists(file))
            continue;
        if (aside.isEmpty() || !QFile::rename(file, aside + QLatin1String(companion)))
            QFile::remove(file);
    }
    return aside;
}

bool MakePrivateFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    // The missing folders, the outermost first.
    QStringList missing;
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString& folder : missing) {
        const QByteArray native = QFile::encodeName(folder);
        if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        // Exactly 0700 whatever the umask took away.
        chmod(native.constData(), 0700);
    }
    return QFileInfo(path).isDir();
}

bool MakePrivateFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const bool restricted = fchmod(fd, 0600) == 0;
    close(fd);
    return restricted;
}

bool RestrictToOwner(const QString& path)
{
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    if (lstat(native.constData(), &info) != 0)
        return errno == ENOENT;
    if (S_ISLNK(info.st_mode))
        return true; // a link's target is not the program's to change
    const mode_t mode = S_ISDIR(info.st_mode) ? 0700 : 0600;
    return (info.st_mode & 07777) == mode || chmod(native.constData(), mode) == 0;
}

} // namespace WEQConfigurationModule
