#pragma once
// The play button in a greeting row of the greetings table: its face
// ("name" "play" or "stop", drawn by the style sheet) and the file it plays.
// While another row's sound plays it is disabled; when that ends it is
// enabled again if it has a file. It starts with "play", disabled.
#include <QFrame>

class CToolButtonFocus;

class GreetingRowPlayButton : public QFrame {
    Q_OBJECT
public:
    explicit GreetingRowPlayButton(QWidget* parent = nullptr);

    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& path) { m_filePath = path; }
    bool isPlaying() const { return m_isPlaying; }
    // Its sound was asked for: the face "stop".
    void setPlaying();
    // Back to the face "play".
    void setStopped();
    void setButtonEnabled(bool enabled);
    CToolButtonFocus* button() const { return m_button; }

signals:
    void buttonClicked(bool isPlaying);

public slots:
    void onButtonClicked();
    void onAnyRowStartedPlay();
    void onAnyRowStopedPlay();

private:
    void setFace(const char* face);

    CToolButtonFocus* m_button;
    QString m_filePath;
    bool m_isPlaying = false;
};
