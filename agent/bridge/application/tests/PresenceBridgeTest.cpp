// The managers the bridge makes through the program's factory and owns,
// and its presence and application-platform feature operations.
#include "AdaptorTesting.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/SessionServices.h"
#include "agent/settings/WEQUtils.h"

#include <QSignalSpy>

namespace {

using namespace AdaptorTesting;

constexpr int32_t kControlHeadsetName = 789;

class HeadsetRecorder : public IHeadsetManager {
public:
    explicit HeadsetRecorder(QStringList& lines) : m_lines(lines) {}
    bool hasControlDevice() override { return false; }
    void setHookState(int, int) override {}
    void setSoftphoneReady(bool) override {}
    QStringList getDeviceNameList() override { return {}; }
    QString getDeviceName() override { return {}; }
    bool setDevice(const QString& name) override
    {
        m_lines << "headset " + name;
        return true;
    }
    void setEnableHeadsetIntegration(bool enable) override { m_lines << QString("integration %1").arg(enable); }
    void restoreHookState(int) override {}
    void setMute(bool) override {}
    void setControlDeviceAvailability(bool) override {}

private:
    QStringList& m_lines;
};

class PresenceRecorder : public IPresenceManager {
public:
    explicit PresenceRecorder(QStringList& lines) : m_lines(lines) {}
    void updateSelfPresenceFromAgentState(int state, bool logout, const QString& reason) override
    {
        m_lines << QString("agent %1 %2 %3").arg(state).arg(logout).arg(reason);
    }
    void updateSelfPresenceFromStationState(int state, bool update) override
    {
        m_lines << QString("station %1 %2").arg(state).arg(update);
    }
    void updateSelfPresenceFromSession(const SessionDetails& session) override
    {
        m_lines << QString("session %1 %2").arg(session.callId).arg(session.callState);
    }
    void requestPresenceForContacts(const QList<QHash<QString, QVariant>>& contacts) override
    {
        m_lines << QString("contacts %1").arg(contacts.size());
    }
    void onContactAdded(const QHash<QString, QVariant>&) override {}
    void onContactUpdated(const QHash<QString, QVariant>&) override {}
    PresenceInfo getContactPresence(const QString& userName) override
    {
        PresenceInfo info;
        info.userName = userName;
        info.availability = 2;
        return info;
    }
    PresenceInfo getSelfPresence() override { return {}; }

private:
    QStringList& m_lines;
};

class TramelRecorder : public ITramelFeatures {
public:
    void addTramelFeatureForSession(int session, CQeltoTramelFeature& feature) override
    {
        lines << QString("add %1 %2").arg(session).arg(ToQString(feature.featureId));
    }
    QList<CQeltoTramelFeature> getTramelActionsForSession(int) override { return {CQeltoTramelFeature()}; }
    QStringList getTramelLabelsForSession(int session) override { return {QString("label %1").arg(session)}; }
    void handleTramelButtonClicked(int session, const QString& id) override
    {
        lines << QString("click %1 %2").arg(session).arg(id);
    }
    void dropTramelFeaturesForSession(int session) override { lines << QString("drop %1").arg(session); }

    QStringList lines;
};

class RecordingAppManagerFactory : public IAppManagerFactory {
public:
    std::unique_ptr<IHeadsetManager> createHeadsetManager(CWEQAdaptor&) override
    {
        return std::make_unique<HeadsetRecorder>(lines);
    }
    std::unique_ptr<IPresenceManager> createPresenceManager(CWEQAdaptor&) override
    {
        return std::make_unique<PresenceRecorder>(lines);
    }
    ITramelFeatures* tramelFeatures() override { return &tramel; }

    QStringList lines;
    TramelRecorder tramel;
};

class PresenceBridgeTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        CWEQAdaptor::SetAppManagerFactory(&factory);
    }
    void TearDown() override
    {
        AdaptorTest::TearDown();
        CWEQAdaptor::SetAppManagerFactory(nullptr);
    }

    RecordingAppManagerFactory factory;
};

TEST_F(PresenceBridgeTest, InitializeMakesTheManagersAndSelectsTheHeadset)
{
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(kLoginMode, int32_t{1}));
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(kHeadsetIntegrationMode, int32_t{1}));
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(kControlHeadsetName, Utils::CStringW(L"Qelto HX42")));
    CWEQAdaptor* bridge = Initialised();
    EXPECT_EQ(QStringList({"headset Qelto HX42", "integration 1"}), factory.lines);
    factory.lines.clear();

    bridge->UpdateAgentState(1, "12");
    bridge->UpdatePresenceFromStationState(2, 1);
    bridge->onPresenceSubscriptionCompleted();
    EXPECT_EQ(QStringList({"agent 1 0 12", "station 2 1", "contacts 0"}), factory.lines);
}

TEST_F(PresenceBridgeTest, PresenceSlotsReachTheHubAndTheConnectionGate)
{
    CWEQAdaptor* bridge = Initialised();
    QSignalSpy contacts(hub, &WEQAUserInterfaceController::updatePresenceInfo);
    QSignalSpy self(hub, &WEQAUserInterfaceController::updateSelfPresenceInfo);
    PresenceInfo info;
    info.userName = "2002";
    info.availability = 4;
    bridge->onContactPresenceChanged(info);
    bridge->onSelfPresenceChanged(info);
    ASSERT_EQ(1, contacts.count());
    EXPECT_EQ(info, contacts.at(0).at(0).value<PresenceInfo>());
    EXPECT_EQ(1, self.count());

    // Contacts' presence only while presence is connected.
    EXPECT_FALSE(bridge->IsPresenceConnected());
    EXPECT_EQ(-1, SessionServices().GetPresenceInfo("2002").availability);
    bridge->onPresenceConnectionStatusChanged(true);
    EXPECT_TRUE(bridge->IsPresenceConnected());
    EXPECT_EQ(2, SessionServices().GetPresenceInfo("2002").availability);
}

TEST_F(PresenceBridgeTest, CallRecordChangesReachThePresenceOnlyWhileItIsConnected)
{
    CWEQAdaptor* bridge = Initialised();
    factory.lines.clear();
    SessionDetails call(4, 0);
    call.callState = kCallStateRinging;
    hub->raiseAddSession(call);
    EXPECT_TRUE(factory.lines.isEmpty()) << factory.lines.join(", ").toStdString();

    bridge->onPresenceConnectionStatusChanged(true);
    hub->raiseAddSession(call);
    call.callState = kCallStateActive;
    hub->raiseUpdateSession(call);
    call.callState = kCallStateIdle;
    hub->raiseRemoveSession(call);
    EXPECT_EQ(QStringList({QString("session 4 %1").arg(kCallStateRinging), QString("session 4 %1").arg(kCallStateActive),
                           QString("session 4 %1").arg(kCallStateIdle)}),
              factory.lines);

    bridge->onPresenceConnectionStatusChanged(false);
    factory.lines.clear();
    hub->raiseUpdateSession(call);
    EXPECT_TRUE(factory.lines.isEmpty());
}

TEST_F(PresenceBridgeTest, SessionsHandTheirFeaturesToTheManager)
{
    CWEQAdaptor* bridge = Initialised();
    CQeltoTramelFeature feature;
    feature.featureId = L"crm";
    SessionServices().AddTramelFeatureForSession(3, feature);
    EXPECT_EQ(1, SessionServices().GetTramelActionsForSession(3).size());
    EXPECT_EQ(QStringList{"label 3"}, SessionServices().GetTramelLabelsForSession(3));
    SessionServices().DropTramelFeaturesForSession(3);
    bridge->HandleTramelButtonClicked(4, "crm");
    EXPECT_EQ(QStringList({"add 3 crm", "drop 3", "click 4 crm"}), factory.tramel.lines);
}

} // namespace
