#pragma once
// The greetings page of the settings dialog: the rules (a KXZ name pattern,
// a play trigger and a recorded file each) in a table, and one rule at a
// time in an editing frame that takes the table's place. Every edit goes
// into the control layer's shared greetings model at once (Save and Cancel
// of the dialog store or reload it). The same page keeps the list of
// recording files: it assigns one to the rule being edited with its
// measured length, makes new dated names, records from the microphone
// through the recorder window, renames, deletes and chooses files, and
// plays them from the rows and from the editor, one sound at a time (the
// end of a sound is found by polling every 250 ms). Files on disk change at
// once and stay changed after Cancel. GUI thread only.
//
// GreetingsConfigDialog.cpp: the table, the editor and the rules;
// GreetingsConfigDialogFiles.cpp: the recording files and recording;
// GreetingsConfigDialogPlayback.cpp: playback and the recording controls.
#include "TableFields.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QItemSelection>
#include <QMap>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class CCustomPushButton;
class CLockManager;
class CPushButtonFocus;
class CheckboxHeaderView;
class ComboBoxFrame;
class FilePathFrame;
class GreetingAudio;
class GreetingDelegate;
class GreetingRowPlayButton;
class GreetingsBridge;
class HeaderFrame;
class QAction;
class QMenu;
class QScrollArea;
class QTableView;
class RecordListFrame;
class RecordingFrame;
class SettingsGroupFrame;
class TextEditFrame;

class GreetingsConfigDialog : public QFrame {
    Q_OBJECT
public:
    GreetingsConfigDialog(CLockManager* lockManager, QWidget* parent, std::shared_ptr<GreetingsBridge> bridge,
                          std::shared_ptr<GreetingAudio> audio);
    ~GreetingsConfigDialog() override;

    void setMicrophoneAvailable(bool available);
    // The dialog's Sign In Mode (1 My Computer, 2 Desk Phone, 3 Other
    // Phone, -1 none): taken at the next update of the recording controls.
    void setSignInMode(int mode) { signInMode = mode; }

    // The recorder shown over the page while a recording runs, else null.
    QWidget* recorder() const { return m_recorder; }
    // A new recording's name: "dd-MM-yyyy_hh-mm-ss.lbc" in the greetings
    // folder, from the local time `now` gives.
    // Test seam: the local time unless set; agent_config_greetings_tests give
    // their own.
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

signals:
    void soundPlayStarted();
    void soundPlayStoped();

public slots:
    void showEditMenu(bool bMouseEvent, const QPoint& point);
    void handlePressOnIcon(bool bMouseEvent, const QPoint& point, int field);
    void onTableCheckboxClicked(const QModelIndex& index);
    void onHeaderCheckboxClicked(bool status);
    void onAddGreetingRow();
    void onRemoveGreetingRow();
    void onRemoveGreetingDialogClosed(int result);
    void onOpenGreetingRow();
    void onGreetingsSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void onGreetingItemsAdded(const QModelIndex& parent, int first, int last);
    void onPlayGreetingRowButtonClicked(bool isPlaying);
    void onGreetingEditFrameBackButtonClick();
    void onGreetingRuleNameChanged(const QString& ruleName);
    void onGreetingKXZPatternChanged(const QString& kxz);
    void onGreetingAutoPlayChanged(int index);
    void onAddRecordButtonClicked();
    void onDeleteRecordButtonClicked();
    void onDeleteRecord(int result);
    void onRecordSelectionChanged(const QItemSelection& current, const QItemSelection& previous);
    void onRecordPathChanged(const QString& filePath);
    void onRecordFileRenamed(const QModelIndex& index, const QVariant& value);
    void onRecordFilePathChanged(const QString& filePath);
    void onPlayGreetingClicked();
    void onStopGreetingClicked();
    void onRecordGreetingClicked();
    void onRewriteDialogFinished(int result);
    void soundTimerElapsed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // GreetingsConfigDialog.cpp
    void buildTable();
    void buildEditingFrame();
    void updateDeleteButtonState();
    void updateEditingHeader();
    void loadGreetingIntoEditor(int row);
    int columnOf(GreetingsFields field) const;
    QModelIndex cell(int row, GreetingsFields field) const;
    // GreetingsConfigDialogFiles.cpp
    // The file of a stored path: itself when absolute, else inside the
    // greetings folder.
    static QFileInfo greetingFile(const QString& path);
    void onStartRecording(const QString& path);
    QStringList greetingsUsingFile(const QString& fileName) const;
    QString newRecordingPath() const;
    // GreetingsConfigDialogPlayback.cpp
    void playSound(const QString& path);
    void stopSound();
    // No sound plays: the timer stopped, the state cleared, the controls
    // updated.
    void resetPlayback();
    void updateRecordingControls();
    void createRowPlayButtons();
    GreetingRowPlayButton* createRowPlayButton();
    GreetingRowPlayButton* rowPlayButton(int row) const;

    CLockManager* lockManager;
    std::shared_ptr<GreetingsBridge> bridge;
    std::shared_ptr<GreetingAudio> audio;
    QMap<int, int> columnToField;
    int currentRow = -1;

    QFrame* tableFrame = nullptr;
    QTableView* tableView = nullptr;
    CheckboxHeaderView* headerView = nullptr;
    GreetingDelegate* delegate = nullptr;
    CPushButtonFocus* addButton = nullptr;
    CCustomPushButton* deleteButton = nullptr;
    QMenu* editMenu = nullptr;
    QAction* editAction = nullptr;
    QAction* deleteAction = nullptr;
    QScrollArea* editScrollArea = nullptr;
    SettingsGroupFrame* settingsGroup = nullptr;
    HeaderFrame* editHeader = nullptr;
    TextEditFrame* ruleNameFrame = nullptr;
    TextEditFrame* kxzFrame = nullptr;
    ComboBoxFrame* autoPlayFrame = nullptr;
    RecordListFrame* recordListFrame = nullptr;
    FilePathFrame* filePathFrame = nullptr;
    TextEditFrame* durationFrame = nullptr;
    RecordingFrame* recordingFrame = nullptr;

    int signInMode = -1;
    bool microphoneAvailable = false;
    QString recordingAltText;
    uint32_t playId = 0;
    QString playingPath;
    QTimer soundTimer;
    bool editorPlaying = false;
    bool durationValid = false;
    QPointer<GreetingRowPlayButton> playingRowButton;
    QPointer<QWidget> m_recorder;
    std::function<QDateTime()> m_now;
};
