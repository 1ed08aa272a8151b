#include "agent/brexn/SettingsPackage.h"

#include "agent/brexn/BrexnErrors.h"
#include "agent/main/logger/trace/Trace.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipfileinfo.h>
#include <quazip5/quazipnewinfo.h>

namespace Brexn {
namespace {

const QStringList kSubfolders = {QStringLiteral("WEQ"), QStringLiteral("settings")};
const QString kStaging = QStringLiteral(".incoming");

constexpr quint32 kFileTypeMask = 0170000;
constexpr quint32 kSymbolicLink = 0120000;

// What a package may unpack to: per entry, in all, and in entries. The
// total counts what the entries take on disk: each file rounded up to whole
// blocks with one block more for its inode and directory entry, and a block
// for each folder the entries' paths make, so that a package of many tiny
// entries is bounded as well as one of large ones. Far beyond any profile's
// documents, and far below what a small archive can inflate to.
constexpr quint64 kMaxEntryBytes = 32 * 1024 * 1024;
constexpr quint64 kMaxUnpackedBytes = 64 * 1024 * 1024;
constexpr int kMaxEntries = 4096;
constexpr quint64 kBlockBytes = 4096;
// No longer path could be made on this system anyway.
constexpr int kMaxNameLength = 4096;

// What the entry adds on disk: its file's blocks, and a block for each
// folder of its path not yet in `folders` (which holds every folder above
// each one it holds, so the walk up the path ends at the first it knows).
quint64 DiskBytes(const QuaZipFileInfo64& info, QSet<QString>& folders)
{
    QString path = QString(info.name).replace('\\', '/');
    const bool isFolder = path.endsWith('/');
    quint64 bytes = isFolder ? 0 : (info.uncompressedSize + kBlockBytes - 1) / kBlockBytes * kBlockBytes + kBlockBytes;
    for (int slash = path.lastIndexOf('/'); slash > 0; slash = path.lastIndexOf('/')) {
        path.truncate(slash);
        if (folders.contains(path))
            break;
        folders.insert(path);
        bytes += kBlockBytes;
    }
    return bytes;
}

bool IsSymbolicLink(const QuaZipFileInfo64& info)
{
    return ((info.externalAttr >> 16) & kFileTypeMask) == kSymbolicLink;
}

// The entry's path inside the folder, or empty when it would leave it.
QString SafeTarget(const QString& folder, const QString& entryName)
{
    const QString name = QString(entryName).replace('\\', '/');
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.isEmpty() || name.startsWith('/') || name.contains(QChar(0)) || drive.match(name).hasMatch())
        return QString();
    if (name.split('/').contains(QStringLiteral("..")))
        return QString();
    const QString target = QDir::cleanPath(folder + '/' + name);
    return target.startsWith(folder + '/') ? target : QString();
}

bool ExtractCurrent(QuaZip& zip, const QString& target)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    QFile out(target);
    const bool written = out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(entry.readAll()) >= 0;
    entry.close();
    return written && entry.getZipError() == UNZ_OK;
}

// The entries' number and sizes stay within the bounds. The sizes are
// those the archive's directory declares, which are also where the archive
// library stops inflating an entry; the entries are counted as the
// directory is gone through, whatever number its end declares.
bool WithinBounds(QuaZip& zip)
{
    int entries = 0;
    quint64 total = 0;
    QSet<QString> folders;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        if (++entries > kMaxEntries) {
            WEQ_TRACE().SetLevel(kLogError) << "The settings package holds more entries than it may: " << kMaxEntries;
            return false;
        }
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info))
            return false;
        const bool makeable = info.name.size() <= kMaxNameLength;
        total += makeable ? DiskBytes(info, folders) : 0;
        if (!makeable || info.uncompressedSize > kMaxEntryBytes || total > kMaxUnpackedBytes) {
            WEQ_TRACE().SetLevel(kLogError) << "The settings package unpacks beyond its bounds at " << info.name;
            return false;
        }
    }
    return zip.getZipError() == UNZ_OK;
}

// Unpacks every entry into the staging folder; false (logged) at the first
// entry that is refused or cannot be written, and before the first when
// the package would unpack beyond its bounds.
bool UnpackInto(QuaZip& zip, const QString& staging)
{
    if (!WithinBounds(zip))
        return false;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        const QString name = zip.getCurrentFileName();
        const QString target = SafeTarget(staging, name);
        if (!zip.getCurrentFileInfo(&info) || target.isEmpty() || IsSymbolicLink(info)) {
            WEQ_TRACE().SetLevel(kLogError) << "Refused entry of the settings package: " << name;
            return false;
        }
        const bool isFolder = name.endsWith('/') || name.endsWith('\\');
        const QString directory = isFolder ? target : QFileInfo(target).absolutePath();
        if (!QDir().mkpath(directory)) {
            WEQ_TRACE().SetLevel(kLogError) << "Error creating path " << directory;
            return false;
        }
        if (!isFolder && !ExtractCurrent(zip, target)) {
            WEQ_TRACE().SetLevel(kLogError) << "Error extracting " << name;
            return false;
        }
    }
    return zip.getZipError() == UNZ_OK;
}

void RestrictFilesDirectlyInside(const QString& folder)
{
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::setPermissions(file.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner);
}

// Moves the staged "settings" and "WEQ" into the folder in place of the
// old ones.
bool TakeStaged(const QString& folder, const QString& staging)
{
    for (const QString& sub : kSubfolders)
        RemoveDirectoryTree(folder + '/' + sub);
    for (const QString& sub : kSubfolders) {
        const QString staged = staging + '/' + sub;
        if (QFileInfo(staged).isDir() && !QDir().rename(staged, folder + '/' + sub)) {
            WEQ_TRACE().SetLevel(kLogError) << "Error creating path " << folder + '/' + sub;
            return false;
        }
    }
    return true;
}

} // namespace

int doUnzip(const QByteArray& package, const QString& folder)
{
    WEQ_TRACE() << "Enter";
    if (folder.isEmpty())
        return kInvalidFolder;
    if (package.isEmpty()) {
        WEQ_TRACE().SetLevel(kLogError) << "Invalid file size";
        return kFileError;
    }
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString staging = root + '/' + kStaging;
    RemoveDirectoryTree(staging);
    if (!QDir().mkpath(staging)) {
        WEQ_TRACE().SetLevel(kLogError) << "Error creating path " << root;
        return kFileError;
    }
    QByteArray bytes = package;
    QBuffer device(&bytes);
    QuaZip zip(&device);
    bool unpacked = zip.open(QuaZip::mdUnzip);
    if (!unpacked)
        WEQ_TRACE().SetLevel(kLogError) << "The settings package is not a zip archive";
    unpacked = unpacked && UnpackInto(zip, staging);
    zip.close();
    unpacked = unpacked && TakeStaged(root, staging);
    RemoveDirectoryTree(staging);
    if (!unpacked)
        return kFileError;
    for (const QString& sub : kSubfolders)
        RestrictFilesDirectlyInside(root + '/' + sub);
    return kNoError;
}

int doZip(QBuffer* buffer, const QString& folder)
{
    WEQ_TRACE() << "Enter";
    if (!buffer)
        return kNullPointer;
    if (folder.isEmpty())
        return kInvalidFolder;
    // The archive is built in memory, so it never holds itself.
    const QDir root(folder);
    QByteArray bytes;
    QBuffer device(&bytes);
    QuaZip zip(&device);
    bool zipped = zip.open(QuaZip::mdCreate);
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (zipped && files.hasNext()) {
        const QString path = files.next();
        QFile in(path);
        QuaZipFile out(&zip);
        zipped = in.open(QIODevice::ReadOnly) &&
                 out.open(QIODevice::WriteOnly, QuaZipNewInfo(root.relativeFilePath(path), path)) &&
                 out.write(in.readAll()) >= 0;
        out.close();
        zipped = zipped && out.getZipError() == ZIP_OK;
    }
    zip.close();
    if (!zipped || zip.getZipError() != ZIP_OK) {
        WEQ_TRACE().SetLevel(kLogError) << "Error while zipping.";
        return kFileError;
    }
    buffer->setData(bytes);
    for (const QString& sub : kSubfolders)
        RemoveDirectoryTree(folder + '/' + sub);
    return kNoError;
}

void RemoveDirectoryTree(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    QDir(path).removeRecursively();
}

} // namespace Brexn
