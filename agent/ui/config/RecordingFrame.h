#pragma once
// The greeting editor's Play, Stop and Record buttons beside the common
// label. It holds no setting; the greetings page decides what a click does
// and which buttons are enabled.
#include "LabelledConfigFrame.h"

class CPushButtonFocus;

class RecordingFrame : public LabelledConfigFrame {
    Q_OBJECT
public:
    explicit RecordingFrame(QWidget* parent = nullptr);

    void setPlayEnabled(bool enabled);
    void setStopEnabled(bool enabled);
    void setRecordEnabled(bool enabled);

signals:
    void playClicked();
    void stopClicked();
    void recordClicked();

private:
    CPushButtonFocus* m_pPlayButton;
    CPushButtonFocus* m_pStopButton;
    CPushButtonFocus* m_pRecordButton;
};
