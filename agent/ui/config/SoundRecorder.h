#pragma once
// The window that records a greeting from the microphone: it covers the
// greetings page (taking its clicks), records into the temporary greeting
// file through the audio layer and shows the running time "mm:ss". Stop, or
// the two-minute limit, ends the recording: the file moves to the target
// path and `recordingFinished` names it with the recorded milliseconds, then
// the window closes (and is deleted). A close by any other way discards the
// recording and emits nothing. A recording the audio layer refuses to start
// or stop, or that cannot be moved to the target, is reported to the agent
// and emits nothing either. The elapsed time is monotonic. GUI thread only.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

class GreetingAudio;
class QLabel;

class SoundRecorder : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;
    static constexpr int kLimitMs = 120000;

    // `showError` shows a message to the agent.
    SoundRecorder(const QString& filePath, GreetingAudio& audio, std::function<void(const QString&)> showError,
                  QWidget* parent);

    void startRecord();
    void stopRecord();

    // The recorded time in milliseconds in place of the clock, and a
    // shorter limit.
    // Test seam: the recorder's elapsed timer and its own limit unless set;
    // agent_config_greetings_tests give their own.
    void setClock(std::function<qint64()> elapsedMs) { m_elapsedMs = std::move(elapsedMs); }
    void setLimitMs(int limitMs) { m_limitMs = limitMs; }

public slots:
    void save();
    void cancel();
    void timerElapsed();

signals:
    void recordingFinished(const QString& filePath, int duration);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Moves the temporary file to the target; false when it could not.
    bool moveToTarget();
    qint64 elapsed() const;

    QString m_filePath;
    GreetingAudio& m_audio;
    std::function<void(const QString&)> m_showError;
    QLabel* m_durationLabel;
    QTimer m_tickTimer;
    QElapsedTimer m_clock;
    std::function<qint64()> m_elapsedMs;
    int m_limitMs = kLimitMs;
    bool m_recording = false;
};
