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

void SetDirectoryChooser(DirectoryChooser chooser)
{
    DirectoryChooserInUse() = std::move(chooser);
}

void SetFileChooser(FileChooser chooser)
{
    FileChooserInUse() = std::move(chooser);
}

} // namespace ConfigChoosers
