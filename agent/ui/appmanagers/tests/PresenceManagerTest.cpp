// The presence manager over a recording mediator, fed with the core's own
// presence messages: what it publishes and subscribes, and what it tells
// the application.
#include "PresenceTesting.h"

#include <gtest/gtest.h>

#include <functional>

using namespace PresenceTesting;

namespace {

// A manager over a recording mediator; its signals are recorded too.
struct PresenceFixture {
    PresenceFixture()
    {
        // Signals go into the same list as the mediator's requests, so a case can check the order
        // between the two. The connections are made after the manager exists, so a signal sent
        // during its construction would not be recorded.
        QObject::connect(&manager, &PresenceManager::selfPresenceChanged, [this](const PresenceInfo& info) {
            state->Record("self " + std::to_string(info.availability) + " " + info.note.toStdString());
        });
        QObject::connect(&manager, &PresenceManager::connectionStatusChanged,
                         [this](bool up) { state->Record(up ? "connected" : "disconnected"); });
        QObject::connect(&manager, &PresenceManager::subscriptionCompleted,
                         [this] { state->Record("completed"); });
        QObject::connect(&manager, &PresenceManager::contactPresenceUpdated, [this](const PresenceInfo& info) {
            state->Record("contact " + info.userName.toStdString() + " " + std::to_string(info.availability));
        });
    }

    // The user's own presence as the core reports it back.
    void Self(int availability, const QString& note = QString())
    {
        Msg::CLocalUserPresenceEvent event;
        event.presence =CoreRecord(state->extension, availability, note);
        manager.OnLocalUserPresenceEvent(&event);
    }
    // All records travel in one event, so a case can mix the user's own record with those of
    // contacts.
    void Presences(const std::vector<CPresenceData>& records)
    {
        Msg::CPresenceEvent event;
        for (const CPresenceData& data : records)
            event.presData.Add(data);
        manager.OnPresenceEvent(&event);
    }
    void Status(bool up)
    {
        Msg::CPresenceConnectionStatusEvent event;
        event.status = up;
        manager.OnPresenceConnectionStatusEvent(&event);
    }
    void Update(int stage, int status)
    {
        Msg::CPresenceConnectionStatusUpdateEvent event;
        event.ConnectionStage = stage;
        event.ConnectionStatus = status;
        manager.OnPresenceConnectionStatusUpdateEvent(&event);
    }
    // The cases show type 0 resetting the user's own presence and type 3 emptying the contacts.
    void Expired(int type)
    {
        Msg::CPresenceDataExpiredEvent event;
        event.Type = type;
        manager.OnPresenceDataExpiredEvent(&event);
    }
    void Sync()
    {
        Msg::CPresenceSyncEvent event;
        manager.OnPresenceSyncEvent(&event);
    }
    void Clear()
    {
        // The list is guarded by the mediator state's mutex, so it is cleared under the same lock.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->lines.clear();
    }
    static SessionDetails Call(int callState, const QString& kxz)
    {
        SessionDetails call;
        call.callState = callState;
        call.kxzName = kxz;
        return call;
    }
    // The manager reads contacts as key and value pairs: the number under "work" and the directory
    // flag under "isLDAP".
    static PresenceManager::ContactRecord Contact(const QString& work, bool ldap = false)
    {
        return {{QStringLiteral("work"), work}, {QStringLiteral("isLDAP"), ldap}};
    }

    // Must be declared before the manager, whose mediator is built from it. Sharing it lets a test
    // read the lines without going through the mediator.
    std::shared_ptr<MediatorState> state = std::make_shared<MediatorState>();
    PresenceManager manager{new RecordingMediator(state)};
};

// The lines are the full expected record, so an empty list means that nothing may be sent or
// signalled.
struct PresenceCase {
    const char* name;
    std::function<void(PresenceFixture&, PresenceManager&)> run;
    std::vector<std::string> lines;
};

TEST(PresenceManagerStart, RegistersThroughItsMediator)
{
    PresenceFixture fixture;
    const auto& state = fixture.state;
    auto& manager = fixture.manager;
    EXPECT_TRUE(state->registered);
    EXPECT_EQ(&manager, state->manager);
}

// Each row on a manager of its own; the lines are what was sent through the
// mediator and what the manager signalled, in order.
TEST(PresenceManagerCases, PublishesSubscribesAndSignals)
{
    using T = PresenceFixture;
    using M = PresenceManager;
    // The value is the number 12 while the agent state carries the text "12", so the lookup has to
    // match across the two types.
    const QHash<QString, QVariant> lunch{{"value", 12}, {"description", "Lunch"}};
    const std::vector<PresenceCase> cases = {
        {"ready while online sends only the note",
         [](T& t, M& m) {
             // The core reports availability 0 with no note. Ready needs the same availability, so
             // only the missing note is sent.
             t.Self(0);
             t.Clear();
             m.updateSelfPresenceFromAgentState(1, false, "-1");
         },
         {"note Agent: Ready"}},
        {"ready with the same note sends nothing",
         [](T& t, M& m) {
             // Availability and note both match already, so nothing is left to send.
             t.Self(0, "Agent: Ready");
             t.Clear();
             m.updateSelfPresenceFromAgentState(1, false, "-1");
         },
         {}},
        {"ready while away sends online as no availability",
         [](T& t, M& m) {
             // Going back from 2 to online is published as -1, not as the 0 with which the core
             // reports online.
             t.Self(2, "Agent: Aux");
             t.Clear();
             m.updateSelfPresenceFromAgentState(1, false, "-1");
         },
         {"availability -1", "note Agent: Ready"}},
        {"aux with a described reason code",
         [lunch](T& t, M& m) {
             // State 3 gives availability 2, and the description found for "12" is appended to the
             // note.
             t.state->auxCodes = {lunch};
             m.updateSelfPresenceFromAgentState(3, false, "12");
         },
         {"availability 2", "note Agent: Aux - Lunch"}},
        {"aux without a reason code",
         [lunch](T& t, M& m) {
             t.state->auxCodes = {lunch};
             // "-1" stands for no reason code, so the note stays plain although a list of codes
             // exists.
             m.updateSelfPresenceFromAgentState(3, false, "-1");
         },
         {"availability 2", "note Agent: Aux"}},
        {"aux with an unknown reason code",
         [lunch](T& t, M& m) {
             t.state->auxCodes = {lunch};
             // A code that is not in the list gives the same plain note instead of an empty or
             // numeric one.
             m.updateSelfPresenceFromAgentState(3, false, "99");
         },
         {"availability 2", "note Agent: Aux"}},
        {"logging out", [](T&, M& m) { m.updateSelfPresenceFromAgentState(0, true, "-1"); },
         {"availability 1", "note Offline"}},
        {"offline with a logout reason code", [](T&, M& m) { m.updateSelfPresenceFromAgentState(0, false, "-1"); },
         {"availability 1", "note Agent: Offline"}},
        {"after call work and do not disturb",
         [](T&, M& m) {
             // No report comes back between the two updates, so each is compared with the initial
             // presence and sends both its availability and its note: state 5 gives 6, state 7
             // gives 9.
             m.updateSelfPresenceFromAgentState(5, false, "-1");
             m.updateSelfPresenceFromAgentState(7, false, "-1");
         },
         {"availability 6", "note Agent: After call work", "availability 9", "note Agent: Do not disturb"}},
        {"busy is no agent presence",
         [](T& t, M& m) {
             // State 2 has no agent note of its own: the ready note is replaced by an empty one,
             // and -1 is sent even though the core already reports 0.
             t.Self(0, "Agent: Ready");
             t.Clear();
             m.updateSelfPresenceFromAgentState(2, false, "-1");
         },
         {"availability -1", "note "}},
        {"presence mode 2: the idle station decides for a signed-out agent",
         [](T& t, M& m) {
             // The two updates together send one pair of lines, not two. With the agent at state
             // 0, the availability comes from the station, and the note names both.
             t.state->presenceState = 2;
             m.updateSelfPresenceFromStationState(2, false);
             m.updateSelfPresenceFromAgentState(0, false, "-1");
         },
         {"availability -1", "note Station: Available, Agent: Offline"}},
        {"a station on a call",
         [](T&, M& m) { m.updateSelfPresenceFromStationState(1, true); },
         {"availability 4", "note Station: On a call, Agent: Offline"}},
        {"an ACD call while on the phone",
         [](T& t, M& m) {
             // The core already reports availability 4, so the active call with a name changes
             // only the note.
             t.Self(4, "Agent: Ready");
             t.Clear();
             m.updateSelfPresenceFromSession(T::Call(kCallStateActive, "Sales"));
         },
         {"note Agent: On ACD call"}},
        {"a held call in presence mode 2 with the agent signed out",
         [](T& t, M& m) {
             // In presence mode 2 with nobody signed in, a held call changes the note to the
             // station's wording; the availability is not sent again.
             t.state->presenceState = 2;
             t.Self(0);
             t.Clear();
             m.updateSelfPresenceFromSession(T::Call(kCallStateHeld, QString()));
         },
         {"note Station: On a call, Agent: Offline"}},
        {"calls leave an away note alone",
         [](T& t, M& m) {
             // With availability 2 the user is away, and neither the start nor the end of a call
             // may overwrite that note.
             t.Self(2, "Agent: Aux");
             t.Clear();
             m.updateSelfPresenceFromSession(T::Call(kCallStateActive, "Sales"));
             m.updateSelfPresenceFromSession(T::Call(kCallStateIdle, QString()));
         },
         {}},
        {"own extension updates the self presence, not the contacts",
         [](T& t, M& m) {
             // 2001 is the user's own extension. Its record updates the own presence only, so
             // looking it up as a contact gives -1, the value for an unknown contact, while 2002
             // gives 2.
             t.Presences({CoreRecord("2001@qelto.test", 0, "Agent: Ready"),CoreRecord("2002@qelto.test", 2)});
             EXPECT_EQ(-1, m.getContactPresence("2001").availability);
             EXPECT_EQ(2, m.getContactPresence("2002").availability);
         },
         {"self 0 Agent: Ready", "contact 2002 2"}},
        {"own extension among the subscribed contacts enters the contacts too",
         [](T& t, M& m) {
             // Subscribing to the own number makes the same record count twice, once as self and
             // once as contact. Availability 1 also replaces the reported note "away" with
             // "Offline" in both places.
             m.requestPresenceForContacts({T::Contact("2001")});
             t.Presences({CoreRecord("2001@qelto.test", 1, "away")});
             EXPECT_EQ("Offline", m.getContactPresence("2001").note);
         },
         {"subscribe 2001@qelto.test", "self 1 Offline", "contact 2001 1"}},
        {"data expired type 0 resets without a signal",
         [](T& t, M& m) {
             // The two identical lines come from the two reports. The reset between them is
             // silent, and the getter is the only way to notice it.
             t.Self(0, "Agent: Ready");
             t.Expired(0);
             EXPECT_EQ(-1, m.getSelfPresence().availability);
             EXPECT_EQ("", m.getSelfPresence().note);
             t.Expired(1);
             t.Self(0, "Agent: Ready");
         },
         {"self 0 Agent: Ready", "self 0 Agent: Ready"}},
        {"data expired type 3 empties the contacts",
         [](T& t, M& m) {
             // The contact is known with availability 2 before the event and answers -1 after it,
             // without a further contact signal.
             t.Presences({CoreRecord("2002@qelto.test", 2)});
             t.Expired(3);
             EXPECT_EQ(-1, m.getContactPresence("2002").availability);
         },
         {"contact 2002 2"}},
        {"login mode 2 publishes nothing and continues the subscriptions",
         [](T& t, M& m) {
             // The three presence updates leave no line, while the contact subscription is still
             // sent and stage 0 with status 0 continues it.
             t.state->loginMode = 2;
             m.updateSelfPresenceFromAgentState(1, false, "-1");
             m.updateSelfPresenceFromStationState(2, true);
             m.updateSelfPresenceFromSession(T::Call(kCallStateActive, "Sales"));
             m.requestPresenceForContacts({T::Contact("2002")});
             t.Update(0, 0);
             // Publishing is possible again in login mode 1, so a state stored during mode 2 would
             // show up as extra lines at the sync below.
             t.state->loginMode = 1;
             // Nothing was stored: a sync finds a signed-out agent.
             t.Sync();
         },
         {"subscribe 2002@qelto.test", "continue"}},
        {"an empty work number is skipped",
         [](T&, M& m) {
             // A request with nothing but empty numbers sends no subscription at all. In the next
             // one the empty entry is dropped and the other two share a single request.
             m.requestPresenceForContacts({T::Contact(""), T::Contact("")});
             m.requestPresenceForContacts({T::Contact(""), T::Contact("2002"), T::Contact("2003")});
         },
         {"subscribe 2002@qelto.test 2003@qelto.test"}},
        {"an added directory contact is not subscribed",
         [](T& t, M& m) {
             // The directory flag stops the first contact, while the updated contact without it is
             // subscribed. With the domain cleared, the number goes out bare, without an at sign.
             m.onContactAdded(T::Contact("2002", true));
             m.onContactUpdated(T::Contact("2003"));
             t.state->domain.clear();
             m.onContactAdded(T::Contact("2004"));
         },
         {"subscribe 2003@qelto.test", "subscribe 2004"}},
        {"an equal connection status emits nothing",
         [](T& t, M&) {
             // The manager starts out disconnected, so the first event changes nothing. Of the
             // four events only the second and the last differ from the status before them.
             t.Status(false);
             t.Status(true);
             t.Status(true);
             t.Status(false);
         },
         {"connected", "disconnected"}},
        {"the completed contact subscription republishes the agent's presence",
         [](T& t, M& m) {
             // The first update stores the agent state and sends its own pair of lines, which
             // Clear removes. The pair in the expected list is therefore the one sent again
             // because of the stage 2 events.
             m.updateSelfPresenceFromAgentState(1, false, "-1");
             t.Clear();
             t.Update(2, 0);
             t.Update(2, 1);
         },
         {"availability -1", "note Agent: Ready", "completed"}},
        {"a sync in presence mode 1 republishes a signed-in agent",
         [](T& t, M& m) {
             // The stored Aux state is what the sync sends again. In the login mode 2 case above
             // nothing was stored, and the same sync stays silent.
             m.updateSelfPresenceFromAgentState(3, false, "-1");
             t.Clear();
             t.Sync();
         },
         {"availability 2", "note Agent: Aux"}},
    };
    for (const PresenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new manager per row keeps stored agent states, contacts and subscriptions from
        // carrying over.
        PresenceFixture fixture;
        c.run(fixture, fixture.manager);
        EXPECT_EQ(c.lines, fixture.state->Lines());
    }
}

TEST(PresenceManagerNotes, ReasonCodeTypes)
{
    auto state = std::make_shared<MediatorState>();
    // Two entries share the value "5", and both descriptions end up in the note, in list order.
    // Here the values are texts, whereas the cases above use a number.
    state->auxCodes = {{{"value", "5"}, {"description", "Break"}}, {{"value", "5"}, {"description", "Coffee"}}};
    PresenceManager manager(new RecordingMediator(state));
    EXPECT_EQ("Aux - Break - Coffee", manager.getNoteForReasonCode(0, "5"));
    // The type selects the kind of note: 0 looks up the Aux codes, 1 gives "Offline" without using
    // them, and 2 gives an empty text.
    EXPECT_EQ("Offline", manager.getNoteForReasonCode(1, "5"));
    EXPECT_EQ("", manager.getNoteForReasonCode(2, "5"));
    // A phone number becomes a user id by appending the mediator's domain.
    EXPECT_EQ("2002@qelto.test", manager.getUserIdFromPhoneNumber("2002"));
}

TEST(PresenceManagerWithoutMediator, DoesNothing)
{
    // Without a mediator there is nowhere to publish or subscribe, so the requests must return
    // without using it, and the getters give an empty id and a default presence.
    PresenceManager manager(nullptr);
    manager.updateSelfPresenceFromAgentState(1, false, "-1");
    manager.requestPresenceForContacts({{{"work", "2002"}}});
    EXPECT_EQ("", manager.getUserIdFromPhoneNumber("2002"));
    EXPECT_EQ(PresenceInfo(), manager.getSelfPresence());
}

} // namespace
