#include "ConfigChoosers.h"

#include <QFileDialog>

namespace ConfigChoosers {

namespace {

DirectoryChooser& DirectoryChooserInUse()
{
    static DirectoryChooser chooser;
    return chooser;
}

FileChooser& FileChooserInUse()
{
    static FileChooser chooser;
    return chooser;
}

FilesChooser& FilesChooserInUse()
{
    static FilesChooser chooser;
    return chooser;
}

} // namespace

QString ChooseDirectory(QWidget* parent, const QString& caption, const QString& start)
{
    if (DirectoryChooserInUse())
        return DirectoryChooserInUse()(parent, caption, start);
    return QFileDialog::getExistingDirectory(parent, caption, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString ChooseFile(QWidget* parent, const QString& caption, const QString& filter)
{
    if (FileChooserInUse())
        return FileChooserInUse()(parent, caption, filter);
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QStringList ChooseFiles(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    if (FilesChooserInUse())
        return FilesChooserInUse()(parent, caption, start, filter);
    return QFileDialog::getOpenFileNames(parent, caption, start, filter);
}

void SetDirectoryChooser(DirectoryChooser chooser)
{
    DirectoryChooserInUse() = std::move(chooser);
}

void SetFileChooser(FileChooser chooser)
{
    FileChooserInUse() = std::move(chooser);
}

void SetFilesChooser(FilesChooser chooser)
{
    FilesChooserInUse() = std::move(chooser);
}

} // namespace ConfigChoosers
