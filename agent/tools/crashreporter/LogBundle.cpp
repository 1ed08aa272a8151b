#include "agent/tools/crashreporter/LogBundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

namespace {

// The data folder's and "Global" folder's files that go in (wildcards), and
// the folder that goes in whole.
const char* const kDataFiles[] = {"config*.xml",      "startupconfig.ini", "key-strokes.json",
                                  "CurrentLogin.txt", "crash-*",           "directive.txt"};
const char* const kDataFolder = "Workspaces";

bool MatchesDataFile(const QString& name)
{
    for (const char* pattern : kDataFiles) {
        if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
            return true;
    }
    return false;
}

// Every regular file below `folder`, as paths relative to it, sorted.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();
    return files;
}

void AddFiles(QVector<QPair<QString, QString>>& entries, const QString& prefix, const QString& folder,
              bool allowListOnly)
{
    for (const QString& relative : FilesBelow(folder)) {
        if (IsNeverBundled(relative))
            continue;
        if (allowListOnly) {
            const bool topLevel = !relative.contains('/');
            const bool inDataFolder = relative.startsWith(QString(kDataFolder) + "/");
            if (!(topLevel && MatchesDataFile(relative)) && !inDataFolder)
                continue;
        }
        entries.append({prefix + "/" + relative, QDir(folder).filePath(relative)});
    }
}

} // namespace

bool ParseLogBundleArguments(const QStringList& arguments, LogBundleRequest& request, QString& error)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.startsWith("-C="))
            request.appData = argument.mid(3);
        else if (argument.startsWith("-CO="))
            request.global = argument.mid(4);
        else if (argument.startsWith("-P="))
            request.logFolders = argument.mid(3).split(';', Qt::SkipEmptyParts);
        else if (argument == "-S")
            request.saveDialog = true;
        else if (argument.startsWith("--output=") && argument.size() > 9)
            request.output = argument.mid(9);
        else {
            error = QString("Unknown option: %1").arg(argument);
            return false;
        }
    }
    if (request.appData.isEmpty() && request.global.isEmpty() && request.logFolders.isEmpty()) {
        error = "No folder to export (-C=, -CO=, -P=)";
        return false;
    }
    return true;
}

bool IsNeverBundled(const QString& relativePath)
{
    const QStringList parts = QDir::cleanPath(relativePath).split('/');
    const QString name = parts.last();
    if (name == "agent.db" || name == "agent_bak.db" || name.startsWith("agent.db-") ||
        name.startsWith("agent_bak.db-") || name == "credentials" || name.endsWith(".key"))
        return true;
    // The credential store's folders.
    return parts.contains("keys") || parts.contains("credentials");
}

QVector<QPair<QString, QString>> LogBundleEntries(const LogBundleRequest& request)
{
    QVector<QPair<QString, QString>> entries;
    AddFiles(entries, "AppData", request.appData, true);
    AddFiles(entries, "Global", request.global, true);
    for (int i = 0; i < request.logFolders.size(); ++i)
        AddFiles(entries, i == 0 ? QString("logs") : QString("logs-%1").arg(i + 1), request.logFolders[i], false);
    return entries;
}

bool WriteLogBundle(const QString& zipPath, const QVector<QPair<QString, QString>>& entries, QString& error)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdCreate)) {
        error = QString("Cannot create %1 (%2)").arg(zipPath).arg(zip.getZipError());
        return false;
    }
    for (const auto& entry : entries) {
        QFile source(entry.second);
        // A log rotated away meanwhile is left out.
        if (!source.open(QIODevice::ReadOnly))
            continue;
        QuaZipFile target(&zip);
        if (!target.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first, entry.second))) {
            error = QString("Cannot add %1 (%2)").arg(entry.first).arg(target.getZipError());
            return false;
        }
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(1 << 16);
            if (target.write(chunk) != chunk.size()) {
                error = QString("Cannot write %1").arg(entry.first);
                return false;
            }
        }
        target.close();
        if (target.getZipError() != 0) {
            error = QString("Cannot write %1 (%2)").arg(entry.first).arg(target.getZipError());
            return false;
        }
    }
    zip.close();
    if (zip.getZipError() != 0) {
        error = QString("Cannot finish %1 (%2)").arg(zipPath).arg(zip.getZipError());
        return false;
    }
    return true;
}
