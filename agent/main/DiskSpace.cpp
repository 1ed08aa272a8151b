#include "agent/main/DiskSpace.h"

#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/FileSafety.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStorageInfo>

namespace {

const char* const kDiskTitle = "Qelto Agent";

QString TrDisk(const char* text)
{
    return QCoreApplication::translate("main", text);
}

// Enough space: measured, or a probe file of the required size could be
// made (and is removed again).
bool EnoughSpace(const QString& dataFolder, const DiskSpaceChecks& checks, int64_t& available)
{
    available = checks.bytesAvailable(dataFolder);
    if (available != -1)
        return available >= kRequiredFreeBytes;
    QFile probe(QDir(dataFolder).filePath("temp.txt"));
    bool resized = probe.open(QIODevice::WriteOnly) && probe.resize(kRequiredFreeBytes);
    probe.close();
    probe.remove();
    return resized;
}

} // namespace

DiskSpaceChecks DiskSpaceChecks::System()
{
    DiskSpaceChecks checks;
    checks.bytesAvailable = [](const QString& folder) -> int64_t {
        QStorageInfo storage(folder);
        return storage.isValid() ? storage.bytesAvailable() : -1;
    };
    checks.askYesNo = [](const QString& title, const QString& text) {
        return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
               QMessageBox::Yes;
    };
    checks.inform = [](const QString& title, const QString& text) {
        QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
    };
    return checks;
}

int removeLogFiles(const QString& folder)
{
    // The application's logs ("InitLogs", "qelto-agent<N>", the audio
    // statistics, the current login) and the core's, with their copies.
    static const QRegularExpression logFile(
        "^(InitLogs|qelto-agent|AudioStat|CurrentLogin|EndpointLog|QPRMessages|SIPMessages)(\\d*|_\\d+|_bak)\\.txt$");
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (logFile.match(name).hasMatch() && QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

bool isAvailableDiskSpace(const QString& dataFolder, const QString& logFolder, const DiskSpaceChecks& checks)
{
    WEQConfigurationModule::MakePrivateFolder(dataFolder);
    int64_t available = 0;
    if (EnoughSpace(dataFolder, checks, available))
        return true;
    if (checks.askYesNo(kDiskTitle, TrDisk("Not enough available disk space.\nDo you want to try to remove log files?")))
        removeLogFiles(logFolder);
    if (EnoughSpace(dataFolder, checks, available))
        return true;
    checks.inform(kDiskTitle, TrDisk("Not enough available disk space."));
    WEQ_TRACE().SetLevel(2) << "The application is closing. Not enough available disk space. Available partition size = "
                            << static_cast<int64_t>(available);
    return false;
}
