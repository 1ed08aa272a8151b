#pragma once
// Call events and helpers of the extension controller's call tests: the
// catalogue events the core sends for a call, and the requests the
// controller put on the bus.
#include "ExtensionTesting.h"

#include "agent/control/OneStepConferenceStateMachine.h"
#include "agent/control/SessionsManager.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/SettingsMessages.h"

namespace ExtensionTest {

inline Msg::CIncomingSessionEvent Incoming(int connectionId, int line = 1, bool autoSO = false)
{
    Msg::CIncomingSessionEvent event;
    event.connectionId = connectionId;
    CLineAppearance appearance;
    appearance.id = line;
    appearance.state = 5;
    event.lineAppearance.Set(appearance);
    event.remoteAddress = L"2001@127.0.0.2";
    event.autoSO = autoSO;
    return event;
}

inline Msg::CSessionCreatedEvent Created(int connectionId, int line = 1, int lineState = 6,
                                         const wchar_t* address = L"2001@127.0.0.2")
{
    Msg::CSessionCreatedEvent event;
    event.connectionId = connectionId;
    CLineAppearance appearance;
    appearance.id = line;
    appearance.state = lineState;
    event.lineAppearance.Set(appearance);
    event.remoteAddress = address;
    event.outgoing = true;
    return event;
}

inline Msg::CEstablishedEvent Established(int connectionId)
{
    Msg::CEstablishedEvent event;
    event.connectionId = connectionId;
    return event;
}

inline Msg::CSessionEndedEvent Ended(int connectionId)
{
    Msg::CSessionEndedEvent event;
    event.connectionId = connectionId;
    return event;
}

inline Msg::CCapabilitiesUpdatedEvent Capabilities(const std::vector<int>& lines)
{
    Msg::CCapabilitiesUpdatedEvent event;
    for (int id : lines) {
        CLineAppearance line;
        line.id = id;
        line.label.Set(Utils::CStringW(id));
        event.lineAppearance.Add(line);
    }
    return event;
}

// The request types put on the bus, in order.
inline std::vector<int> SentTypes(const TestBus::BusCapture& bus)
{
    std::vector<int> types;
    for (const auto& request : bus.Of<Msg::CBaseRequest>())
        types.push_back(request->typeId);
    return types;
}

// The fixture with the process's one-step machine at rest.
class CallsTest : public ExtensionControllerTest {
protected:
    void SetUp() override
    {
        ExtensionControllerTest::SetUp();
        COneStepConferenceStateMachine* machine = COneStepConferenceStateMachine::GetInstance();
        machine->resetOriginId();
        machine->resetDestinationId();
        machine->setDestination(QString());
        Deliver(Capabilities({1, 2, 3}));
        bus.Clear();
    }
    void TearDown() override
    {
        controller->clearCalls();
        ExtensionControllerTest::TearDown();
    }
    CSessionsManager& sessions() { return static_cast<CSessionsManager&>(controller->sessions()); }
    // The call becomes the consult call of a transfer: its number is the
    // transfer's target. The listener thread is idle between deliveries.
    void MakeTransferConsult(int connectionId, const wchar_t* address)
    {
        sessions().getSessionStateMachine(connectionId)->setTransferTarget(FeatureTest::Narrow(address).c_str());
        Msg::CSessionUpdatedEvent updated;
        updated.connectionId = connectionId;
        updated.remoteAddress.Set(address);
        updated.CallState.Set(2);
        Deliver(updated);
    }
    // A connected call in the sessions manager, as the core reports it.
    void Connected(int connectionId, int line = 1)
    {
        Deliver(Created(connectionId, line));
        Deliver(Established(connectionId));
    }
};

} // namespace ExtensionTest
