#pragma once
// The full-window manager with the message requests it makes recorded
// (tray balloons, progress, error boxes, questions with their receivers and
// countdown) instead of shown, and a real sign-in dialog made at once; over
// the fixture of UIManagerTesting.h, with the configuration-server clients
// recording what the bridge asks of them.
#include "agent/bridge/application/tests/ConfigServerDoubles.h"
#include "agent/ui/dialogs/LoginDialog.h"
#include "agent/ui/managers/tests/UIManagerTesting.h"
#include "testing/AppLogFolder.h"

#include <QLineEdit>
#include <QStringList>
#include <QTimer>

#include <string>
#include <vector>

namespace UIManagerTesting {

// One message request: its kind ("error", "question"), text, message type,
// the receiver's slots and the countdown to Yes.
struct MessageRequest {
    QString kind;
    QString caption;
    int type = -1;
    QString accept;
    QString reject;
    int yesDelay = -1;
    bool useType = false;
};

class RecordingUIManager : public UIManager {
public:
    void showTrayMessage(const QString& message) override { trays << message; }
    void onShowProgress(const QString& caption, const QObject*, const char*) override { progress << caption; }
    void onShowErrorMessage(const QString& caption, MessageType type, const QObject*, const char* closeFunction,
                            QWidget*, bool, bool) override
    {
        requests.push_back({"error", caption, type, Text(closeFunction), {}, -1, false});
    }
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject*, const char* closeFunction,
                               bool, QWidget*, bool, bool) override
    {
        requests.push_back({"question", caption, type, Text(closeFunction), {}, -1, false});
    }
    void onShowQuestionMessage(const QString& caption, MessageType type, const QObject*, const char* acceptFunction,
                               const char* rejectFunction, bool, QWidget*, bool, bool, int yesTimerDelay,
                               bool bUseType) override
    {
        requests.push_back(
            {"question", caption, type, Text(acceptFunction), Text(rejectFunction), yesTimerDelay, bUseType});
    }

    // Replaces the dialog Initialize made (deleted, so that no stray
    // top-level dialog outlives the test).
    LoginDialog* MakeLoginDialog(int signInType)
    {
        delete m_pLoginDialog;
        m_pLoginDialog = new LoginDialog(WEQAUserInterfaceController::Instance()->getLockManager(), signInType);
        return m_pLoginDialog;
    }
    LoginDialog* Dialog() const { return m_pLoginDialog; }
    QTimer* ProfileTimer() const { return m_pProfileSelectionTimer; }
    QTimer* AgentLogoutTimer() const { return m_pAgentLogoutTimer; }
    void SetStationSignOutPending(bool pending) { m_bStationSignOutPending = pending; }
    void SetControlManagerSignOutPending(bool pending) { m_bControlManagerSignOutPending = pending; }
    bool ControlManagerSignOutPending() const { return m_bControlManagerSignOutPending; }

    void Clear()
    {
        trays.clear();
        progress.clear();
        requests.clear();
    }

    QStringList trays;
    QStringList progress;
    std::vector<MessageRequest> requests;

private:
    static QString Text(const char* text) { return text ? QString::fromLatin1(text) : QString(); }
};

class RecordingManagerTest : public UIManagerTest {
protected:
    void SetUp() override
    {
        UIManagerTest::SetUp();
        CWEQAdaptor::SetConfigServerClients(&clients);
    }
    void TearDown() override
    {
        CWEQAdaptor::SetConfigServerClients(nullptr);
        UIManagerTest::TearDown();
    }

    // The manager initialised, with the sign-in dialog its Initialize made.
    RecordingUIManager& MakeRecordingWithItsDialog()
    {
        auto made = std::make_unique<RecordingUIManager>();
        recording = made.get();
        manager = std::move(made);
        QObject::disconnect(hub, nullptr, &ui, nullptr);
        EXPECT_TRUE(hub->Initialize(manager.get()));
        manager->Initialize();
        return *recording;
    }
    // The manager initialised, with a sign-in dialog of the sign-in type.
    RecordingUIManager& MakeRecording(int signInType = 4)
    {
        MakeRecordingWithItsDialog().MakeLoginDialog(signInType);
        return *recording;
    }
    // The dialog's first-step text (an e-mail or a server address).
    void TypeKorpAddress(const QString& text)
    {
        auto* edit = recording->Dialog()->findChild<QLineEdit*>("LoginDialog_KORPEmailLineEdit");
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
    // The agent controller's calls since the last Calls().
    ControlTest::Calls AgentCalls()
    {
        ControlTest::Calls calls;
        calls.swap(components.calls);
        return calls;
    }

    AdaptorTesting::FakeClients clients;
    RecordingUIManager* recording = nullptr;
};

} // namespace UIManagerTesting
