// The change operations against a scripted primary source, the own change
// window with the test's clock, logout, the wiring and the lookups through
// the manager.
#include "manager/contact/tests/ContactTestKit.h"

#include <gtest/gtest.h>

namespace {

using namespace ContactTest;
using Contacts::CContactManager;
using Calls = std::vector<std::string>;

// Every test starts online with two downloaded contacts, Ann as id 1 and Bob as id 2, so the next
// new contact gets id 3. Many expected strings below rest on these ids.
class ContactUpdates : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        GoOnline();
        Download({Contact(L"Ann", L"Lee", L"ann@pbx", {L"555-1234"}), Contact(L"Bob", L"Ray", L"bob@pbx")});
        // The download above has left its own source calls and list events behind. Without
        // clearing both, the exact comparisons in the tests would see them too.
        m_primary.ClearCalls();
        m_bus.Clear();
    }
    // Takes the contact by value, so tests can pass temporaries and const table entries, and
    // anything AddContact did to its argument would stay in the copy.
    int Add(CContact contact, int32_t& id) { return m_manager->AddContact(contact, id); }
};

// Each entry breaks one rule: a new contact must not bring an id (the last argument, 5), must have
// a URI, and must not carry an endpoint's URI. The two checks after the loop cover all the cases
// together.
TEST_F(ContactUpdates, RefusedAddsNeverReachTheSource)
{
    struct SCase {
        const char* what;
        CContact contact;
    } cases[] = {
        {"an id of its own", Contact(L"C", L"D", L"c@pbx", {}, 5)},
        {"no URI", Contact(L"C", L"D", L"")},
        {"an endpoint URI", Contact(L"C", L"D", L"ep__qpr__12@pbx")},
    };
    for (const SCase& c : cases) {
        int32_t id = -1;
        EXPECT_EQ(CContactManager::kInvalid, Add(c.contact, id)) << c.what;
    }
    EXPECT_EQ(Calls{}, m_primary.Calls());
    EXPECT_EQ("", ListEvents());
}

TEST_F(ContactUpdates, AddCompletesTheUriAndMirrorsTheContact)
{
    Set(P::SipUserAccount, L"sip:me@PBX.Example");
    int32_t id = -1;
    EXPECT_EQ(0, Add(Contact(L" Cy ", L"Dee", L"sip:cy"), id));
    EXPECT_EQ(Calls{"add cy@pbx.example"}, m_primary.Calls());
    EXPECT_EQ(3, id);
    EXPECT_EQ("1:ann@pbx 2:bob@pbx 3:cy@pbx.example", Cache());
    // The event text lists the deleted, added and updated ids after d, a and u, so this is one
    // event that adds contact 3.
    EXPECT_EQ("d a3 u s0", ListEvents());
}

// The source is asked first and the cache changes only on its acceptance. Its result, 1 here, goes
// back to the caller as it is.
TEST_F(ContactUpdates, AFailedChangeLeavesTheCache)
{
    m_primary.changeResult = 1;
    int32_t id = -1;
    EXPECT_EQ(1, Add(Contact(L"C", L"D", L"c@pbx"), id));
    EXPECT_EQ(1, m_manager->DeleteContact(1));
    // Carries Ann's id, because an update for an id that is not in the list is answered with
    // kInvalid and would not show the source's failure.
    CContact changed = Contact(L"Ann", L"Lee", L"ann2@pbx", {}, 1);
    EXPECT_EQ(1, m_manager->UpdateContact(changed));
    EXPECT_EQ("1:ann@pbx 2:bob@pbx", Cache());
    EXPECT_EQ("", ListEvents());
}

// All three calls would be valid with a source: the new contact is well formed and id 1 was
// downloaded. The answer therefore comes from the missing source alone.
TEST_F(ContactUpdates, NoSourceAnswers5006)
{
    m_manager->SetContactDataSource(nullptr, L"");
    int32_t id = -1;
    EXPECT_EQ(CContactManager::kNoSource, Add(Contact(L"C", L"D", L"c@pbx"), id));
    EXPECT_EQ(CContactManager::kNoSource, m_manager->DeleteContact(1));
    EXPECT_EQ(CContactManager::kNoSource, m_manager->DeleteAllContacts());
}

// After an accepted own change the source's first notice within 180 s is
// its echo and swallowed; the next one is news.
TEST_F(ContactUpdates, OwnChangeSwallowsOneNotice)
{
    int32_t id = -1;
    ASSERT_EQ(0, Add(Contact(L"C", L"D", L"c@pbx"), id));
    m_now += 10;
    m_manager->OnContactDataChanged(L"qpr");
    EXPECT_FALSE(m_manager->IsUpdateRequested());
    // Now 20 s after the add, still well inside the window. The first notice used the window up,
    // so this one counts although the time has not run out.
    m_now += 10;
    m_manager->OnContactDataChanged(L"qpr");
    EXPECT_TRUE(m_manager->IsUpdateRequested());
}

TEST_F(ContactUpdates, NoticeAfterTheWindowIsNews)
{
    int32_t id = -1;
    ASSERT_EQ(0, Add(Contact(L"C", L"D", L"c@pbx"), id));
    // Exactly the length of the window: a notice at second 180 is already outside it, so the last
    // swallowed second is 179.
    m_now += CContactManager::kOwnChangeWindowS;
    m_manager->OnContactDataChanged(L"qpr");
    EXPECT_TRUE(m_manager->IsUpdateRequested());
}

// A queued change (74) is never reported back, so nothing is swallowed.
TEST_F(ContactUpdates, QueuedAddIsMirroredAndSwallowsNothing)
{
    // The source's answer is passed on instead of 0, yet the contact is cached with id 3 just as
    // after an accepted add.
    m_primary.changeResult = IContactDataAdaptor::kQueued;
    int32_t id = -1;
    EXPECT_EQ(IContactDataAdaptor::kQueued, Add(Contact(L"C", L"D", L"c@pbx"), id));
    EXPECT_EQ(3, id);
    EXPECT_EQ("1:ann@pbx 2:bob@pbx 3:c@pbx", Cache());
    // The clock has not moved since the add, so an open window would certainly have swallowed this
    // notice.
    m_manager->OnContactDataChanged(L"qpr");
    EXPECT_TRUE(m_manager->IsUpdateRequested());
}

// Covers the case where the echo never comes: the timer's expiry requests a download by itself,
// and RunUpdateStep carries it out and clears the request.
TEST_F(ContactUpdates, IgnoreTimerExpiryRequestsADownload)
{
    int32_t id = -1;
    ASSERT_EQ(0, Add(Contact(L"C", L"D", L"c@pbx"), id));
    EXPECT_FALSE(m_manager->IsUpdateRequested());
    // Removes the recorded add, so that the later comparison sees only the download's "get".
    m_primary.ClearCalls();
    FireIgnoreTimer();
    EXPECT_TRUE(m_manager->IsUpdateRequested());
    m_manager->RunUpdateStep();
    EXPECT_EQ(Calls{"get"}, m_primary.Calls());
    EXPECT_FALSE(m_manager->IsUpdateRequested());
}

// The request is discarded, not postponed: after the step the source has not been asked and the
// flag is down. With contacts disabled, by contrast, the request stays.
TEST_F(ContactUpdates, UpdateRequestDroppedWhileADeleteAllRuns)
{
    m_manager->OnDeleteAllContactsInProgress(true);
    FireIgnoreTimer();
    m_manager->RunUpdateStep();
    EXPECT_EQ(Calls{}, m_primary.Calls());
    EXPECT_FALSE(m_manager->IsUpdateRequested());
}

// No own change came before, so no window could swallow the notice; being logged out is the only
// reason it has no effect.
TEST_F(ContactUpdates, NoticeWhileLoggedOutDoesNothing)
{
    Login(false);
    m_manager->OnContactDataChanged(L"qpr");
    EXPECT_FALSE(m_manager->IsUpdateRequested());
}

// A contact with a user id keeps its address on update: Cy's name may change, but other@pbx is
// replaced by the cached cy@pbx. The argument has no userId, so the cached entry decides. Ann has
// none and gets her new address.
TEST_F(ContactUpdates, UpdateKeepsTheAddressOfADirectoryUser)
{
    CContact user = Contact(L"Cy", L"Dee", L"cy@pbx");
    user.userId = L"u1";
    Download({Contact(L"Ann", L"Lee", L"ann@pbx"), Contact(L"Bob", L"Ray", L"bob@pbx"), user});
    m_primary.ClearCalls();
    EXPECT_EQ(0, m_manager->UpdateContact(Contact(L"Cyril", L"Dee", L"other@pbx", {}, 3)));
    EXPECT_EQ(Calls{"update cy@pbx was cy@pbx"}, m_primary.Calls());
    EXPECT_EQ(0, m_manager->UpdateContact(Contact(L"Ann", L"Lee", L"ann2@pbx", {}, 1)));
    EXPECT_EQ("update ann2@pbx was ann@pbx", m_primary.Calls().back());
    // An unknown id is kInvalid for an update, while DeleteContact answers kNotFound for the same
    // id.
    EXPECT_EQ(CContactManager::kInvalid, m_manager->UpdateContact(Contact(L"X", L"Y", L"x@pbx", {}, 42)));
}

TEST_F(ContactUpdates, DeleteOfAnUnknownIdAsksNoSource)
{
    EXPECT_EQ(CContactManager::kNotFound, m_manager->DeleteContact(42));
    EXPECT_EQ(Calls{}, m_primary.Calls());
    EXPECT_EQ(0, m_manager->DeleteContact(2));
    EXPECT_EQ(Calls{"delete bob@pbx"}, m_primary.Calls());
    EXPECT_EQ("1:ann@pbx", Cache());
    const auto events = m_bus.Of<Msg::CContactListUpdatedEvent>();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(2, events[0]->contactid);
}

// The ids must have gaps here, so that the event is seen to list the real ids and not a range
// counted from 1.
TEST_F(ContactUpdates, DeleteAllAnnouncesEveryIdAndRestartsTheIds)
{
    // Ann and Bob hold 1 and 2 and are gone after this download, but their ids are not reused: a
    // to g become 3 to 9. The second download keeps b, e and g with the ids they have, 4, 7 and 9.
    Download({Contact(L"a", L"", L"a@pbx"), Contact(L"b", L"", L"b@pbx"), Contact(L"c", L"", L"c@pbx"),
              Contact(L"d", L"", L"d@pbx"), Contact(L"e", L"", L"e@pbx"), Contact(L"f", L"", L"f@pbx"),
              Contact(L"g", L"", L"g@pbx")});
    Download({Contact(L"b", L"", L"b@pbx"), Contact(L"e", L"", L"e@pbx"), Contact(L"g", L"", L"g@pbx")});
    ASSERT_EQ("4:b@pbx 7:e@pbx 9:g@pbx", Cache());
    m_bus.Clear();
    EXPECT_EQ(0, m_manager->DeleteAllContacts());
    EXPECT_EQ("d4,7,9 a u s0", ListEvents());
    int32_t id = -1;
    ASSERT_EQ(0, Add(Contact(L"C", L"D", L"c@pbx"), id));
    EXPECT_EQ(1, id);
}

// Each source's list is emptied with an event of its own, the primary's ids 1 and 2 first and then
// the exchange's 3. After the next login the numbering starts at 1 again.
TEST_F(ContactUpdates, LogoutEmptiesEachListAndRestartsTheIds)
{
    CScriptedSource exchange;
    // The id 1 is the source's own. The manager gives the entry its next free id, 3, so it cannot
    // collide with Ann.
    exchange.list.Add(Contact(L"E", L"X", L"e1@ex", {}, 1));
    m_manager->SetExchangeDataSource(&exchange, L"exchange");
    m_manager->OnContactDataChanged(L"exchange");
    ASSERT_EQ("1:ann@pbx 2:bob@pbx 3:e1@ex", Cache());
    m_bus.Clear();
    Login(false);
    EXPECT_EQ("d1,2 a u s-1; d3 a u s-1", ListEvents());
    EXPECT_EQ("", Cache());
    Login(true);
    Download({Contact(L"Z", L"", L"z@pbx")});
    EXPECT_EQ("1:z@pbx", Cache());
    // The source is a local of this test and dies before the fixture's manager, so it must be
    // unwired first.
    m_manager->SetExchangeDataSource(nullptr, L"");
}

// Wiring the same pointer under the same name must return early; a real change would show up as an
// "unobserve", as the second call does.
TEST_F(ContactUpdates, WiringTheSameSourceAgainChangesNothing)
{
    m_manager->SetContactDataSource(&m_primary, L"qpr");
    EXPECT_EQ(Calls{}, m_primary.Calls());
    m_manager->SetContactDataSource(nullptr, L"");
    EXPECT_EQ(Calls{"unobserve"}, m_primary.Calls());
}

TEST_F(ContactUpdates, LookupsThroughTheManager)
{
    CContact byExtension;
    byExtension.primary = L"555-1234";
    EXPECT_EQ(0, m_manager->GetContactFromExtension(byExtension));
    EXPECT_EQ("ann@pbx", Narrow(byExtension.URI));
    EXPECT_EQ(1, byExtension.id);

    auto identities = std::make_shared<Msg::CInstantMessageIdentityUpdatedEvent>();
    // The first identity belongs to no contact and must not disturb the one for Bob that follows
    // it.
    CInstantMessageContactIdentity unknown, bob;
    unknown.sipUri = L"sip:nobody@pbx";
    unknown.identity = L"nobody@im";
    bob.sipUri = L"sip:bob@pbx";
    bob.identity = L"bob@im";
    identities->identityMap.Add(unknown);
    identities->identityMap.Add(bob);
    Handle(identities);
    CContact byIm;
    // The part after the slash is not compared and is dropped from the answer: "bob@im/desk" finds
    // "bob@im", which the identity map ties to Bob's SIP address and so to id 2.
    byIm.xmppId = L"bob@im/desk";
    EXPECT_EQ(0, m_manager->FindContact_IM(byIm));
    EXPECT_EQ("bob@im", Narrow(byIm.xmppId));
    EXPECT_EQ(2, byIm.id);

    CContact byId;
    byId.id = 42;
    EXPECT_EQ(CContactManager::kNotFound, m_manager->GetContact(byId));

    CFavoriteContact favorite;
    favorite.contactdata = L"sip:bob@pbx";
    // Starts at 3 so that the reset to -1 can be seen; resolving by address leaves no number
    // selected.
    favorite.contactNumberIndex = 3;
    ASSERT_TRUE(m_manager->ResolveFavoriteContact(favorite));
    EXPECT_EQ(2, favorite.contactId);
    EXPECT_EQ("Bob", Narrow(favorite.firstName));
    EXPECT_EQ(5, favorite.type);
    EXPECT_EQ(-1, favorite.contactNumberIndex);
    // Matches neither an address nor a number in the list, so the favorite stays unresolved.
    favorite.contactdata = L"999";
    EXPECT_FALSE(m_manager->ResolveFavoriteContact(favorite));
}

// The handle travels in the URI field even when it is a number. "5551234" finds Ann's "555-1234",
// so the hyphen does not count. After a miss the id reads -1.
TEST_F(ContactUpdates, HandleLookupFindsByUriOrNumber)
{
    struct SCase {
        const wchar_t* handle;
        int expected;
        int32_t id;
    };
    const SCase cases[] = {
        {L"sip:bob@pbx", 0, 2},
        {L"5551234", 0, 1},
        {L"sip:nobody@pbx", CContactManager::kNotFound, -1},
    };
    for (const SCase& c : cases) {
        CContact contact;
        contact.URI = c.handle;
        EXPECT_EQ(c.expected, m_manager->GetContactFromHandle(contact)) << Narrow(c.handle);
        EXPECT_EQ(c.id, contact.id) << Narrow(c.handle);
    }
}

// With four contacts, a negative start counts as 0, so {-3, 1} gives a@pbx. A count past the end
// is cut, so {3, 5} gives only d@pbx. A start just behind the last entry gives an empty window and
// still returns 0.
TEST_F(ContactUpdates, WindowOfThePrimaryList)
{
    Download({Contact(L"a", L"", L"a@pbx"), Contact(L"b", L"", L"b@pbx"), Contact(L"c", L"", L"c@pbx"),
              Contact(L"d", L"", L"d@pbx")});
    struct SCase {
        int first;
        int count;
        const char* uris;
    };
    // A count of 0 or less asks for the rest of the list.
    const SCase cases[] = {
        {0, 0, "a@pbx b@pbx c@pbx d@pbx"},
        {1, 0, "b@pbx c@pbx d@pbx"},
        {0, -1, "a@pbx b@pbx c@pbx d@pbx"},
        {1, 2, "b@pbx c@pbx"},
        {-3, 1, "a@pbx"},
        {3, 5, "d@pbx"},
        {4, 0, ""},
    };
    for (const SCase& c : cases) {
        Utils::CArray<CContact> window;
        EXPECT_EQ(0, m_manager->GetContacts(window, c.first, c.count));
        std::string uris;
        for (unsigned i = 0; i < window.GetCount(); ++i)
            uris += (i ? " " : "") + Narrow(window.GetAt(static_cast<int>(i))->URI);
        EXPECT_EQ(c.uris, uris) << "first " << c.first << " count " << c.count;
    }
}

// While contacts are disabled, the update step leaves both the source and the request alone, and
// reading the list answers kDisabled instead of an empty success.
TEST_F(ContactUpdates, DisabledContactsNeitherDownloadNorAnswer)
{
    Set(P::EnableContacts, L"0");
    ASSERT_TRUE(m_manager->Initialize());
    FireIgnoreTimer();
    ASSERT_TRUE(m_manager->IsUpdateRequested());
    m_manager->RunUpdateStep();
    EXPECT_EQ(Calls{}, m_primary.Calls());
    EXPECT_TRUE(m_manager->IsUpdateRequested()) << "kept for when contacts are enabled";
    Utils::CArray<CContact> window;
    EXPECT_EQ(CContactManager::kDisabled, m_manager->GetContacts(window, 0, 0));
    // Ends the manager here, while the fixture's other members are still alive.
    m_manager.reset();
}

// The window is cut by position in the whole list and the exchange entries are left out
// afterwards. Ann, Bob, the four exchange entries and c to f fill positions 0 to 9, which leaves 2
// + 4 = 6 contacts; g is at position 10.
TEST_F(ContactUpdates, WindowOfThePrimaryListSkipsExchangeEntries)
{
    CScriptedSource exchange;
    for (int32_t i = 101; i <= 104; ++i)
        exchange.list.Add(Contact(L"E", L"X", L"e@ex", {}, i));
    m_manager->SetExchangeDataSource(&exchange, L"exchange");
    // Loads the exchange entries before the longer download, which places them between Bob and c.
    m_manager->OnContactDataChanged(L"exchange");
    Download({Contact(L"Ann", L"Lee", L"ann@pbx"), Contact(L"Bob", L"Ray", L"bob@pbx"), Contact(L"c", L"", L"c@pbx"),
              Contact(L"d", L"", L"d@pbx"), Contact(L"e", L"", L"e@pbx"), Contact(L"f", L"", L"f@pbx"),
              Contact(L"g", L"", L"g@pbx")});
    Utils::CArray<CContact> window;
    EXPECT_EQ(0, m_manager->GetContacts(window, 0, 10));
    EXPECT_EQ(6u, window.GetCount());
    m_manager->SetExchangeDataSource(nullptr, L"");
}

} // namespace
