// Add and delete requests as a table, and the list kept in step with
// contact changes, feature lists, one-touch buttons and a cleared
// parameter; the bus registration.
#include "FavoriteTestKit.h"

#include "manager/message/CoreMsgManager.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/ContactCalendarMessages.h"

namespace {

using namespace FavoriteTest;

// Drives the manager with request and event messages and checks the resulting list, the stored
// text and the number of update events. The fixture brings the manager online and gives it three
// favorites of one contact, which Reset can restore at any time. Tests that need other favorites
// store a text and signal the end of a contacts download, which rebuilds the list from it. Event
// counts are taken just before the step under test, since the preparation posts events too.
class FavoriteRequests : public FavoriteFixture {
protected:
    // Three favorites, ids 11, 12, 13, backed by Ann's numbers.
    void SetUp() override
    {
        FavoriteFixture::SetUp();
        m.GoOnline();
        Reset();
    }
    void Reset()
    {
        // Empties the stored text and the list, so that the adds at positions 1, 2 and 3 each land
        // one past the end and append.
        m.Reset();
        const wchar_t* numbers[] = {L"100", L"200", L"4711"};
        for (int i = 0; i < 3; ++i) {
            Msg::CAddFavoriteRequest add;
            // The third argument is Ann's contact id and the last an index into her numbers, so
            // favorite 13 is her entry 2, 4711.
            add.data = ContactFavorite(11 + i, numbers[i], 1, i);
            add.position = i + 1;
            m.Handle(add);
        }
        ASSERT_EQ((std::vector<int32_t>{11, 12, 13}), m.Ids());
    }
    void ContactsChanged(std::initializer_list<int32_t> deleted, std::initializer_list<int32_t> updated,
                         int32_t source = 0)
    {
        Msg::CContactListUpdatedEvent event;
        for (int32_t id : deleted)
            event.deletedContacts.Add(id);
        for (int32_t id : updated)
            event.updatedContacts.Add(id);
        // Source 0 is the primary list, the one the manager follows; another value tests that the
        // event is ignored.
        event.contactSource = source;
        m.Handle(event);
    }
};

// Runs each row against a fresh list of 11, 12, 13 and compares ids, new events and, for an add,
// the answer.
TEST_F(FavoriteRequests, AddAndDelete)
{
    struct Case {
        const char* what;
        bool add;
        // Counted from 1 for an add but from 0 for a delete, so 3 is past the end for a delete; -1
        // in a delete row means no position.
        int32_t position;
        int32_t id;
        const wchar_t* data; // an add's contact data; null: no part
        bool updateRequested;
        std::vector<int32_t> ids;
        // Events posted by this request alone, not the total on the bus.
        size_t events;
        // Delete rows carry -1, which is not compared with anything.
        int answer; // an add's answer
    };
    const std::vector<int32_t> unchanged{11, 12, 13};
    // An add at an occupied position replaces: 21 at position 1 gives 21, 12, 13, not four
    // entries. An add without a part still posts the event, while one at position 0 is answered
    // and posts none.
    const Case cases[] = {
        {"add at 1 replaces the first", true, 1, 21, L"300", true, {21, 12, 13}, 1, 0},
        {"add at 10 appends", true, 10, 21, L"300", true, {11, 12, 13, 21}, 1, 0},
        {"add at 0: the answer only", true, 0, 21, L"300", true, unchanged, 0, 0},
        {"add without a part: the event only", true, 2, 21, nullptr, true, unchanged, 1, 0},
        {"add that cannot be stored", true, 1, 21, L"sip:x@h;user=phone", true, unchanged, 0, 24},
        {"delete by id", false, -1, 12, nullptr, true, {11, 13}, 1, -1},
        {"delete: neither id nor position", false, -1, -1, nullptr, true, unchanged, 0, -1},
        {"delete: unknown id", false, -1, 99, nullptr, true, unchanged, 0, -1},
        {"delete at position 0", false, 0, -1, nullptr, true, {12, 13}, 1, -1},
        {"delete without the event", false, 0, -1, nullptr, false, {12, 13}, 0, -1},
        {"delete past the end", false, 3, -1, nullptr, true, unchanged, 0, -1},
    };
    for (const Case& c : cases) {
        Reset();
        // Read after Reset, whose rebuild and adds also leave messages on the bus.
        const size_t events = m.Events();
        const size_t answers = m.bus.Of<Msg::CAddFavoriteResponse>().size();
        if (c.add) {
            Msg::CAddFavoriteRequest add;
            add.requestId = 77;
            add.position = c.position;
            // Without data the favorite has an id but neither contact, feature nor system number.
            if (c.data)
                add.data = ContactFavorite(c.id, c.data, 2, 0);
            else
                add.data.id = c.id;
            m.Handle(add);
            const auto sent = m.bus.Of<Msg::CAddFavoriteResponse>();
            ASSERT_EQ(answers + 1, sent.size()) << c.what;
            EXPECT_EQ(static_cast<unsigned>(c.answer), sent.back()->statusCode) << c.what;
            // The answer must carry the request's own id back, which is how a sender can pair the
            // two.
            EXPECT_EQ(77, sent.back()->requestId) << c.what;
        } else {
            Msg::CDeleteFavoriteRequest remove;
            remove.position = c.position;
            remove.id = c.id;
            remove.updateRequested = c.updateRequested;
            m.Handle(remove);
        }
        EXPECT_EQ(c.ids, m.Ids()) << c.what;
        EXPECT_EQ(events + c.events, m.Events()) << c.what;
    }
}

// A delete changes the list at once, but the stored text follows only when signaling is in
// service.
TEST_F(FavoriteRequests, DeleteSavesOnlyWhileSignalingIsInService)
{
    m.SignalingStatus(1);
    Msg::CDeleteFavoriteRequest remove;
    remove.position = 0;
    m.Handle(remove);
    EXPECT_EQ("contact_0=100,contact_1=200,contact_2=4711", m.Stored());
    m.SignalingStatus(4);
    // Position 0 is now favorite 12, as 11 left the list unsaved; this save therefore drops two
    // items from the text at once.
    m.Handle(remove);
    EXPECT_EQ("contact_2=4711", m.Stored());
}

TEST_F(FavoriteRequests, DeletedContactTakesAllItsFavoritesInOneEvent)
{
    const size_t events = m.Events();
    ContactsChanged({1}, {}, 1);
    EXPECT_EQ(3u, m.Ids().size()) << "only the primary list counts";
    // The three favorites share contact 1, so one deleted id must clear positions 2, 1 and 0 under
    // a single event.
    ContactsChanged({1}, {});
    EXPECT_TRUE(m.Ids().empty());
    EXPECT_EQ(events + 1, m.Events());
    EXPECT_EQ("", m.Stored());
}

TEST_F(FavoriteRequests, UpdatedContactFollowsItsNumbers)
{
    // Ann loses her last number and her second one changes.
    m.contacts.list.GetAt(0)->numberList.RemoveAt(2);
    m.contacts.list.GetAt(0)->numberList.GetAt(1)->data = L"201";
    m.contacts.list.GetAt(0)->firstName = L"Anna";
    // Carries the edits from the scripted source into the contact manager, which is where the
    // favorites manager looks the contact up.
    m.ContactManager().UpdateContacts();
    const size_t events = m.Events();
    // Index 2 no longer exists in a list of two, so favorite 13 goes; the other two stay and take
    // over the new number and first name.
    ContactsChanged({}, {1});
    EXPECT_EQ("c1:100#0 Anna Lee; c1:201#1 Anna Lee", m.List()) << "the third number index is gone";
    EXPECT_EQ(events + 1, m.Events());
    EXPECT_EQ("contact_0=100,contact_1=201", m.Stored());
    ContactsChanged({}, {5});
    EXPECT_EQ(events + 1, m.Events()) << "a contact the cache lacks changes nothing";
}

TEST_F(FavoriteRequests, HandleFavoriteStaysWhileTheContactIsABuddy)
{
    m.Store(L"contact_-1=sip:bob@h");
    m.ContactsDownloaded();
    ASSERT_EQ("c2:sip:bob@h#-1 Bob Ray", m.List());
    // A reference into the source's list, so the edits below reach the contact manager at the next
    // UpdateContacts.
    CContact& bob = *m.contacts.list.GetAt(1);
    bob.lastName = L"Roy";
    m.ContactManager().UpdateContacts();
    ContactsChanged({}, {2});
    EXPECT_EQ("c2:bob@h#-1 Bob Roy", m.List()) << "the handle becomes the contact's URI";
    // Bob still has the number 300, but a favorite with index -1 is not moved to it and goes
    // instead.
    bob.isBuddy = false;
    m.ContactManager().UpdateContacts();
    ContactsChanged({}, {2});
    EXPECT_EQ("", m.List()) << "no number to dial left";
}

TEST_F(FavoriteRequests, FeatureListsRelabelFeatureAndIndicatorFavorites)
{
    m.Store(L"feature_7=team,systemnumber_4=busy-indicator");
    m.ContactsDownloaded();
    ASSERT_EQ("f7:team [3001] 'Team 7'; b4:2002/on 'BI'", m.List());
    // Taken after the rebuild, which announces itself.
    const size_t events = m.Events();
    Msg::CFeatureListEvent partial;
    partial.list.state = L"partial";
    // Sent without an address: the favorite still shows 3001 below, since relabelling copies the
    // label alone, but the rebuild further down loses it.
    CFeature team = Feature(L"team", 7, L"Sales");
    partial.list.feature.Add(team);
    m.Handle(partial);
    // The destination must be 2002, the extension the favorite watches, or neither label nor state
    // would be taken.
    CFeature indicator = Feature(L"busy-indicator", 4, L"Desk", L"", {Attribute(L"qelto-zq-destination", L"2002")});
    indicator.state = L"off";
    // A partial list merges its first entry into the feature copy, so the indicator must not stand
    // behind team.
    partial.list.feature.DeleteAll();
    partial.list.feature.Add(indicator);
    m.Handle(partial);
    EXPECT_EQ("f7:team [3001] 'Sales'; b4:2002/off 'Desk'", m.List());
    EXPECT_EQ(events, m.Events()) << "relabelling announces nothing";
    // The server down: the list is rebuilt from the stored text and the
    // manager's feature copy (the partial update replaced team at 7).
    partial.serverDown = true;
    m.Handle(partial);
    EXPECT_EQ("f7:team 'Sales'; b4:2002/off 'Desk'", m.List());
    EXPECT_EQ(events + 1, m.Events());
    // Logged out, feature lists are ignored.
    Msg::CLogoffRequest logoff;
    m.Handle(logoff);
    m.Handle(partial);
    EXPECT_EQ(events + 1, m.Events());
}

TEST_F(FavoriteRequests, ChangedOneTouchButtonIsTakenOver)
{
    m.Store(L"systemnumber_5=autodial");
    m.ContactsDownloaded();
    const size_t events = m.Events();
    Msg::COneTouchButtonListUpdatedEvent updated;
    // The button read back by its local id equals the favorite's copy, so no event is due.
    m.Handle(updated);
    EXPECT_EQ(events, m.Events()) << "nothing changed";
    // The same button 70 at location 5 with a new address; the favorite finds it by id and takes
    // the whole button over.
    m.LoadButtons(L"5551");
    m.Handle(updated);
    EXPECT_EQ(events + 1, m.Events());
    const Utils::CArray<CFavorite> list = m.Manager().GetFavorites();
    ASSERT_EQ(1u, list.GetCount());
    EXPECT_EQ(std::wstring(L"5551"), TestText::Str(list.GetAt(0)->systemNumber.Get().oneTouchButton.Get().address));
}

TEST_F(FavoriteRequests, ClearedParameterEmptiesTheList)
{
    Msg::CConfigurationUpdatedEvent changed;
    changed.configCategory = 13;
    changed.param = Param::Favorites;
    m.Handle(changed);
    EXPECT_EQ(3u, m.Ids().size()) << "a stored list stays";
    // Storing does not touch the list; the manager empties it when the event arrives and it finds
    // the text empty.
    m.Store(L"");
    const size_t events = m.Events();
    m.Handle(changed);
    EXPECT_TRUE(m.Ids().empty());
    EXPECT_EQ(events + 1, m.Events());
}

// The manager takes its messages from the default listener.
TEST_F(FavoriteFixture, RequestsArriveThroughTheDefaultListener)
{
    ASSERT_EQ(0, GetMessageManager()->StartDefaultListener());
    // These messages are handed straight to the manager, so the add below is what tests the way
    // through the listener.
    m.GoOnline();
    ASSERT_TRUE(m.Manager().Initialize());
    Msg::CAddFavoriteRequest add;
    add.data = ContactFavorite(5, L"100", 1, 0);
    add.position = 1;
    GetMessageManager()->SendMessage(&add, 0);
    // Delivery is not tied to the return of SendMessage, so the list is polled; it starts empty
    // here, hence the single id 5.
    EXPECT_TRUE(bustest::WaitUntil([&] { return m.Ids() == std::vector<int32_t>{5}; }));
    // The manager ends before the listener it takes messages from, the reverse of the start.
    EXPECT_TRUE(m.Manager().Terminate());
    GetMessageManager()->StopDefaultListener();
}

} // namespace
