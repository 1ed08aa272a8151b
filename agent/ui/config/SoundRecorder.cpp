/*
 * Records the microphone into a temporary file while a shaded window lies over the parent.
 * startRecord() starts the audio layer, the clock and the tick timer; each tick updates the label
 * and calls save() once the limit is reached, just as the Stop button does. save() stops the
 * audio, moves the file to the target, reports the outcome and closes the window, while
 * closeEvent() cleans up if the window closes during a recording. m_recording tells these paths
 * whether the audio layer still has to be stopped.
 */
#include "SoundRecorder.h"

#include "GreetingAudio.h"
#include "agent/main/logger/trace/Trace.h"
#include "agent/settings/DataFolder.h"
#include "agent/widgets/FocusButtons.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kRecorderError = 3;

QLabel* StyledLabel(const QString& text, const char* styleName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setProperty("name", styleName);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Starting, moving and removing all ask here, so that they name the same file.
QString TempFile()
{
    return WEQConfigurationModule::TempGreetingFile();
}

} // namespace

// The audio object is kept by reference and has to outlive the window. The duration label starts
// without a parent because the panel does not exist yet, and is given to it below.
SoundRecorder::SoundRecorder(const QString& filePath, GreetingAudio& audio,
                             std::function<void(const QString&)> showError, QWidget* parent)
    : QWidget(parent), m_filePath(filePath), m_audio(audio), m_showError(std::move(showError)),
      m_durationLabel(StyledLabel("00:00", "Duration", nullptr))
{
    setObjectName("SoundRecorderDialog");
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0, 0, 0, 128));
    setPalette(shade);
    setAutoFillBackground(true);
    if (parent)
        setFixedSize(parent->size());

    auto* panel = new QFrame(this);
    panel->setObjectName("SoundRecorderPanel");
    panel->setMinimumWidth(182);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setBlurRadius(20);
    shadow->setColor(Qt::black);
    shadow->setOffset(0);
    panel->setGraphicsEffect(shadow);
    auto* microphone = StyledLabel(QString(), "MicroPic", panel);
    microphone->setMinimumSize(27, 50);
    auto* stop = new CPushButtonFocus(tr("Stop"), panel);
    stop->setDefault(true);
    stop->setProperty("type", "primary_btn");
    stop->setObjectName(objectName() + "_CancelBtn");
    m_durationLabel->setParent(panel);
    auto* column = new QVBoxLayout(panel);
    column->addWidget(microphone, 0, Qt::AlignHCenter);
    column->addWidget(StyledLabel(tr("Recording"), "Recording", panel), 0, Qt::AlignHCenter);
    column->addWidget(m_durationLabel, 0, Qt::AlignHCenter);
    column->addWidget(stop, 0, Qt::AlignHCenter);
    auto* centre = new QVBoxLayout(this);
    centre->addWidget(panel, 0, Qt::AlignCenter);

    m_tickTimer.setInterval(kTickMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &SoundRecorder::timerElapsed);
    connect(stop, &QPushButton::clicked, this, &SoundRecorder::save);
    WEQ_TRACE() << "Constructor";
}

void SoundRecorder::startRecord()
{
    WEQ_TRACE() << "Enter";
    QDir().mkpath(QFileInfo(TempFile()).path());
    // A failed start leaves m_recording false, so the close() below does not try to stop audio
    // that never ran.
    try {
        m_audio.startRecordingMic(TempFile());
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kRecorderError) << "Could not start recording: " << error.what();
        m_showError(tr("Could not start the recording."));
        close();
        return;
    }
    m_clock.start();
    m_tickTimer.start();
    m_recording = true;
}

void SoundRecorder::stopRecord()
{
    WEQ_TRACE() << "Enter";
    m_tickTimer.stop();
    // Cleared before the audio call, which may throw: the close that follows must not stop the
    // audio a second time.
    m_recording = false;
    m_audio.stopRecordingMic();
}

void SoundRecorder::timerElapsed()
{
    // The limit is tested only at ticks, 250 ms apart, so a recording may run slightly over it. As
    // an example of the label, 65250 ms shows as 01:05.
    const qint64 ms = elapsed();
    m_durationLabel->setText(QTime(0, 0).addMSecs(static_cast<int>(ms)).toString("mm:ss"));
    if (ms >= m_limitMs)
        save();
}

void SoundRecorder::save()
{
    WEQ_TRACE() << "Enter";
    if (!m_recording) {
        close();
        return;
    }
    // Read before stopping, so that the time the audio layer takes to stop is not counted.
    const int duration = static_cast<int>(elapsed());
    bool saved = false;
    try {
        stopRecord();
        saved = moveToTarget();
        if (!saved)
            m_showError(tr("Could not save the recording."));
    } catch (const std::exception& error) {
        WEQ_TRACE().SetLevel(kRecorderError) << "Could not stop recording: " << error.what();
        m_showError(tr("Could not save the recording."));
    }
    // Needed after a copy or a failure; after a rename there is nothing left to remove.
    QFile::remove(TempFile());
    if (saved)
        emit recordingFinished(m_filePath, duration);
    close();
}

void SoundRecorder::cancel()
{
    WEQ_TRACE() << "Enter";
    save();
}

// After save() the flag is already false and only the removal has an effect. Exceptions are caught
// here because they must not pass through Qt's event handling.
void SoundRecorder::closeEvent(QCloseEvent* event)
{
    WEQ_TRACE() << "Enter";
    if (m_recording) {
        try {
            stopRecord();
        } catch (const std::exception& error) {
            WEQ_TRACE().SetLevel(kRecorderError) << "Could not stop recording: " << error.what();
        }
    }
    QFile::remove(TempFile());
    event->accept();
}

// Tries a rename first and a copy if that fails. Neither overwrites an existing file, so a target
// path already taken gives false.
bool SoundRecorder::moveToTarget()
{
    if (QFile::rename(TempFile(), m_filePath) || QFile::copy(TempFile(), m_filePath))
        return true;
    WEQ_TRACE().SetLevel(kRecorderError) << "Could not copy the recording to " << m_filePath;
    return false;
}

// A clock given through setClock() wins. Without one the time is 0 until startRecord() has started
// m_clock.
qint64 SoundRecorder::elapsed() const
{
    if (m_elapsedMs)
        return m_elapsedMs();
    return m_clock.isValid() ? m_clock.elapsed() : 0;
}
