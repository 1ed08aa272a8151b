// Call records from the session manager's events: each row a sequence of
// events, the records it leaves and the history events it posts.
#include "manager/history/tests/HistoryTestKit.h"

#include <functional>

#include <ostream>

namespace {

using namespace HistoryTest;

// One case of the table. A record is written as id:name|address|flags, where i is incoming, m
// missed, e ended and p private; "0:Carol|carol|ime" is thus record 0, an incoming missed call
// that has ended. Several records or events are joined by "; ".
struct CEventRow {
    const char* name;
    // A function rather than a finished list, so the messages are built when the row runs and each
    // run gets fresh ones.
    std::function<std::vector<Msg::MessagePtr>()> events;
    const char* records;
    // The whole sequence in order: "entry N" announces record N, "deleted N" its removal, and
    // "dup" marks a removal as a duplicate. An empty text means that nothing may be posted.
    const char* posted;
};

// A failing row is named by its text.
void PrintTo(const CEventRow& row, std::ostream* out)
{
    *out << row.name;
}

// Refuses an incoming call from "Carol", whatever the address says. An owner puts the call on a
// bridged line appearance; without one the field stays as constructed.
Msg::MessagePtr Rejected(int32_t session, const wchar_t* address, bool missedEntry, const wchar_t* owner = nullptr)
{
    auto event = std::make_shared<Msg::CSessionRejectedEvent>();
    event->connectionId = session;
    event->remoteAddress = address;
    event->remoteUserName = L"Carol";
    event->missedCallEntry = missedEntry;
    if (owner)
        event->lineAppearanceOwner.Set(owner);
    return event;
}

// Changes the message it is given and returns the same pointer. The cast is unchecked, so the
// message has to be a CSessionCreatedEvent, as Created makes it.
Msg::MessagePtr WithProperty(Msg::MessagePtr message, const wchar_t* property)
{
    CSingleProperty pickup;
    pickup.name = property;
    static_cast<Msg::CSessionCreatedEvent&>(*message).propertyList.Add(pickup);
    return message;
}

// An incoming session that carries a redirect reason. The table passes 1 and 9, and both leave no
// record.
Msg::MessagePtr Redirected(int32_t session, int32_t reason)
{
    auto event = Created(session, L"sip:carol@pbx.example", false);
    static_cast<Msg::CSessionCreatedEvent&>(*event).redirectReason.Set(reason);
    return event;
}

// The remote address is fixed, so the rows differ just in the name and in the asserted identity,
// which decides whether a later update may rename the far end.
Msg::MessagePtr Delivered(int32_t session, const wchar_t* name, const wchar_t* pai)
{
    auto event = std::make_shared<Msg::CDeliveredEvent>();
    event->connectionId = session;
    event->remoteUserName = name;
    event->PAIURL = pai;
    event->RemoteAddress = L"sip:carol@pbx.example";
    return event;
}

// Asserts carol's address each time; whether the new name is taken therefore depends on the
// Delivered event that came before, not on this one.
Msg::MessagePtr Updated(int32_t session, const wchar_t* name)
{
    auto event = std::make_shared<Msg::CSessionUpdatedEvent>();
    event->connectionId = session;
    event->remoteUserName.Set(name);
    event->remoteAddress.Set(L"sip:carol@pbx.example");
    event->PAIURL = L"sip:carol@pbx.example";
    return event;
}

// Ids start at 0 in every row, because each row runs on a fixture of its own. They count up and
// are not given out again after a removal.
const CEventRow kEventRows[] = {
    {"answered incoming call: one ended record, the own domain's host dropped",
     [] {
         // Both events name session 1, so Created continues the record that Incoming began instead
         // of adding a second one.
         return std::vector<Msg::MessagePtr>{Incoming(1, L"sip:carol@pbx.example", L"Carol"),
                                             Created(1, L"sip:carol@pbx.example", false, L"Carol"), Ended(1)};
     },
     "0:Carol|carol|ie", "entry 0"},
    {"answered outgoing call to another domain: the address is kept whole",
     [] {
         return std::vector<Msg::MessagePtr>{Created(1, L"sip:bob@other.example", true, L"Bob"), Ended(1)};
     },
     "0:Bob|sip:bob@other.example|e", "entry 0"},
    {"missed call: reported at its end",
     [] {
         // No Created event comes between, so the call was not answered; the second argument of
         // Ended marks it as missed.
         return std::vector<Msg::MessagePtr>{Incoming(1, L"sip:carol@pbx.example", L"Carol"), Ended(1, true)};
     },
     "0:Carol|carol|ime", "entry 0"},
    {"refused call with a missed entry: reported at once",
     [] { return std::vector<Msg::MessagePtr>{Rejected(1, L"sip:carol@pbx.example", true)}; }, "0:Carol|carol|im",
     "entry 0"},
    {"refused call without a missed entry: kept, not reported",
     [] { return std::vector<Msg::MessagePtr>{Rejected(1, L"sip:carol@pbx.example", false)}; }, "0:Carol|carol|i", ""},
    {"nameless caller: private, named by the address's user part",
     [] {
         // No name is passed, which gives both the p flag and the name 4711. An outgoing call
         // without a name takes its name the same way but is not private, as the row with the
         // second end shows.
         return std::vector<Msg::MessagePtr>{Incoming(1, L"sip:4711@other.example"), Ended(1)};
     },
     "0:4711|sip:4711@other.example|iep", "entry 0"},
    {"abandoned dial: removed without an event",
     [] {
         return std::vector<Msg::MessagePtr>{Created(1, L"", true), Ended(1)};
     },
     "", ""},
    {"abandoned dial of a call pick-up: kept",
     [] {
         // The same events as in the row above but for the property, which alone keeps a record
         // with neither name nor address.
         return std::vector<Msg::MessagePtr>{WithProperty(Created(1, L"", true), L"call-pickup"), Ended(1)};
     },
     "0:||e", "entry 0"},
    {"session forwarded on busy or transferred: no record",
     [] {
         // The two ends belong to sessions without a record, and they too must add and post
         // nothing.
         return std::vector<Msg::MessagePtr>{Redirected(1, 1), Redirected(2, 9), Ended(1), Ended(2)};
     },
     "", ""},
    {"a second end of the session changes nothing",
     [] {
         // The first end cuts the tie between session and record, so the second finds nothing to
         // report and "entry 0" is posted once.
         return std::vector<Msg::MessagePtr>{Created(1, L"sip:bob@other.example", true), Ended(1), Ended(1)};
     },
     "0:bob|sip:bob@other.example|e", "entry 0"},
    {"answered call after a missed one: the missed record goes as a duplicate",
     [] {
         // Session 2 begins with Created, without an Incoming event. Its record gets id 1, and the
         // missed record 0 is gone before "entry 1" is posted.
         return std::vector<Msg::MessagePtr>{Incoming(1, L"sip:carol@pbx.example", L"Carol"), Ended(1, true),
                                             Created(2, L"sip:carol@pbx.example", false, L"Carol"), Ended(2)};
     },
     "1:Carol|carol|ie", "entry 0; deleted 0 dup; entry 1"},
    {"answered call after several: the newest missed incoming record goes",
     [] {
         // Sessions 1 to 5 make records 0 to 4. Session 5 starts without an Incoming event and so
         // removes one record: going back from it, 3 is missed but outgoing, 2 is incoming but
         // answered, and 1 is both, so Dave's goes although the caller is Frank. Session 3 was
         // announced by Incoming first and removes none.
         return std::vector<Msg::MessagePtr>{Incoming(1, L"sip:carol@pbx.example", L"Carol"),
                                             Ended(1, true),
                                             Incoming(2, L"sip:dave@pbx.example", L"Dave"),
                                             Ended(2, true),
                                             Incoming(3, L"sip:erin@pbx.example", L"Erin"),
                                             Created(3, L"sip:erin@pbx.example", false, L"Erin"),
                                             Ended(3),
                                             Created(4, L"sip:bob@other.example", true, L"Bob"),
                                             Ended(4, true),
                                             Created(5, L"sip:frank@pbx.example", false, L"Frank"),
                                             Ended(5)};
     },
     "0:Carol|carol|ime; 2:Erin|erin|ie; 3:Bob|sip:bob@other.example|me; 4:Frank|frank|ie",
     "entry 0; entry 1; entry 2; entry 3; deleted 1 dup; entry 4"},
    {"far end identified by a delivered event: later updates leave it",
     [] {
         // The delivered name is trimmed to "Carol C", and the asserted identity is the far end's
         // own, so the name "Someone" comes too late.
         return std::vector<Msg::MessagePtr>{Created(1, L"sip:carol@pbx.example", true),
                                             Delivered(1, L"  Carol C ", L"sip:carol@pbx.example"),
                                             Updated(1, L"Someone"), Ended(1)};
     },
     "0:Carol C|carol|e", "entry 0"},
    {"delivered with the own account asserted: a later update renames",
     [] {
         // Here the asserted identity is the station's account, which says nothing about the far
         // end, so the record stays open to the name in the update.
         return std::vector<Msg::MessagePtr>{Created(1, L"sip:carol@pbx.example", true),
                                             Delivered(1, L"Carol", kOwnAccount), Updated(1, L"Carol Jones"), Ended(1)};
     },
     "0:Carol Jones|carol|e", "entry 0"},
};

class CallRecords : public HistoryFixture, public ::testing::WithParamInterface<CEventRow> {};

// Compares the complete texts, so an extra record or event fails a row just as a missing one does.
// Both checks are non-fatal, and a failing row shows records and events together.
TEST_P(CallRecords, EventsMakeTheRecordsAndPostTheEvents)
{
    Start();
    for (const Msg::MessagePtr& event : GetParam().events())
        Handle(event);
    EXPECT_EQ(GetParam().records, Summary(m_manager->GetHistoryCopy()));
    EXPECT_EQ(GetParam().posted, Summary(Posted()));
}

// Tests are numbered by their place in the table, so a row put in the middle renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(History, CallRecords, ::testing::ValuesIn(kEventRows));

// A call on a bridged line appearance is left out while bridged calls are
// not logged, but a missed one is still announced; the station's own
// identities on such a line are no call at all.
TEST_F(HistoryFixture, BridgedCallsFollowTheirSwitchAndOwnIdentitiesAreSkipped)
{
    // Set before Start, so the manager begins with bridged calls switched off.
    Set(P::CallHistoryLoggingBridgedCalls, L"0");
    Start();
    Handle(Rejected(1, L"sip:carol@pbx.example", true, L"sip:boss@pbx.example"));
    EXPECT_EQ("", Summary(m_manager->GetHistoryCopy()));
    EXPECT_EQ("entry 0", Summary(Posted()));

    Set(P::CallHistoryLoggingBridgedCalls, L"1");
    Set(P::ShortFormUserId, L"4100");
    // After the start a changed parameter reaches the manager by a configuration event. One
    // message object serves for both categories, which relies on Handle being done with it on
    // return.
    auto configuration = std::make_shared<Msg::CConfigurationUpdatedEvent>();
    configuration->configCategory = 14;
    Handle(configuration);
    configuration->configCategory = 22;
    Handle(configuration);
    Handle(Rejected(2, L"sip:4100@pbx.example", true, L"sip:boss@pbx.example"));
    Handle(Rejected(3, L"sip:alice@pbx.example", true, L"sip:boss@pbx.example"));
    Handle(Rejected(4, L"sip:carol@pbx.example", true, L"sip:boss@pbx.example"));
    // The id is 3 because the calls before it used up 0 to 2, though none of them left a record.
    EXPECT_EQ("3:Carol|carol|im", Summary(m_manager->GetHistoryCopy()));
}

// At the maximum the oldest record goes, announced before the new one comes,
// also when the new call is then left out.
TEST_F(HistoryFixture, AFullHistoryDropsItsOldestRecordFirst)
{
    Set(P::CallHistoryMaxEntries, L"10");
    Start();
    // Fills the history with ids 0 to 9, exactly the maximum. The calls are outgoing and not
    // missed, so no duplicate removal disturbs the count.
    for (int32_t session = 1; session <= 10; ++session) {
        Handle(Created(session, L"sip:bob@other.example", true));
        Handle(Ended(session));
    }
    // Drops the events of the filling, so that the check below sees just those of the eleventh
    // call.
    m_bus.Clear();
    Set(P::CallHistoryLoggingBridgedCalls, L"0");
    auto configuration = std::make_shared<Msg::CConfigurationUpdatedEvent>();
    configuration->configCategory = 14;
    Handle(configuration);
    Handle(Rejected(11, L"sip:carol@pbx.example", true, L"sip:boss@pbx.example"));
    EXPECT_EQ("deleted 0; entry 10", Summary(Posted()));
    const CCallHistoryInformation history = m_manager->GetHistoryCopy();
    // Record 0 made room for a call that was then not kept, which leaves ids 1 to 9.
    ASSERT_EQ(9u, history.callHistoryData.GetCount());
    EXPECT_EQ(1, history.callHistoryData.GetAt(0)->callHistoryId);
}

// The maximum read at the start bounds the history also when the parameter
// has grown since.
TEST_F(HistoryFixture, TheMaximumOfTheStartBoundsTheHistory)
{
    Set(P::CallHistoryMaxEntries, L"10");
    Start();
    // No configuration event follows, so the manager is not told of the 20.
    Set(P::CallHistoryMaxEntries, L"20");
    for (int32_t session = 1; session <= 11; ++session) {
        Handle(Created(session, L"sip:bob@other.example", true));
        Handle(Ended(session));
    }
    const CCallHistoryInformation history = m_manager->GetHistoryCopy();
    ASSERT_EQ(10u, history.callHistoryData.GetCount());
    EXPECT_EQ(1, history.callHistoryData.GetAt(0)->callHistoryId);
    EXPECT_EQ(std::string::npos, Summary(Posted()).find("deleted 1"));
    // The eleventh call has id 10; record 0 goes after entry 9 and before entry 10.
    EXPECT_NE(std::string::npos, Summary(Posted()).find("entry 9; deleted 0; entry 10"));
}

// The session manager asks for the record of a session while it lasts.
TEST_F(HistoryFixture, TheHistoryIdOfASessionLastsUntilItsEnd)
{
    Start();
    Handle(Created(7, L"sip:bob@other.example", true));
    // Session numbers and history ids are counted separately: session 7 has record 0. For a
    // session without a record the answer is -1.
    EXPECT_EQ(0, m_manager->GetHistoryId(7));
    EXPECT_EQ(-1, m_manager->GetHistoryId(8));
    Handle(Ended(7));
    EXPECT_EQ(-1, m_manager->GetHistoryId(7));
}

// A registration under another user clears the history; the same user, or
// the anonymous one, keeps it.
TEST_F(HistoryFixture, AnotherUserClearsTheHistory)
{
    Start();
    Handle(Created(1, L"sip:bob@other.example", true));
    Handle(Ended(1));
    auto login = std::make_shared<Msg::CLoginStatusEvent>();
    login->registered = true;
    login->prevUserName = L"sip:alice@pbx.example";
    // prevUserName stays alice throughout; just the new name changes from one login to the next.
    login->userName = L"sip:anonymous@pbx.example";
    Handle(login);
    login->userName = L"sip:alice@pbx.example";
    Handle(login);
    EXPECT_EQ(1u, m_manager->GetHistoryCopy().callHistoryData.GetCount());
    m_bus.Clear();
    login->userName = L"sip:dave@pbx.example";
    Handle(login);
    EXPECT_EQ(0u, m_manager->GetHistoryCopy().callHistoryData.GetCount());
    // A single event stands for the whole clearing, with -1 in place of a record's id.
    EXPECT_EQ("deleted -1", Summary(Posted()));
}

} // namespace
