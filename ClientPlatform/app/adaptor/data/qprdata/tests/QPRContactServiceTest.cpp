// The contact source against the kit's profile-manager SOAP service: the
// list read with stable ids, changes sent under completed addresses,
// changes that cannot be sent queued in "ContactCache.xml" (its limit, the
// refusals while a change waits, a damaged file kept aside) and replayed
// in order, exactly once, also by a new adaptor after a restart.
#include "adaptor/data/qprdata/tests/QPRServiceFixture.h"
#include "message/ContactCalendarMessages.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

namespace {

using Utils::CArray;
using Utils::CStringW;

// What the adaptor reports to the contact manager; the list change comes
// from the update thread.
class RecordingObserver : public IContactDataObserver {
public:
    void OnContactDataChanged(const CStringW& source) override
    {
        // Guards changes against Changes(), which the test thread may call while the update thread
        // is adding an entry.
        std::lock_guard<std::mutex> lock(m_lock);
        changes.push_back(TestText::Utf8(source));
    }
    void OnLoadingContactCache(bool loading) override { reports.push_back(loading ? "loading" : "loaded"); }
    void OnDeleteAllContactsInProgress(bool running) override { reports.push_back(running ? "deleting" : "deleted"); }
    void OnQPRTimerRunning(bool running) override { reports.push_back(running ? "timer on" : "timer off"); }
    // Returns a copy made under the lock, so the caller can compare it without holding the lock.
    std::vector<std::string> Changes()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return changes;
    }
    // Not guarded by m_lock, so the test may read it only when no callback that writes it can be
    // running.
    std::vector<std::string> reports;

private:
    std::mutex m_lock;
    std::vector<std::string> changes;
};

// Leaves group, primary and numbers at their defaults. An empty uri makes the adaptor generate an
// address when the contact is added.
CContact NewContact(const wchar_t* uri, const wchar_t* first, const wchar_t* last)
{
    CContact contact;
    contact.URI = uri;
    contact.firstName = first;
    contact.lastName = last;
    return contact;
}

// The tests read the adaptor's answers as numbers: 0 for sent, 74 for queued, 75 for a full queue,
// 76 while another change of the same contact waits, 77 for a full list, 8 for an address the list
// does not hold or a delete-all without contacts, and 73 for a delete-all that was neither sent
// nor queued.
class QPRContactServiceTest : public QPRTest::ServiceFixture {
protected:
    // With signaling false no change reaches the service and adds, updates and deletes are queued
    // instead; reading the list after signaling is switched on then replays them.
    void Start(bool signaling = true)
    {
        ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
        m_adaptor->SetSignalingAvailable(signaling);
    }
    // The queue as the file holds it; empty when there is none.
    CArray<CContactCache> Queued() const
    {
        // Reads the file anew on each call, so a test sees what is on disk and not what the
        // adaptor holds in memory. EXPECT is used because ASSERT cannot return from a function
        // with a result.
        Msg::CContactListRequest queue;
        if (std::filesystem::exists(CacheFile("ContactCache.xml"))) {
            EXPECT_TRUE(queue.Deserialize(TestText::Wide(TestFiles::ReadFileText(CacheFile("ContactCache.xml")))));
        }
        return queue.contactrequest;
    }
    // Leaves out the list reads, so that a test can compare just the adds, updates and deletes, in
    // their order.
    std::vector<std::string> ChangeCalls() const
    {
        std::vector<std::string> changes;
        for (const std::string& call : m_service->Calls()) {
            if (call != "getContactList")
                changes.push_back(call);
        }
        return changes;
    }
    CArray<CContact> m_contacts;
};

TEST_F(QPRContactServiceTest, TheListIsReadWithTheSameIdsEachTimeAndUnknownAddressesAreRefused)
{
    Start();
    // The second read has to give the same ids as the first, since callers keep them between
    // reads.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
        ASSERT_EQ(3u, m_contacts.GetCount());
        EXPECT_EQ(1, m_contacts.GetAt(0)->id);
        EXPECT_EQ(2, m_contacts.GetAt(1)->id);
        EXPECT_EQ(3, m_contacts.GetAt(2)->id);
    }
    const CContact& per = *m_contacts.GetAt(1);
    EXPECT_EQ(CStringW(L"Per"), per.firstName);
    EXPECT_EQ(CStringW(L"friends"), per.group);
    EXPECT_EQ(2, per.dataSource.Get());
    EXPECT_EQ(CStringW(L"amy"), m_contacts.GetAt(2)->firstName);
    EXPECT_NE(std::string::npos, m_service->Envelopes("getContactList").at(0).find(">1001@example.org</Handle>"));
    const auto timers = m_bus.Of<Msg::CQPRCacheTimerEvent>();
    ASSERT_EQ(2u, timers.size());
    EXPECT_TRUE(timers[0]->enableSoftkey);
    EXPECT_EQ(1, timers[0]->TimerState);

    CContact unknown = NewContact(L"bo@example.org", L"Bo", L"");
    // Only an address from the list can be changed or deleted. Otherwise the answer is 8 and no
    // request goes out, which the check of ChangeCalls below confirms.
    EXPECT_EQ(8, m_adaptor->UpdateContact(unknown, L"bo@example.org"));
    EXPECT_EQ(8, m_adaptor->DeleteContact(L"Kari@example.org")) << "addresses compare case-sensitively";
    EXPECT_TRUE(ChangeCalls().empty());
    CContactDataRules rules;
    m_adaptor->GetContactDataRules(rules);
    EXPECT_EQ(250, rules.maxContacts);
    EXPECT_EQ(6, rules.maxContactNumbers);
}

TEST_F(QPRContactServiceTest, AContactsListRequestTellsEachObserverOnceToReadTheListAgain)
{
    Start();
    RecordingObserver observer;
    m_adaptor->AddContactDataObserver(&observer);
    // This call alone does not reach the observer within the test's checks; the pass started on
    // the next line serves the request on the update thread.
    m_adaptor->BeginUpdateContactsList();
    ASSERT_EQ(0, m_adaptor->BeginRDDRequestProcessing());
    // The summary comes after the pass that served the contacts list.
    ASSERT_TRUE(TestThreads::WaitUntil([this] { return DataInfoPosted(); }));
    // Exactly one entry, although the wait lasted until the whole pass was over.
    EXPECT_EQ(std::vector<std::string>{"qpr"}, observer.Changes());
    // The observer is a local of this test and must be gone from the adaptor before it is
    // destroyed.
    m_adaptor->RemoveContactDataObserver(&observer);
    EXPECT_TRUE(m_service->Calls().empty()) << "the observer reads the list itself";
}

TEST_F(QPRContactServiceTest, ChangesAreSentUnderCompletedAddresses)
{
    Start();
    CContact bare = NewContact(L"", L"Ola", L"Berg");
    CContact second = NewContact(L"", L"Kai", L"");
    CContact extension = NewContact(L"5678", L"", L"Desk");
    ASSERT_EQ(0, m_adaptor->AddContact(bare));
    ASSERT_EQ(0, m_adaptor->AddContact(second));
    ASSERT_EQ(0, m_adaptor->AddContact(extension));
    EXPECT_EQ(CStringW(L""), bare.URI) << "a generated address is not written into the contact";
    EXPECT_EQ(CStringW(L"5678@example.org"), extension.URI);
    // The ids count on from 1 in the order of the adds, although the list was never read in this
    // test.
    EXPECT_EQ(1, bare.id);
    EXPECT_EQ(3, extension.id);
    const std::vector<std::string> sent = m_service->Envelopes("addContact");
    ASSERT_EQ(3u, sent.size());
    auto address = [](const std::string& envelope) {
        // 9 is the length of "<Address>", so the cut starts right behind the tag.
        const size_t from = envelope.find("<Address>") + 9;
        return envelope.substr(from, envelope.find("</Address>") - from);
    };
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(0u, address(sent[0]).rfind("ep__", 0)) << sent[0];
    EXPECT_NE(std::string::npos, address(sent[0]).find("@example.org"));
    EXPECT_NE(address(sent[0]), address(sent[1])) << "two contacts made within one second";
    EXPECT_EQ("5678@example.org", address(sent[2]));
    EXPECT_NE(std::string::npos, sent[0].find("<Name>Berg, Ola</Name>")) << sent[0];
    EXPECT_NE(std::string::npos, sent[0].find("<Group>top</Group>")) << sent[0];
    // The map knows only the completed address. It gives an index from 0, so the contact with id 3
    // is found at 2.
    EXPECT_EQ(-1, m_adaptor->GetContactMap(L"5678"));
    EXPECT_EQ(2, m_adaptor->GetContactMap(L"5678@example.org"));
}

// The handles the service answers a change with go into the caller's
// contact (its user id; for an add also its chat id; the other handles as
// "handle" numbers), and an address without a host comes back completed.
TEST_F(QPRContactServiceTest, AChangeWritesTheHandlesTheServiceGaveIntoTheCallersContact)
{
    const std::string ns = TestText::Utf8(QPR::kQPRNamespace);
    // One plain handle and two typed ones. The plain handle differs from the contact's address and
    // so ends among its numbers; the sip record gives the user id and the xmpp record the chat id.
    const std::string handles =
        "<ListOfHandles><NoOfElements>1</NoOfElements><HandleList><item>4711@example.org</item></HandleList>"
        "</ListOfHandles><Handles><NoOfElements>2</NoOfElements><HandleList>"
        "<item><Handle>u4711</Handle><HandleType>sip</HandleType><HandleSubtype>username</HandleSubtype></item>"
        "<item><Handle>k@chat.example.org</Handle><HandleType>xmpp</HandleType><HandleSubtype>jabber</HandleSubtype>"
        "</item></HandleList></Handles>";
    m_service->Reply("addContact", handles, ns);
    m_service->Reply("updateContact", handles, ns);
    Start();
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    CContact added = NewContact(L"kai", L"Kai", L"");
    // A copy of a listed contact whose address then loses its host. The update still names the
    // full old address, and as the new one is completed to the same text, no address changes.
    CContact kari = *m_contacts.GetAt(0);
    kari.URI = L"kari";
    const struct {
        const char* what;
        std::function<int()> change;
        // A reference to the object that the lambda passes to the adaptor, so the checks below see
        // what the adaptor wrote into it. Both refer to locals declared above, which must outlive
        // the table.
        CContact& contact;
        const wchar_t* uri;
        const wchar_t* xmppId;
    } cases[] = {
        {"add", [&] { return m_adaptor->AddContact(added); }, added, L"kai@example.org", L"k@chat.example.org"},
        {"update", [&] { return m_adaptor->UpdateContact(kari, L"kari@example.org"); }, kari, L"kari@example.org", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, c.change());
        EXPECT_EQ(CStringW(c.uri), c.contact.URI);
        EXPECT_EQ(CStringW(L"u4711"), c.contact.userId);
        EXPECT_EQ(CStringW(c.xmppId), c.contact.xmppId);
        // Searched for, because the test does not fix the position of the handle among the
        // numbers.
        bool handleNumber = false;
        for (unsigned i = 0; i < c.contact.numberList.GetCount(); ++i) {
            const CContactNumber& number = *c.contact.numberList.GetAt(static_cast<int>(i));
            handleNumber = handleNumber || (number.type == 3 && number.data == L"4711@example.org");
        }
        EXPECT_TRUE(handleNumber);
    }
}

// A list of 250 contacts still takes one more; once it holds more, an add
// is refused with 77, without a log line and without a request.
TEST_F(QPRContactServiceTest, AListOfMoreThan250ContactsRefusesAnAdd)
{
    std::string items;
    // One address for each i from 1 to 250, all different, so that none merges with another and
    // the list really holds as many contacts as its count says.
    for (int i = 1; i <= 250; ++i)
        items += "<item><Address>c" + std::to_string(i) + "@example.org</Address><Group>top</Group></item>";
    m_service->Reply("getContactList",
                     "<ContactList><NoOfElements>250</NoOfElements><ContactInfo>" + items +
                         "</ContactInfo></ContactList>",
                     TestText::Utf8(QPR::kQPRNamespace));
    Start();
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    ASSERT_EQ(250u, m_contacts.GetCount());
    CContact last = NewContact(L"last@example.org", L"Last", L"");
    ASSERT_EQ(0, m_adaptor->AddContact(last));
    // The added contact is counted without another read of the list. That brings the list to 251,
    // and so the next add is the one refused.
    EXPECT_EQ(251, last.id);

    CContact refused = NewContact(L"refused@example.org", L"Refused", L"");
    EXPECT_EQ(QPR::QPR_CONTACT_LIST_FULL, m_adaptor->AddContact(refused));
    // The single request is that of the accepted contact.
    EXPECT_EQ(1u, m_service->Envelopes("addContact").size());
    EXPECT_FALSE(m_log.Contains("refused@example.org"));
}

TEST_F(QPRContactServiceTest, UnsentChangesAreQueuedUpToTheLimitAndHeldAgainstDirectChanges)
{
    Start();
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    // Switched off only after the list was read, since an update of an address the adaptor does
    // not know would be answered with 8 and not queued.
    m_adaptor->SetSignalingAvailable(false);
    CContact kari = *m_contacts.GetAt(0);
    kari.notes = L"moved";
    EXPECT_EQ(74, m_adaptor->UpdateContact(kari, kari.URI));
    // The queue takes one waiting change per contact: until the update is sent, neither a delete
    // nor a second update of kari is accepted, and the queue stays at one entry.
    EXPECT_EQ(76, m_adaptor->DeleteContact(L"kari@example.org"));
    EXPECT_EQ(76, m_adaptor->UpdateContact(kari, kari.URI));
    ASSERT_EQ(1u, Queued().GetCount());
    EXPECT_EQ(CStringW(L"UpdateContactRequest"), Queued().GetAt(0)->message);
    // The counter starts at 1 when the change is queued, not at the first replay.
    EXPECT_EQ(1, Queued().GetAt(0)->retries);
    EXPECT_FALSE(Queued().GetAt(0)->oldURI.IsSet()) << "the address did not change";

    // The update and these 23 adds make 24 entries, one below the limit.
    for (int i = 2; i <= 24; ++i) {
        CContact added = NewContact((L"u" + std::to_wstring(i) + L"@example.org").c_str(), L"U", L"");
        ASSERT_EQ(74, m_adaptor->AddContact(added));
    }
    EXPECT_TRUE(m_bus.Of<Msg::CContactCacheFullEvent>().empty());
    CContact full = NewContact(L"u25@example.org", L"U", L"");
    // The 25th entry still fits and is answered as queued, but by filling the queue it already
    // posts the event. The 26th is refused and posts it a second time.
    EXPECT_EQ(74, m_adaptor->AddContact(full));
    EXPECT_EQ(1u, m_bus.Of<Msg::CContactCacheFullEvent>().size());
    CContact over = NewContact(L"u26@example.org", L"U", L"");
    EXPECT_EQ(75, m_adaptor->AddContact(over)) << "refused, not answered as queued";
    EXPECT_EQ(2u, m_bus.Of<Msg::CContactCacheFullEvent>().size());
    const CArray<CContactCache> queued = Queued();
    ASSERT_EQ(25u, queued.GetCount()) << "the 26th is not queued";
    EXPECT_EQ(CStringW(L"u25@example.org"), queued.GetAt(24)->contact.URI);
    EXPECT_TRUE(ChangeCalls().empty());

    // Personal data: the folder and the file are the user's alone.
    struct stat file {};
    // The keyword is needed because the function stat hides the structure of the same name.
    struct stat folder {};
    ASSERT_EQ(0, ::stat(CacheFile("ContactCache.xml").c_str(), &file));
    ASSERT_EQ(0, ::stat(std::filesystem::path(CacheFile("ContactCache.xml")).parent_path().c_str(), &folder));
    // The mask cuts off the file type bits, so that only the permissions are compared.
    EXPECT_EQ(0600u, file.st_mode & 0777u);
    EXPECT_EQ(0700u, folder.st_mode & 0777u);

    // A delete-all that cannot be sent waits only while the history is
    // being cleared, and then replaces the queue.
    EXPECT_EQ(73, m_adaptor->DeleteAllContacts());
    EXPECT_EQ(25u, Queued().GetCount());
    m_adaptor->SetContactsHistoryCleared(true);
    // The queue is full at this point, yet the delete-all is taken: it replaces the waiting
    // entries instead of joining them, so the limit does not stand in its way.
    EXPECT_EQ(74, m_adaptor->DeleteAllContacts());
    ASSERT_EQ(1u, Queued().GetCount());
    EXPECT_EQ(CStringW(L"DeleteAllContactRequest"), Queued().GetAt(0)->message);
}

TEST_F(QPRContactServiceTest, ChangesMadeWhileTheServiceIsDownAreReplayedInOrderOnceAfterARestart)
{
    Start();
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    // Destroys the service while signaling stays available. The changes are then queued because
    // their requests fail, a different way into the queue from Start(false).
    m_service.reset();
    CContact first = NewContact(L"new1@example.org", L"New", L"One");
    CContact kari = *m_contacts.GetAt(0);
    kari.lastName = L"Hansen";
    CContact second = NewContact(L"new2@example.org", L"New", L"Two");
    EXPECT_EQ(74, m_adaptor->AddContact(first));
    EXPECT_EQ(74, m_adaptor->UpdateContact(kari, L"kari@example.org"));
    EXPECT_EQ(74, m_adaptor->DeleteContact(L"per@example.org"));
    EXPECT_EQ(74, m_adaptor->AddContact(second));
    ASSERT_EQ(4u, Queued().GetCount());

    // A new adaptor over the same folder, the service back on a new port.
    StartService();
    StartConfiguration();
    RecordingObserver observer;
    m_adaptor->AddContactDataObserver(&observer);
    // The second registration and the null pointer must leave no trace; the reports compared below
    // would otherwise hold each text twice.
    m_adaptor->AddContactDataObserver(&observer);
    m_adaptor->AddContactDataObserver(nullptr);
    // One more change queued before the replay joins the queue the file
    // holds.
    Start(false);
    CContact third = NewContact(L"new3@example.org", L"New", L"Three");
    EXPECT_EQ(74, m_adaptor->AddContact(third));
    ASSERT_EQ(5u, Queued().GetCount());
    m_adaptor->SetSignalingAvailable(true);
    // The read sets off the replay, which goes through the queue from the oldest to the newest
    // entry, whatever kind of change each one is.
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    const std::vector<std::string> expected = {"addContact", "updateContact", "deleteContact", "addContact",
                                               "addContact"};
    EXPECT_EQ(expected, ChangeCalls());
    EXPECT_NE(std::string::npos, m_service->Envelopes("addContact").at(0).find("new1@example.org"));
    EXPECT_NE(std::string::npos, m_service->Envelopes("addContact").at(1).find("new2@example.org"));
    EXPECT_NE(std::string::npos, m_service->Envelopes("addContact").at(2).find("new3@example.org"));
    const std::string update = m_service->Envelopes("updateContact").at(0);
    // The old address is sent although this update did not change it.
    EXPECT_NE(std::string::npos, update.find("<OldAddress>kari@example.org</OldAddress>")) << update;
    EXPECT_NE(std::string::npos, update.find("<Name>Hansen, Kari</Name>")) << update;
    EXPECT_NE(std::string::npos, m_service->Envelopes("deleteContact").at(0).find("per@example.org"));
    // Once its last entry is sent, the queue's file is removed and not left empty.
    EXPECT_FALSE(std::filesystem::exists(CacheFile("ContactCache.xml")));
    EXPECT_EQ(1u, m_bus.Of<Msg::CRefreshContactsEvent>().size());
    EXPECT_EQ((std::vector<std::string>{"loading", "loaded"}), observer.reports) << "one observer entry";

    // Applied once: the next reads and changes send nothing queued.
    m_adaptor->SetContactRefreshPending(true);
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    EXPECT_EQ(5u, ChangeCalls().size());
    m_adaptor->RemoveContactDataObserver(&observer);
    // Removing an observer that is no longer registered has no effect. The report on the next line
    // then reaches nobody, and the two earlier entries remain the only ones.
    m_adaptor->RemoveContactDataObserver(&observer);
    m_adaptor->OnQPRTimerRunning(true);
    EXPECT_EQ(2u, observer.reports.size());
}

TEST_F(QPRContactServiceTest, AQueuedChangeOfAnAddressIsReplayedUnderTheAddressTheServiceKnows)
{
    Start();
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    m_service.reset();
    CContact kari = *m_contacts.GetAt(0);
    kari.URI = L"kari.nordmann@example.org";
    // The entry keeps both addresses: the new one in the contact, and in oldURI the one the
    // service still lists. The replay needs the old one to name the contact to the service.
    EXPECT_EQ(74, m_adaptor->UpdateContact(kari, L"kari@example.org"));
    ASSERT_EQ(1u, Queued().GetCount());
    EXPECT_EQ(CStringW(L"kari.nordmann@example.org"), Queued().GetAt(0)->contact.URI);
    ASSERT_TRUE(Queued().GetAt(0)->oldURI.IsSet());
    EXPECT_EQ(CStringW(L"kari@example.org"), Queued().GetAt(0)->oldURI.Get());
    // Direct changes under either address wait behind it.
    EXPECT_EQ(76, m_adaptor->DeleteContact(L"kari@example.org"));
    CContact again = kari;
    again.URI = L"kari@example.org";
    EXPECT_EQ(76, m_adaptor->UpdateContact(again, L"kari@example.org"));

    // A new adaptor over the same folder, the service back. A change that
    // succeeds before the list was read does not start the replay: the
    // adaptor does not know the service's addresses yet.
    StartService();
    StartConfiguration();
    Start();
    CContact added = NewContact(L"bo@example.org", L"Bo", L"");
    // Sent directly and therefore first in the calls compared below; the queued update follows
    // only with the read of the list.
    ASSERT_EQ(0, m_adaptor->AddContact(added));
    EXPECT_EQ(1u, Queued().GetCount());
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    ASSERT_EQ((std::vector<std::string>{"addContact", "updateContact"}), ChangeCalls());
    const std::string update = m_service->Envelopes("updateContact").at(0);
    EXPECT_NE(std::string::npos, update.find("<OldAddress>kari@example.org</OldAddress>")) << update;
    EXPECT_NE(std::string::npos, update.find("<Address>kari.nordmann@example.org</Address>")) << update;
    EXPECT_FALSE(std::filesystem::exists(CacheFile("ContactCache.xml")));
    // After the replay the contact keeps its place at index 0 under the new address, and the old
    // address leads nowhere.
    EXPECT_EQ(0, m_adaptor->GetContactMap(L"kari.nordmann@example.org"));
    EXPECT_EQ(-1, m_adaptor->GetContactMap(L"kari@example.org"));
}

TEST_F(QPRContactServiceTest, AFileWithoutOldAddressesStillReplays)
{
    // Entries as a file without old addresses holds them: one update under
    // the address the service knows, one whose address the service does not
    // know, which can only be dropped, with a log line.
    Msg::CContactListRequest file;
    file.version = L"1";
    for (const wchar_t* uri : {L"kari@example.org", L"kari.nordmann@example.org"}) {
        CContactCache entry;
        entry.message = L"UpdateContactRequest";
        entry.handle = L"1001@example.org";
        entry.contact = NewContact(uri, L"Kari", L"Hansen");
        file.contactrequest.Add(entry);
    }
    const std::string text = TestText::Utf8(file.Serialize());
    // Makes sure that an unset oldURI leaves no element in the text; otherwise the file would not
    // be of the kind this test is about.
    ASSERT_EQ(std::string::npos, text.find("oldURI"));
    Start();
    {
        // The block ends the stream's life and so writes the text out before GetContacts starts
        // the replay.
        std::ofstream out(CacheFile("ContactCache.xml"));
        out << text;
    }
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    // The second update was answered with 8 inside the adaptor and never reached the service, and
    // it did not keep the first from being sent.
    ASSERT_EQ(std::vector<std::string>{"updateContact"}, ChangeCalls());
    const std::string update = m_service->Envelopes("updateContact").at(0);
    EXPECT_NE(std::string::npos, update.find("<OldAddress>kari@example.org</OldAddress>")) << update;
    EXPECT_TRUE(
        m_log.Contains("UpdateContactRequest for kari.nordmann@example.org answered 8; removed from the cache."));
    EXPECT_FALSE(std::filesystem::exists(CacheFile("ContactCache.xml")));
}

TEST_F(QPRContactServiceTest, AChangeThatFailsOnEachOfThreeReplaysIsDroppedAtTheFourth)
{
    Start(false);
    CContact contact = NewContact(L"bo@example.org", L"Bo", L"");
    ASSERT_EQ(74, m_adaptor->AddContact(contact));
    m_adaptor->SetSignalingAvailable(true);
    // One failure for each of the three replays that are allowed.
    m_service->Script("addContact", {"503", "503", "503"});
    for (int replay = 1; replay <= 4; ++replay) {
        // Set before every read, so that each pass of the loop is one replay.
        m_adaptor->SetContactRefreshPending(true);
        ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
        if (replay < 4) {
            ASSERT_EQ(1u, Queued().GetCount()) << replay;
            // Each failed replay adds one to the counter that began at 1: it reads 2, 3 and 4
            // after the first three. At the fourth pass the entry is dropped without a request.
            EXPECT_EQ(replay + 1, Queued().GetAt(0)->retries);
        }
    }
    EXPECT_EQ(3u, m_service->Envelopes("addContact").size()) << "no fourth replay";
    EXPECT_FALSE(std::filesystem::exists(CacheFile("ContactCache.xml")));
    EXPECT_TRUE(
        m_log.Contains("AddContactRequest for bo@example.org not sent after 3 replays; removed from the cache."));
}

TEST_F(QPRContactServiceTest, ADeleteAllStopsAtTheFirstFailureAndKeepsWhatWasDeleted)
{
    Start();
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    // The last contact goes first; the delete of the second fails.
    m_service->Expect("deleteContact", {"amy@example.org"});
    RecordingObserver observer;
    m_adaptor->AddContactDataObserver(&observer);
    // Deleted from the end: amy succeeds, per fails, and kari is never tried, which makes two
    // requests out of three contacts.
    EXPECT_NE(0, m_adaptor->DeleteAllContacts());
    EXPECT_EQ(2u, m_service->Envelopes("deleteContact").size());
    EXPECT_EQ(-1, m_adaptor->GetContactMap(L"amy@example.org"));
    // The two that remain keep their indexes 0 and 1, because only the last place was cleared.
    EXPECT_EQ(0, m_adaptor->GetContactMap(L"kari@example.org"));
    EXPECT_EQ(1, m_adaptor->GetContactMap(L"per@example.org"));
    // The end is reported after a failure too, so an observer that shows progress is not left
    // waiting.
    EXPECT_EQ((std::vector<std::string>{"deleting", "deleted"}), observer.reports);
    m_adaptor->RemoveContactDataObserver(&observer);

    // The empty list of expectations lets the remaining deletes through. The delete-all after that
    // finds no contacts and answers 8.
    m_service->Expect("deleteContact", {});
    EXPECT_EQ(0, m_adaptor->DeleteAllContacts());
    EXPECT_EQ(8, m_adaptor->DeleteAllContacts());
    EXPECT_TRUE(m_log.Contains("DeleteAllContacts: No contacts to delete\n"));
}

TEST_F(QPRContactServiceTest, ADamagedCacheFileIsKeptAsideAndTheListStillReads)
{
    Start();
    {
        // The text breaks off inside an element and cannot be read as a queue. The block closes
        // the stream, so that the text is on disk before the list is read.
        std::ofstream damaged(CacheFile("ContactCache.xml"));
        damaged << "<ContactListRequest><version>12";
    }
    // A queue that cannot be read must not keep the user from the contacts: the read still answers
    // 0 with all three.
    ASSERT_EQ(0, m_adaptor->GetContacts(m_contacts, 0, 0));
    EXPECT_EQ(3u, m_contacts.GetCount());
    EXPECT_FALSE(std::filesystem::exists(CacheFile("ContactCache.xml")));
    // The text is kept unchanged under the other name, so that a new queue can use the usual file
    // name without overwriting it.
    EXPECT_EQ("<ContactListRequest><version>12", TestFiles::ReadFileText(CacheFile("ContactCache.xml.damaged")));
    EXPECT_TRUE(m_log.Contains("is not a contact data cache; it is kept as"));
}

} // namespace
