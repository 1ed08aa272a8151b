#pragma once
// The station and call handlers' tests: the real managers (UIManagerTesting.h)
// with their message requests recorded instead of shown, so that a test
// sees which box a handler asks for and what its closing continues with,
// and the bridge's managers (service observing, the DTMF media) and the
// greeting player under the test's control.
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/ui/managers/HeadlessManager.h"
#include "agent/ui/managers/UIManager.h"
#include "agent/ui/callviews/CallPanelContainer.h"
#include "agent/ui/callviews/DialPad.h"
#include "agent/ui/managers/mainwindow/MainWindow.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"
#include "testing/TestConfiguration.h"

#include <QApplication>
#include <QString>
#include <QTest>

#include <string>
#include <vector>

namespace StationCallsTesting {

// One message request: "error", "question" or "network", its text, its
// type, and the slot its closing or acceptance calls ("" for none).
struct Box {
    std::string kind;
    QString text;
    int type = -1;
    std::string slot;
    bool single = false;
};

inline std::string SlotName(const char* slot)
{
    // A slot text is the SLOT() form: a code digit, then the signature.
    return slot ? std::string(slot + 1) : std::string();
}

template <class Manager>
class Recording : public Manager {
public:
    void onShowErrorMessage(const QString& caption, MessageType type, const QObject*, const char* closeFunction,
                            QWidget*, bool, bool singleShowing) override
    {
        boxes.push_back({"error", caption, int(type), SlotName(closeFunction), singleShowing});
    }
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject*, const char* closeFunction,
                               bool, QWidget*, bool, bool singleShowing) override
    {
        boxes.push_back({"question", caption, int(type), SlotName(closeFunction), singleShowing});
    }
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject*, const char* acceptFunction,
                               const char*, bool, QWidget*, bool, bool singleShowing, int, bool) override
    {
        boxes.push_back({"question", caption, int(type), SlotName(acceptFunction), singleShowing});
    }
    void onShowNetworkMessageBox(const QString& errorMessage, const QString& header, const char*) override
    {
        boxes.push_back({"network", header + "|" + errorMessage, -1, "", false});
    }
    void onQuit(bool direct) override { quits.push_back(direct); }

    std::vector<Box> boxes;
    std::vector<bool> quits;
};

using RecordingUIManager = Recording<UIManager>;
using RecordingHeadlessManager = Recording<HeadlessManager>;

// A call panel's side of the dial pad: the keys it was given.
class KeySink : public QObject {
    Q_OBJECT
public slots:
    void handleDialpadClick(UIKeys key) { keys.push_back(int(key)); }

public:
    std::vector<int> keys;
};

// The greeting the media engine would be playing.
class GreetingPlayer : public IGreetingPlayback {
public:
    GreetingPlayer() { CWEQAdaptor::SetGreetingPlayback(this); }
    ~GreetingPlayer() override { CWEQAdaptor::SetGreetingPlayback(nullptr); }
    bool isGreetingPlaying() override { return playing; }
    bool playing = false;
};

// The DTMF media: what the engine would be asked.
class RecordingDtmf : public IDtmfMedia {
public:
    void SetDTMFMode(int) override {}
    void SendDTMF(int toneCode) override { sent.push_back(toneCode); }
    void PlayDTMF(int toneCode, int) override { played.push_back(toneCode); }
    std::vector<int> sent;
    std::vector<int> played;
};

class StationCallsTest : public UIManagerTesting::UIManagerTest {
protected:
    void SetUp() override
    {
        UIManagerTest::SetUp();
        AdaptorManagers managers;
        managers.serviceObserving = &recordingManagers;
        managers.dtmf = &dtmf;
        bridge->SetManagers(managers);
    }
    void TearDown() override
    {
        bridge->SetManagers(AdaptorManagers());
        headless.reset();
        UIManagerTest::TearDown();
    }

    // The full-window manager, connected to the hub, before or after its
    // Initialize.
    RecordingUIManager& MakeRecording(bool initialize = true)
    {
        auto* made = new RecordingUIManager;
        manager.reset(made);
        QObject::disconnect(hub, nullptr, &ui, nullptr);
        EXPECT_TRUE(hub->Initialize(made));
        if (initialize)
            made->Initialize();
        components.calls.clear();
        return *made;
    }
    // The tray-only manager in place of the full-window one.
    RecordingHeadlessManager& MakeHeadless()
    {
        headless = std::make_unique<RecordingHeadlessManager>();
        QObject::disconnect(hub, nullptr, &ui, nullptr);
        EXPECT_TRUE(hub->Initialize(headless.get()));
        headless->Initialize();
        components.calls.clear();
        return *headless;
    }
    // The window of a signed-in station with three lines, shown and active,
    // and its dial pad and call panels.
    void ShowStationWindow(RecordingUIManager& made, DialPad*& dialPad, CallPanelContainer*& container)
    {
        layer->m_stationState = 1;
        made.onCallAppearancesCountUpdated(3, true);
        CWEQMainWindow* window = made.mainWindow();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QApplication::setActiveWindow(window);
        dialPad = qobject_cast<DialPad*>(made.wiringEnd("dialPad"));
        container = qobject_cast<CallPanelContainer*>(made.wiringEnd("callPanels"));
        ASSERT_NE(dialPad, nullptr);
        ASSERT_NE(container, nullptr);
    }
    // The calls to the controllers whose name starts with the prefix.
    std::vector<std::string> CallsOf(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& call : components.calls)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    AdaptorTesting::RecordingManagers recordingManagers;
    RecordingDtmf dtmf;
    GreetingPlayer greeting;
    std::unique_ptr<RecordingHeadlessManager> headless;
};

} // namespace StationCallsTesting
