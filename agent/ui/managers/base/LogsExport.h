#pragma once
// The parts of the logs export: the exporter's command line and the log
// flushes that run before it.
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One log flush: `flush` runs on a worker thread and returns when the log is
// written out or `abort` (called on the GUI thread) asked it to stop.
struct LogFlushStep {
    std::function<void()> flush;
    std::function<void()> abort;
};

// The core logger's, the application log's and the voice engine's traces.
std::vector<LogFlushStep> DefaultLogFlushSteps();

struct LogsExportFolders {
    QString appData;   // the application's data folder
    QString global;    // the shared "Global" folder
    QString logs;      // the log folder
    QString extraLogs; // the extra log folder (setting 695), may be empty
};

// The folders as they stand: the log folder is the command line's
// "logpath" when given and not empty, else the application's logs folder.
LogsExportFolders CurrentLogsExportFolders();

// "-C=<data folder>", "-CO=<Global>" when that folder holds an entry,
// "-P=<log folder>" or "-P=<log folder>;<extra log folder>" when the extra
// one is set and another folder, then "-S".
QStringList CrashReporterArguments(const LogsExportFolders& folders);
