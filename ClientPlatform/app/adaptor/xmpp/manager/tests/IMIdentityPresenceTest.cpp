// The identity map, the roster kept in line with the buddies, and the
// presence converted both ways and published.
#include "adaptor/xmpp/manager/tests/IMManagerDoubles.h"

#include "manager/presence/events/PresenceTuple.h"
#include "message/CallEventMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/InstantMessageMessages.h"
#include "message/LoginMessages.h"
#include "message/PresenceMessages.h"
#include "testing/BusCapture.h"
#include "testing/LogCapture.h"

namespace {

using IMTest::ManagerFixture;
using IMTest::Narrow;

// The name stays unset, so a test that expects a name in a recorded call has to take it from a
// contact instead.
CInstantMessageContact RosterItem(const wchar_t* id)
{
    CInstantMessageContact item;
    item.id = id;
    return item;
}

// Joins the activity texts with one space, in the order the tuple holds them; a tuple without
// activities gives an empty string. The stored values index kActivityTexts directly, so a value
// must be a valid index of that table.
std::string Activities(const SipEvents::CPresenceTuple& tuple)
{
    std::string text;
    for (unsigned i = 0; i < tuple.activities.GetCount(); ++i)
        text += std::string(text.empty() ? "" : " ") +
                Narrow(SipEvents::kActivityTexts[*tuple.activities.GetAt(static_cast<int>(i))]);
    return text;
}

CPresenceElement Channel(int32_t channel, int32_t state)
{
    CPresenceElement element;
    element.channel = channel;
    element.state = state;
    return element;
}

using IMIdentityTest = ManagerFixture;

// Walks one lookup through its outcomes: an entry of the map, a plain name, an address in the
// known domain, and an address nobody knows, which comes back empty and not as an error.
TEST_F(IMIdentityTest, IdentitiesAreFoundBySipAddressOrIdentifier)
{
    // Empty map: a plain name is itself, an address with a host is unknown.
    EXPECT_EQ(Narrow(manager->FindIMIdentity(L"bob")), "bob");
    EXPECT_TRUE(manager->FindIMIdentity(L"bob@pbx").IsEmpty());

    // Contact 7 gets its link because its URI equals the SIP address in the report. Carol has an
    // entry in the report but no contact here, hence the -1 at the end.
    contacts.Add(7, L"sip:bob@pbx");
    Utils::CArray<InstantMsg::CSIPXMPPAddress> report;
    // One identifier carries the xmpp: scheme and the next one does not; both are expected back
    // without it.
    report.Add({L"sip:bob@pbx", L"xmpp:bob@corp"});
    report.Add({L"sip:carol@pbx", L"carol@corp"});
    manager->OnIdentifyInformationReceived(report);
    EXPECT_EQ(Narrow(manager->FindIMIdentity(L"sip:bob@pbx")), "bob@corp");
    // The user part alone finds the entry of sip:carol@pbx, so neither scheme nor host is needed
    // in the question.
    EXPECT_EQ(Narrow(manager->FindIMIdentity(L"carol")), "carol@corp");
    // Another user of the first entry's domain is taken as it stands.
    EXPECT_EQ(Narrow(manager->FindIMIdentity(L"dave@corp")), "dave@corp");
    EXPECT_TRUE(manager->FindIMIdentity(L"dave@elsewhere").IsEmpty());
    // The resource after the slash is ignored: bob@corp/desk leads to the link stored for
    // bob@corp.
    EXPECT_EQ(manager->GetContactIdForXMPPId(L"bob@corp/desk"), 7);
    EXPECT_EQ(manager->GetContactIdForXMPPId(L"carol@corp"), -1);

    // A longer report adds its first hundred entries only.
    Utils::CArray<InstantMsg::CSIPXMPPAddress> many;
    // The entries run from u0 to u149. With a limit of 100, u99 is the last one taken and u100 the
    // first one left out; the two entries reported earlier do not use up any of the hundred.
    for (int i = 0; i < 150; ++i)
        many.Add({Utils::CStringW(L"sip:u") + Utils::CStringW(i), Utils::CStringW(L"u") + Utils::CStringW(i) + L"@corp"});
    manager->OnIdentifyInformationReceived(many);
    EXPECT_EQ(Narrow(manager->FindIMIdentity(L"sip:u99")), "u99@corp");
    EXPECT_EQ(Narrow(manager->FindIMIdentity(L"sip:u100")), "");
}

TEST_F(IMIdentityTest, TheRosterFollowsTheBuddies)
{
    // Bob is a buddy with a SIP address, carol is no buddy, and dave is a buddy known by his
    // userId alone. Carol must therefore show up neither in the calls nor in the links.
    contacts.Add(1, L"sip:bob@pbx");
    contacts.Add(2, L"sip:carol@pbx", false);
    CContact& dave = contacts.Add(3, L"");
    dave.userId = L"dave";
    dave.displayName = L"Dave";
    Utils::CArray<CInstantMessageContact> roster;
    // Both match bob: the first stays unmatched and leaves the roster.
    roster.Add(RosterItem(L"bob@CORP"));
    roster.Add(RosterItem(L"bob@other"));
    roster.Add(RosterItem(L"erin@corp"));
    manager->OnContactListReceived(roster);
    // Bob is already in the roster, so dave is the one buddy to add. His identifier is the userId
    // plus the configured domain: dave and corp give dave@corp.
    EXPECT_EQ(adaptor.Calls("AddContact"), std::vector<std::string>{"AddContact dave@corp Dave"});
    EXPECT_EQ(adaptor.Calls("RemoveContact"),
              (std::vector<std::string>{"RemoveContact bob@CORP", "RemoveContact erin@corp"}));
    const auto& links = manager->ContactXMPPIds();
    // The links are a list of pairs, so two identifiers can stand side by side. Dave was just
    // added to the roster and has no link yet.
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links.front().first, 1);
    EXPECT_EQ(Narrow(links.front().second), "bob@corp");
    EXPECT_EQ(Narrow(links.back().second), "bob@other");

    // An empty roster gets every buddy; a deleted contact leaves it.
    adaptor.calls.clear();
    manager->OnContactListReceived(Utils::CArray<CInstantMessageContact>());
    // Bob has no display name, and the fake adaptor joins identifier and name with a space, which
    // is why his text ends in a blank.
    EXPECT_EQ(adaptor.Calls("AddContact"),
              (std::vector<std::string>{"AddContact bob@corp ", "AddContact dave@corp Dave"}));
    manager->OnContactListReceived(roster);
    // The roster was received again to bring the links back; the calls that made are cleared so
    // that what follows shows the deletion alone.
    adaptor.calls.clear();
    Msg::CContactListUpdatedEvent deleted;
    deleted.deletedContacts.Add(1);
    manager->ProcessContactListUpdatedEvent(deleted);
    EXPECT_EQ(adaptor.Calls("RemoveContact"), std::vector<std::string>{"RemoveContact bob@corp"});
    EXPECT_EQ(manager->ContactXMPPIds().size(), 1u);
}

// Adds a completed sign-in and a ready-made own presence to the fixture, for tests that look at
// what the adaptor published.
class IMPresenceTest : public ManagerFixture {
protected:
    // The order matters: the user name must be set before the SIP status arrives, because that
    // status starts the IM sign-in, and the IM status is taken as its answer only while a sign-in
    // is in progress.
    void SignIn()
    {
        Set(Config::Param::InstantMsgUserName, L"alice");
        Msg::CLoginStatusEvent login;
        login.registered = true;
        manager->ProcessLoginStatusEvent(login);
        Msg::CInstantMessageLoginStatusEvent in;
        in.registered = true;
        in.statusCode = 0;
        manager->ProcessInstantMessageLoginStatusEvent(in);
    }
    // The own presence as the IM service reports it.
    SipEvents::CRichPresenceEvent OwnPresence()
    {
        SipEvents::CRichPresenceEvent event;
        // The capital A and the scheme are deliberate test input: the manager has to recognise
        // alice@corp in it whatever the case.
        event.SetEntity(L"xmpp:Alice@corp");
        SipEvents::CPresenceTuple tuple;
        // This text ties the tuple to channel 1 when the presence is converted back to channels.
        tuple.classText = L"Enterprise IM";
        tuple.basicStatus = 1;
        tuple.note = L"at my desk";
        event.SelectedTuples().Add(tuple);
        return event;
    }

    TestBus::BusCapture bus;
};

// Converts three channels and a person state into tuples. The person's state is merged into the IM
// tuple and leaves the phone tuple as it is.
TEST_F(IMPresenceTest, ChannelsBecomeTuplesNamedAfterTheUser)
{
    SignIn();
    CPresenceData data;
    data.channelData.Add(Channel(1, 2));   // EnterpriseIM, Away
    data.channelData.Add(Channel(99, 0));  // no tuple, but counted
    data.channelData.Add(Channel(5, 4));   // Voice, OnPhoneCall
    CPresenceElement person;
    person.state = 6;  // Busy
    data.personData.Set(person);
    SipEvents::CRichPresenceEvent event;
    manager->PresenceDataToRichPresence(data, event);
    EXPECT_EQ(Narrow(event.GetEntity()), "xmpp:alice@corp");
    ASSERT_EQ(event.GetTupleCount(), 2);
    const SipEvents::CPresenceTuple im = event.GetTuple(0);
    // The identifier is the user with the @ replaced by an underscore, plus the channel's position
    // in the list. Channel 99 uses up position 2, so the phone, though second in the event, ends
    // in 3.
    EXPECT_EQ(Narrow(im.id), "alice_corp_1");
    EXPECT_EQ(Narrow(im.classText), "Enterprise IM");
    EXPECT_EQ(im.basicStatus, 1);
    // The first word comes from the channel's state 2, the second from the person's state 6.
    EXPECT_EQ(Activities(im), "away busy");
    EXPECT_EQ(im.disposition, 1);
    EXPECT_FLOAT_EQ(im.priority, 0.8f);
    const SipEvents::CPresenceTuple phone = event.GetTuple(1);
    EXPECT_EQ(Narrow(phone.id), "alice_corp_3");
    EXPECT_EQ(Narrow(phone.classText), "Phone");
    // On a call the phone tuple is closed, while Away leaves the IM tuple open.
    EXPECT_EQ(phone.basicStatus, 0);
    EXPECT_EQ(Activities(phone), "on-the-phone");
    EXPECT_EQ(phone.disposition, -1);
}

// Follows one manager from the first own presence through a call to the sign-out. The checks build
// on each other: published[0] to published[3] are the initial publish, the call, its end and the
// sign-out.
TEST_F(IMPresenceTest, TheFirstOwnPresencePublishesTheChannelsAndCallsMoveThePhone)
{
    LogCapture log;
    // Before the sign-in: nothing to publish with, yet the presence counts.
    manager->OnPresenceUpdated(OwnPresence());
    EXPECT_TRUE(log.Contains("Initial presence publish failed. Status code : 1. "));
    // The presence counts as seen although nothing could be published, so a later one would no
    // longer be the first. That is why a new manager is made before the sign-in.
    EXPECT_TRUE(manager->OwnPresenceSeen());
    EXPECT_TRUE(adaptor.published.empty());

    MakeManager();
    SignIn();
    // Without a phone channel a call publishes nothing.
    manager->ProcessCallStateActiveEvent();
    // The phone channel comes into being with the initial publish; until then a call has nothing
    // to update and ends in this log line.
    EXPECT_TRUE(log.Contains("Phone channel presence update failed , error code : 1. Error message= failed."));
    EXPECT_TRUE(adaptor.published.empty());

    manager->OnPresenceUpdated(OwnPresence());
    ASSERT_EQ(adaptor.published.size(), 1u);
    // This reference is good until the next publish, which may move the vector's elements; read
    // what is needed before the call starts.
    const SipEvents::CRichPresenceEvent& initial = adaptor.published[0];
    ASSERT_EQ(initial.GetTupleCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // The service reported a single tuple, yet three are published, and its note is carried
        // over to all of them. Retention is 2 here and 1 at the sign-out.
        EXPECT_EQ(initial.GetTuple(i).retention, 2);
        EXPECT_EQ(Narrow(initial.GetTuple(i).note), "at my desk");
    }
    // The later checks rely on the phone being tuple 0.
    EXPECT_EQ(Narrow(initial.GetTuple(0).classText), "Phone");
    EXPECT_EQ(initial.GetTuple(0).basicStatus, 1);

    manager->ProcessCallStateActiveEvent();
    ASSERT_EQ(adaptor.published.size(), 2u);
    EXPECT_EQ(adaptor.published[1].GetTuple(0).basicStatus, 0);
    EXPECT_EQ(Activities(adaptor.published[1].GetTuple(0)), "on-the-phone");
    manager->ProcessCallStateIdleEvent();
    ASSERT_EQ(adaptor.published.size(), 3u);
    EXPECT_EQ(adaptor.published[2].GetTuple(0).basicStatus, 1);
    // Ending the call also takes the activity away and does not just reopen the tuple.
    EXPECT_EQ(Activities(adaptor.published[2].GetTuple(0)), "");
    // A session update without a conference leaves the phone alone.
    manager->ProcessSessionUpdatedEvent(Msg::CSessionUpdatedEvent());
    EXPECT_EQ(adaptor.published.size(), 3u);

    // Later own presence from an unlinked address is dropped.
    manager->OnPresenceUpdated(OwnPresence());
    // The first own presence was used up by the initial publish. This one goes through the contact
    // lookup, and no contact is linked to alice@corp.
    EXPECT_TRUE(log.Contains("Presence received for unknown contact : alice@corp, ignoring.."));
    EXPECT_TRUE(bus.Of<Msg::CPresenceEvent>().empty());

    // The sign-out publishes every channel closed and retained.
    manager->Logout();
    ASSERT_EQ(adaptor.published.size(), 4u);
    for (int i = 0; i < adaptor.published[3].GetTupleCount(); ++i) {
        EXPECT_EQ(adaptor.published[3].GetTuple(i).basicStatus, 0);
        EXPECT_EQ(adaptor.published[3].GetTuple(i).retention, 1);
    }
}

TEST_F(IMPresenceTest, WithoutOwnPresenceFromTheServiceTheSignInPublishesTheChannels)
{
    // The sign-in and the roster, in either order: one initial publish,
    // after which calls move the phone; the service's reflection of it
    // publishes nothing more.
    for (const bool rosterFirst : {true, false}) {
        SCOPED_TRACE(rosterFirst ? "roster first" : "sign-in first");
        // The new manager forgets the sign-in and the roster of the earlier pass. The adaptor
        // outlives it, so its published list has to be cleared by hand.
        MakeManager();
        adaptor.published.clear();
        if (rosterFirst)
            manager->OnContactListReceived(Utils::CArray<CInstantMessageContact>());
        SignIn();
        if (!rosterFirst) {
            // The sign-in alone is not enough: the publish waits for the roster as well.
            EXPECT_TRUE(adaptor.published.empty());
            manager->OnContactListReceived(Utils::CArray<CInstantMessageContact>());
        }
        ASSERT_EQ(adaptor.published.size(), 1u);
        const SipEvents::CRichPresenceEvent& initial = adaptor.published[0];
        ASSERT_EQ(initial.GetTupleCount(), 3);
        EXPECT_EQ(Narrow(initial.GetTuple(0).classText), "Phone");
        EXPECT_EQ(initial.GetTuple(0).basicStatus, 1);
        EXPECT_EQ(initial.GetTuple(0).retention, 2);
        // A second roster and the first own presence are both possible triggers; neither may
        // publish again once the initial publish is out.
        manager->OnContactListReceived(Utils::CArray<CInstantMessageContact>());
        manager->OnPresenceUpdated(OwnPresence());
        EXPECT_EQ(adaptor.published.size(), 1u);
        manager->ProcessCallStateActiveEvent();
        ASSERT_EQ(adaptor.published.size(), 2u);
        EXPECT_EQ(Activities(adaptor.published[1].GetTuple(0)), "on-the-phone");
    }

    // A lost connection starts over: the next sign-in publishes again.
    manager->OnLogout(1);
    // The manager is the one the second pass left behind, signed in and with a call on its phone.
    // Publishes up to and during the logout are dropped from the count.
    adaptor.published.clear();
    SignIn();
    manager->OnContactListReceived(Utils::CArray<CInstantMessageContact>());
    ASSERT_EQ(adaptor.published.size(), 1u);
    // The phone is open again although the last publish before the logout showed it on a call, so
    // the channels start afresh too.
    EXPECT_EQ(adaptor.published[0].GetTuple(0).basicStatus, 1);

    // Own presence reported before the roster makes the initial publish:
    // the sign-in adds none.
    MakeManager();
    adaptor.published.clear();
    SignIn();
    // Here own presence comes between sign-in and roster and triggers the publish; the roster that
    // follows must not add a second one.
    manager->OnPresenceUpdated(OwnPresence());
    manager->OnContactListReceived(Utils::CArray<CInstantMessageContact>());
    EXPECT_EQ(adaptor.published.size(), 1u);
}

// The way back from tuples to channels: the class text decides where a tuple goes.
TEST_F(IMPresenceTest, OwnPresenceBecomesChannelsAndAPerson)
{
    SignIn();
    SipEvents::CRichPresenceEvent event = OwnPresence();
    SipEvents::CPresenceTuple person;
    // This class sends the tuple to personData, not to the channels. Activities and states are
    // numbered differently: activity 5 becomes state 6.
    person.classText = L"person";
    person.activities.Add(5);  // busy
    event.SelectedTuples().Add(person);
    // A tuple without a class is neither a channel nor a person and is dropped, so one channel
    // remains out of three tuples.
    SipEvents::CPresenceTuple unnamed;
    event.SelectedTuples().Add(unnamed);
    CPresenceData data;
    manager->RichPresenceToPresenceData(event, data);
    ASSERT_EQ(data.channelData.GetCount(), 1u);
    EXPECT_EQ(data.channelData.GetAt(0)->channel, 1);
    ASSERT_TRUE(data.personData.IsSet());
    EXPECT_EQ(data.personData.Get().state, 6);
    EXPECT_EQ(Narrow(data.userId), "alice@corp");
}

} // namespace
