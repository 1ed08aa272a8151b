// The managers the bridge makes through the program's factory and owns,
// and its presence and application-platform feature operations.
#include "AdaptorTesting.h"
#include "RecordingAppManagers.h"

#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/control/SessionServices.h"
#include "agent/settings/WEQUtils.h"

#include <QSignalSpy>

namespace {

using namespace AdaptorTesting;

// The id under which the headset's name is stored; the bridge finds the name there when it is
// initialised.
constexpr int32_t kControlHeadsetName = 789;

// Puts the recording factory in place around each test. The factory is registered as a plain
// pointer to a member of the fixture, so the registration must not outlast the fixture.
class PresenceBridgeTest : public AdaptorTest {
protected:
    void SetUp() override
    {
        AdaptorTest::SetUp();
        // Tests call Initialised() after this, and that is when the bridge asks the factory for
        // its managers.
        CWEQAdaptor::SetAppManagerFactory(&factory);
    }
    void TearDown() override
    {
        // The base is torn down while the factory is still registered; the pointer is cleared
        // afterwards, before the member it points to is destroyed.
        AdaptorTest::TearDown();
        CWEQAdaptor::SetAppManagerFactory(nullptr);
    }

    // The headset and presence recorders write into this object's lines by reference, so it has to
    // outlive them.
    RecordingAppManagerFactory factory;
};

TEST_F(PresenceBridgeTest, InitializeTakesTheManagersOfTheFactoryAndSelectsTheHeadset)
{
    // The settings are stored before Initialised(), because the headset is selected during
    // initialisation.
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(kLoginMode, int32_t{1}));
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(kHeadsetIntegrationMode, int32_t{1}));
    ASSERT_EQ(0, WEQConfigurationModule::SetSetting(kControlHeadsetName, Utils::CStringW(L"Qelto HX42")));
    RecordingManagers named;
    named.soState = 2;
    // One object serves as both process-wide managers, so its calls and its state show that each
    // pointer was taken.
    factory.noHoldConference = &named;
    factory.serviceObserving = &named;
    CWEQAdaptor* bridge = Initialised();
    // The order matters: the device is chosen by name first, then integration is switched on.
    EXPECT_EQ(QStringList({"headset Qelto HX42", "integration 1"}), factory.lines);
    factory.lines.clear();
    // The process-wide managers the factory names take the calls.
    bridge->InitiateNoHoldConference("55", false);
    EXPECT_EQ(named.calls, ControlTest::Calls{"PrepareNoHoldConferenceInitiation(55,0)"});
    EXPECT_EQ(static_cast<IAgentControllerBridge*>(bridge)->GetServiceObservingState(), 2);

    bridge->UpdateAgentState(1, "12");
    bridge->UpdatePresenceFromStationState(2, 1);
    bridge->onPresenceSubscriptionCompleted();
    // In "agent 1 0 12" the 0 is the logout flag, false for this call. "contacts 0" shows that a
    // completed subscription asks for the contacts' presence even when the list is empty.
    EXPECT_EQ(QStringList({"agent 1 0 12", "station 2 1", "contacts 0"}), factory.lines);
    // The managers are replaced by an empty set because named is local to this test and is about
    // to go.
    bridge->SetManagers({});
}

TEST_F(PresenceBridgeTest, AContactAddedOrChangedInTheContactListHasItsPresenceAskedFor)
{
    CWEQAdaptor* bridge = Initialised();
    factory.lines.clear();
    for (const int listId : {0, 1, 2}) {
        bridge->AddContactListItem({{"work", "100"}}, listId);
        bridge->UpdateContactListItem({{"work", "101"}}, 3, listId);
    }
    // Three lists each get an addition and an update, yet one line of each kind is expected:
    // contacts of the other two lists ask for no presence.
    EXPECT_EQ(QStringList({"added 100", "updated 101"}), factory.lines);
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

    // Contacts' and the own presence only while presence is connected.
    ASSERT_NE(factory.presence, nullptr);
    factory.presence->self.availability = 4;
    factory.presence->self.note = "Station: On a call, Agent: Offline";
    EXPECT_FALSE(bridge->IsPresenceConnected());
    // The recorder would answer 2 for any user, so -1 shows that it was not asked or its answer
    // was held back.
    EXPECT_EQ(-1, SessionServices().GetPresenceInfo("2002").availability);
    EXPECT_EQ(PresenceInfo(), bridge->getSelfPresenceInfo());
    bridge->onPresenceConnectionStatusChanged(true);
    EXPECT_TRUE(bridge->IsPresenceConnected());
    // The 2 is the recorder's fixed answer, not the 4 signalled for the same user above: the value
    // is asked for, not remembered from the signal.
    EXPECT_EQ(2, SessionServices().GetPresenceInfo("2002").availability);
    EXPECT_EQ(factory.presence->self, bridge->getSelfPresenceInfo());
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
    // The lines were not cleared after connecting, so this also shows that the session added while
    // disconnected is not replayed: four hub signals so far, three lines.
    EXPECT_EQ(QStringList({QString("session 4 %1").arg(kCallStateRinging), QString("session 4 %1").arg(kCallStateActive),
                           QString("session 4 %1").arg(kCallStateIdle)}),
              factory.lines);

    // Disconnects before clearing, so that only the update that follows could leave a line.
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
    // The label is built from the session id, which proves the id was passed on; reading actions
    // and labels leaves no line in the list below.
    EXPECT_EQ(QStringList{"label 3"}, SessionServices().GetTramelLabelsForSession(3));
    SessionServices().DropTramelFeaturesForSession(3);
    bridge->HandleTramelButtonClicked(4, "crm");
    EXPECT_EQ(QStringList({"add 3 crm", "drop 3", "click 4 crm"}), factory.tramel.lines);
}

} // namespace
