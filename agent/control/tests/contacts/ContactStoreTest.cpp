// The contact list and the call history in the settings database: loads of
// missing and empty tables, adds without a database, removals, row ids of
// both kinds, the trim, remote users, the lock-down, a database made by
// sqlite3, and the look-ups and presence.
#include "ContactTesting.h"

#include "core/params/ParameterNumbers.h"
#include "manager/dialingrules/DialingRulesMgr.h"

#include "testing/WaitUntil.h"

#include <QProcess>

#include <atomic>
#include <thread>

namespace ContactTest {
namespace {

// Drives a ContactController over a settings database file that the fixture deletes before a test,
// and compares three views of the outcome: the controller's getters and models, SQL read from the
// file beside it, and the log text since set-up. Mode 0 stands for the contact list and mode 1 for
// the call history. Make replaces the fixture's controller, so a second Make in one test loads
// what the first one stored, while Make(false) skips Init and leaves the controller without a
// database. The records passed in are changed by the controller, which is why tests hand over
// named variables.
testing::Environment* const g_log = testing::AddGlobalTestEnvironment(new AppLogFolder);
testing::Environment* const g_settings = testing::AddGlobalTestEnvironment(new FeatureTest::SettingsEnvironment);

const QString kIcons = ":/Icons/Resources/skins/default/icons/contacts/";

// The keys are the columns of CONTACTLIST except oid, which the controller fills in once the row
// is stored. The first name is derived from the last, so Contact("Ann") has the first name "FAnn".
MappedRecord Contact(const QString& last, const QString& work = QString(), const QString& mobile = QString())
{
    return {{"lastName", last},     {"firstName", "F" + last}, {"PRVId", 0},          {"speedDial_w", false},
            {"speedDial_m", false}, {"favorite_w", true},      {"favorite_m", false}, {"work", work},
            {"mobile", mobile}};
}

// The start time also serves as callHistoryId, so two entries with equal start times share that id
// too. Numbers are kept as text, as the columns of CALLHISTORYLIST are TEXT.
MappedRecord History(qint64 start, const QVariantList& users = {})
{
    return {{"callHistoryId", QString::number(start)},
            {"remoteUsers", users},
            {"startTime", QString::number(start)},
            {"duration", "12"},
            {"type", "1"},
            {"incoming", "1"},
            {"missed", "0"},
            {"lineAppearanceOwner", "me"},
            {"callWorkCodes", ""}};
}

// The round-trip test compares a loaded user with this hash as a whole, so a loaded user must hold
// exactly these three keys.
QVariantHash User(const QString& name, const QString& address, const QString& contactId = QString())
{
    return {{"name", name}, {"farEndAddress", address}, {"contactId", contactId}};
}

// Keeps the order of the list, so a comparison with the result checks positions as well as
// members.
QStringList Names(const QList<MappedRecord>& items)
{
    QStringList names;
    for (const MappedRecord& item : items)
        names << item.value("lastName").toString();
    return names;
}

class ContactStoreTest : public ContactControllerTest {
protected:
    // Setting 696 is switched by the lock-down test and 838 by the trim test. Both are put back
    // here, so that a test which stops half-way does not change the conditions of the next one.
    void SetUp() override
    {
        ContactControllerTest::SetUp();
        ASSERT_EQ(WEQConfigurationModule::SetSetting(696, false), 0);
        ASSERT_EQ(WEQConfigurationModule::SetSetting(838, Utils::CStringW(L"")), 0);
    }
};

TEST_F(ContactStoreTest, MissingThenEmptyTablesLoadEmptyLists)
{
    // Init runs before any table exists: the selects fail and are logged, and the lists stay empty
    // instead of Init giving up.
    ContactController& contacts = Make();
    EXPECT_TRUE(contacts.GetContactList().isEmpty());
    EXPECT_EQ(contacts.GetModel(1)->rowCount(), 0);
    EXPECT_NE(Log().find("Select failed on CONTACTLIST: "), std::string::npos);
    EXPECT_NE(Log().find("Select failed on CALLHISTORYLIST: "), std::string::npos);

    // Adding and removing one contact leaves a table without rows, so the reload below covers an
    // empty result rather than a failed select.
    MappedRecord first = Contact("Ann");
    contacts.AddContactListItem(first, 0);
    contacts.RemoveContactListItem({0}, 0);
    contacts.LoadContactList();
    EXPECT_TRUE(contacts.GetContactList().isEmpty());
    EXPECT_EQ(contacts.GetModel(0)->rowCount(), 0);
}

TEST_F(ContactStoreTest, AnAddWithoutADatabaseIsShownWithoutRowId)
{
    // Without Init no database is open. The add is logged as failed, yet the contact still appears
    // in the list and the model; the missing oid marks it as never stored.
    ContactController& contacts = Make(false);
    MappedRecord item = Contact("Ann", "100");
    contacts.AddContactListItem(item, 0);
    ASSERT_EQ(contacts.GetContactList().size(), 1);
    EXPECT_FALSE(contacts.GetContactList().first().contains("oid"));
    EXPECT_EQ(contacts.GetModel(0)->rowCount(), 1);
    EXPECT_NE(Log().find("Failed to open database"), std::string::npos);
}

TEST_F(ContactStoreTest, RemovingRowsTwoZeroAndFiveOfFour)
{
    ContactController& contacts = Make();
    for (const char* name : {"A", "B", "C", "D"}) {
        MappedRecord item = Contact(name);
        contacts.AddContactListItem(item, 0);
    }
    // The indexes refer to the list as it was before the call: 2 is C, 0 is A, and 5 lies past the
    // end and is skipped. Removing 0 first and then counting 2 anew would take D and leave B and
    // C.
    contacts.RemoveContactListItem({2, 0, 5}, 0);
    EXPECT_EQ(Names(contacts.GetContactList()), QStringList({"B", "D"}));
    EXPECT_EQ(Query("SELECT lastName FROM CONTACTLIST ORDER BY oid;"), QStringList({"B", "D"}));
    // Two contacts are left, so 2 is the first index past the end. Reading there or at -1 gives an
    // empty record, and an update there changes nothing.
    EXPECT_TRUE(contacts.GetContactListItem(2, 0).isEmpty());
    EXPECT_TRUE(contacts.GetContactListItem(-1, 0).isEmpty());
    MappedRecord outside = Contact("X");
    contacts.UpdateContactListItem(outside, 2, 0);
    EXPECT_EQ(Names(contacts.GetContactList()), QStringList({"B", "D"}));
}

TEST_F(ContactStoreTest, TextAndIntegerRowIdsUpdateAndDeleteTheirRows)
{
    {
        // The block ends the life of this reference, because the next Make destroys the controller
        // it refers to.
        ContactController& first = Make();
        for (const char* name : {"A", "B"}) {
            MappedRecord item = Contact(name);
            first.AddContactListItem(item, 0);
        }
    }
    ContactController& contacts = Make();
    MappedRecord added = Contact("C");
    contacts.AddContactListItem(added, 0);
    ASSERT_EQ(contacts.GetContactList().size(), 3);
    // A row read from the database carries its oid as text, a row just inserted carries it as a
    // 64-bit integer. The list now mixes both kinds ("1", "2" and 3), and updates and removals
    // have to find the row for either.
    EXPECT_EQ(contacts.GetContactList().at(0).value("oid").type(), QVariant::String);
    EXPECT_EQ(added.value("oid").type(), QVariant::LongLong);

    // The new record has no oid. The row to change follows from the index in the list, and the
    // update writes the known oid into the record passed in, as the check on the fresh record
    // below shows.
    MappedRecord loaded = Contact("A2", "200");
    contacts.UpdateContactListItem(loaded, 0, 0);
    MappedRecord fresh = Contact("C2", "300");
    contacts.UpdateContactListItem(fresh, 2, 0);
    // The columns of a row are joined with a bar, so "2|B|" is the untouched row B with an empty
    // work number.
    EXPECT_EQ(Query("SELECT oid, lastName, work FROM CONTACTLIST ORDER BY oid;"),
              QStringList({"1|A2|200", "2|B|", "3|C2|300"}));
    EXPECT_EQ(fresh.value("oid"), added.value("oid"));

    // Index 0 has a text oid and index 2 an integer one, so a single call deletes a row of each
    // kind.
    contacts.RemoveContactListItem({0, 2}, 0);
    EXPECT_EQ(Query("SELECT lastName FROM CONTACTLIST;"), QStringList({"B"}));
    EXPECT_EQ(contacts.FindContactListByCriteria("lastName", "B", 0).size(), 1);
    EXPECT_TRUE(contacts.FindContactListByCriteria("lastName", "A2", 0).isEmpty());
}

TEST_F(ContactStoreTest, TheTrimKeepsTheNewestStartTimes)
{
    // Starts are given in the order of insertion, kept ones newest first as the query returns
    // them. With limit 3 and 50, 200, 1000, 300, an ordering as text would keep 50, 300 and 200
    // and lose 1000, the newest. With limit 2 the second newest start is 1700000002; both entries
    // that have it stay, so three rows remain.
    struct Case {
        const wchar_t* limit;
        std::vector<qint64> starts;
        QStringList kept;
    } const cases[] = {
        {L"3",
         {1700000001, 1700000005, 1700000002, 1700000004, 1700000003},
         {"1700000005", "1700000004", "1700000003"}},
        // Start times ordered as numbers, not as texts.
        {L"3", {50, 200, 1000, 300}, {"1000", "300", "200"}},
        // Ties stay together.
        {L"2", {1700000001, 1700000002, 1700000002, 1700000003}, {"1700000003", "1700000002", "1700000002"}},
        // No limit known: nothing goes.
        {L"", {1700000001, 1700000002}, {"1700000002", "1700000001"}},
        {L"0", {1700000001, 1700000002}, {"1700000002", "1700000001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToUtf8(c.limit).GetString());
        // The cases run within one test, so the file is removed here as well; otherwise the rows
        // of the previous case would be counted.
        QFile::remove(WEQConfigurationModule::DbFile());
        ContactController& contacts = Make();
        for (qint64 start : c.starts) {
            // An entry gets one user of its own, so the number of rows in REMOTEUSERLIST shows
            // whether the trim took the users along: five entries trimmed to three must leave
            // three users.
            MappedRecord item = History(start, {User("u" + QString::number(start), "", "known")});
            contacts.AddContactListItem(item, 1);
        }
        // The limit is set only after the adds, so that nothing but the explicit trim below can
        // remove rows.
        ASSERT_EQ(WEQConfigurationModule::SetSetting(838, Utils::CStringW(c.limit)), 0);
        contacts.CleanOldHistoryItemDB();
        // The column is TEXT; without the cast the rows would come back in text order and not
        // match the expected list.
        EXPECT_EQ(Query("SELECT startTime FROM CALLHISTORYLIST ORDER BY CAST(startTime AS INTEGER) DESC;"), c.kept);
        EXPECT_EQ(Query("SELECT name FROM REMOTEUSERLIST ORDER BY name;").size(), c.kept.size());
        // The trim works on the database alone. The model goes on showing the entries that were
        // added, here five against three stored.
        EXPECT_EQ(contacts.GetModel(1)->rowCount(), static_cast<int>(c.starts.size())) << "the list is not trimmed";
        // Lifts the limit again before the next case adds its entries.
        ASSERT_EQ(WEQConfigurationModule::SetSetting(838, Utils::CStringW(L"")), 0);
    }
}

TEST_F(ContactStoreTest, RemoteUsersRoundTripInOrder)
{
    {
        ContactController& first = Make();
        MappedRecord two = History(1700000001, {User("Bob", "200", "b"), User("Cy", "300", "c")});
        first.AddContactListItem(two, 1);
        MappedRecord none = History(1700000002);
        first.AddContactListItem(none, 1);
    }
    // The remoteUsers column holds only a marker, "exists" or nothing. The users themselves are
    // rows of REMOTEUSERLIST, tied to the entry by fromCallList.
    EXPECT_EQ(Query("SELECT remoteUsers FROM CALLHISTORYLIST ORDER BY oid;"), QStringList({"exists", ""}));
    // A new controller has to read the users from the file, so the checks below do not see values
    // remembered from the add.
    ContactController& contacts = Make();
    ASSERT_EQ(contacts.GetModel(1)->rowCount(), 2);
    const QVariantList users = contacts.GetContactListItem(0, 1).value("remoteUsers").toList();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users.at(0).toHash(), User("Bob", "200", "b"));
    EXPECT_EQ(users.at(1).toHash(), User("Cy", "300", "c"));
    EXPECT_TRUE(contacts.GetContactListItem(1, 1).value("remoteUsers").toList().isEmpty());
    // An entry with two users shows the name of the first one in the model.
    EXPECT_EQ(contacts.GetModel(1)->index(0, 3).data().toString(), "Bob");

    // Removing the entry must delete its two users as well. The other entry has none, so the user
    // table ends up empty while one history row remains.
    contacts.RemoveContactListItem({0}, 1);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM REMOTEUSERLIST;"), QStringList({"0"}));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CALLHISTORYLIST;"), QStringList({"1"}));
}

TEST_F(ContactStoreTest, TheLockDownKeepsTheHistoryOut)
{
    {
        // Stored while setting 696 is off, so that there is a row the locked-down controller could
        // load.
        ContactController& first = Make();
        MappedRecord item = History(1700000001);
        first.AddContactListItem(item, 1);
    }
    ASSERT_EQ(WEQConfigurationModule::SetSetting(696, true), 0);
    // With the setting on, the stored entry is not loaded and the new one is neither shown nor
    // written. The count of 1 below shows that the old row is left in the database, not deleted.
    ContactController& contacts = Make();
    EXPECT_EQ(contacts.GetModel(1)->rowCount(), 0);
    MappedRecord item = History(1700000002, {User("Bob", "200")});
    contacts.AddContactListItem(item, 1);
    EXPECT_EQ(contacts.GetModel(1)->rowCount(), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM CALLHISTORYLIST;"), QStringList({"1"}));
    // The new entry's remote user has a number but no contact id; even so no directory look-up
    // goes out.
    EXPECT_TRUE(bus.Of<Msg::CSearchContactsRequest>().empty());
}

// Uses the sqlite3 command-line program, which must be on the path, so that the file is written
// and read independently of Qt's database driver. The commands go to its standard input.
QString Sqlite(const QString& commands)
{
    QProcess sqlite;
    sqlite.start("sqlite3", {WEQConfigurationModule::DbFile()});
    EXPECT_TRUE(sqlite.waitForStarted(10000));
    sqlite.write(commands.toUtf8());
    // The end of the input is what makes sqlite3 exit; with the channel left open, waitForFinished
    // would run into its ten seconds.
    sqlite.closeWriteChannel();
    EXPECT_TRUE(sqlite.waitForFinished(10000));
    return QString::fromUtf8(sqlite.readAllStandardOutput());
}

// These texts are compared character for character with the schema the controller writes, so
// spacing and column order count. The INSERT statements below name no columns and rely on the same
// order.
const char* const kContactTable =
    "CREATE TABLE CONTACTLIST (oid INTEGER PRIMARY KEY, lastName TEXT, firstName TEXT, PRVId INTEGER, speedDial_w "
    "BOOLEAN, speedDial_m BOOLEAN, favorite_w BOOLEAN, favorite_m BOOLEAN, work TEXT, mobile TEXT);";
const char* const kHistoryTable =
    "CREATE TABLE CALLHISTORYLIST (oid INTEGER PRIMARY KEY, callHistoryId TEXT, remoteUsers TEXT, startTime TEXT, "
    "duration TEXT, type TEXT, incoming TEXT, missed TEXT, lineAppearanceOwner TEXT, callWorkCodes TEXT);";
// fromCallList holds the oid of the history row the user belongs to.
const char* const kUserTable = "CREATE TABLE REMOTEUSERLIST (oid INTEGER PRIMARY KEY, fromCallList INTEGER, name "
                               "TEXT, farEndAddress TEXT, contactId TEXT);";

TEST_F(ContactStoreTest, ADatabaseMadeBySqliteLoadsAndTheSavedSchemaIsExact)
{
    Sqlite(QString(kContactTable) + kHistoryTable + kUserTable +
           "INSERT INTO CONTACTLIST VALUES (7, 'Lee', 'Ann', 3, 1, 0, 0, 1, '100', '555');"
           "INSERT INTO CALLHISTORYLIST VALUES (4, 'h', 'exists', '1700000001', '125', 't', '1', '0', 'o', 'w');"
           "INSERT INTO REMOTEUSERLIST VALUES (1, 4, 'Bob', '200', 'b');");
    ContactController& contacts = Make();
    ASSERT_EQ(contacts.GetContactList().size(), 1);
    const MappedRecord ann = contacts.GetContactList().first();
    // The types follow the columns: oid comes back as text, PRVId as a number, and the 0 or 1 of a
    // BOOLEAN column as a bool.
    EXPECT_EQ(ann.value("oid"), QVariant("7"));
    EXPECT_EQ(ann.value("PRVId"), QVariant(3));
    EXPECT_EQ(ann.value("speedDial_w"), QVariant(true));
    EXPECT_EQ(ann.value("favorite_m"), QVariant(true));
    // These three values have no column; the load adds them to the record with their defaults.
    EXPECT_EQ(ann.value("isLDAP"), QVariant(false));
    EXPECT_EQ(ann.value("presence"), QVariant(kIcons + "unknown.svg"));
    EXPECT_EQ(ann.value("presenceNote"), QVariant("Unknown"));
    EXPECT_EQ(contacts.GetModel(0)->index(0, 0).data().toString(), "Ann Lee");
    // The stored duration is 125 seconds, which is 2 * 60 + 5 and shown as 00:02:05.
    EXPECT_EQ(contacts.GetModel(1)->index(0, 1).data().toString(), "00:02:05");
    EXPECT_EQ(contacts.GetModel(1)->index(0, 3).data().toString(), "Bob");

    // With the file gone, the next adds have to create the tables themselves, which puts the
    // controller's own statements into the schema.
    QFile::remove(WEQConfigurationModule::DbFile());
    MappedRecord contact = Contact("New");
    contacts.AddContactListItem(contact, 0);
    MappedRecord history = History(1700000002, {User("Cy", "300", "c")});
    contacts.AddContactListItem(history, 1);
    // The database keeps each statement as written, less "IF NOT EXISTS".
    const QString schema = Sqlite(".schema\n");
    for (const char* table : {kContactTable, kHistoryTable, kUserTable})
        EXPECT_TRUE(schema.contains(table)) << schema.toStdString();
}

// A history table without the columns the controller selects is made
// again (here without a backup: empty) instead of every later call's
// history failing to be written; the contacts and the calls stay.
TEST_F(ContactStoreTest, AnUnreadableRemoteUserTableIsMadeAgainAndTheHistoryKept)
{
    // The user table lacks name, farEndAddress and contactId. The history entry has no users
    // marker, so the table is found unreadable even when no entry needs it.
    Sqlite(QString(kContactTable) + kHistoryTable +
           "CREATE TABLE REMOTEUSERLIST (oid INTEGER PRIMARY KEY, fromCallList INTEGER);"
           "INSERT INTO CONTACTLIST VALUES (7, 'Lee', 'Ann', 3, 1, 0, 0, 1, '100', '555');"
           "INSERT INTO CALLHISTORYLIST VALUES (4, 'h', '', '1700000001', '125', 't', '1', '0', 'o', 'w');"
           "INSERT INTO REMOTEUSERLIST VALUES (1, 4);");
    ContactController& contacts = Make();
    EXPECT_EQ(contacts.GetContactList().size(), 1);
    EXPECT_EQ(contacts.GetModel(1)->rowCount(), 1);
    EXPECT_NE(Log().find("The table REMOTEUSERLIST cannot be read"), std::string::npos) << Log();
    // Storing a user needs the name column, so this add works only if the table was made again
    // with the full set of columns.
    MappedRecord history = History(1700000002, {User("Cy", "300", "c")});
    contacts.AddContactListItem(history, 1);
    EXPECT_EQ(Sqlite("SELECT name FROM REMOTEUSERLIST;").trimmed(), "Cy");
    EXPECT_EQ(Sqlite("SELECT COUNT(*) FROM CALLHISTORYLIST;").trimmed(), "2");
}

TEST_F(ContactStoreTest, PresenceIcons)
{
    // The status is matched as a whole and by case: "Online" has an icon, "online" falls back to
    // the unknown one. Some statuses share an icon, such as the two phone states.
    const struct {
        const char* status;
        const char* icon;
    } cases[] = {{"Online", "online.svg"},
                 {"Offline", "offline.svg"},
                 {"Out of office", "offline.svg"},
                 {"Busy", "busy.svg"},
                 {"Away", "away.svg"},
                 {"Do not disturb", "dnd.svg"},
                 {"On a phone call", "on-a-phone.svg"},
                 {"On a conference call", "on-a-phone.svg"},
                 {"online", "unknown.svg"},
                 {"", "unknown.svg"}};
    ContactController& contacts = Make(false);
    for (const auto& c : cases) {
        // The update fills the record it is given, so neither a listed contact nor a database is
        // needed here.
        MappedRecord item;
        contacts.UpdateContactPresence(item, c.status, "");
        EXPECT_EQ(item.value("presence").toString(), kIcons + c.icon) << c.status;
        EXPECT_EQ(item.value("presenceNote").toString(), c.status);
    }
    MappedRecord busy;
    contacts.UpdateContactPresence(busy, "Busy", "in a meeting");
    // A note is appended in parentheses; with an empty note, as in the cases above, the status
    // stands alone.
    EXPECT_EQ(busy.value("presenceNote").toString(), "Busy (in a meeting)");
    MappedRecord item = Contact("A");
    contacts.AddContactListItem(item, 0);
    contacts.ClearContactsPresence("Unknown", "");
    EXPECT_EQ(contacts.GetContactList().first().value("presence").toString(), kIcons + "unknown.svg");
    EXPECT_EQ(contacts.GetContactList().first().value("presenceNote").toString(), "Unknown");
}

TEST_F(ContactStoreTest, PhoneLookUps)
{
    Control::CDialingRulesMgr* rules = Control::CDialingRulesMgr::GetInstance();
    ASSERT_NE(rules, nullptr);
    // With these rules on, the number as dialled differs from the number as stored. The assertion
    // below makes sure of it, since otherwise the look-up by the dialled number would prove
    // nothing.
    rules->SetIntegerParameter(Config::Param::DialPlanEnableDialRules, 1);
    rules->SetStringParameter(Config::Param::DialPlanOutsideLineAccessCode, L"8");
    const QString dialled = ToQString(rules->ApplyDialingRulesToNumber(L"555-1234"));
    ASSERT_NE(dialled, "555-1234");

    ContactController& contacts = Make(false);
    // "Work" and "Second" share the number 100, and the one listed first must be found. The loop
    // variable is a copy because the add changes its record.
    for (MappedRecord item : {Contact("Work", "100"), Contact("Mobile", "", "200"), Contact("Ruled", "555-1234"),
                              Contact("Second", "100")}) {
        contacts.AddContactListItem(item, 0);
    }
    const struct {
        const char* phone;
        const char* found;
    } cases[] = {
        {"100", "Work"}, {"200", "Mobile"}, {"100@pbx.test", "Work"}, {"555-1234", "Ruled"}, {"10", ""}, {"00", ""},
        {"", ""},        {"@100", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(contacts.FindContactListItemByPhone(c.phone, 0).value("lastName").toString(), c.found) << c.phone;
    // The stored text is "555-1234"; the contact is also found by the form the dialing rules make
    // of it.
    EXPECT_EQ(contacts.FindContactListItemByPhone(dialled, 0).value("lastName").toString(), "Ruled");
    EXPECT_TRUE(contacts.FindContactListItemByPhone("100", 1).isEmpty());
}

// The core's listener looks numbers up while the GUI thread edits the
// contacts (a data race here shows under ThreadSanitizer).
TEST_F(ContactStoreTest, LookUpsFromAnotherThreadWhileTheListChanges)
{
    ContactController& contacts = Make(false);
    std::atomic<bool> done{false};
    std::atomic<int> found{0};
    std::thread listener([&] {
        while (!done)
            found += contacts.FindContactListItemByPhone("100", 0).isEmpty() ? 0 : 1;
    });
    // A round adds, changes and removes a contact, so the look-ups overlap with all three kinds of
    // change.
    for (int round = 0; round < 200; ++round) {
        MappedRecord item = Contact("Work", "100");
        contacts.AddContactListItem(item, 0);
        contacts.UpdateContactPresence(contacts.GetContactList().last(), "Busy", "");
        contacts.RemoveContactListItem({0}, 0);
    }
    // The listener may have met only an empty list during the rounds. This contact stays, so the
    // wait below is bound to see a hit if look-ups work.
    MappedRecord kept = Contact("Kept", "100");
    contacts.AddContactListItem(kept, 0);
    ASSERT_TRUE(TestThreads::WaitUntil([&] { return found > 0; }));
    // The listener loops until this is set, so it has to come before the join.
    done = true;
    listener.join();
    EXPECT_EQ(contacts.FindContactListItemByPhone("100", 0).value("lastName").toString(), "Kept");
}

} // namespace
} // namespace ContactTest
