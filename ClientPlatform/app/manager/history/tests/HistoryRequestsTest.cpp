// The history requests: deletions by ids and numbers, the clear request,
// the list; and when the history reaches its file.
#include "manager/history/HistoryDeletion.h"
#include "manager/history/tests/HistoryTestKit.h"

#include <filesystem>

#include <sys/stat.h>

#include <ostream>

namespace {

using namespace HistoryTest;

struct CDeleteRow {
    const char* name;
    std::vector<int32_t> ids;
    bool numberGiven;
    int32_t number;
    int32_t status;
    const char* left;    // ids of the records left
    const char* removed; // ids removed (-1: every record)
};

// A failing row is named by its text.
void PrintTo(const CDeleteRow& row, std::ostream* out)
{
    *out << row.name;
}

std::string Ids(const Utils::CArray<int32_t>& ids)
{
    std::string text;
    for (unsigned i = 0; i < ids.GetCount(); ++i)
        text += (i ? " " : "") + std::to_string(*ids.GetAt(static_cast<int>(i)));
    return text;
}

const CDeleteRow kDeleteRows[] = {
    {"two ids, listed out of order", {4, 1}, false, 0, 0, "0 2 3 5", "1 4"},
    {"two ids, one unknown", {9, 2}, false, 0, 0, "0 1 3 4 5", "2"},
    {"one id", {3}, false, 0, 0, "0 1 2 4 5", "3"},
    {"one id with a number of 1", {3}, true, 1, 0, "0 1 2 4 5", "3"},
    {"one id with a number of 2 or more: consecutive from it", {2}, true, 3, 0, "0 1 5", "2 3 4"},
    {"one id with a number past the end", {4}, true, 5, 0, "0 1 2 3", "4 5"},
    {"one unknown id", {9}, false, 0, 0, "0 1 2 3 4 5", ""},
    {"no id, a number: the oldest", {}, true, 2, 0, "2 3 4 5", "0 1"},
    {"no id, a number past the end", {}, true, 8, 0, "", "0 1 2 3 4 5"},
    {"no id, number -1: every record", {}, true, -1, 0, "0 1 2 3 4 5", "-1"},
    {"no id, number 0", {}, true, 0, 14, "0 1 2 3 4 5", ""},
    {"no id, number below -1", {}, true, -2, 14, "0 1 2 3 4 5", ""},
    {"no id, no number", {}, false, 0, 14, "0 1 2 3 4 5", ""},
};

class HistoryDeletion : public ::testing::TestWithParam<CDeleteRow> {};

TEST_P(HistoryDeletion, TheRequestNamesTheRecordsRemoved)
{
    const CDeleteRow& row = GetParam();
    Utils::CArray<CCallHistoryData> records;
    for (int32_t id = 0; id < 6; ++id) {
        CCallHistoryData record;
        record.callHistoryId = id;
        records.Add(record);
    }
    Utils::CArray<int32_t> ids;
    for (int32_t id : row.ids)
        ids.Add(id);
    const History::CHistoryDeletion deletion =
        History::RemoveHistoryRecords(records, ids, row.number, row.numberGiven, nullptr);
    EXPECT_EQ(row.status, deletion.status);
    Utils::CArray<int32_t> left;
    for (unsigned i = 0; i < records.GetCount(); ++i)
        left.Add(records.GetAt(static_cast<int>(i))->callHistoryId);
    EXPECT_EQ(row.left, Ids(left));
    EXPECT_EQ(row.removed, Ids(deletion.removed));
}

INSTANTIATE_TEST_SUITE_P(History, HistoryDeletion, ::testing::ValuesIn(kDeleteRows));

class HistoryRequests : public HistoryFixture {
protected:
    void MakeCalls(int count)
    {
        for (int32_t session = 1; session <= count; ++session) {
            Handle(Created(session, L"sip:bob@other.example", true));
            Handle(Ended(session));
        }
        m_bus.Clear();
    }
};

// Through the manager: the deleted event and the response to the asker; the
// number -1 clears the history; status 14 changes nothing.
TEST_F(HistoryRequests, DeletionsAreAnsweredAndAnnounced)
{
    Start();
    MakeCalls(3);
    auto request = std::make_shared<Msg::CDeleteCallHistoryEntriesRequest>();
    request->historyId.Add(1);
    request->requestId = 5;
    Ask(request);
    ASSERT_EQ(1u, Taken<Msg::CDeleteCallHistoryEntriesResponse>().size());
    EXPECT_EQ(0u, Taken<Msg::CDeleteCallHistoryEntriesResponse>()[0]->statusCode);
    EXPECT_EQ(5u, Taken<Msg::CDeleteCallHistoryEntriesResponse>()[0]->requestId);
    EXPECT_EQ("deleted 1", Summary(Posted()));

    m_bus.Clear();
    auto bad = std::make_shared<Msg::CDeleteCallHistoryEntriesRequest>();
    bad->numberToDelete.Set(0);
    Ask(bad);
    EXPECT_EQ(14u, Taken<Msg::CDeleteCallHistoryEntriesResponse>()[0]->statusCode);
    EXPECT_EQ("", Summary(Posted()));
    EXPECT_EQ(2u, m_manager->GetHistoryCopy().callHistoryData.GetCount());

    auto all = std::make_shared<Msg::CDeleteCallHistoryEntriesRequest>();
    all->numberToDelete.Set(-1);
    Ask(all);
    EXPECT_EQ("deleted -1", Summary(Posted()));
    EXPECT_EQ(0u, m_manager->GetHistoryCopy().callHistoryData.GetCount());
}

TEST_F(HistoryRequests, TheClearRequestLooksOnlyAtTheCallHistoryFlag)
{
    Start();
    MakeCalls(2);
    auto keep = std::make_shared<Msg::CClearPhoneHistoryRequest>();
    keep->webHistory = true;
    Ask(keep);
    EXPECT_EQ(2u, m_manager->GetHistoryCopy().callHistoryData.GetCount());
    auto clear = std::make_shared<Msg::CClearPhoneHistoryRequest>();
    clear->callHistory = true;
    Ask(clear);
    EXPECT_EQ(0u, m_manager->GetHistoryCopy().callHistoryData.GetCount());
    EXPECT_EQ("deleted -1", Summary(Posted()));
    EXPECT_EQ(2u, Taken<Msg::CClearPhoneHistoryResponse>().size());
}

// The list holds every record; it is partial once the id counter is ahead
// of the record count, and saving an empty history puts the counter back.
TEST_F(HistoryRequests, TheListSaysWhenRecordsWereDropped)
{
    Start();
    MakeCalls(2);
    Ask(std::make_shared<Msg::CGetCallHistoryEntriesRequest>());
    auto first = Taken<Msg::CGetCallHistoryEntriesResponse>();
    ASSERT_EQ(1u, first.size());
    EXPECT_EQ(2u, first[0]->callHistoryList.callHistoryData.GetCount());
    EXPECT_FALSE(first[0]->callHistoryList.partialListSent);
    EXPECT_EQ(L"Success", first[0]->reason);

    auto one = std::make_shared<Msg::CDeleteCallHistoryEntriesRequest>();
    one->historyId.Add(0);
    Ask(one);
    Ask(std::make_shared<Msg::CGetCallHistoryEntriesRequest>());
    EXPECT_TRUE(Taken<Msg::CGetCallHistoryEntriesResponse>()[1]->callHistoryList.partialListSent);

    auto all = std::make_shared<Msg::CDeleteCallHistoryEntriesRequest>();
    all->numberToDelete.Set(-1);
    Ask(all);
    Fire(History::CHistoryManager::TIMER_SAVE);
    EXPECT_EQ(0, m_manager->GetHistoryCopy().nextSessionId);
}

// A change is written when the save timer fires while no call is active; a
// call defers it; End writes what is still unsaved.
TEST_F(HistoryRequests, TheFileIsWrittenOnceNoCallIsActive)
{
    Start();
    Handle(std::make_shared<Msg::CCallStateActiveEvent>());
    MakeCalls(1);
    EXPECT_TRUE(m_manager->IsDirty());
    Fire(History::CHistoryManager::TIMER_SAVE);
    EXPECT_TRUE(m_manager->IsDirty()) << "deferred while a call is active";
    EXPECT_EQ("", ReadFile("history.xml"));
    Handle(std::make_shared<Msg::CCallStateIdleEvent>());
    Fire(History::CHistoryManager::TIMER_SAVE);
    EXPECT_FALSE(m_manager->IsDirty());
    EXPECT_NE(std::string::npos, ReadFile("history.xml").find("<callHistoryId>0</callHistoryId>"));

    MakeCalls(1);
    EXPECT_TRUE(m_manager->End());
    m_manager.reset();
    EXPECT_NE(std::string::npos, ReadFile("history.xml").find("<nextSessionId>2</nextSessionId>"));
    struct stat info {};
    ASSERT_EQ(0, stat(Path("history.xml").c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);
}

// A write that fails keeps the history dirty; a later save writes it. (A
// folder in the file's place fails the write, also for root.)
TEST_F(HistoryRequests, AFailedWriteKeepsTheChanges)
{
    Start();
    MakeCalls(1);
    std::filesystem::remove(Path("history.xml"));
    std::filesystem::create_directories(Path("history.xml/blocker"));
    Fire(History::CHistoryManager::TIMER_SAVE);
    EXPECT_TRUE(m_manager->IsDirty());
    std::filesystem::remove_all(Path("history.xml"));
    Fire(History::CHistoryManager::TIMER_SAVE);
    EXPECT_FALSE(m_manager->IsDirty());
    EXPECT_NE(std::string::npos, ReadFile("history.xml").find("<callHistoryId>0</callHistoryId>"));
}

// The history survives a restart, trimmed to the maximum, oldest first.
TEST_F(HistoryRequests, ARestartLoadsTheFileTrimmedToTheMaximum)
{
    Start();
    MakeCalls(12);
    ASSERT_TRUE(m_manager->End());
    m_manager.reset();
    Set(P::CallHistoryMaxEntries, L"10");
    Start();
    const CCallHistoryInformation history = m_manager->GetHistoryCopy();
    ASSERT_EQ(10u, history.callHistoryData.GetCount());
    EXPECT_EQ(2, history.callHistoryData.GetAt(0)->callHistoryId);
    EXPECT_EQ(12, history.nextSessionId);
}

// A history file that does not parse is kept aside and reported; the
// manager starts empty and its next save makes a new file.
TEST_F(HistoryRequests, ADamagedFileIsKeptAside)
{
    WriteFile("history.xml", "<CallHistoryInformation xmlns=\"x\">\r\n<callHistoryData>\r\n<callHisto");
    Start();
    EXPECT_EQ(0u, m_manager->GetHistoryCopy().callHistoryData.GetCount());
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(m_home.Path()))
        keptAside = keptAside || entry.path().filename().string().rfind("history.xml.damaged-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

} // namespace
