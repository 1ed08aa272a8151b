// The greetings page's recording files: the file assigned to the rule being
// edited with its measured length, new dated names, a chosen file, renaming
// and deleting files, and recording from the microphone.
#include "GreetingsConfigDialog.h"

#include "GreetingAudio.h"
#include "GreetingRowPlayButton.h"
#include "GreetingsBridge.h"
#include "PathFrames.h"
#include "RecordListFrame.h"
#include "SoundRecorder.h"
#include "TextEditFrame.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableView>
#include <QTime>

#include <exception>

namespace {

constexpr int kFilesError = 3;
constexpr int kFilesWarning = 4;
constexpr const char* kNotRemoved = "File was not removed. Please, check your permissions.";

// A name typed for a recording may not leave its folder.
bool UsableName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\');
}

} // namespace

QFileInfo GreetingsConfigDialog::greetingFile(const QString& path)
{
    return QFileInfo(QDir(WEQConfigurationModule::GreetingsFolder()).filePath(path));
}

QString GreetingsConfigDialog::newRecordingPath() const
{
    const QString name = m_now().toString("dd-MM-yyyy_hh-mm-ss") + ".lbc";
    return QDir::toNativeSeparators(QDir(WEQConfigurationModule::GreetingsFolder()).filePath(name));
}

void GreetingsConfigDialog::onRecordSelectionChanged(const QItemSelection& current, const QItemSelection&)
{
    const QModelIndexList indexes = current.indexes();
    onRecordPathChanged(indexes.isEmpty() ? QString() : indexes.first().data(Qt::EditRole).toString());
}

void GreetingsConfigDialog::onRecordPathChanged(const QString& filePath)
{
    WEQ_TRACE() << "Enter";
    const QString fullPath = filePath.isEmpty() ? QString() : greetingFile(filePath).absoluteFilePath();
    int duration = 0;
    try {
        duration = audio->fileDuration(fullPath);
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kFilesWarning) << "Failed to get file duration, error = " << error.what();
        duration = -1;
    }
    if (currentRow != -1)
        bridge->UpdateGreeting(currentRow, MappedRecord{{"filePath", filePath}, {"duration", duration}});
    filePathFrame->setValue(filePath);
    durationFrame->setValue(duration == -1 ? tr("Invalid") : QTime(0, 0).addMSecs(duration).toString("mm:ss"));
    durationValid = duration != -1;
    updateRecordingControls();
    if (GreetingRowPlayButton* button = rowPlayButton(currentRow)) {
        button->setFilePath(fullPath);
        button->setButtonEnabled(durationValid && !fullPath.isEmpty() && QFileInfo::exists(fullPath));
    }
}

void GreetingsConfigDialog::onAddRecordButtonClicked()
{
    const QString path = newRecordingPath();
    bridge->AddGreetingPath(path);
    const int row = bridge->GetRowGreetingsListByPath(path);
    if (QAbstractItemModel* files = recordListFrame->model(); files && row != -1)
        recordListFrame->setCurrentIndex(files->index(row, 0));
}

void GreetingsConfigDialog::onRecordFilePathChanged(const QString& filePath)
{
    const QString path = QDir::toNativeSeparators(filePath);
    if (bridge->GetRowGreetingsListByPath(path) != -1) {
        bridge->ShowErrorMessage(tr("File already in Greeting List."), this, false);
        return;
    }
    bridge->AddGreetingPath(path);
    const int row = bridge->GetRowGreetingsListByPath(path);
    if (QAbstractItemModel* files = recordListFrame->model(); files && row != -1)
        recordListFrame->setCurrentIndex(files->index(row, 0));
}

void GreetingsConfigDialog::onRecordFileRenamed(const QModelIndex& index, const QVariant& value)
{
    WEQ_TRACE() << "Enter";
    const QFileInfo oldFile = greetingFile(index.data(Qt::EditRole).toString());
    if (!oldFile.exists())
        return;
    const QString name = value.toString();
    const QString newPath = QDir::toNativeSeparators(oldFile.dir().absoluteFilePath(name + "." + oldFile.suffix()));
    if (!UsableName(name) || !QFile::rename(oldFile.absoluteFilePath(), newPath)) {
        bridge->ShowErrorMessage(
            tr("Could not rename the record. You don't have permissions or file with such name already exists."), this,
            false);
        return;
    }
    bridge->UpdateGreetingPath(index.row(), newPath);
    onRecordPathChanged(newPath);
}

QStringList GreetingsConfigDialog::greetingsUsingFile(const QString& fileName) const
{
    QStringList names;
    QAbstractItemModel* model = tableView->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        if (row != currentRow && cell(row, GreetingsFields::FilePath).data(Qt::DisplayRole).toString() == fileName)
            names << cell(row, GreetingsFields::Description).data(Qt::DisplayRole).toString();
    }
    return names;
}

void GreetingsConfigDialog::onDeleteRecordButtonClicked()
{
    const QString fileName = cell(currentRow, GreetingsFields::FilePath).data(Qt::DisplayRole).toString();
    const QStringList affected = greetingsUsingFile(fileName);
    QString question = tr("Are you sure that you want to delete file?\nFile will be removed from disk.");
    if (!affected.isEmpty()) {
        question += tr("\nNext greetings uses same recording and will be affected:\n");
        for (const QString& name : affected)
            question += name + "\n";
    }
    bridge->ShowQuestionMessage(question, this, SLOT(onDeleteRecord(int)), this);
}

void GreetingsConfigDialog::onDeleteRecord(int result)
{
    WEQ_TRACE() << "Enter";
    if (result != 1)
        return;
    stopSound();
    const QFileInfo file = greetingFile(filePathFrame->getValue().toString());
    if (file.exists() && !QFile::remove(file.absoluteFilePath())) {
        bridge->ShowErrorMessage(tr(kNotRemoved), this, false);
        return;
    }
    const QModelIndex current = recordListFrame->currentIndex();
    if (current.isValid())
        bridge->RemoveGreetingPath(current.row());
}

void GreetingsConfigDialog::onRecordGreetingClicked()
{
    if (audio->microphoneDeviceName().isEmpty()) {
        WEQ_TRACE().SetLevel(kFilesError) << "Microphone device is not set. Recording is not possible";
        return;
    }
    QString path = filePathFrame->getValue().toString();
    if (path.isEmpty()) {
        onAddRecordButtonClicked();
        path = recordListFrame->currentIndex().data(Qt::EditRole).toString();
    }
    if (path.isEmpty()) {
        WEQ_TRACE().SetLevel(kFilesError) << "Failed to record into file. Could not create one.";
        return;
    }
    const QFileInfo file = greetingFile(path);
    if (file.exists() && file.size() > 0) {
        bridge->ShowQuestionMessage(tr("Are you sure you want to replace the existing recording?"), this,
                                    SLOT(onRewriteDialogFinished(int)), this);
        return;
    }
    onStartRecording(path);
}

void GreetingsConfigDialog::onRewriteDialogFinished(int result)
{
    WEQ_TRACE() << "Enter";
    if (result == 1)
        onStartRecording(filePathFrame->getValue().toString());
}

void GreetingsConfigDialog::onStartRecording(const QString& path)
{
    stopSound();
    const QFileInfo file = greetingFile(path);
    if (file.exists() && !QFile::remove(file.absoluteFilePath())) {
        WEQ_TRACE().SetLevel(kFilesError) << "Could not remove file.";
        bridge->ShowErrorMessage(tr(kNotRemoved), this, false);
        return;
    }
    QDir().mkpath(file.absolutePath());
    auto* recorder = new SoundRecorder(
        file.absoluteFilePath(), *audio, [this](const QString& text) { bridge->ShowErrorMessage(text, this, true); },
        this);
    // The page keeps the path the list holds; the recorder reports the file
    // it wrote.
    connect(recorder, &SoundRecorder::recordingFinished, this, [this, path] { onRecordPathChanged(path); });
    m_recorder = recorder;
    recorder->show();
    recorder->startRecord();
}
