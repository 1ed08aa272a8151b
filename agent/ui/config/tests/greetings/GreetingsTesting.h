#pragma once
// The greetings page over a control layer of the test's own (a temporary
// data folder with agent.db): a bridge that hands the page's edits to that
// control layer and keeps the messages and questions it was asked to show,
// and an audio layer that records what it was asked and answers as the test
// set it.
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

// A data folder with agent.db, a control layer with its greetings loaded,
// and the page over both.
class GreetingsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(QString::fromStdString(home.Path()) + "/db");
        QDir().mkpath(WEQConfigurationModule::GreetingsFolder());
        ControlLayerDatabase::openDB();
        control = std::make_unique<WEQAControlLayer>();
        control->loadGreetings();
        bridge = std::make_shared<ControlLayerGreetings>(*control);
        audio = std::make_shared<FakeGreetingAudio>();
    }
    void TearDown() override
    {
        page.reset();
        control.reset();
    }

    void Open()
    {
        page = std::make_unique<GreetingsConfigDialog>(nullptr, nullptr, bridge, audio);
        page->resize(815, 569);
    }
    // A greeting file of the greetings folder with some content.
    static QString File(const QString& name, const QByteArray& content = "audio")
    {
        const QString path = QDir(WEQConfigurationModule::GreetingsFolder()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    void Rule(const QString& name, const QString& kxz, const QString& path, int duration)
    {
        control->addGreeting(
            {{"description", name}, {"kxz", kxz}, {"autoPlay", 1}, {"filePath", path}, {"duration", duration}});
    }
    template <class Widget>
    Widget* Child(const QString& name) const
    {
        auto* widget = page->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    MappedRecord Record(int row) const { return control->getGreetingsModel()->records().value(row); }

    TempDir home;
    ScopedEnv env{"QELTO_AGENT_HOME", home.Path().c_str()};
    std::unique_ptr<WEQAControlLayer> control;
    std::shared_ptr<ControlLayerGreetings> bridge;
    std::shared_ptr<FakeGreetingAudio> audio;
    std::unique_ptr<GreetingsConfigDialog> page;
};

} // namespace GreetingsTest
