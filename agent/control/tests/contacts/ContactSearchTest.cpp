// The directory search: what is sent (the directory's switch, its server
// record, searches by name and by number) and how responses, delivered on
// a thread of their own as the core's listener does, reach the lists and
// models on the GUI thread.
#include "ContactTesting.h"

#include <QCoreApplication>

#include <thread>

namespace ContactTest {
namespace {

// Without a work number the contact has an empty number list; with one it gets a single number of
// type 0.
CContact Result(const wchar_t* first, const wchar_t* last, const wchar_t* work = nullptr)
{
    CContact contact;
    contact.firstName = first;
    contact.lastName = last;
    if (work) {
        CContactNumber number;
        number.type = 0;
        number.data = work;
        contact.numberList.Add(number);
    }
    return contact;
}

// The defaults describe a plain successful answer: status 0 and no paging. Tests pass the later
// arguments only for pages or for other statuses.
Msg::CSearchContactsResponse Response(unsigned requestId, std::vector<CContact> results, bool pageSearch = false,
                                      int32_t pageId = 0, unsigned status = 0)
{
    Msg::CSearchContactsResponse response;
    response.requestId = requestId;
    response.statusCode = status;
    response.pageSearch = pageSearch;
    response.pageId = pageId;
    for (const CContact& contact : results)
        response.results.Add(contact);
    return response;
}

class ContactSearchTest : public ContactControllerTest {
protected:
    void SetUp() override
    {
        ContactControllerTest::SetUp();
        // Settled before Make creates the controller, so the controller finds this value from its
        // start.
        ASSERT_EQ(WEQConfigurationModule::SetSetting(696, false), 0);
        Make();
        for (const char* name : {"A", "B", "C"}) {
            // Three contacts of the user's own go into list 0, so every test starts with the rows
            // A, B and C and directory results show up below them.
            MappedRecord item{{"lastName", name}};
            controller->AddContactListItem(item, 0);
        }
        // This model shows the contacts of list 0 followed by the directory's results, so a count
        // of 3 means that no results are shown.
        model = controller->GetModel(2);
    }

    // The id of the last search request sent.
    unsigned LastRequest() const
    {
        const auto sent = bus.Of<Msg::CSearchContactsRequest>();
        // The newest request counts; 0 stands for none sent.
        return sent.empty() ? 0 : sent.back()->requestId;
    }
    unsigned Search(const QString& text, bool pages = true)
    {
        // Expects the search to be accepted, so a refused text cannot be tested through this
        // helper; such a test calls the controller itself.
        EXPECT_TRUE(controller->SearchRemoteContactsByName(text, pages));
        return LastRequest();
    }
    // Delivers the response on a thread of its own; the GUI thread sees it
    // once it runs its events.
    void Deliver(Msg::CSearchContactsResponse response, bool run = true)
    {
        // The thread may use the response by reference because it is joined before the function
        // returns. After the join the controller has had the response, but with run false the
        // models still wait for the GUI thread's events.
        std::thread listener([&] { controller->OnSearchContacts(&response); });
        listener.join();
        if (run)
            QCoreApplication::processEvents();
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int row = 0; row < model->rowCount(); ++row)
            rows << model->index(row, 0).data().toString();
        return rows;
    }

    // Set in SetUp, once the controller exists.
    QAbstractItemModel* model = nullptr;
    // The spies are members, so they start with each test's fixture and count from zero, before
    // any search is made.
    QSignalSpy ended{WEQAUserInterfaceController::Instance(), &WEQAUserInterfaceController::showFetchEnded};
    QSignalSpy started{WEQAUserInterfaceController::Instance(), &WEQAUserInterfaceController::ldapSearchStarted};
    QSignalSpy errors{WEQAUserInterfaceController::Instance(), &WEQAUserInterfaceController::searchContactsError};
};

TEST_F(ContactSearchTest, AOneCharacterTextSendsNothing)
{
    const unsigned id = Search("an");
    Deliver(Response(id, {Result(L"Ann", L"Lee")}));
    // Two characters are enough for a search and one is not. The refused text sends no request and
    // also leaves the results of "an" in place, as the checks below show.
    EXPECT_FALSE(controller->SearchRemoteContactsByName("a", true));
    EXPECT_EQ(bus.Of<Msg::CSearchContactsRequest>().size(), 1u);
    EXPECT_EQ(Rows(), QStringList({"A", "B", "C", "Ann Lee"}));
}

TEST_F(ContactSearchTest, TheRequestOfASearchByName)
{
    Search("lee", false);
    const auto request = bus.Of<Msg::CSearchContactsRequest>().back();
    EXPECT_EQ(request->directoryType, Utils::CStringW(L"ldap"));
    // Name and number are optional fields and a search fills one of them: here the name, in a
    // look-up by number the number.
    EXPECT_TRUE(request->name.IsSet());
    EXPECT_EQ(request->name.Get(), Utils::CStringW(L"lee"));
    EXPECT_FALSE(request->number.IsSet());
    EXPECT_TRUE(request->sendContacts);
    // False for a search by name; a look-up by number sends true here.
    EXPECT_FALSE(request->findAllContacts);
    EXPECT_TRUE(request->count.IsSet());
    EXPECT_EQ(request->count.Get(), 50);
}

TEST_F(ContactSearchTest, PagesAppendAndAnEmptyPageEndsTheFetch)
{
    const unsigned id = Search("dir");
    // Held back with run false, so the next check sees the model between the listener's call and
    // the GUI thread's turn.
    Deliver(Response(id, {Result(L"Dir", L"One"), Result(L"Dir", L"Two", L"42")}, true, 0), false);
    EXPECT_EQ(model->rowCount(), 3) << "the listener thread changed the model";
    QCoreApplication::processEvents();
    Deliver(Response(id, {Result(L"Dir", L"Three")}, true, 1));
    EXPECT_EQ(Rows(), QStringList({"A", "B", "C", "Dir One", "Dir Two", "Dir Three"}));
    EXPECT_EQ(ended.count(), 0);
    // The empty page ends the fetch and changes no rows: the 3 contacts, 2 results of the first
    // page and 1 of the second make the 6 counted below.
    Deliver(Response(id, {}, true, 2));
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(model->rowCount(), 6);
    // Row 4 is "Dir Two", after the three contacts and "Dir One"; it has a number and still
    // reports no presence.
    EXPECT_EQ(model->index(4, 0).data(Qt::UserRole + 4), QVariant()) << "a directory row has no presence";
    // Pages do not announce a started search; the unpaged answer below does, once.
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(errors.count(), 0);

    // A new first page replaces the results.
    Deliver(Response(id, {Result(L"New", L"Page")}, false, 0));
    EXPECT_EQ(Rows(), QStringList({"A", "B", "C", "New Page"}));
    EXPECT_EQ(started.count(), 1);
    // Removes only the directory's rows; the user's own three contacts stay.
    controller->ClearRemoteContacts();
    EXPECT_EQ(model->rowCount(), 3);
}

// The core's own first answer to a paged search (no page, no contacts) can
// come after the directory's first page: the pages stay.
TEST_F(ContactSearchTest, TheCoresFirstAnswerAfterTheFirstPageKeepsThePages)
{
    const unsigned id = Search("dir");
    Deliver(Response(id, {Result(L"Dir", L"One")}, true, 0));
    // No page, no contacts and page id -1 mark this answer. Taken as an ordinary empty result it
    // would wipe "Dir One", which is already shown.
    Deliver(Response(id, {}, false, -1));
    Deliver(Response(id, {Result(L"Dir", L"Two")}, true, 1));
    // A last page with status 8 ends the fetch like an empty page with status 0 and keeps the
    // rows, whereas an unpaged answer with status 8 clears them.
    Deliver(Response(id, {}, true, 2, 8));
    EXPECT_EQ(Rows(), QStringList({"A", "B", "C", "Dir One", "Dir Two"}));
    EXPECT_EQ(ended.count(), 1);

    // A new search's first answer still clears what the last one showed.
    const unsigned next = Search("other");
    // The same kind of answer under a new id, with no page of that search shown yet, so the rows
    // of the old search go.
    Deliver(Response(next, {}, false, -1));
    EXPECT_EQ(model->rowCount(), 3);
}

// The status decides about the error signal and the rows separately: 8 clears the rows without an
// error, 1 reports an error and still shows its contacts, and 55 shows its contacts without an
// error.
TEST_F(ContactSearchTest, StatusesAndSupersededSearches)
{
    const unsigned first = Search("ab");
    Deliver(Response(first, {Result(L"Kept", L"Row")}));
    Deliver(Response(first, {}, false, 0, 8));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(model->rowCount(), 3) << "status 8 clears the results";

    Deliver(Response(first, {Result(L"Still", L"Shown")}, false, 0, 1));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(Rows().last(), "Still Shown");
    // The error count stays at the 1 left by the previous answer, so this status added none.
    Deliver(Response(first, {Result(L"Fifty", L"Five")}, false, 0, 55));
    EXPECT_EQ(errors.count(), 1);

    const unsigned second = Search("abc");
    ASSERT_NE(first, second);
    // Once a second search was sent, an answer with the first id is dropped, and the rows stay as
    // they were until the second id is answered.
    Deliver(Response(first, {Result(L"Old", L"Answer")}));
    EXPECT_EQ(Rows().last(), "Fifty Five");
    Deliver(Response(second, {Result(L"New", L"Answer")}));
    EXPECT_EQ(Rows().last(), "New Answer");
}

TEST_F(ContactSearchTest, ALookUpByNumberNamesTheHistoryEntry)
{
    // Of the two remote users only the first, with neither name nor contact id, leads to a
    // request; the single request below carries its number 200.
    const QVariantList users{QVariantHash{{"name", ""}, {"farEndAddress", "200"}, {"contactId", ""}},
                             QVariantHash{{"name", "x"}, {"farEndAddress", "300"}, {"contactId", ""}}};
    MappedRecord entry{{"startTime", "1700000001"}, {"remoteUsers", users}};
    controller->AddContactListItem(entry, 1);
    ASSERT_EQ(bus.Of<Msg::CSearchContactsRequest>().size(), 1u);
    const auto request = bus.Of<Msg::CSearchContactsRequest>().back();
    EXPECT_EQ(request->number.Get(), Utils::CStringW(L"200"));
    EXPECT_FALSE(request->name.IsSet());
    EXPECT_TRUE(request->findAllContacts);
    // The first contact of the answer is used and the other ignored. Its first name becomes the
    // user's name and its last name the contactId, so Bob Stone gives "Bob" and "Stone".
    Deliver(Response(request->requestId, {Result(L"Bob", L"Stone"), Result(L"Other", L"One")}));
    const QVariantList named = controller->GetContactListItem(0, 1).value("remoteUsers").toList();
    EXPECT_EQ(named.at(0).toHash().value("name"), QVariant("Bob"));
    EXPECT_EQ(named.at(0).toHash().value("contactId"), QVariant("Stone"));
    EXPECT_EQ(named.at(1).toHash().value("name"), QVariant("x"));
    EXPECT_EQ(model->rowCount(), 3) << "not a search by name";

    // The core's immediate empty answer to the paged search, then the
    // pages: the first page with contacts names the entry.
    MappedRecord paged{{"remoteUsers", QVariantList{QVariantHash{{"farEndAddress", "300"}}}}};
    // The second entry of the history, so it is read back at row 1 below.
    controller->AddContactListItem(paged, 1);
    Deliver(Response(LastRequest(), {}));
    Deliver(Response(LastRequest(), {Result(L"Cy", L"Paged")}, true, 0));
    EXPECT_EQ(controller->GetContactListItem(1, 1).value("remoteUsers").toList().at(0).toHash().value("name"),
              QVariant("Cy"));

    // Pages ending without contacts: unnamed, and the look-up is forgotten.
    MappedRecord second{{"remoteUsers", QVariantList{QVariantHash{{"farEndAddress", "400"}}}}};
    controller->AddContactListItem(second, 1);
    const unsigned id = LastRequest();
    // An empty page ends the look-up even though its page id is 1 and page 0 has not come; the
    // late page 0 under the same id then finds nothing to name.
    Deliver(Response(id, {}, true, 1, 8));
    Deliver(Response(id, {Result(L"Too", L"Late")}, true, 0));
    // The user was added without a name key, so an invalid QVariant shows that none was written.
    EXPECT_EQ(controller->GetContactListItem(2, 1).value("remoteUsers").toList().at(0).toHash().value("name"),
              QVariant());

    // A remote user already known starts no look-up.
    MappedRecord known{{"remoteUsers", QVariantList{QVariantHash{{"farEndAddress", "500"}, {"contactId", "k"}}}}};
    controller->AddContactListItem(known, 1);
    // The newest request is still that of the previous entry, so the known contact id "k" kept a
    // new one from being sent.
    EXPECT_EQ(LastRequest(), id);
}

// A long run keeps the history's count, in the list and in the store, and
// a look-up still waiting names its own entry after older ones went.
TEST_F(ContactSearchTest, TheHistoryKeepsItsCountAndLookUpsFollowTheirEntries)
{
    // Limits the history to two entries, so of the four added below only the last two remain.
    ASSERT_EQ(WEQConfigurationModule::SetSetting(838, Utils::CStringW(L"2")), 0);
    std::vector<unsigned> lookUps;
    for (const char* number : {"201", "202", "203", "204"}) {
        MappedRecord entry{{"startTime", QString("1700000") + number},
                           {"remoteUsers", QVariantList{QVariantHash{{"farEndAddress", number}}}}};
        controller->AddContactListItem(entry, 1);
        // Kept in the order of adding: index 0 belongs to 201 and index 3 to 204.
        lookUps.push_back(LastRequest());
    }
    // Put back before the checks, so that a failing ASSERT among them cannot leave the limit
    // behind for other tests.
    ASSERT_EQ(WEQConfigurationModule::SetSetting(838, Utils::CStringW(L"")), 0);
    ASSERT_EQ(controller->GetModel(1)->rowCount(), 2);
    EXPECT_EQ(Query("SELECT startTime FROM CALLHISTORYLIST ORDER BY oid;"),
              QStringList({"1700000203", "1700000204"}));
    // The remote users are stored in a table of their own, and those of the dropped entries must
    // go too.
    EXPECT_EQ(Query("SELECT farEndAddress FROM REMOTEUSERLIST ORDER BY oid;"), QStringList({"203", "204"}));

    // The entry of 202 is gone, so this answer may name nothing. The other two come in reverse
    // order: 204 was added fourth and now stands at row 1, 203 was third and stands at row 0. A
    // look-up that held on to its first row would name the wrong entry or none.
    Deliver(Response(lookUps[1], {Result(L"Gone", L"Two")}));
    Deliver(Response(lookUps[3], {Result(L"Dee", L"Four")}));
    Deliver(Response(lookUps[2], {Result(L"Cee", L"Three")}));
    for (int row : {0, 1}) {
        const QVariantHash user = controller->GetContactListItem(row, 1).value("remoteUsers").toList().at(0).toHash();
        EXPECT_EQ(user.value("farEndAddress").toString() + " " + user.value("name").toString(),
                  row == 0 ? "203 Cee" : "204 Dee");
    }
}

TEST_F(ContactSearchTest, TheDirectorySwitchAndServerRecord)
{
    // With the switch off, InitLDAP sends a settings request that turns it on as well as the
    // server record.
    ASSERT_EQ(WEQConfigurationModule::SetSetting(686, false), 0);
    for (const auto& setting : std::vector<std::pair<int, const wchar_t*>>{
             {757, L"ldap.test"}, {758, L"dc=test"}, {759, L"1389"}, {760, L""}, {762, L"1"}})
        ASSERT_EQ(WEQConfigurationModule::SetSetting(setting.first, Utils::CStringW(setting.second)), 0);
    controller->InitLDAP();
    const auto switches = bus.Of<Msg::CSetSettingsRequest>();
    ASSERT_EQ(switches.size(), 1u);
    ASSERT_EQ(switches.back()->data.GetCount(), 1u);
    EXPECT_EQ(switches.back()->data.GetAt(0)->name, Utils::CStringW(L"QeltoSearchDirectory"));
    EXPECT_TRUE(switches.back()->data.GetAt(0)->value.boolValue.IsSet());
    EXPECT_TRUE(switches.back()->data.GetAt(0)->value.boolValue.Get());
    auto records = bus.Of<Msg::CChangeSearchDirectoryRequest>();
    ASSERT_EQ(records.size(), 1u);
    const CSearchDirectory& directory = records.back()->searchDir;
    EXPECT_EQ(directory.id, 0);
    EXPECT_EQ(directory.name, Utils::CStringW(L"LDAP_Active_Directory_Server"));
    EXPECT_EQ(directory.address, Utils::CStringW(L"ldap.test"));
    EXPECT_EQ(directory.searchRoot, Utils::CStringW(L"dc=test"));
    // The port is set as the text "1389" and has to arrive as a number.
    EXPECT_EQ(directory.port, 1389);
    // The test sets neither this nor the number of entries, so both values come from the
    // controller's side.
    EXPECT_EQ(directory.searchTimeout, 60);
    EXPECT_EQ(directory.maxEntriesReturned, 50);
    // Get gives 0 for a field that was never set, so the value alone cannot show absence; IsSet is
    // checked next to it. The bind option, by contrast, is set.
    EXPECT_FALSE(directory.type.IsSet());
    EXPECT_EQ(directory.type.Get(), 0);
    EXPECT_TRUE(directory.bindOption.IsSet());
    EXPECT_EQ(directory.bindOption.Get(), 1);
    EXPECT_FALSE(directory.userName.IsSet()) << "an empty user is absent";
    EXPECT_FALSE(directory.userPassword.IsSet()) << "an empty password is absent";

    // Switched on already: the record alone, with the user and password.
    ASSERT_EQ(WEQConfigurationModule::SetSetting(686, true), 0);
    ASSERT_EQ(WEQConfigurationModule::SetSetting(760, Utils::CStringW(L"cn=reader")), 0);
    // The password comes from the function given to the constructor and not from a setting, so
    // this part needs a second controller.
    ContactController withPassword([] { return QString("ldap-secret-9"); });
    withPassword.InitLDAP();
    // The bus was not cleared, so the counts include the first controller's requests: still one
    // switch, but now two records, the last of them with the user and password.
    EXPECT_EQ(bus.Of<Msg::CSetSettingsRequest>().size(), 1u);
    records = bus.Of<Msg::CChangeSearchDirectoryRequest>();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records.back()->searchDir.userName.Get(), Utils::CStringW(L"cn=reader"));
    EXPECT_EQ(records.back()->searchDir.userPassword.Get(), Utils::CStringW(L"ldap-secret-9"));
    // The password is in the record that was sent, so this check shows that sending it left no
    // trace of it in the log.
    EXPECT_EQ(Log().find("ldap-secret-9"), std::string::npos);
    EXPECT_EQ(Log().find("LDAP_Active_Directory_Server"), std::string::npos) << "the record's body is not logged";
    EXPECT_NE(Log().find("QeltoSearchDirectory"), std::string::npos) << "the switch's body is";
}

} // namespace
} // namespace ContactTest
