#pragma once
// The system's directory and file choosers as the item frames open them,
// with a seam: a test puts a chooser of its own in their place.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace ConfigChoosers {

// The chosen directory; empty when the chooser was cancelled.
using DirectoryChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& start)>;
// The chosen existing file; empty when the chooser was cancelled.
using FileChooser = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;
// The chosen existing files in the chooser's order; empty when cancelled.
using FilesChooser =
    std::function<QStringList(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>;

// Directories only, symbolic links not resolved.
QString ChooseDirectory(QWidget* parent, const QString& caption, const QString& start);
// An existing file, with no start directory and `filter` as name filter.
QString ChooseFile(QWidget* parent, const QString& caption, const QString& filter);
// Several existing files.
QStringList ChooseFiles(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

// The chooser used from now on; an empty one restores the system's.
// Test seam: the system's dialogs unless set; agent_config_tests and
// agent_config_dialog_tests answer in their place.
void SetDirectoryChooser(DirectoryChooser chooser);
void SetFileChooser(FileChooser chooser);
void SetFilesChooser(FilesChooser chooser);

} // namespace ConfigChoosers
