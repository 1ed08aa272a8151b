// The downloads and merges of the primary and the Exchange lists, and the
// update thread of a started manager.
#include "manager/contact/tests/ContactTestKit.h"
#include "testing/OsThreads.h"
#include "testing/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ContactTest;
using Contacts::CContactManager;

class ContactMerges : public ContactFixture {
protected:
    void SetUp() override
    {
        ContactFixture::SetUp();
        GoOnline();
    }
    void TearDown() override
    {
        if (m_manager)
            m_manager->SetExchangeDataSource(nullptr, L"");
    }
    void ExchangeDownload(std::initializer_list<CContact> contacts)
    {
        m_exchange.list.DeleteAll();
        for (const CContact& c : contacts)
            m_exchange.list.Add(c);
        m_manager->OnContactDataChanged(L"exchange");
    }
    std::string Ended() const
    {
        std::string codes;
        for (const auto& e : m_bus.Of<Msg::CRemoteDataDownloadEndedEvent>())
            codes += (codes.empty() ? "" : ",") + std::to_string(e->statusCode);
        return codes;
    }
    std::string Management() const
    {
        std::string flags;
        for (const auto& e : m_bus.Of<Msg::CContactManagementEvent>())
            flags += e->isEnabled ? "1" : "0";
        return flags;
    }
    CScriptedSource m_exchange;
};

TEST_F(ContactMerges, PrimaryListMergedByUri)
{
    CContact ann = Contact(L"Ann", L"Lee", L"ann@pbx");
    ann.ringToneFilePath = L"bell.wav";
    Download({ann, Contact(L"Bob", L"Ray", L"bob@pbx"), Contact(L"Cy", L"Dee", L"cy@pbx")});
    ASSERT_EQ("1:ann@pbx 2:bob@pbx 3:cy@pbx", Cache());
    m_bus.Clear();
    CContact renamed = Contact(L"Anne", L"Lee", L"ann@pbx");
    Download({renamed, Contact(L"Cy", L"Dee", L"cy@pbx"), Contact(L"Dan", L"Fox", L"dan@pbx")});
    EXPECT_EQ("1:ann@pbx 3:cy@pbx 4:dan@pbx", Cache());
    // The record equality takes in the id, which the cached copy holds as
    // its cache id: every kept entry counts as updated.
    EXPECT_EQ("d2 a4 u1,3 s0", ListEvents());
    const Utils::CArray<Contacts::CContactContainer> cache = m_manager->GetCacheCopy();
    EXPECT_EQ("Anne", Narrow(cache.GetAt(0)->contact.firstName));
    EXPECT_EQ("bell.wav", Narrow(cache.GetAt(0)->contact.ringToneFilePath));
    EXPECT_EQ(CContactManager::kDataSourcePrimary, cache.GetAt(2)->contact.dataSource.Get());
    EXPECT_EQ("0", Ended());
    EXPECT_EQ("1", Management());
}

// Lists that a merge by URI must take exactly as the primary list always
// did: each case's downloads in turn, then the cache ("id:URI:first name")
// and the list event of the last download.
TEST_F(ContactMerges, PrimaryMergeOfUnusualLists)
{
    CContact known = Contact(L"Ann", L"Lee", L"ann@pbx");
    known.id = 1;
    known.dataSource.Set(CContactManager::kDataSourcePrimary);
    const struct {
        const char* what;
        std::vector<std::vector<CContact>> downloads;
        const char* cache;
        const char* events;
    } cases[] = {
        {"a URI twice in one download: one entry, updated by the second",
         {{Contact(L"Ann", L"Lee", L"ann@pbx"), Contact(L"Anne", L"Lee", L"ann@pbx")}},
         "1:ann@pbx:Anne",
         "d a1 u1 s0"},
        {"the same download again updates that entry twice",
         {{Contact(L"Ann", L"Lee", L"ann@pbx"), Contact(L"Anne", L"Lee", L"ann@pbx")},
          {Contact(L"Ann", L"Lee", L"ann@pbx"), Contact(L"Anne", L"Lee", L"ann@pbx")}},
         "1:ann@pbx:Anne",
         "d a u1,1 s0"},
        {"contacts without a URI share one entry, kept while one comes",
         {{Contact(L"A", L"", L""), Contact(L"B", L"", L"")}, {Contact(L"C", L"", L""), Contact(L"D", L"", L"d@pbx")}},
         "1::C 2:d@pbx:D",
         "d a2 u1 s0"},
        {"URIs are compared with their case",
         {{Contact(L"Ann", L"Lee", L"ann@pbx")}, {Contact(L"Ann", L"Lee", L"Ann@PBX")}},
         "2:Ann@PBX:Ann",
         "d1 a2 u s0"},
        {"removed in cache order, changed in download order, new ones last",
         {{Contact(L"a", L"", L"a@pbx"), Contact(L"b", L"", L"b@pbx"), Contact(L"c", L"", L"c@pbx"),
           Contact(L"d", L"", L"d@pbx")},
          {Contact(L"d", L"", L"d@pbx"), Contact(L"e", L"", L"e@pbx"), Contact(L"b", L"", L"b@pbx")}},
         "2:b@pbx:b 4:d@pbx:d 5:e@pbx:e",
         "d1,3 a5 u4,2 s0"},
        {"a contact equal to its entry, id and kind included, is left alone",
         {{Contact(L"Ann", L"Lee", L"ann@pbx")}, {known}},
         "1:ann@pbx:Ann",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Login(false);
        Login(true);
        for (const std::vector<CContact>& download : c.downloads) {
            m_bus.Clear();
            m_primary.list.DeleteAll();
            for (const CContact& contact : download)
                m_primary.list.Add(contact);
            m_manager->UpdateContacts();
        }
        std::ostringstream cache;
        const Utils::CArray<Contacts::CContactContainer> entries = m_manager->GetCacheCopy();
        for (unsigned i = 0; i < entries.GetCount(); ++i) {
            const Contacts::CContactContainer& entry = *entries.GetAt(static_cast<int>(i));
            cache << (i ? " " : "") << entry.id << ":" << Narrow(entry.contact.URI) << ":"
                  << Narrow(entry.contact.firstName);
        }
        EXPECT_EQ(c.cache, cache.str());
        EXPECT_EQ(c.events, ListEvents());
    }
}

// An update keeps the entry's ring tone and picture and takes the rest, the
// data source kind too, from the download.
TEST_F(ContactMerges, UpdateTakesTheDownloadButTheLooks)
{
    Download({Contact(L"Ann", L"Lee", L"ann@pbx")});
    CContact changed = Contact(L"Anne", L"Lee", L"ann@pbx");
    changed.ringToneFilePath = L"other.wav";
    changed.imageFilePath = L"other.png";
    Download({changed});
    const Utils::CArray<Contacts::CContactContainer> cache = m_manager->GetCacheCopy();
    ASSERT_EQ(1u, cache.GetCount());
    const CContact& entry = cache.GetAt(0)->contact;
    EXPECT_EQ(1, entry.id);
    EXPECT_EQ("Anne", Narrow(entry.firstName));
    EXPECT_EQ("", Narrow(entry.ringToneFilePath));
    EXPECT_EQ("", Narrow(entry.imageFilePath));
    EXPECT_EQ(-1, entry.dataSource.Get());
}

// With a primary source of no name the entries are still found by URI: a
// refresh updates them and the cache does not grow.
TEST_F(ContactMerges, UnnamedPrimarySourceRefreshesInPlace)
{
    m_manager->SetContactDataSource(nullptr, L"");
    m_manager->SetContactDataSource(&m_primary, L"");
    Download({Contact(L"Ann", L"Lee", L"ann@pbx"), Contact(L"Bob", L"Ray", L"bob@pbx")});
    m_bus.Clear();
    Download({Contact(L"Ann", L"Lee", L"ann@pbx"), Contact(L"Bob", L"Ray", L"bob@pbx")});
    EXPECT_EQ("1:ann@pbx 2:bob@pbx", Cache());
    EXPECT_EQ("d a u1,2 s0", ListEvents());
}

// A change of the cache while a download is merged: the merge is done again
// on the changed cache, so the change stays and the ids stay unique.
TEST_F(ContactMerges, ChangeDuringTheMergeIsKept)
{
    m_manager->SetExchangeDataSource(&m_exchange, L"exchange");
    Download({Contact(L"Ann", L"Lee", L"ann@pbx")});
    m_bus.Clear();
    m_whenMerged = [this] { ExchangeDownload({Contact(L"X", L"", L"x@ex", {}, 9)}); };
    Download({Contact(L"Ann", L"Lee", L"ann@pbx"), Contact(L"Late", L"", L"late@pbx")});
    EXPECT_EQ("1:ann@pbx 2:x@ex 3:late@pbx", Cache());
    EXPECT_EQ("d a2 u s1; d a3 u1 s0", ListEvents());
}

// The merged cache takes the downloaded contacts; a merge done again takes
// them as they came: here the primary entries go while Ann, updated with the
// entry's ring tone and picture, and the new Late were merged, so both are
// added again, each with its own.
TEST_F(ContactMerges, MergedAgainWithTheDownloadAsItCame)
{
    CContact ann = Contact(L"Ann", L"Lee", L"ann@pbx", {L"201"});
    ann.ringToneFilePath = L"bell.wav";
    ann.imageFilePath = L"ann.png";
    Download({ann});
    ann.firstName = L"Anne";
    ann.ringToneFilePath = L"own.wav";
    ann.imageFilePath = L"";
    CContact late = Contact(L"Late", L"", L"late@pbx", {L"202", L"203"});
    late.ringToneFilePath = L"late.wav";
    m_bus.Clear();
    m_whenMerged = [this] { m_manager->ClearCache(CContactManager::LIST_PRIMARY); };
    Download({ann, late});
    EXPECT_EQ("2:ann@pbx 3:late@pbx", Cache());
    const Utils::CArray<Contacts::CContactContainer> cache = m_manager->GetCacheCopy();
    ASSERT_EQ(2u, cache.GetCount());
    const auto looks = [](const CContact& c) {
        return Narrow(c.firstName) + " " + Narrow(c.ringToneFilePath) + " " + Narrow(c.imageFilePath) + " " +
               std::to_string(c.numberList.GetCount()) + " " + std::to_string(c.dataSource.Get());
    };
    const std::string primary = std::to_string(CContactManager::kDataSourcePrimary);
    EXPECT_EQ("Anne own.wav  1 " + primary, looks(cache.GetAt(0)->contact));
    EXPECT_EQ("Late late.wav  2 " + primary, looks(cache.GetAt(1)->contact));
}

TEST_F(ContactMerges, RulesAnnouncedOnlyWhenTheyChange)
{
    m_primary.rules.maxContacts = 200;
    m_primary.rules.maxContactNumbers = 5;
    Download({});
    Download({});
    EXPECT_EQ(1u, m_bus.Of<Msg::CContactDataRulesUpdatedEvent>().size());
    m_manager->ClearCache(CContactManager::LIST_PRIMARY);
    Download({});
    const auto rules = m_bus.Of<Msg::CContactDataRulesUpdatedEvent>();
    ASSERT_EQ(2u, rules.size());
    EXPECT_EQ(200, rules[1]->rules.maxContacts);
}

TEST_F(ContactMerges, FailedPrimaryDownloadKeepsTheCache)
{
    Download({Contact(L"Ann", L"Lee", L"ann@pbx")});
    m_bus.Clear();
    m_primary.getResult = IContactDataAdaptor::kRemoteNotSupported;
    Download({});
    EXPECT_EQ("1:ann@pbx", Cache());
    EXPECT_EQ("5007", Ended());
    EXPECT_EQ("1", Management());
    m_bus.Clear();
    m_primary.getResult = 3;
    Download({});
    EXPECT_EQ("3", Ended());
    EXPECT_EQ("0", Management());
    m_bus.Clear();
    m_manager->OnQPRTimerRunning(true);
    Download({});
    EXPECT_EQ("", Ended());
    EXPECT_EQ("", Management());
}

TEST_F(ContactMerges, DownloadWaitsForSignaling)
{
    auto signaling = std::make_shared<Msg::CSignalingServiceStatusEvent>();
    signaling->status = 0;
    Handle(signaling);
    Download({Contact(L"Ann", L"Lee", L"ann@pbx")});
    EXPECT_EQ("", Cache());
    EXPECT_TRUE(m_manager->IsUpdateRequested());
}

// The cached Exchange entries carry cache ids, so a download keyed on the
// source's own ids replaces every entry (as designed).
TEST_F(ContactMerges, ExchangeListMergedBySourceId)
{
    m_manager->SetExchangeDataSource(&m_exchange, L"exchange");
    Download({Contact(L"a", L"", L"a@pbx"), Contact(L"b", L"", L"b@pbx"), Contact(L"c", L"", L"c@pbx"),
              Contact(L"d", L"", L"d@pbx"), Contact(L"e", L"", L"e@pbx"), Contact(L"f", L"", L"f@pbx"),
              Contact(L"g", L"", L"g@pbx"), Contact(L"h", L"", L"h@pbx"), Contact(L"i", L"", L"i@pbx"),
              Contact(L"j", L"", L"j@pbx")});
    const CContact x1 = Contact(L"X", L"1", L"x1@ex", {}, 1), x2 = Contact(L"X", L"2", L"x2@ex", {}, 2),
                   x3 = Contact(L"X", L"3", L"x3@ex", {}, 3);
    ExchangeDownload({x1, x2, x3});
    m_bus.Clear();
    ExchangeDownload({x1, x2, x3});
    EXPECT_EQ("d11,12,13 a14,15,16 u s1", ListEvents());
    EXPECT_TRUE(m_manager->isExchangeContact(14));
    EXPECT_FALSE(m_manager->isExchangeContact(1));
}

// The Exchange download meets the cache ids: an entry stays while a
// downloaded contact has its cache id for an id, and that contact updates it.
TEST_F(ContactMerges, ExchangeSourceIdsMeetCacheIds)
{
    m_manager->SetExchangeDataSource(&m_exchange, L"exchange");
    ExchangeDownload({Contact(L"X", L"1", L"x@ex", {}, 5)});
    m_bus.Clear();
    ExchangeDownload({Contact(L"X", L"2", L"x2@ex", {}, 1), Contact(L"Y", L"1", L"y@ex", {}, 5),
                      Contact(L"Z", L"1", L"z@ex", {}, 0)});
    EXPECT_EQ("1:x2@ex 2:y@ex 3:z@ex", Cache());
    EXPECT_EQ("d a2,3 u1 s1", ListEvents());
}

// Long lists, merged by URI and by id: the second download comes in reverse
// order without every third contact and with new ones at its end; each
// entry keeps its id and place.
TEST_F(ContactMerges, LongListsKeepTheirEntries)
{
    const int count = 600, added = 50;
    const auto uri = [](const wchar_t* prefix, int i) { return std::wstring(prefix) + std::to_wstring(i); };
    // The cache and the event of the second download when the first one's
    // entries took the ids first + 1 onwards.
    const auto expected = [&](int first, std::string& cache, std::string& events) {
        std::string deleted, addedIds, updated;
        const auto id = [first](int i) { return std::to_string(first + 1 + i); };
        const auto join = [](std::string& list, const std::string& item, const char* comma) {
            list += (list.empty() ? "" : comma) + item;
        };
        cache.clear();
        for (int i = 0; i < count; ++i) {
            if (i % 3 == 0)
                join(deleted, id(i), ",");
            else
                join(cache, id(i) + ":u" + std::to_string(i), " ");
        }
        for (int i = count - 1; i >= 0; --i) {
            if (i % 3 != 0)
                join(updated, id(i), ",");
        }
        for (int n = 0; n < added; ++n) {
            join(addedIds, id(count + n), ",");
            join(cache, id(count + n) + ":n" + std::to_string(n), " ");
        }
        events = "d" + deleted + " a" + addedIds + " u" + updated;
    };
    // The downloads into a list (ids: the source's ids for the second one).
    const auto downloads = [&](Utils::CArray<CContact>& list, bool byId, int first, const std::function<void()>& get) {
        list.DeleteAll();
        for (int i = 0; i < count; ++i)
            list.Add(Contact(L"P", L"", uri(L"u", i).c_str(), {}, byId ? 0 : -1));
        get();
        m_bus.Clear();
        list.DeleteAll();
        for (int i = count - 1; i >= 0; --i) {
            if (i % 3 != 0)
                list.Add(Contact(L"P", L"", uri(L"u", i).c_str(), {}, byId ? first + 1 + i : -1));
        }
        for (int n = 0; n < added; ++n)
            list.Add(Contact(L"P", L"", uri(L"n", n).c_str(), {}, byId ? 100000 + n : -1));
        get();
    };

    std::string cache, events;
    downloads(m_primary.list, false, 0, [this] { m_manager->UpdateContacts(); });
    expected(0, cache, events);
    EXPECT_EQ(cache, Cache());
    EXPECT_EQ(events + " s0", ListEvents());

    Download({});
    const int first = count + added;
    m_manager->SetExchangeDataSource(&m_exchange, L"exchange");
    downloads(m_exchange.list, true, first, [this] { m_manager->OnContactDataChanged(L"exchange"); });
    expected(first, cache, events);
    EXPECT_EQ(cache, Cache());
    EXPECT_EQ(events + " s1", ListEvents());
}

// A contact in both lists is two entries: each download merges only into
// the entries of its own list.
TEST_F(ContactMerges, EachListMergesIntoItsOwnEntries)
{
    m_manager->SetExchangeDataSource(&m_exchange, L"exchange");
    ExchangeDownload({Contact(L"X", L"Ex", L"x@pbx", {}, 7)});
    m_bus.Clear();
    Download({Contact(L"X", L"Primary", L"x@pbx")});
    EXPECT_EQ("1:x@pbx 2:x@pbx", Cache());
    EXPECT_EQ("d a2 u s0", ListEvents());
    EXPECT_TRUE(m_manager->isExchangeContact(1));
    Download({});
    EXPECT_EQ("1:x@pbx", Cache()) << "the Exchange entry stays";
}

TEST_F(ContactMerges, UnsubscribedExchangeFolderClearsSilently)
{
    m_manager->SetExchangeDataSource(&m_exchange, L"exchange");
    ExchangeDownload({Contact(L"X", L"1", L"x1@ex", {}, 101)});
    m_bus.Clear();
    m_exchange.getResult = IContactDataAdaptor::kNotSubscribed;
    ExchangeDownload({});
    EXPECT_EQ("", Cache());
    EXPECT_EQ("d1 a u s-1", ListEvents());
    EXPECT_EQ("", Ended());
    EXPECT_EQ("", Management());
}

// The update thread sleeps between requests; a request that waits for the
// signaling is served once the signaling comes.
TEST_F(ContactMerges, StartedManagerDownloadsOnItsUpdateThread)
{
    Set(P::EnableContacts, L"1");
    ASSERT_TRUE(m_manager->Initialize());
    m_primary.list.Add(Contact(L"Ann", L"Lee", L"ann@pbx"));
    FireIgnoreTimer();
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return Cache() == "1:ann@pbx"; }));

    const long wakes = TestThreads::WakeUpsOfThreadsNamed("tContactUpdate");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_LE(TestThreads::WakeUpsOfThreadsNamed("tContactUpdate") - wakes, 1);

    auto signaling = std::make_shared<Msg::CSignalingServiceStatusEvent>();
    signaling->status = 0;
    Handle(signaling);
    m_primary.list.Add(Contact(L"Bob", L"Ray", L"bob@pbx"));
    FireIgnoreTimer();
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return m_manager->IsUpdateRequested(); }));
    EXPECT_EQ("1:ann@pbx", Cache());
    auto available = std::make_shared<Msg::CSignalingServiceStatusEvent>();
    available->status = 4;
    Handle(available);
    EXPECT_TRUE(TestThreads::WaitUntil([this] { return Cache() == "1:ann@pbx 2:bob@pbx"; })) << Cache();
    m_manager.reset();
}

} // namespace
