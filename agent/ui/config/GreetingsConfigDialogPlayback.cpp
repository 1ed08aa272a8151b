// The greetings page's playback (one sound at a time, from a row's play
// button or from the editor) and the state of the recording controls.
#include "GreetingsConfigDialog.h"

#include "GreetingAudio.h"
#include "GreetingRowPlayButton.h"
#include "GreetingsBridge.h"
#include "PathFrames.h"
#include "RecordingFrame.h"
#include "SettingsGroupFrame.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/widgets/FocusButtons.h"

#include <QFileInfo>
#include <QTableView>

namespace {

constexpr int kPlaybackError = 3;
constexpr int kPlaybackInfo = 6;
constexpr const char* kNoMicrophone = "Input audio device is not available";

} // namespace

void GreetingsConfigDialog::setMicrophoneAvailable(bool available)
{
    microphoneAvailable = available;
    recordingAltText = available ? QString() : tr(kNoMicrophone);
    updateRecordingControls();
}

void GreetingsConfigDialog::createRowPlayButtons()
{
    QAbstractItemModel* model = tableView->model();
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QString path = cell(row, GreetingsFields::FilePath).data(Qt::EditRole).toString();
        GreetingRowPlayButton* button = createRowPlayButton();
        button->setFilePath(path);
        button->setButtonEnabled(!path.isEmpty() && greetingFile(path).exists());
        tableView->setIndexWidget(cell(row, GreetingsFields::Play), button);
    }
}

GreetingRowPlayButton* GreetingsConfigDialog::createRowPlayButton()
{
    auto* button = new GreetingRowPlayButton(tableView);
    connect(button, &GreetingRowPlayButton::buttonClicked, this,
            &GreetingsConfigDialog::onPlayGreetingRowButtonClicked);
    connect(this, &GreetingsConfigDialog::soundPlayStarted, button, &GreetingRowPlayButton::onAnyRowStartedPlay);
    connect(this, &GreetingsConfigDialog::soundPlayStoped, button, &GreetingRowPlayButton::onAnyRowStopedPlay);
    return button;
}

GreetingRowPlayButton* GreetingsConfigDialog::rowPlayButton(int row) const
{
    if (row < 0)
        return nullptr;
    return qobject_cast<GreetingRowPlayButton*>(tableView->indexWidget(cell(row, GreetingsFields::Play)));
}

void GreetingsConfigDialog::playSound(const QString& path)
{
    WEQ_TRACE().SetLevel(kPlaybackInfo) << "Filepath to play sound is: " << path;
    const QFileInfo file = greetingFile(path);
    if (!file.exists()) {
        bridge->ShowErrorMessage(tr("File does not exist"), this, true);
        WEQ_TRACE() << "Sound file is empty";
        return;
    }
    if (path == playingPath) {
        stopSound();
        return;
    }
    stopSound();
    const uint32_t handle = audio->playFile(file.absoluteFilePath());
    if (handle != 0) {
        playId = handle;
        playingPath = path;
        soundTimer.start();
        emit soundPlayStarted();
        return;
    }
    resetPlayback();
}

void GreetingsConfigDialog::resetPlayback()
{
    soundTimer.stop();
    playId = 0;
    playingPath.clear();
    editorPlaying = false;
    updateRecordingControls();
}

void GreetingsConfigDialog::stopSound()
{
    WEQ_TRACE() << "Enter";
    if (playId != 0) {
        audio->stopPlay(playId);
        emit soundPlayStoped();
    }
    resetPlayback();
}

void GreetingsConfigDialog::soundTimerElapsed()
{
    if (audio->isPlaying(playId))
        return;
    resetPlayback();
    if (playingRowButton) {
        playingRowButton->setStopped();
        playingRowButton = nullptr;
    }
    emit soundPlayStoped();
}

void GreetingsConfigDialog::onPlayGreetingRowButtonClicked(bool isPlaying)
{
    auto* button = qobject_cast<GreetingRowPlayButton*>(sender());
    if (!button)
        return;
    playingRowButton = button;
    if (isPlaying) {
        stopSound();
        if (playingRowButton)
            playingRowButton->setStopped();
        playingRowButton = nullptr;
        return;
    }
    button->setPlaying();
    playSound(button->filePath());
}

void GreetingsConfigDialog::onPlayGreetingClicked()
{
    const QString path = filePathFrame->getValue().toString();
    if (path.isEmpty()) {
        WEQ_TRACE().SetLevel(kPlaybackError) << "file path is empty";
        return;
    }
    playSound(path);
    editorPlaying = true;
    updateRecordingControls();
}

void GreetingsConfigDialog::onStopGreetingClicked()
{
    stopSound();
    editorPlaying = false;
    updateRecordingControls();
}

void GreetingsConfigDialog::updateRecordingControls()
{
    DisableReasons modeFlags = 0;
    if (signInMode == 2)
        modeFlags = NotInDeskPhoneMode;
    else if (signInMode == 3)
        modeFlags = NotInOtherPhoneMode;
    const bool otherDevice = signInMode == 2 || signInMode == 3;
    if (otherDevice) {
        addButton->setEnabled(true);
        deleteButton->setEnabled(true);
    }
    recordingFrame->setPlayEnabled(durationValid && !editorPlaying);
    recordingFrame->setStopEnabled(durationValid && editorPlaying);
    recordingFrame->setRecordEnabled(microphoneAvailable && !editorPlaying);
    if (recordingAltText != tr(kNoMicrophone) && otherDevice) {
        settingsGroup->setDisabledFlags(modeFlags);
        addButton->setEnabled(false);
        deleteButton->setEnabled(false);
        return;
    }
    recordingFrame->setAltText(recordingAltText);
}
