// The device, media and display events: the ring alerter and the ringing
// stop, desk-phone key tones, message waiting, the aux reason from the
// server, the phone display, volume by login mode and the recovery custom
// event.
#include "ExtensionTesting.h"

#include "message/AudioMessages.h"
#include "message/CallMiscMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/HistoryVoicemailMessages.h"

#include <QSignalSpy>

namespace ExtensionTest {
namespace {

using FeatureTest::Row;

Msg::CAlerterUpdateEvent Alerter(int ringerState)
{
    Msg::CAlerterUpdateEvent event;
    event.RingerState = ringerState;
    event.continuous = true;
    return event;
}

// State 8 ends an alert but never starts one. Alone it leaves the audio record empty; after state
// 2 it adds a stop to the alert already recorded.
TEST_F(ExtensionControllerTest, RingerStateEightOnlySilences)
{
    struct Case {
        bool alertFirst;
        std::vector<std::string> plays;
    };
    for (const Case& c : {Case{false, {}}, Case{true, {"PlayAlertAdvanced 2 1 9 4", "StopPlay 11 0"}}}) {
        SCOPED_TRACE(c.alertFirst);
        // The audio double keeps its calls between rows, so the record is emptied before each one.
        services.audio.calls.clear();
        if (c.alertFirst)
            Deliver(Alerter(2));
        Deliver(Alerter(8));
        EXPECT_EQ(services.audio.calls, c.plays);
    }
}

// The expected counts include the alert itself: kind 2 gives one call because StopRinging adds
// nothing, and kind 0 gives two because a stop follows.
TEST_F(ExtensionControllerTest, StopRingingStopsOnlyTheAlertOfKindZero)
{
    struct Case {
        int kind;
        size_t calls;
    };
    for (const Case c : {Case{2, 1}, Case{0, 2}}) {
        SCOPED_TRACE(c.kind);
        // The row with kind 2 leaves its alert playing. State 8 ends it before the next row, and
        // the record is cleared afterwards so that this stop is not counted.
        Deliver(Alerter(8));
        services.audio.calls.clear();
        Deliver(Alerter(c.kind));
        controller->StopRinging();
        ASSERT_EQ(services.audio.calls.size(), c.calls);
        if (c.calls == 2) {
            EXPECT_EQ(services.audio.calls.back(), "StopPlay 11 0");
        }
    }
}

TEST_F(ExtensionControllerTest, DialPadButtonsPlayTheirKeyTone)
{
    struct Case {
        std::vector<int> buttons;
        bool localGenerated;
        std::vector<std::string> plays;
    };
    // The expected tone is the button number plus 4, so 20 gives 24 and 30 gives 34. Only the
    // first button of a list counts: 19 and 5 give 23 alone. Button 31, an empty list and a
    // locally generated press play nothing.
    const Case cases[] = {{{20}, false, {"PlayDTMF 24 100"}}, {{20}, true, {}},  {{19, 5}, false, {"PlayDTMF 23 100"}},
                          {{30}, false, {"PlayDTMF 34 100"}}, {{31}, false, {}}, {{}, false, {}}};
    for (const Case& c : cases) {
        services.audio.calls.clear();
        Msg::CPressButtonRequest request;
        for (int button : c.buttons)
            request.button.Add(button);
        request.localGenerated = c.localGenerated;
        Deliver(request);
        EXPECT_EQ(services.audio.CallsOf("PlayDTMF"), c.plays);
    }
}

// An indication is raised for the primary address, or for the agent's own address if that option
// is enabled. The third row has the agent's address but the option off, so it is treated as a
// group's.
TEST_F(ExtensionControllerTest, MessageWaitingForThePrimaryOrTheAgentButNotTheGroup)
{
    TestConfig::ScopedParameter agent{731, L"7001"};
    QSignalSpy mwi(hub, &WEQAUserInterfaceController::MWIUpdate);
    struct Case {
        bool primary;
        bool sameAsAgent;
        const wchar_t* address;
        bool raised;
    };
    const Case cases[] = {{true, false, L"9000", true},
                          {false, true, L"7001", true},
                          {false, false, L"7001", false},
                          {false, true, L"9000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(FeatureTest::Narrow(c.address));
        mwi.clear();
        manager->setAgentMWIEnabled(c.sameAsAgent);
        // The log grows over the rows, so the search below starts where this row began.
        const size_t logStart = Log().size();
        Msg::CMessageWaitingIndicationEvent event;
        event.messageWaiting = true;
        event.primaryMessageWaitingAddress = c.primary;
        event.messageWaitingAddress = c.address;
        Deliver(event);
        // A signal that is expected ends the wait as soon as it arrives. For one that must not
        // come, the wait is kept to 50 milliseconds.
        EXPECT_EQ(QTest::qWaitFor([&] { return !mwi.isEmpty(); }, c.raised ? 5000 : 50), c.raised);
        // The two outcomes exclude each other: the group line is logged exactly when no signal is
        // raised.
        EXPECT_EQ(Log().find("Message comes for group", logStart) == std::string::npos, c.raised);
    }
}

TEST_F(ExtensionControllerTest, AuxReasonFromTheServerKeepsItsDigits)
{
    QSignalSpy aux(hub, &WEQAUserInterfaceController::changeAuxReasonCode);
    struct Case {
        Row feature;
        const char* code;
    };
    // Letters are dropped and the digits joined in order, so a1b2 becomes 12. The reason is also
    // taken when aux-work is named inside a general feature row. A code without digits, or another
    // feature, raises nothing.
    const Case cases[] = {{{L"aux-work", -1, L"on", nullptr, L"", L"a1b2"}, "12"},
                          {{L"feature", -1, L"on", L"aux-work", L"", L"7x"}, "7"},
                          {{L"aux-work", -1, L"on", nullptr, L"", L"ab"}, nullptr},
                          {{L"after-call", -1, L"on", nullptr, L"", L"3"}, nullptr}};
    for (const Case& c : cases) {
        aux.clear();
        Msg::CFeatureInvocationRequest request;
        request.feature = FeatureTest::MakeFeature(c.feature);
        Deliver(request);
        EXPECT_EQ(QTest::qWaitFor([&] { return !aux.isEmpty(); }, c.code ? 5000 : 50), c.code != nullptr);
        if (c.code) {
            EXPECT_EQ(aux.front().front().toString().toStdString(), c.code);
        }
    }
}

TEST_F(ExtensionControllerTest, DisplayGoesToTheListeners)
{
    for (const wchar_t* text : {L"c=Caller 5", L"Caller 5"}) {
        Msg::CPhoneDisplayEvent event;
        event.display = text;
        Deliver(event);
        // The text arrives unchanged, with its c= prefix if it has one. Take empties the record,
        // so each round compares its own call only.
        EXPECT_EQ(listener.calls.Take(), Record{"PhoneDisplayChanged(" + FeatureTest::Narrow(text) + ")"});
    }
}

// Both messages are posted in each mode, but the listener hears of just one: the request in mode
// 1, the response in mode 2.
TEST_F(ExtensionControllerTest, VolumeEventsByLoginMode)
{
    struct Case {
        int mode;
        Record calls;
    };
    for (const Case& c : {Case{1, {"OnSetVolumeRequest"}}, Case{2, {"OnSetVolumeResponse"}}}) {
        SCOPED_TRACE(c.mode);
        TestConfig::ScopedParameter mode{169, c.mode};
        const Msg::CSetVolumeRequest request;
        const Msg::CSetVolumeResponse response;
        Deliver({&request, &response});
        // The adaptor answers the request on the bus while it is handled,
        // so its answer comes after the first fence.
        Fence();
        EXPECT_EQ(listener.calls.Take(), c.calls);
    }
}

// The same event is ignored while the agent flag is 0. Once it is 1, two events posted together
// start a single recovery.
TEST_F(ExtensionControllerTest, TtsCustomEventStartsRecoveryOnceWhileSignedIn)
{
    Msg::CCustomEvent event;
    event.eventName = L"tts_failover";
    Deliver(event);
    EXPECT_TRUE(listener.calls.Take().empty());
    services.loggedIn = 1;
    Deliver({&event, &event});
    EXPECT_EQ(listener.calls.Take(), Record{"ExtensionRecovery"});
}

TEST_F(ExtensionControllerTest, DtmfStringsGoToTheBridge)
{
    Msg::CPlayDTMFStringEvent event;
    event.DTMFString = L"12#";
    Deliver(event);
    EXPECT_EQ(services.calls.Take(), Record{"SendDTMFString(12#)"});
}

} // namespace
} // namespace ExtensionTest
