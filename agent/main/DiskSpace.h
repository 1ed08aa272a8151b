#pragma once
// The start-up's disk check: at least 1,048,576 bytes free for the user on
// the data folder's volume, else the offer to remove the log files and, if
// that does not help, the end of the start-up. GUI thread.
#include <QString>

#include <cstdint>
#include <functional>

struct DiskSpaceChecks {
    // The bytes available to the user on the folder's volume; -1 unknown.
    std::function<int64_t(const QString& folder)> bytesAvailable;
    // A question box (title, text; Yes the default); true for Yes.
    std::function<bool(const QString& title, const QString& text)> askYesNo;
    // An information box (title, text).
    std::function<void(const QString& title, const QString& text)> inform;

    // The file system and real message boxes.
    static DiskSpaceChecks System();
};

constexpr int64_t kRequiredFreeBytes = 1048576;

// True when the application may start. Creates the data folder when
// missing; when the space cannot be measured, a probe file "temp.txt" of
// the required size decides. The log folder is that of the "logpath"
// option, else the default one.
bool isAvailableDiskSpace(const QString& dataFolder, const QString& logFolder,
                          const DiskSpaceChecks& checks = DiskSpaceChecks::System());

// Removes the application's and the core's log files in the folder, with
// their numbered copies; other files stay. The number removed.
int removeLogFiles(const QString& folder);
