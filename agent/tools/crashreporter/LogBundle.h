#pragma once
// The logs bundle the exporter writes: the log folders whole, and from the
// data and "Global" folders only the files support may read. The settings
// databases and the credential store's files never go in, wherever they
// lie.
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

struct LogBundleRequest {
    QString appData;         // -C=<folder>
    QString global;          // -CO=<folder>
    QStringList logFolders;  // -P=<folder>[;<folder>...]
    bool saveDialog = false; // -S: ask where to save
    QString output;          // --output=<zip>: save there, no dialog
};

// Reads the exporter's command line (the program name first). False with
// the reason for an unknown or empty option, or a request without folders.
bool ParseLogBundleArguments(const QStringList& arguments, LogBundleRequest& request, QString& error);

// Whether a file (its path below a bundled folder) is kept out of every
// bundle: agent.db, agent_bak.db, the credential store and its keys.
bool IsNeverBundled(const QString& relativePath);

// The entries of the bundle as (name in the zip, file on disk), in a stable
// order: "AppData/...", "Global/...", then "logs/..." ("logs-2/..." for the
// second log folder and so on).
QVector<QPair<QString, QString>> LogBundleEntries(const LogBundleRequest& request);

// Writes the zip; false with the reason.
bool WriteLogBundle(const QString& zipPath, const QVector<QPair<QString, QString>>& entries, QString& error);
