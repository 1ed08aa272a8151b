// The UI signal hub: which slot each raise reaches with which arguments, the
// thread a slot runs on, and the emission mutex.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/ui/managers/base/BaseUIManager.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

QString Ptr(const void* pointer)
{
    return pointer ? "ptr" : "null";
}

// Records each slot call as "slot(arguments)".
class RecordingUIManager : public BaseUIManager {
public:
    std::vector<std::string> calls;
    std::vector<bool> onGuiThread;
    std::function<void()> onProgress;

    void onLoginModeChanged(int) override {}
    void Record(const QString& call)
    {
        calls.push_back(call.toStdString());
        onGuiThread.push_back(QThread::currentThread() == qApp->thread());
    }
    void onChangeAuxReasonCode(const QString& code) override { Record("onChangeAuxReasonCode(" + code + ")"); }
    void onSetFlagReasonCodeFromServer(bool flag) override
    {
        Record(QString("onSetFlagReasonCodeFromServer(%1)").arg(flag));
    }
    void onSetFlagActAgntAuxWorkFeatureButton(bool flag) override
    {
        Record(QString("onSetFlagActAgntAuxWorkFeatureButton(%1)").arg(flag));
    }
    void onOpenConfirmAgentLogoutDialog(const QString& code, bool viaButton) override
    {
        Record(QString("onOpenConfirmAgentLogoutDialog(%1,%2)").arg(code).arg(viaButton));
    }
    void onCallAppearancesCountUpdated(int count, bool flag) override
    {
        Record(QString("onCallAppearancesCountUpdated(%1,%2)").arg(count).arg(flag));
    }
    void onDisableNewCallDialing(bool disable, bool bySignal) override
    {
        Record(QString("onDisableNewCallDialing(%1,%2)").arg(disable).arg(bySignal));
    }
    void onMuteStateChanged(bool muted, bool remote) override
    {
        Record(QString("onMuteStateChanged(%1,%2)").arg(muted).arg(remote));
    }
    void onShowErrorMessage(const QString& caption, MessageType type, const QObject* receiver, const char* function,
                            QWidget* parent, bool modality, bool single) override
    {
        Record(QString("onShowErrorMessage(%1,%2,%3,%4,%5,%6,%7)")
                   .arg(caption)
                   .arg(int(type))
                   .arg(Ptr(receiver), Ptr(function), Ptr(parent))
                   .arg(modality)
                   .arg(single));
    }
    void onShowProgress(const QString& caption, const QObject* receiver, const char* function) override
    {
        Record(QString("onShowProgress(%1,%2,%3)").arg(caption, Ptr(receiver), Ptr(function)));
        if (onProgress)
            onProgress();
    }
    void onUpdateSession(const SessionDetails& details) override
    {
        Record(QString("onUpdateSession(%1,%2)").arg(details.callId).arg(details.conferenceId));
    }
    void onAddSession(const SessionDetails& details) override
    {
        Record(QString("onAddSession(%1)").arg(details.callId));
    }
    void onSetAgentStateChange(AgentState state) override { Record(QString("onSetAgentStateChange(%1)").arg(state)); }
    void onKORPTokenRefreshFailed(int error, const QString& text, int secs) override
    {
        Record(QString("onKORPTokenRefreshFailed(%1,%2,%3)").arg(error).arg(text).arg(secs));
    }
    void onKORPForceLogout() override { Record("onKORPForceLogout()"); }
    void onStopContactsFetch() override { Record("onStopContactsFetch()"); }
    void onMWIUpdate(bool waiting) override { Record(QString("onMWIUpdate(%1)").arg(waiting)); }
};

class UserInterfaceControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterUiMetaTypes();
        hub = WEQAUserInterfaceController::Instance();
        ASSERT_TRUE(hub->Initialize(&ui));
    }
    void TearDown() override { WEQAUserInterfaceController::Destroy(); }

    RecordingUIManager ui;
    WEQAUserInterfaceController* hub = nullptr;
};

struct RaiseCase {
    const char* name;
    std::function<void(WEQAUserInterfaceController*)> raise;
    std::vector<std::string> calls;
};

TEST_F(UserInterfaceControllerTest, EachRaiseReachesItsSlotWithItsArguments)
{
    SessionDetails session;
    session.callId = 7;
    session.conferenceId = 3;
    const std::vector<RaiseCase> cases = {
        {"call appearances", [](auto* h) { h->raiseEnableCallAppearances(3); }, {"onCallAppearancesCountUpdated(3,0)"}},
        {"new call dialing", [](auto* h) { h->raiseDisableNewCallDialing(false); }, {"onDisableNewCallDialing(0,1)"}},
        {"aux reason code",
         [](auto* h) { h->raiseChangeAuxReasonCode("12", true, false); },
         {"onChangeAuxReasonCode(12)", "onSetFlagReasonCodeFromServer(1)", "onSetFlagActAgntAuxWorkFeatureButton(0)"}},
        {"logout dialog",
         [](auto* h) { h->raiseOpenConfirmAgentLogoutDialog(true, "12"); },
         {"onOpenConfirmAgentLogoutDialog(12,1)"}},
        {"error message, all arguments",
         [](auto* h) { h->raiseShowErrorMessage("E", MessageType(3), h, "1x()", nullptr, true, true); },
         {"onShowErrorMessage(E,3,ptr,ptr,null,1,1)"}},
        {"error message, two arguments",
         [](auto* h) { emit h->showErrorMessage("E", MessageType(3)); },
         {"onShowErrorMessage(E,3,null,null,null,0,0)"}},
        {"progress, caption only", [](auto* h) { emit h->showProgress("P"); }, {"onShowProgress(P,null,null)"}},
        {"mute, one argument", [](auto* h) { emit h->setMute(true); }, {"onMuteStateChanged(1,0)"}},
        {"mute", [](auto* h) { h->MainWindow_setMute(true, true); }, {"onMuteStateChanged(1,1)"}},
        {"update session", [&](auto* h) { h->raiseUpdateSession(session); }, {"onUpdateSession(7,3)"}},
        {"agent state", [](auto* h) { h->MainWindow_setAgentState(AgentState(2)); }, {"onSetAgentStateChange(2)"}},
        {"token refresh",
         [](auto* h) { h->raiseTokenRefreshFailed(5, "t", 30); },
         {"onKORPTokenRefreshFailed(5,t,30)"}},
        {"forced logout", [](auto* h) { h->raiseDoKORPLogout(); }, {"onKORPForceLogout()"}},
        {"fetch ended", [](auto* h) { h->raiseContactFetchEnded(); }, {"onStopContactsFetch()"}},
        {"message waiting", [](auto* h) { h->raiseMWIUpdate(true); }, {"onMWIUpdate(1)"}},
    };
    for (const RaiseCase& c : cases) {
        ui.calls.clear();
        c.raise(hub);
        EXPECT_EQ(ui.calls, c.calls) << c.name;
    }
}

TEST_F(UserInterfaceControllerTest, SessionReachesTheUiBeforeTheBridge)
{
    // The application bridge connects after Initialize.
    QObject bridge;
    QObject::connect(hub, &WEQAUserInterfaceController::addSession, &bridge, [this](const SessionDetails& details) {
        ui.Record(QString("onSessionUpdated(%1)").arg(details.callId));
    });
    SessionDetails session;
    session.callId = 4;
    hub->raiseAddSession(session);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"onAddSession(4)", "onSessionUpdated(4)"}));
}

TEST_F(UserInterfaceControllerTest, RaiseFromAnotherThreadIsQueuedToTheGuiThread)
{
    SessionDetails session;
    session.callId = 9;
    std::thread listener([&] { hub->raiseAddSession(session); });
    listener.join();
    EXPECT_TRUE(ui.calls.empty()) << "delivered before the GUI thread ran its events";
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.calls, (std::vector<std::string>{"onAddSession(9)"}));
    EXPECT_TRUE(ui.onGuiThread.at(0));

    ui.calls.clear();
    hub->raiseAddSession(session);
    EXPECT_EQ(ui.calls, (std::vector<std::string>{"onAddSession(9)"})) << "direct on the GUI thread";
}

TEST_F(UserInterfaceControllerTest, SlotThatRaisesAgainDoesNotDeadlock)
{
    ui.onProgress = [this] {
        ui.onProgress = nullptr;
        hub->raiseShowProgress("again", nullptr, nullptr);
    };
    hub->raiseShowProgress("first", nullptr, nullptr);
    EXPECT_EQ(ui.calls,
              (std::vector<std::string>{"onShowProgress(first,null,null)", "onShowProgress(again,null,null)"}));
}

TEST_F(UserInterfaceControllerTest, DisabledControlsReachTheLockManagerOnly)
{
    hub->raiseAddPRVDisabledControl({"dialButton", "holdButton"});
    EXPECT_EQ(hub->getLockManager()->prvDisabledControls(), (QStringList{"dialButton", "holdButton"}));
    hub->raiseAddPRVDisabledControl({});
    EXPECT_TRUE(hub->getLockManager()->prvDisabledControls().isEmpty());
    EXPECT_TRUE(ui.calls.empty());
}

TEST(UserInterfaceControllerLifeTest, NullManagerAndDestroy)
{
    WEQAUserInterfaceController::Destroy(); // none yet: nothing happens
    WEQAUserInterfaceController* hub = WEQAUserInterfaceController::Instance();
    EXPECT_FALSE(hub->Initialize(nullptr));
    EXPECT_EQ(WEQAUserInterfaceController::Instance(), hub);
    EXPECT_EQ(hub->getLockManager(), WEQAUserInterfaceController::Instance()->getLockManager());
    WEQAUserInterfaceController::Destroy();
}

} // namespace
