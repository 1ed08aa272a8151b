// The session state machine driven by the station's catalogue events: its
// state, the record's call state, the hub's session signals and the call
// state it publishes on the bus; the caller data, the consult steps.
#include "SessionsTesting.h"

#include "agent/settings/WEQUtils.h"
#include "message/CallMiscMessages.h"
#include "testing/BusCapture.h"

#include <functional>

namespace SessionsTest {
namespace {

using Machine = CSessionStateMachine;

// Builds the event for a call from "Ann" at 2001. A negative lineState leaves the line appearance
// unset, which the machine must tell apart from a line with a state: the row without a line
// expects remote alerting.
Msg::CSessionCreatedEvent Created(int connectionId, int lineState)
{
    Msg::CSessionCreatedEvent event;
    event.connectionId = connectionId;
    event.remoteAddress = L"2001";
    event.remoteUserName = L"Ann";
    if (lineState >= 0) {
        CLineAppearance line;
        line.state = lineState;
        event.lineAppearance.Set(line);
    }
    return event;
}

// Makes an event that carries nothing but its connection id. The event type cannot be deduced from
// the argument, so callers name it, as in For<Msg::CHeldEvent>(5).
template <class Event>
Event For(int connectionId)
{
    Event event;
    event.connectionId = connectionId;
    return event;
}

// Name and address are always set, even when they are empty. Passing L"" therefore delivers a
// present but empty value, which the conference and consult tests use.
Msg::CSessionUpdatedEvent Updated(int connectionId, const wchar_t* name, const wchar_t* address)
{
    Msg::CSessionUpdatedEvent event;
    event.connectionId = connectionId;
    event.remoteUserName.Set(name);
    event.remoteAddress.Set(address);
    return event;
}

// The tests hand events straight to a session's machine and look at three results: the machine
// with its record, the signals noted in ui.raised, and the call states captured from the bus.
// Sessions are made on first use through At() and are found again by their id, so what one step
// leaves behind is the starting point of the next.
class SessionEventsTest : public SessionsFixture {
protected:
    // Returns the machine of the id, creating session and line appearance when there is none yet.
    // An existing machine is returned with its state, so a test that needs a new start has to call
    // clearSession or destroySession, or take another id.
    Machine& At(int connectionId)
    {
        if (!sessions->getSessionStateMachine(connectionId)) {
            // An appearance of its own, which H.323 with the computer needs.
            sessions->updateCallAppearanceId(Line(1000 + connectionId));
            EXPECT_NE(sessions->createSession(1000 + connectionId, connectionId), nullptr);
        }
        return *sessions->getSessionStateMachine(connectionId);
    }
    // The call state texts published so far, as "connection text".
    std::vector<std::string> Published() const
    {
        std::vector<std::string> texts;
        // The capture holds everything since the fixture was built, so callers remember the size
        // beforehand and compare what was added.
        for (const auto& event : bus.Of<Msg::CGenericCallSessionInformationChangedEvent>())
            texts.push_back(std::to_string(event->SessionInfo.connectionId) + " " +
                            ToQString(event->SessionInfo.callState).toStdString());
        return texts;
    }

    TestBus::BusCapture bus;
};

// One event and what it must cause. The machine's state and the record's call state are separate
// values: "delivered" moves the call state from 3 to 5 while the machine stays in RemoteAlerting.
// Raised texts read as signal, session and call state; published ones as session and text.
struct EventRow {
    const char* name;
    int session;
    std::function<void(Machine&)> deliver;
    int state;
    int callState;
    std::vector<std::string> raised;
    std::vector<std::string> published;
};

// The rows build on one another and must keep their order. Session 5 is created, delivered,
// established, held, unheld, muted and at last ended while held; session 7 comes in, is denied and
// then ends.
TEST_F(SessionEventsTest, EachEventMovesItsOwnSessionAndAnnouncesAndPublishesIt)
{
    // Signals and bus messages do not always go together: a mute and a denial are published but
    // raise no signal. An event that names session 6 and reaches machine 5 changes nothing, as
    // each machine compares the connection id.
    const EventRow rows[] = {
        {"created on a bridged line",
         1,
         [](Machine& m) { m.CallInitiated(Created(1, 2)); },
         Machine::Bridged,
         8,
         {"add 1 8"},
         {"1 bridged"}},
        {"created on an incoming ringing line",
         2,
         [](Machine& m) { m.CallInitiated(Created(2, 5)); },
         Machine::Alerting,
         2,
         {"add 2 2"},
         {"2 alerting"}},
        {"created on a ringing line",
         3,
         [](Machine& m) { m.CallInitiated(Created(3, 6)); },
         Machine::Alerting,
         2,
         {"add 3 2"},
         {"3 alerting"}},
        {"created on a connecting line",
         4,
         [](Machine& m) { m.CallInitiated(Created(4, 4)); },
         Machine::RemoteAlerting,
         3,
         {"add 4 3"},
         {"4 remote alerting"}},
        {"created without a line",
         5,
         [](Machine& m) { m.CallInitiated(Created(5, -1)); },
         Machine::RemoteAlerting,
         3,
         {"add 5 3"},
         {"5 remote alerting"}},
        {"another session's event",
         5,
         [](Machine& m) { m.CallInitiated(Created(6, 2)); },
         Machine::RemoteAlerting,
         3,
         {},
         {}},
        {"delivered",
         5,
         [](Machine& m) { m.CallDelivered(For<Msg::CDeliveredEvent>(5)); },
         Machine::RemoteAlerting,
         5,
         {"add 5 5"},
         {"5 remote alerting"}},
        {"established",
         5,
         [](Machine& m) { m.CallEstablished(For<Msg::CEstablishedEvent>(5)); },
         Machine::Established,
         4,
         {"update 5 4"},
         {"5 established"}},
        {"updated",
         5,
         [](Machine& m) { m.CallUpdated(Updated(5, L"Ann", L"2001")); },
         Machine::Established,
         4,
         {"update 5 4"},
         {"5 established"}},
        {"held",
         5,
         [](Machine& m) { m.CallHeld(For<Msg::CHeldEvent>(5)); },
         Machine::Held,
         6,
         {"update 5 6"},
         {"5 held"}},
        {"unheld",
         5,
         [](Machine& m) { m.CallUnheld(For<Msg::CUnheldEvent>(5)); },
         Machine::Established,
         4,
         {"update 5 4"},
         {"5 established"}},
        {"muted",
         5,
         [](Machine& m) {
             // The audio value is optional in this event. The next row sends the event without it
             // and expects neither a signal nor a publication.
             auto event = For<Msg::CMuteStateEvent>(5);
             event.audioMuted.Set(true);
             m.MuteStateChanged(event);
         },
         Machine::Established,
         4,
         {},
         {"5 established"}},
        {"mute without the audio value",
         5,
         [](Machine& m) { m.MuteStateChanged(For<Msg::CMuteStateEvent>(5)); },
         Machine::Established,
         4,
         {},
         {}},
        {"incoming",
         7,
         [](Machine& m) { m.IncomingCall(For<Msg::CIncomingSessionEvent>(7)); },
         Machine::Alerting,
         2,
         {"add 7 2"},
         {"7 alerting"}},
        {"denied",
         7,
         [](Machine& m) { m.SessionDenied(For<Msg::CSessionDeniedEvent>(7)); },
         Machine::Alerting,
         2,
         {},
         {"7 ignored"}},
        {"ended",
         7,
         [](Machine& m) {
             auto event = For<Msg::CSessionEndedEvent>(7);
             event.missed = true;
             m.CallEnded(event);
         },
         Machine::Idle,
         7,
         {"remove 7 7"},
         {"7 ended"}},
        {"ended while held",
         5,
         [](Machine& m) {
             // The hold comes first, without an event, and is announced on its own. This row
             // therefore expects two signals and two published texts, and the end has to lead from
             // Held to Idle.
             m.CallHeld();
             m.CallEnded(For<Msg::CSessionEndedEvent>(5));
         },
         Machine::Idle,
         7,
         {"update 5 6", "remove 5 7"},
         {"5 held", "5 ended"}},
    };
    for (const EventRow& row : rows) {
        SCOPED_TRACE(row.name);
        // At() may create the session, so it runs before the signals are cleared and the
        // publications counted. What follows is then due to the event alone.
        Machine& machine = At(row.session);
        ui.raised.clear();
        const size_t published = Published().size();
        row.deliver(machine);
        EXPECT_EQ(machine.getState(), row.state);
        EXPECT_EQ(machine.sessionDetails().callState, row.callState);
        EXPECT_EQ(ui.raised, row.raised);
        std::vector<std::string> texts = Published();
        // Drops the texts of the earlier rows, leaving those this event published.
        texts.erase(texts.begin(), texts.begin() + static_cast<long>(published));
        EXPECT_EQ(texts, row.published);
    }
    // Session 5 was muted several rows earlier. The flag outlasts the mute event without an audio
    // value, the hold and the end, and the records of ended sessions can still be read.
    EXPECT_TRUE(At(5).sessionDetails().muted);
    EXPECT_TRUE(At(7).sessionDetails().missed);
    EXPECT_TRUE(At(7).sessionDetails().sessionEnded);
    EXPECT_TRUE(LoggedLine("Call ended. Conn ID: 7"));
}

TEST_F(SessionEventsTest, TheCreatedCallTakesTheDialledNumberAndTheContactsNames)
{
    // The number as dialled waits in the services until a call is created. The call takes it over
    // and the services' copy is emptied, so a later call cannot pick it up.
    services.initialNumber = "0049 2001";
    // The contact is found by the event's remote address, 2001. Its first and last name form "Ann
    // Smith", which is shown instead of the "Ann" the event carries.
    services.contacts["2001"] = {{"firstName", "Ann"}, {"lastName", "Smith"}, {"work", "2001"}};
    auto event = Created(1, 4);
    // This reason marks the record as a consult call, which the later update with the reason
    // "Updated" builds on.
    event.reasonText.Set(L"ConsultationCall");
    At(1).CallInitiated(event);
    const SessionDetails d = At(1).sessionDetails();
    EXPECT_EQ(d.initialNumber, "0049 2001");
    EXPECT_EQ(services.initialNumber, "");
    EXPECT_EQ(d.displayName, "Ann Smith");
    EXPECT_TRUE(d.consultCall);
    EXPECT_TRUE(d.outgoing);
    // A later update whose reason is "Updated" marks the consult call.
    auto update = Updated(1, L"Ann", L"2001");
    update.reasonText = L"Updated";
    At(1).CallUpdated(update);
    EXPECT_TRUE(At(1).sessionDetails().consultUpdated);

    auto unknown = Created(2, 4);
    // There is no contact for 3003, so the display name falls back to the remote name of the
    // event.
    unknown.remoteAddress = L"3003";
    At(2).CallInitiated(unknown);
    EXPECT_EQ(At(2).sessionDetails().displayName, "Ann");
    EXPECT_TRUE(LoggedLine("Contact not found by phone number = 3003"));
}

// One call of setAdditionalCallInfo: uuiInfo and raw are the two texts handed in, parsed tells
// whether the ready-made structure goes along or a null pointer, and the last four are the
// record's expected fields.
struct UuiRow {
    const char* name;
    int signaling;
    int loginMode;
    QString uuiInfo;
    QString raw;
    bool parsed;
    QString expectUui;
    QString expectDigits;
    QString expectZuop;
    QString expectXkld;
};

// In SIP a text marked as hex is stored up to the semicolon, in either letter case of the marker:
// "00C8A1;ENCODING=HEX" gives "00C8A1". Without the marker, but with parsed data, the raw text is
// stored instead. With no parsed data, the desk phone row takes the plain text as it is, and the
// computer row takes nothing. In H.323 nothing is stored, even when parsed data is there.
TEST_F(SessionEventsTest, TheUserToUserDataIsTakenApartInSipOnly)
{
    CUserToUserInformation data;
    data.XKLD = L"X1";
    data.ZUOP = L"Z1";
    data.CollectedDigits = L"99";
    data.KXZName = L"Sales";
    // "12#34" consists of digits and # and so also becomes the collected digits. "ab12" has
    // letters and reaches just the other two fields.
    const UuiRow rows[] = {
        {"SIP, parsed, hex", 2, 1, "00C8A1;encoding=hex", "raw", true, "00C8A1", "99", "Z1", "X1"},
        {"SIP, parsed, no encoding", 2, 1, "00C8A1", "raw", true, "raw", "99", "Z1", "X1"},
        {"SIP, hex without data", 2, 1, "00C8A1;ENCODING=HEX", "", false, "00C8A1", "", "", ""},
        {"SIP desk phone, digits and #", 2, 2, "12#34", "", false, "12#34", "12#34", "12#34", ""},
        {"SIP desk phone, text", 2, 2, "ab12", "", false, "ab12", "", "ab12", ""},
        {"SIP computer, no encoding", 2, 1, "12#34", "", false, "", "", "", ""},
        {"H.323", 1, 1, "00C8A1;encoding=hex", "raw", true, "", "", "", ""},
    };
    int connectionId = 10;
    for (const UuiRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Signaling and login mode are in place before the session is created, so that creation
        // and parsing see the same settings.
        TestConfig::ScopedParameter signaling(1, row.signaling);
        TestConfig::ScopedParameter mode(169, row.loginMode);
        // Each row takes a new id, from 11 on. With a reused session, fields filled by an earlier
        // row would hide that this row left them empty.
        Machine& machine = At(++connectionId);
        machine.setAdditionalCallInfo(row.uuiInfo, row.raw, "", row.parsed ? &data : nullptr);
        const SessionDetails d = machine.sessionDetails();
        EXPECT_EQ(d.uuiInfo, row.expectUui);
        EXPECT_EQ(d.collectedDigits, row.expectDigits);
        EXPECT_EQ(d.zuop, row.expectZuop);
        EXPECT_EQ(d.xkld, row.expectXkld);
        // The called name arrives with the parsed structure, so it is expected just in the SIP
        // rows that hand one over.
        EXPECT_EQ(machine.getCalledKxz(), row.parsed && row.signaling == 2 ? "Sales" : "");
    }
}

// An update with a conference id fills the conference fields and the shared conference record. One
// without it sets the remote name and number after tidying the address.
TEST_F(SessionEventsTest, AnUpdateSetsTheConferenceOrTheRemoteNumber)
{
    // The conference has to be known beforehand, because the update writes its name and party
    // count there. The count is read from the display name: "CONFERENCE 3" gives 3.
    sessions->addConferenceSession(12);
    auto conference = Updated(1, L"CONFERENCE 3", L"");
    conference.conferenceId.Set(12);
    At(1).CallUpdated(conference);
    SessionDetails d = At(1).sessionDetails();
    EXPECT_EQ(d.conferenceId, 12);
    EXPECT_EQ(d.conferenceName, "CONFERENCE 3");
    EXPECT_EQ(d.remoteName, "CONFERENCE 3");
    EXPECT_EQ(sessions->getConferenceSessionDetails(12)->partyCount, 3);
    EXPECT_EQ(sessions->getConferenceSessionDetails(12)->name, "CONFERENCE 3");

    const struct {
        const wchar_t* address;
        const char* stored;
    } addresses[] = {
        {L"sip:12.34@host", "1234"},
        {L"+49-89-1234", "+49891234"},
        {L"10.1.2.3", "2001"},
        {L"10.1.2.300", "1012300"},
    };
    for (const auto& a : addresses) {
        SCOPED_TRACE(ToQString(Utils::CStringW(a.address)).toStdString());
        Machine& machine = At(2);
        // Clearing and creating the call again puts the address back to 2001 in each row.
        // Otherwise the IP address row would find the number stored by the row before it.
        machine.clearSession();
        machine.CallInitiated(Created(2, 4));
        machine.CallUpdated(Updated(2, L"Bob", a.address));
        EXPECT_EQ(machine.sessionDetails().remoteAddress, a.stored);
        EXPECT_EQ(machine.sessionDetails().remoteName, "Bob");
    }
}

// The line's display decides here. While it shows a conference and the update's call state is 1,
// the whole update is dropped: no signal, no publication, no address.
TEST_F(SessionEventsTest, OnH323AConferenceDisplayWhileAlertingChangesNothing)
{
    TestConfig::ScopedParameter signaling(1, 1);
    // With an agent signed in, the conference text is stored as the caller line, which the machine
    // reads through the appearance given to it below.
    services.agentState = 1;
    sessions->addPhoneLineAppearance(0);
    sessions->updateLineAppearanceDisplay("a=CONFERENCE 2");
    Machine& machine = At(3);
    sessions->setLineAppearanceForSession(3);
    machine.setLineAppearance(sessions->getPhoneLineAppearance(0));
    ui.raised.clear();
    const size_t published = Published().size();
    auto update = Updated(3, L"Bob", L"2002");
    update.CallState.Set(1);
    machine.CallUpdated(update);
    EXPECT_EQ(ui.raised, std::vector<std::string>{});
    EXPECT_EQ(Published().size(), published);
    EXPECT_EQ(machine.sessionDetails().remoteAddress, "");

    // Any other call state takes the line's name and number.
    sessions->updateLineAppearanceDisplay("a=Ann  2002");
    update.CallState.Set(2);
    machine.CallUpdated(update);
    EXPECT_EQ(machine.sessionDetails().remoteAddress, "2002");
    // The name is the line's "Ann" and not the update's "Bob", which tells the two sources apart;
    // the number 2002 is the same in both.
    EXPECT_EQ(machine.sessionDetails().remoteName, "Ann");
}

// Each answer is handed to every call, so the machines themselves must pick out the one it
// concerns. The sessions had no call event before, and their records show call state 7.
TEST_F(SessionEventsTest, ConferenceMoveAndDisplayEventsOfTheCall)
{
    // In SIP each call moved in takes the conference, and the windows hear
    // of it; in H.323 only the one-step conference's destination does.
    services.oneStepDestination = 2;
    Msg::CMoveSessionToConferenceResponse moved;
    moved.conferenceId = 12;
    moved.connectionId = 1;
    ui.raised.clear();
    for (int call : {1, 2, 3})
        At(call).SessionMovedToConference(moved);
    moved.connectionId = 3;
    for (int call : {1, 2, 3})
        At(call).SessionMovedToConference(moved);
    EXPECT_EQ(At(1).sessionDetails().conferenceId, 12);
    // The first two answers name sessions 1 and 3. Session 2 was handed both and still has -1, the
    // value for no conference.
    EXPECT_EQ(At(2).sessionDetails().conferenceId, -1);
    EXPECT_EQ(At(3).sessionDetails().conferenceId, 12);
    EXPECT_EQ(ui.raised, (std::vector<std::string>{"update 1 7", "update 3 7"}));
    {
        TestConfig::ScopedParameter h323(1, 1);
        moved.connectionId = 1;
        moved.conferenceId = 14;
        ui.raised.clear();
        for (int call : {1, 2})
            At(call).SessionMovedToConference(moved);
        // The answer names session 1, yet in H.323 it is the one-step destination, session 2, that
        // takes conference 14. Session 1 keeps 12, and no signal is raised.
        EXPECT_EQ(At(1).sessionDetails().conferenceId, 12);
        EXPECT_EQ(At(2).sessionDetails().conferenceId, 14);
        EXPECT_TRUE(ui.raised.empty());
    }

    At(1).setSessionFlags(2);
    ui.raised.clear();
    const size_t published = Published().size();
    Msg::CConferenceEndedEvent other;
    other.conferenceId = 13;
    // The end of another conference leaves this call in its own, but it does reset the session
    // flags.
    At(1).ConferenceEnded(other);
    EXPECT_EQ(At(1).sessionDetails().conferenceId, 12);
    EXPECT_EQ(At(1).getSessionFlags(), 0);
    Msg::CConferenceEndedEvent ended;
    ended.conferenceId = 12;
    At(1).ConferenceEnded(ended);
    EXPECT_EQ(At(1).sessionDetails().conferenceId, -1);
    // Of the two end events, just the matching one is announced and published.
    EXPECT_EQ(ui.raised, std::vector<std::string>{"update 1 7"});
    EXPECT_EQ(Published().size(), published + 1);

    // The line's contact-centre lines reach the record once each.
    sessions->addPhoneLineAppearance(0);
    At(3).setLineAppearance(sessions->getPhoneLineAppearance(0));
    ui.raised.clear();
    for (const char* display : {"a=Data: 0A1B", "a=Info: 42", "a=XKLD: 777"})
        sessions->updateLineAppearanceDisplay(display);
    // The event is empty, because the texts were already stored in the line by
    // updateLineAppearanceDisplay and the machine fetches them from there. The second event finds
    // nothing new, so one signal covers both.
    At(3).PhoneDisplayChanged(Msg::CPhoneDisplayEvent());
    At(3).PhoneDisplayChanged(Msg::CPhoneDisplayEvent());
    EXPECT_EQ(ui.raised, std::vector<std::string>{"update 3 7"});
    EXPECT_EQ(At(3).sessionDetails().uuiInfo, "0A1B");
    EXPECT_EQ(At(3).sessionDetails().collectedDigits, "42");
    EXPECT_EQ(At(3).sessionDetails().xkld, "777");
}

TEST_F(SessionEventsTest, ACallMovedIntoAConferenceIsActiveOnlyInIt)
{
    // The station's own conference of a held call and its consult call, in
    // the order a loaded station may hear it: each call's established event
    // (naming the conference) comes before the answer to its move. Every
    // event reaches both calls, as the extension controller hands it on.
    At(1).CallEstablished(For<Msg::CEstablishedEvent>(1));
    // Call 1 is on hold and call 2 is talking when the conference starts, which is the usual
    // position after a consult call.
    At(1).CallHeld();
    At(2).CallEstablished(For<Msg::CEstablishedEvent>(2));
    const auto toBoth = [this](const std::function<void(Machine&)>& deliver) {
        for (int call : {1, 2})
            deliver(At(call));
    };
    auto established = [](int call) {
        auto event = For<Msg::CEstablishedEvent>(call);
        event.conferenceId.Set(1);
        return event;
    };
    auto moved = [](int call) {
        Msg::CMoveSessionToConferenceResponse response;
        response.conferenceId = 1;
        response.connectionId = call;
        return response;
    };
    // Records from here on belong to the conference. The setup above has left records without a
    // conference id, which must not enter the comparison.
    const size_t from = ui.records.size();
    for (int call : {2, 1}) {
        // The flag has to be set before the established event. It is what lets a call take the
        // conference id from that event instead of waiting for the answer to the move.
        sessions->setSessionFlags(call, Machine::kMovingToConference);
        toBoth([&](Machine& m) { m.CallEstablished(established(call)); });
        toBoth([&](Machine& m) { m.SessionMovedToConference(moved(call)); });
    }
    // The station reports the held call as taken back once the conference stands. The record must
    // still name the conference then.
    toBoth([](Machine& m) { m.CallUnheld(For<Msg::CUnheldEvent>(1)); });
    std::vector<std::string> shown;
    for (size_t i = from; i < ui.records.size(); ++i)
        shown.push_back(std::to_string(ui.records[i].callId) + " " + std::to_string(ui.records[i].callState) + " in " +
                        std::to_string(ui.records[i].conferenceId));
    // The established event and the move answer give one record per call between them, and the
    // unheld event adds the third. Each is active (4) and already in conference 1, so the windows
    // are not shown an active call outside it.
    EXPECT_EQ(shown, (std::vector<std::string>{"2 4 in 1", "1 4 in 1", "1 4 in 1"}));

    // A call that is not being moved, and any call in H.323, takes no
    // conference from its established event.
    At(3).CallEstablished(established(3));
    EXPECT_EQ(At(3).sessionDetails().conferenceId, -1);
    TestConfig::ScopedParameter h323(1, 1);
    At(4).setSessionFlags(Machine::kMovingToConference);
    At(4).CallEstablished(established(4));
    EXPECT_EQ(At(4).sessionDetails().conferenceId, -1);
}

// A consult call completes its purpose when its number equals the stored target. A transfer target
// leads to call state 11 and a conference target to 12; the waiting call is then completed and a
// screen pop raised.
TEST_F(SessionEventsTest, AnUpdateToTheConsultNumberMakesTheConsultCall)
{
    // A target of "-1" stands for none. An empty list of completions means that the update must
    // leave the call as an ordinary active one, with call state 4.
    struct Row {
        const char* name;
        QString transferTarget;
        QString conferenceTarget;
        const wchar_t* address;
        int callState;
        std::vector<std::string> completions;
        std::vector<std::string> screenPops;
    };
    // Of "1234,5678" the part before the comma is compared, and it equals the address 1234. In
    // ",5" that part is empty, and an empty target must not match.
    const Row rows[] = {
        {"the first of two numbers", "1234,5678", "-1", L"1234", 11, {"1 3 3"}, {"1 7"}},
        {"an empty first number", ",5", "-1", L"555-1234", 4, {}, {}},
        {"no target", "-1", "-1", L"555-1234", 4, {}, {}},
        {"a conference", "-1", "1234", L"1234", 12, {"1 4 4"}, {"1 8"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Machine& waiting = At(1);
        waiting.CallEstablished(For<Msg::CEstablishedEvent>(1));
        // The argument is the consult operation and not a session id: the later test passes 2
        // while session 1 is the one set to waiting. Session 1 has to be active by now, as it is
        // the active call that is put into waiting.
        sessions->setActiveSessionToWaitConsult(1);
        Machine& consult = At(2);
        // Session 2 serves in each row and must not bring along call state or targets from the one
        // before.
        consult.clearSession();
        // The address as the call was created; the update names none.
        auto created = Created(2, 4);
        created.remoteAddress = row.address;
        consult.CallInitiated(created);
        consult.CallEstablished(For<Msg::CEstablishedEvent>(2));
        // The targets are stored before the update, since the update is the step that compares
        // them with the address.
        sessions->setConsultTransferNumber(2, row.transferTarget);
        sessions->setConsultConferenceNumber(2, row.conferenceTarget);
        // Cleared after the setup, so that the lists hold what the update alone has caused.
        services.completions.clear();
        screenPops.clear();
        consult.CallUpdated(Updated(2, L"Bob", L""));
        EXPECT_EQ(consult.sessionDetails().callState, row.callState);
        EXPECT_EQ(services.completions, row.completions);
        EXPECT_EQ(screenPops, row.screenPops);
        if (!row.completions.empty()) {
            // Both targets are used up by the match, so a further update finds none to act on.
            EXPECT_EQ(consult.getTransferTarget(), "-1");
            EXPECT_EQ(consult.getConferenceTarget(), "-1");
        }
    }
    EXPECT_EQ(At(2).sessionDetails().conferenceId, 31);
}

// Holding gives different call states: a consult call becomes held (6) and remembers it in
// consultHeld, while a call waiting for a consult keeps 13.
TEST_F(SessionEventsTest, HoldingAConsultCallOrAWaitingCall)
{
    Machine& consult = At(1);
    consult.updateSessionAfterConsult(11);
    consult.CallHeld();
    EXPECT_TRUE(consult.sessionDetails().consultHeld);
    EXPECT_EQ(consult.sessionDetails().callState, 6);

    Machine& waiting = At(2);
    waiting.setSessionToWaitConsult(1);
    waiting.CallHeld();
    EXPECT_EQ(waiting.sessionDetails().callState, 13);
    // Clearing the wait does not change the call state, and the hold that follows leaves 13 as
    // well. It takes setSessionToHoldAfterConsultFailed to bring the call to 6.
    waiting.clearWaitConsult();
    waiting.CallHeld();
    EXPECT_EQ(waiting.sessionDetails().callState, 13);
    waiting.setSessionToHoldAfterConsultFailed();
    EXPECT_EQ(waiting.sessionDetails().callState, 6);

    Machine& active = At(3);
    active.CallEstablished(For<Msg::CEstablishedEvent>(3));
    // That step concerns waiting calls. An active one is left at 4, so a failed consult does not
    // put it on hold.
    active.setSessionToHoldAfterConsultFailed();
    EXPECT_EQ(active.sessionDetails().callState, 4);
}

// The setting is a comma-separated list of lengths. Entries that are not positive numbers are
// passed over: "7,4,x,0" leaves 7 and 4, and the shorter gives "4567". When none is left, as with
// "x", five digits are taken. A number shorter than the length comes back whole, as "123" does.
TEST_F(SessionEventsTest, TheExtensionIsTheNumbersLastDigitsOfTheShortestLength)
{
    const struct {
        const wchar_t* setting;
        const char* number;
        const char* digits;
    } rows[] = {
        {L"5", "0049891234567", "34567"},     {L"7,4,x,0", "0049891234567", "4567"},
        {L"x", "0049891234567", "34567"},     {L"", "123", "123"},
        {L"-3,6", "0049891234567", "234567"},
    };
    for (const auto& row : rows) {
        TestConfig::ScopedParameter lengths(323, Utils::CStringW(row.setting));
        EXPECT_EQ(Machine::lastExtensionDigits(row.number), row.digits) << row.number;
    }
}

// One row per call state of the call whose consult step ended.
TEST_F(SessionEventsTest, AfterAConsultStepTheOtherCallsMoveOn)
{
    // The position in expected gives the session id less one. In the rows' names P is session 2,
    // the one the consult step is called for.
    struct Row {
        const char* name;
        std::function<void()> prepare;
        std::vector<int> expected; // call states of sessions 1, 2, 3 afterwards
    };
    const auto established = [this](int id) { At(id).CallEstablished(For<Msg::CEstablishedEvent>(id)); };
    // Makes a consult call of the session. The update carries 2001, so a target of "2001" matches
    // and the call ends in 11 for a transfer or 12 for a conference.
    const auto consultCall = [this](int id, const QString& transfer, const QString& conference) {
        At(id).CallInitiated(Created(id, 4));
        sessions->setConsultTransferNumber(id, transfer);
        sessions->setConsultConferenceNumber(id, conference);
        At(id).CallUpdated(Updated(id, L"Bob", L"2001"));
    };
    const Row rows[] = {
        {"P consult transfer (11): the waiting call is held",
         [&] {
             // Session 1 goes from active (4) to waiting (13), and session 2 becomes the transfer
             // consult (11). The step then moves session 1 on to held (6).
             established(1);
             sessions->setActiveSessionToWaitConsult(1);
             consultCall(2, "2001", "-1");
         },
         {6, 11}},
        {"P consult conference (12): the waiting call is held",
         [&] {
             established(1);
             sessions->setActiveSessionToWaitConsult(2);
             consultCall(2, "-1", "2001");
         },
         {6, 12}},
        {"P held with a consult operation: the waiting call is held",
         [&] {
             established(1);
             sessions->setActiveSessionToWaitConsult(1);
             consultCall(2, "2001", "-1");
             // Once held, the consult call has call state 6 like any held call. It still counts as
             // a consult, so the waiting call is held. The last row has the same 6 without a
             // consult, and there the waiting call stays at 13.
             At(2).CallHeld();
         },
         {6, 6}},
        {"P wait consult (13): the consult call is active",
         [&] {
             // Here P is itself the waiting call, and session 3 is its consult, which goes from 11
             // to active (4). Session 1 plays no part.
             established(2);
             sessions->setActiveSessionToWaitConsult(1);
             consultCall(3, "2001", "-1");
         },
         {-1, 13, 4}},
        {"P wait consult (13) and another call marked moved: that call is held",
         [&] {
             established(1);
             // No consult call exists in this row. The mark on session 1 is what makes the step
             // put it on hold, from 4 to 6.
             At(1).markServerChanged();
             established(2);
             At(2).setSessionToWaitConsult(1);
         },
         {6, 13}},
        {"P delivered (5) without a consult operation: the waiting call is held",
         [&] {
             established(1);
             sessions->setActiveSessionToWaitConsult(1);
             At(2).CallDelivered(For<Msg::CDeliveredEvent>(2));
         },
         {6, 5}},
        {"P initiated (3) while a consult call lives: nothing",
         [&] {
             established(1);
             sessions->setActiveSessionToWaitConsult(1);
             // P has merely been initiated, and session 3 is still a live consult call. The
             // waiting call therefore keeps 13 until that consult is settled.
             At(2).CallInitiated(Created(2, 4));
             consultCall(3, "2001", "-1");
         },
         {13, 3, 11}},
        {"P active after waiting, transfer: the consult call is held",
         [&] {
             consultCall(1, "2001", "-1");
             established(2);
             // The operation remembered with the wait decides the outcome once P is active again.
             // With 1, a transfer, the consult call is held; with 2 in the next row, a conference,
             // it becomes active beside P.
             At(2).setSessionToWaitConsult(1);
             At(2).CallUnheld();
         },
         {6, 4}},
        {"P active after waiting, conference: the consult call is active",
         [&] {
             consultCall(1, "-1", "2001");
             established(2);
             At(2).setSessionToWaitConsult(2);
             At(2).CallUnheld();
         },
         {4, 4}},
        {"P active without waiting: nothing",
         [&] {
             // Session 2 is active but was not waiting for a consult, so the step has nothing to
             // finish and session 1 goes on waiting.
             established(1);
             sessions->setActiveSessionToWaitConsult(1);
             established(2);
         },
         {13, 4}},
        {"P held without a consult operation: nothing",
         [&] {
             established(1);
             sessions->setActiveSessionToWaitConsult(1);
             established(2);
             At(2).CallHeld();
         },
         {13, 6}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.prepare();
        // The preparation has run in full by now, and this call is the step under test.
        sessions->updateSessionAfterConsult(2);
        for (size_t i = 0; i < row.expected.size(); ++i) {
            // A -1 marks a session the row does not use, so its record is not asked for.
            if (row.expected[i] >= 0) {
                EXPECT_EQ(sessions->getSessionDetails(static_cast<int>(i) + 1).callState, row.expected[i])
                    << "session " << i + 1;
            }
        }
        // The ids are used again by the next row, so the sessions are destroyed to drop their
        // states, marks and consult operations. Rows with two sessions pass through here with id 3
        // too.
        for (int id : {1, 2, 3})
            sessions->destroySession(id);
    }
    EXPECT_TRUE(LoggedLine("Session[1]: Call state wait consult"));
    EXPECT_TRUE(LoggedLine("Update m_SessionDetails.session = 1, old m_SessionDetails.callState = 13"));
}

} // namespace
} // namespace SessionsTest

namespace SessionsTest {
namespace {

// A new call under a session's id starts without the earlier call's
// application-platform features, and an ended call drops its own.
TEST_F(SessionEventsTest, ApplicationPlatformFeaturesBelongToOneCall)
{
    // The features are tested with SIP signaling, set before the session is created.
    TestConfig::ScopedParameter signaling(1, 2);
    auto incoming = For<Msg::CIncomingSessionEvent>(7);
    CQeltoTramelFeature feature;
    feature.featureId = L"crm";
    incoming.qeltoTramelFeature.Add(feature);
    Machine& machine = At(7);
    machine.IncomingCall(incoming);
    machine.CallEnded(For<Msg::CSessionEndedEvent>(7));
    // The first drop comes from the incoming call itself, ahead of adding its own feature, so
    // leftovers under id 7 are gone first. The last one comes from the end of the call. If the add
    // came before the first drop, the new call would lose its feature at once.
    EXPECT_EQ(services.tramel, (std::vector<std::string>{"drop 7", "add 7 crm", "drop 7"}));
}

} // namespace
} // namespace SessionsTest
