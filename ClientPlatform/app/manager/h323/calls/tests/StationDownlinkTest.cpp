/*
 * Checks what the station makes of messages from the call server: lamps, display rows, ringer
 * codes and registration. Lamps arrive as scripted or single frames through the fixture's server
 * and the processor, while display and ringer messages are handed straight to the controller under
 * the station's lock. The results are read from the call table, the station model, the events on
 * the bus and the log. After a frame or a script step a test waits for the server to be idle, or
 * for the event itself, before it looks at the state.
 */
#include "manager/h323/calls/tests/StationCallFixture.h"

#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/FeatureAgentMessages.h"

namespace {

using namespace H323Control;
using callstest::kButtonA;

class StationDownlinkTest : public callstest::StationCallFixture {
protected:
    // The display's first row as the call server wrote it.
    void Display(const wchar_t* text)
    {
        CLoadPrimaryDisplayBuffer display;
        display.displayRow = text;
        // Fills the row with blanks up to its fixed width, as the handling of the row is to be
        // tested with padding; a text already that long is left as it is.
        while (display.displayRow.GetLength() < CLoadPrimaryDisplayBuffer::kRowWidth)
            display.displayRow += L' ';
        // The server's frame callback takes this lock for real frames; a message handed over
        // directly needs it taken here.
        ZH_LOCK_SCOPE(m_stateLock);
        m_control->Controller().ProcessDLTXMsgReceived(display);
    }
};

// The script has four stages, ringing, answered, inactive and ended, and Continue starts the next
// one once the checks of the last are through.
TEST_F(StationDownlinkTest, ACallRingsIsAnsweredByLampsAndEnds)
{
    ASSERT_TRUE(Play("incoming-call.script"));
    ASSERT_TRUE(m_server.WaitIdle());
    auto incoming = m_bus.Await<Msg::CIncomingSessionEvent>(1, kWait);
    ASSERT_NE(nullptr, incoming);
    // The button's call is the reference for the whole test: the events and states that follow
    // must name this same index.
    const int call = CallOn(kButtonA);
    EXPECT_EQ(call, incoming->connectionId);
    EXPECT_EQ(kButtonA, incoming->lineAppearance.Get().id);
    EXPECT_EQ(eCALLSTATE_ALERTING, Calls().GetCallState(call));
    EXPECT_TRUE(m_log.Contains("ZQ ERROR: GREEN FLASH comes on the same button which already has a call. Ignore!"));
    // The repeated green flash was logged and ignored, so it must not have announced a second
    // call.
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CIncomingSessionEvent>(2, kNoMore));

    m_server.Continue();
    ASSERT_TRUE(m_server.WaitIdle());
    auto established = m_bus.Await<Msg::CEstablishedEvent>(1, kWait);
    ASSERT_NE(nullptr, established);
    EXPECT_EQ(call, established->connectionId);
    EXPECT_EQ(eCALLSTATE_CONNECTED, Calls().GetCallState(call));
    EXPECT_EQ(kButtonA, m_station->activeLine);

    m_server.Continue();
    ASSERT_TRUE(m_server.WaitIdle());
    // The call still exists but is no longer the active one, which is why the station's active
    // line goes back to -1.
    EXPECT_EQ(eCALLSTATE_CONNECTED_INACTIVE, Calls().GetCallState(call));
    EXPECT_EQ(-1, m_station->activeLine);

    m_server.Continue();
    ASSERT_TRUE(m_server.WaitIdle());
    auto ended = m_bus.Await<Msg::CSessionEndedEvent>(1, kWait);
    ASSERT_NE(nullptr, ended);
    EXPECT_EQ(call, ended->connectionId);
    // The call was connected before it ended, so it must not be reported as missed.
    EXPECT_FALSE(ended->missed);
    EXPECT_EQ(-1, CallOn(kButtonA));
    // The old index can still be asked for after the call is gone and then reads as free.
    EXPECT_EQ(eCALLSTATE_FREE, Calls().GetCallState(call));
    EXPECT_TRUE(m_server.Failures().empty());
}

TEST_F(StationDownlinkTest, AnEndedLineTakesTheTasksOfItsGroupAlong)
{
    m_server.SendFrame(h323call::StationFrame({0xA6, 0x80, 0x2F, 0x0F, 0x80, 0x2F, 0x0E}));
    ASSERT_TRUE(m_server.WaitIdle());
    CPendingTask task;
    task.m_pRequest = std::make_unique<Msg::CEndSessionRequest>();
    task.button = kButtonA;
    task.m_nTriggerState = TRIGGER_RED_ON;
    // The task is tied to the line by this number, which must equal the one set on the button
    // below.
    task.relatedTaskId = 77;
    {
        ZH_LOCK_SCOPE(m_stateLock);
        m_station->SetRelatedTaskID(kButtonA, 77);
        // The long time-out keeps the task from running out during the test, so an empty list at
        // the end comes from the line's end.
        ASSERT_TRUE(m_control->Controller().GetPendingTasks().Add(std::move(task), 60000));
    }
    m_server.SendFrame(h323call::StationFrame({0xA3, 0x80, 0x20, 0x0F}));
    ASSERT_TRUE(m_server.WaitIdle());
    EXPECT_EQ(-1, CallOn(kButtonA));
    EXPECT_EQ(0, m_control->Controller().GetPendingTasks().GetCount());
}

TEST_F(StationDownlinkTest, ABrokenFlutterDeniesTheCallAndPressesRelease)
{
    ASSERT_TRUE(Play("broken-flutter.script"));
    // Waits for the whole script to be done, not just idle, so that the station's own release
    // press has been taken as well.
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return m_server.Done(); }));
    EXPECT_TRUE(m_server.Failures().empty());
    // A denied call keeps its button for now, so it can still be found there.
    EXPECT_EQ(eCALLSTATE_DENIED, Calls().GetCallState(CallOn(kButtonA)));
    EXPECT_TRUE(m_log.Contains("The call was dropped successfully"));
}

TEST_F(StationDownlinkTest, TheDisplayNamesTheCallerOfItsLetter)
{
    struct Row {
        const wchar_t* display;
        const wchar_t* name;
        const wchar_t* number;
    };
    // The letter a leads to button 7. A last word of dialable characters becomes the number, as
    // 1234 or #21*4, and the words before it the name; "CONFERENCE 1" stays a name as a whole.
    // Name words get a capital first letter, also after a hyphen and for letters outside ASCII.
    const Row rows[] = {
        {L"a=John Smith 1234", L"John Smith", L"1234"},
        {L"a=1234", L"", L"1234"},
        {L"a=CONFERENCE 1", L"CONFERENCE 1", L""},
        {L"a=\u00f6sten \u00f6berg-\u00f6 55", L"\u00d6sten \u00d6berg-\u00d6", L"55"},
        {L"a=#21*4", L"", L"#21*4"},
    };
    for (const Row& row : rows) {
        // Clears the number of the row before, so that 1234 can't linger into the conference row,
        // which expects none.
        m_station->GetButton(kButtonA)->callNumber = L"";
        Display(row.display);
        EXPECT_EQ(Utils::CStringW(row.name), m_station->GetCallName(kButtonA)) << row.display;
        EXPECT_EQ(Utils::CStringW(row.number), m_station->GetCallNumber(kButtonA)) << row.display;
    }
    // The stored display still has its padding; the text itself is 7 characters long.
    EXPECT_EQ(Utils::CStringW(L"a=#21*4"), m_station->GetPhoneDisplay().Left(7));

    // A letter without a button, or no "=", changes no call.
    Display(L"Z=Nobody 99");
    EXPECT_TRUE(m_log.Contains("call-app letter 'Z'[0x5a] does not map to button"));
    Display(L"a:Nobody 99");
    EXPECT_TRUE(m_log.Contains("'a=' sequence not present"));
    // Both rejected rows leave the number of the last table row in place.
    EXPECT_EQ(Utils::CStringW(L"#21*4"), m_station->GetCallNumber(kButtonA));

    // After EscT, a display text with a name leaves the name alone.
    Display(L"a=Ola Berg 2001");
    // The values are pairs of offset and length in "a=Ola Berg 2001": 2 and 3 cut out "Ola", and
    // 11 and 4 fit "2001".
    CEscT escT;
    escT.values[0] = 2;
    escT.values[1] = 3;
    escT.values[2] = 11;
    escT.values[3] = 4;
    {
        ZH_LOCK_SCOPE(m_stateLock);
        m_control->Controller().ProcessDLTXMsgReceived(escT);
    }
    EXPECT_EQ(Utils::CStringW(L"Ola"), m_station->GetCallName(kButtonA));
    Display(L"a=Kari Nord 2001");
    EXPECT_EQ(Utils::CStringW(L"Ola"), m_station->GetCallName(kButtonA));
    // A position past the display is ignored.
    escT.values[2] = 310;
    escT.values[3] = 20;
    {
        ZH_LOCK_SCOPE(m_stateLock);
        // Called on the downlink itself, because its return value can't be seen through the
        // controller.
        EXPECT_EQ(-1, m_control->Downlink().ProcessEscT(escT));
    }
}

TEST_F(StationDownlinkTest, RingerCodesBecomeAlerterStates)
{
    struct Row {
        int code;
        int state;
        bool continuous;
    };
    // States need not be unique: 68 and 70 both give 6. The flag is separate from the state, as 64
    // gives 8 and is continuous while 65 gives 7 and is not.
    const Row rows[] = {{64, 8, true}, {65, 7, false}, {68, 6, true}, {70, 6, true}, {73, 5, false},
                        {75, 0, true}, {76, 1, true},  {77, 3, true}, {78, 4, false}};
    size_t count = 0;
    for (const Row& row : rows) {
        CRingerUpdate ringer;
        ringer.ringerState = row.code;
        {
            ZH_LOCK_SCOPE(m_stateLock);
            m_control->Controller().ProcessDLTXMsgReceived(ringer);
        }
        // The listener keeps the earlier events, so each row waits for the next one in the count.
        auto alerter = m_bus.Await<Msg::CAlerterUpdateEvent>(++count, kWait);
        ASSERT_NE(nullptr, alerter) << row.code;
        EXPECT_EQ(row.state, alerter->RingerState) << row.code;
        EXPECT_EQ(row.continuous, alerter->continuous) << row.code;
    }
    CRingerUpdate unknown;
    // A code between known ones, to show that gaps in the table are rejected and not rounded to a
    // neighbour.
    unknown.ringerState = 66;
    {
        ZH_LOCK_SCOPE(m_stateLock);
        m_control->Controller().ProcessDLTXMsgReceived(unknown);
    }
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CAlerterUpdateEvent>(count + 1, kNoMore));
    EXPECT_TRUE(m_log.Contains("ProcessRingerUpdate: Unknown ringer type"));
}

TEST_F(StationDownlinkTest, TheMessageWaitingLampAndMessagesWhileUnregistered)
{
    m_server.SendFrame(h323call::StationFrame({0xA3, 0x80, 0x2F, 0x0D}));
    auto waiting = m_bus.Await<Msg::CMessageWaitingIndicationEvent>(1, kWait);
    ASSERT_NE(nullptr, waiting);
    EXPECT_TRUE(waiting->messageWaiting);
    EXPECT_EQ(15, m_station->GetMessageWaitingLamp());

    // From here the controller drops messages on arrival, so the lamp change gives no second
    // event, just the log line.
    m_control->Controller().SetRegistrationState(false);
    m_server.SendFrame(h323call::StationFrame({0xA3, 0x80, 0x20, 0x0D}));
    ASSERT_TRUE(m_server.WaitIdle());
    EXPECT_EQ(nullptr, m_bus.Await<Msg::CMessageWaitingIndicationEvent>(2, kNoMore));
    EXPECT_TRUE(m_log.Contains("ProcessDLTXMsgReceived: while not registered. Ignore!"));
}

} // namespace
