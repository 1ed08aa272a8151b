#pragma once
// The greetings page's doubles: a bridge that hands the page's edits to a
// control layer of the test's own and keeps the messages and questions it
// was asked to show, and an audio layer that records what it was asked and
// answers as the test set it.
#include "agent/control/ControlLayerDatabase.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/settings/DataFolder.h"
#include "agent/ui/config/GreetingAudio.h"
#include "agent/ui/config/GreetingsBridge.h"
#include "agent/ui/config/GreetingsConfigDialog.h"
#include "core/base/Errors.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace GreetingsTest {

class ControlLayerGreetings : public GreetingsBridge {
public:
    explicit ControlLayerGreetings(WEQAControlLayer& control) : m_control(control) {}

    GreetingsTableModel* getGreetingsModel() override { return m_control.getGreetingsModel(); }
    GreetingsListModel* GetGreetingsListModel() override { return m_control.getGreetingsListModel(); }
    void SetGreetingsModelMapping(const QMap<int, int>& mapping) override
    {
        m_control.setGreetingsModelMapping(mapping);
    }
    void SetGreetingsListModelMapping(const QMap<int, int>& mapping) override
    {
        m_control.setGreetingsListModelMapping(mapping);
    }
    QStringList GetAutoPlayList() override { return m_control.getAutoPlayList(); }
    void AddGreeting() override { m_control.addGreeting(); }
    void UpdateGreeting(int row, int column, const QVariant& value) override
    {
        Guarded("Failed to update greeting.", [&] { m_control.updateGreeting(row, column, value); });
    }
    void UpdateGreeting(int row, const MappedRecord& record) override
    {
        Guarded("Failed to update greeting.", [&] { m_control.updateGreeting(row, record); });
    }
    void RemoveGreeting(int row) override
    {
        Guarded("Failed to remove greeting.", [&] { m_control.removeGreeting(row); });
    }
    void AddGreetingPath(const QVariant& path) override { m_control.addGreetingPath(path); }
    void UpdateGreetingPath(int row, const QVariant& path) override { m_control.updateGreetingPath(row, path); }
    void RemoveGreetingPath(int row) override
    {
        Guarded("Failed to remove greeting path.", [&] { m_control.removeGreetingPath(row); });
    }
    int GetRowGreetingsListByPath(const QString& path) override { return m_control.getRowGreetingsListByPath(path); }
    bool HasEmptyGreetingFields() override { return m_control.hasEmptyGreetingFields(); }
    bool SaveGreetings() override { return m_control.saveGreetingsIfChanged(); }
    void RestoreGreetings() override { m_control.loadGreetingsIfChanged(); }
    void ShowErrorMessage(const QString& text, QWidget*, bool) override { errors << text; }
    void ShowQuestionMessage(const QString& text, const QObject* receiver, const char* slot, QWidget*) override
    {
        questions << text;
        m_receiver = const_cast<QObject*>(receiver);
        m_slot = slot;
    }

    // Answers the last question as the agent would (1 confirms).
    void Answer(int result)
    {
        ASSERT_TRUE(m_receiver) << "no question asked";
        // SLOT() names carry a leading code digit; the name ends at "(".
        const QByteArray name = m_slot.mid(1, m_slot.indexOf('(') - 1);
        ASSERT_TRUE(QMetaObject::invokeMethod(m_receiver, name.constData(), Q_ARG(int, result)));
    }

    QStringList errors;
    QStringList questions;

private:
    void Guarded(const char* failure, const std::function<void()>& operation)
    {
        try {
            operation();
        } catch (const control_error&) {
            errors << failure;
        }
    }

    WEQAControlLayer& m_control;
    QPointer<QObject> m_receiver;
    QByteArray m_slot;
};

// The running time the recorder shows.
inline QLabel* RecorderTime(const QWidget& recorder)
{
    for (QLabel* label : recorder.findChildren<QLabel*>())
        if (label->property("name") == "Duration")
            return label;
    return nullptr;
}

class FakeGreetingAudio : public GreetingAudio {
public:
    QString microphoneDeviceName() override { return microphone; }
    uint32_t playFile(const QString& absolutePath) override
    {
        played << absolutePath;
        playing = playHandle != 0;
        return playHandle;
    }
    bool isPlaying(uint32_t) override { return playing; }
    void stopPlay(uint32_t handle) override
    {
        stopped << handle;
        playing = false;
    }
    // The length set for the file's name, else its size as milliseconds;
    // a missing file cannot be read.
    int fileDuration(const QString& path) override
    {
        if (!QFile::exists(path))
            throw std::runtime_error("GetFileDuration failed");
        const auto known = durations.find(QFileInfo(path).fileName());
        return known != durations.end() ? known->second : static_cast<int>(QFileInfo(path).size());
    }
    // Writes a few bytes where the recording goes.
    void startRecordingMic(const QString& path) override
    {
        if (refuseStart)
            throw std::runtime_error("StartRecordingMic failed");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("recorded");
        ++recordings;
    }
    void stopRecordingMic() override
    {
        if (refuseStop)
            throw std::runtime_error("StopRecordingMic failed");
    }

    QString microphone = "Microphone";
    uint32_t playHandle = 7;
    bool playing = false;
    bool refuseStart = false;
    bool refuseStop = false;
    int recordings = 0;
    std::map<QString, int> durations;
    QStringList played;
    QList<uint32_t> stopped;
};

} // namespace GreetingsTest
