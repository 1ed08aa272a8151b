// The recorder window: its running time, Stop and the time limit that hand
// over the recording once, a close that discards it, and the recordings the
// audio layer or the file system refuse, which the agent is told of and
// which hand over nothing.
#include "GreetingsTesting.h"

#include "agent/ui/config/SoundRecorder.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace GreetingsTest {
namespace {

class SoundRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(WEQConfigurationModule::GreetingsFolder());
        target = QDir(WEQConfigurationModule::GreetingsFolder()).filePath("new.lbc");
    }
    // A recorder over the page stand-in, on the test's clock.
    SoundRecorder* Recorder(const QString& path)
    {
        auto* recorder = new SoundRecorder(
            path, audio, [this](const QString& text) { errors << text; }, &parent);
        recorder->setClock([this] { return nowMs; });
        return recorder;
    }
    static QString Duration(SoundRecorder& recorder) { return RecorderTime(recorder)->text(); }

    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    FakeGreetingAudio audio;
    QWidget parent;
    QString target;
    QStringList errors;
    qint64 nowMs = 0;
};

TEST_F(SoundRecorderTest, StopHandsOverTheRecordingOnceWithItsTime)
{
    parent.resize(640, 480);
    QPointer<SoundRecorder> recorder = Recorder(target);
    QSignalSpy finished(recorder.data(), &SoundRecorder::recordingFinished);
    EXPECT_EQ(recorder->size(), QSize(640, 480));
    recorder->show();
    recorder->startRecord();
    EXPECT_EQ(Duration(*recorder), "00:00");
    EXPECT_TRUE(QFile::exists(WEQConfigurationModule::TempGreetingFile()));
    nowMs = 61500;
    recorder->timerElapsed();
    EXPECT_EQ(Duration(*recorder), "01:01");
    nowMs = 62000;
    recorder->findChild<QPushButton*>("SoundRecorderDialog_CancelBtn")->click();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString(), target);
    EXPECT_EQ(finished.at(0).at(1).toInt(), 62000);
    EXPECT_FALSE(QFile::exists(WEQConfigurationModule::TempGreetingFile()));
    EXPECT_TRUE(QFile::exists(target));
    QTRY_VERIFY(recorder.isNull());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(SoundRecorderTest, TheLimitEndsTheRecordingAtTheFirstTickPastIt)
{
    QPointer<SoundRecorder> recorder = Recorder(target);
    QSignalSpy finished(recorder.data(), &SoundRecorder::recordingFinished);
    recorder->startRecord();
    nowMs = SoundRecorder::kLimitMs - 1;
    recorder->timerElapsed();
    EXPECT_EQ(finished.count(), 0);
    nowMs = SoundRecorder::kLimitMs + 200;
    recorder->timerElapsed();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_GE(finished.at(0).at(1).toInt(), SoundRecorder::kLimitMs);
    QTRY_VERIFY(recorder.isNull());
}

TEST_F(SoundRecorderTest, TheRealClockAndTickEndAShortenedLimit)
{
    QPointer<SoundRecorder> recorder = new SoundRecorder(
        target, audio, [](const QString&) {}, &parent);
    recorder->setLimitMs(300);
    QSignalSpy finished(recorder.data(), &SoundRecorder::recordingFinished);
    recorder->startRecord();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_GE(finished.at(0).at(1).toInt(), 300);
}

TEST_F(SoundRecorderTest, ACloseOtherThanStopDiscardsTheRecordingAndHandsOverNothing)
{
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    QPointer<SoundRecorder> recorder = Recorder(target);
    QSignalSpy finished(recorder.data(), &SoundRecorder::recordingFinished);
    recorder->startRecord();
    recorder->close();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(QFile::exists(WEQConfigurationModule::TempGreetingFile()));
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "old");
}

TEST_F(SoundRecorderTest, ARefusedRecordingIsShownAndHandsOverNothing)
{
    struct Case {
        const char* name;
        bool refuseStart;
        bool refuseStop;
        bool targetWritable;
        const char* error;
    };
    const Case cases[] = {
        {"start refused", true, false, true, "Could not start the recording."},
        {"stop refused", false, true, true, "Could not save the recording."},
        {"target not writable", false, false, false, "Could not save the recording."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        audio.refuseStart = c.refuseStart;
        audio.refuseStop = c.refuseStop;
        const QString path = c.targetWritable ? target : QString::fromStdString(home.Path()) + "/missing/new.lbc";
        QFile::remove(path);
        QPointer<SoundRecorder> recorder = Recorder(path);
        QSignalSpy finished(recorder.data(), &SoundRecorder::recordingFinished);
        recorder->show();
        recorder->startRecord();
        if (recorder)
            recorder->save();
        EXPECT_EQ(finished.count(), 0);
        EXPECT_EQ(errors, QStringList{c.error});
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(QFile::exists(WEQConfigurationModule::TempGreetingFile()));
        QTRY_VERIFY(recorder.isNull());
    }
}

} // namespace
} // namespace GreetingsTest
