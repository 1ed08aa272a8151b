// A listener that overrides nothing hears every notification and only
// writes its "Enter" line for each.
#include "MachinesTesting.h"

#include "agent/control/ExtensionEventListener.h"

#include <sstream>

namespace {

using namespace MachinesTest;

using ExtensionEventListenerTest = MachineFixture;

// The calls and the table of names below run in the same order, and the log is read back line by
// line against that table. The test thus fails on a missing line, an extra one, one out of order
// or one with other text.
TEST_F(ExtensionEventListenerTest, EveryDefaultWritesOnlyItsEnterLine)
{
    CBaseExtensionEventListener listener;
    // Calls through the interface type reach the class by virtual dispatch, as they do for a
    // caller that holds only the interface.
    IExtensionEventListener& to = listener;
    to.ExtensionRegistered();
    to.ExtensionRecovery();
    to.ExtensionUnregistered();
    to.ExtensionLogin();
    to.ExtensionLogout();
    to.CallInitiated(Msg::CSessionCreatedEvent());
    to.IncomingCall(Msg::CIncomingSessionEvent());
    to.CallEstablished(Msg::CEstablishedEvent());
    to.CallUpdated(Msg::CSessionUpdatedEvent());
    to.CallDelivered(Msg::CDeliveredEvent());
    to.CallEnded(Msg::CSessionEndedEvent());
    to.CallHeld(Msg::CHeldEvent());
    to.CallUnheld(Msg::CUnheldEvent());
    to.ConferenceCreated(Msg::CConferenceCreatedEvent());
    to.ConferenceEnded(Msg::CConferenceEndedEvent());
    to.SessionMovedToConference(Msg::CMoveSessionToConferenceResponse());
    to.OperationFailed(OperationFailureInfo{1, 403});
    to.ConferenceFailed(OperationFailureInfo{3, 5});
    to.MuteStateChanged(Msg::CMuteStateEvent());
    to.OnGetMuteStateResponse(Msg::CGetMuteStateResponse());
    to.OnMuteMediaResponse(Msg::CMuteMediaResponse());
    to.OnUnMuteMediaResponse(Msg::CUnMuteMediaResponse());
    to.PhoneDisplayChanged(Msg::CPhoneDisplayEvent());
    to.OnSetVolumeRequest(Msg::CSetVolumeRequest());
    to.OnSetVolumeResponse(Msg::CSetVolumeResponse());
    to.SessionDenied(Msg::CSessionDeniedEvent());

    // Entry i belongs to the i-th call above, so a call added there needs its name at the same
    // position here.
    const char* const operations[] = {
        "ExtensionRegistered",
        "ExtensionRecovery",
        "ExtensionUnregistered",
        "ExtensionLogin",
        "ExtensionLogout",
        "CallInitiated",
        "IncomingCall",
        "CallEstablished",
        "CallUpdated",
        "CallDelivered",
        "CallEnded",
        "CallHeld",
        "CallUnheld",
        "ConferenceCreated",
        "ConferenceEnded",
        "SessionMovedToConference",
        "OperationFailed",
        "ConferenceFailed",
        "MuteStateChanged",
        "OnGetMuteStateResponse",
        "OnMuteMediaResponse",
        "OnUnMuteMediaResponse",
        "PhoneDisplayChanged",
        "OnSetVolumeRequest",
        "OnSetVolumeResponse",
        "SessionDenied",
    };
    std::istringstream lines(TakeLog());
    std::string line;
    size_t next = 0;
    while (std::getline(lines, line)) {
        // Ends the test at a surplus line, before operations[next] would read past the table.
        ASSERT_LT(next, std::size(operations)) << line;
        // The class prefix and the closing colon make the search cover the whole function name,
        // not part of a longer one.
        const std::string function = std::string("CBaseExtensionEventListener::") + operations[next] + ":";
        EXPECT_NE(line.find(" DBG "), std::string::npos) << line;
        EXPECT_NE(line.find(function), std::string::npos) << line;
        // Eight is the length of " | Enter", so nothing may follow it on the line.
        EXPECT_EQ(line.substr(line.size() - 8), " | Enter") << line;
        ++next;
    }
    // The loop alone would accept a log that stops early or is empty.
    EXPECT_EQ(next, std::size(operations));
    EXPECT_TRUE(record.empty());
}

} // namespace
