// The station state machine listening to the controller: a refused
// sign-in, a sign-in and a link recovery, as the main window sees them.
#include "ExtensionTesting.h"

#include "../machines/MachinesTesting.h"
#include "agent/control/StationStateMachine.h"

#include <QSignalSpy>

namespace ExtensionTest {
namespace {

// Adds the state machine as a further listener beside the recording one. The bridge is declared
// after the record it refers to and before the machine that gets its address, so it outlives the
// machine.
class StationMachineTest : public ExtensionControllerTest {
protected:
    // The base goes first because the hub and the controller used here come from it.
    void SetUp() override
    {
        ExtensionControllerTest::SetUp();
        machine = std::make_unique<CStationStateMachine>(hub, &bridge);
        controller->AddListener(machine.get());
    }
    // The listener is removed while machine and controller both exist, so the controller is not
    // left with a pointer to a destroyed machine.
    void TearDown() override
    {
        controller->RemoveListener(machine.get());
        ExtensionControllerTest::TearDown();
        machine.reset();
    }
    // The login results and station states the hub emitted since the last
    // look, once count of them arrived.
    Record Emitted(QSignalSpy& logins, QSignalSpy& states, int count)
    {
        // A timeout does not stop the helper. The caller's comparison then shows what did arrive.
        // Logins are listed before states whatever order they came in, so the order between the
        // two signals is not checked.
        EXPECT_TRUE(QTest::qWaitFor([&] { return logins.size() + states.size() >= count; }, 5000));
        Record emitted;
        for (const QList<QVariant>& login : logins)
            emitted.push_back("StationLoginCompleted(" + std::to_string(login.at(0).toInt()) + "," +
                              std::to_string(login.at(1).toBool()) + ")");
        for (const QList<QVariant>& state : states)
            emitted.push_back("setStationState(" + std::to_string(state.at(0).toInt()) + ")");
        // Clearing both spies limits the next call to newer signals.
        logins.clear();
        states.clear();
        return emitted;
    }

    MachinesTest::Record bridgeRecord;
    MachinesTest::RecordingBridge bridge{bridgeRecord};
    std::unique_ptr<CStationStateMachine> machine;
};

TEST_F(StationMachineTest, RefusedSignInThenSignInThenRecovery)
{
    // The spy stores signal arguments as QVariant, so the enum type is registered before the spy
    // on setStationState is created.
    qRegisterMetaType<UIStationState>("UIStationState");
    QSignalSpy logins(hub, &WEQAUserInterfaceController::StationLoginCompleted);
    QSignalSpy states(hub, &WEQAUserInterfaceController::setStationState);

    controller->Login("4001", "typed", "", false);
    Deliver(Msg::CLoginStartedEvent());
    Deliver(LoginResponse(403));
    EXPECT_EQ(Emitted(logins, states, 2), (Record{"StationLoginCompleted(403,0)", "setStationState(0)"}));
    EXPECT_EQ(machine->currentState(), CStationUnregisteredState::GetInstance());

    controller->Login("4001", "typed", "", false);
    Deliver(Msg::CLoginStartedEvent());
    Deliver(LoginResponse(0));
    EXPECT_EQ(Emitted(logins, states, 2), (Record{"StationLoginCompleted(0,0)", "setStationState(2)"}));
    EXPECT_EQ(bridgeRecord.back(), "SetStationRegistered(1)");

    // Set by hand, since status 2 starts a recovery only while the station counts as signed in.
    services.loggedIn = 1;
    QSignalSpy recovering(hub, &WEQAUserInterfaceController::showRecovering);
    Deliver(ServiceStatus(2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recovering.isEmpty(); }, 5000));
    EXPECT_EQ(machine->currentState(), CStationConnectionRecoveryState::GetInstance());
    Deliver(ServiceStatus(4, 3));
    // The second value tells a recovery from a sign-in: (0,1) here, (0,0) after the login above.
    EXPECT_EQ(Emitted(logins, states, 2), (Record{"StationLoginCompleted(0,1)", "setStationState(2)"}));
    EXPECT_EQ(machine->currentState(), CStationIdleState::GetInstance());
}

} // namespace
} // namespace ExtensionTest
