// Instant-message history: records per far end and day, their texts in the
// day's file and the index, and reading the end of a day's file.
#include "manager/history/tests/HistoryTestKit.h"

#include <algorithm>
#include <filesystem>

#include <ostream>

namespace {

using namespace HistoryTest;

class IMHistory : public HistoryFixture {
protected:
    void SetUp() override
    {
        HistoryFixture::SetUp();
        std::filesystem::create_directory(Path("IM"));
    }
    void Message(const wchar_t* address, const wchar_t* text, bool outgoing = false)
    {
        auto event = std::make_shared<Msg::CIMSessionCreatedEvent>();
        event->connectionId = ++m_session;
        event->remoteAddress = address;
        event->remoteUserName = L"Alice";
        event->outgoing = outgoing;
        event->instantMsg = text;
        Handle(event);
    }
    std::vector<std::string> Read(const wchar_t* xmppId, int64_t date, int32_t size, unsigned* status = nullptr)
    {
        auto request = std::make_shared<Msg::CGetIMHistoryRequest>();
        request->xmppId = xmppId;
        request->date = static_cast<uint32_t>(date);
        request->size = size;
        Ask(request);
        const auto answer = Taken<Msg::CGetIMHistoryResponse>().back();
        if (status)
            *status = answer->statusCode;
        std::vector<std::string> lines;
        for (unsigned i = 0; i < answer->messages.GetCount(); ++i)
            lines.push_back(Narrow(*answer->messages.GetAt(static_cast<int>(i))));
        return lines;
    }
    int32_t m_session = 0;
};

// Two conversations of one day make one record; their texts reach the day's
// file in order with one index line; the next day starts a new record.
TEST_F(IMHistory, OneRecordAndOneFilePerFarEndAndDay)
{
    Start();
    Message(L"alice@im.example", L"10:00 hello\n");
    m_now = LocalTime(3, 7, 15);
    Message(L"alice@im.example", L"15:00 again\n");
    CCallHistoryInformation history = m_manager->GetHistoryCopy();
    ASSERT_EQ(1u, history.callHistoryData.GetCount());
    EXPECT_EQ(L"10:00 hello\n15:00 again\n", history.callHistoryData.GetAt(0)->instantMsg);
    EXPECT_EQ("entry 0; entry 0", Summary(Posted()));

    Fire(History::CHistoryManager::TIMER_IM_SAVE);
    EXPECT_EQ("10:00 hello\n15:00 again\n", ReadFile("IM/alice_3_7.IM"));
    EXPECT_EQ("alice 3 7\n", ReadFile("IM/IM_List.txt"));
    EXPECT_TRUE(m_manager->GetHistoryCopy().callHistoryData.GetAt(0)->instantMsg.IsEmpty());
    Message(L"alice@im.example", L"15:30 more\n");
    Fire(History::CHistoryManager::TIMER_IM_SAVE);
    EXPECT_EQ("10:00 hello\n15:00 again\n15:30 more\n", ReadFile("IM/alice_3_7.IM"));
    EXPECT_EQ("alice 3 7\n", ReadFile("IM/IM_List.txt"));

    m_now = LocalTime(3, 8, 9);
    Message(L"alice@im.example", L"next day\n");
    EXPECT_EQ(2u, m_manager->GetHistoryCopy().callHistoryData.GetCount());
}

// An earlier record of the day that is no longer the newest is folded into
// a new one, its unwritten text first.
TEST_F(IMHistory, AnOlderRecordOfTheDayIsFoldedIntoTheNewOne)
{
    Start();
    Message(L"alice@im.example", L"one\n");
    Handle(Created(50, L"sip:bob@other.example", true));
    m_bus.Clear();
    Message(L"alice@im.example", L"two\n");
    EXPECT_EQ("deleted 0; entry 2", Summary(Posted()));
    const CCallHistoryInformation history = m_manager->GetHistoryCopy();
    ASSERT_EQ(2u, history.callHistoryData.GetCount());
    EXPECT_EQ(L"one\ntwo\n", history.callHistoryData.GetAt(1)->instantMsg);
}

// Deleting an IM record removes its file and only its index line; the list
// shows one IM entry per index line, dated 1972.
TEST_F(IMHistory, DeletingARecordRemovesItsFileAndIndexLine)
{
    WriteFile("IM/bob_3_7.IM", "hi bob\n");
    WriteFile("IM/alice_3_8.IM", "later\n");
    WriteFile("IM/IM_List.txt", "alice 3 8\nbob 3 7\n");
    Start();
    Message(L"alice@im.example", L"hello\n");
    Fire(History::CHistoryManager::TIMER_IM_SAVE);
    EXPECT_EQ("alice 3 8\nbob 3 7\nalice 3 7\n", ReadFile("IM/IM_List.txt"));

    Ask(std::make_shared<Msg::CGetCallHistoryEntriesRequest>());
    const auto list = Taken<Msg::CGetCallHistoryEntriesResponse>().back()->callHistoryList.callHistoryData;
    ASSERT_EQ(4u, list.GetCount());
    EXPECT_EQ(L"bob", list.GetAt(2)->xmppId);
    EXPECT_EQ(L"IM", list.GetAt(2)->type);
    std::tm day{};
    const std::time_t start = list.GetAt(2)->startTime;
    localtime_r(&start, &day);
    EXPECT_EQ(72, day.tm_year);
    EXPECT_EQ(2, day.tm_mon);
    EXPECT_EQ(7, day.tm_mday);

    auto remove = std::make_shared<Msg::CDeleteCallHistoryEntriesRequest>();
    remove->historyId.Add(0);
    Ask(remove);
    EXPECT_FALSE(std::filesystem::exists(Path("IM/alice_3_7.IM")));
    EXPECT_TRUE(std::filesystem::exists(Path("IM/alice_3_8.IM")));
    EXPECT_EQ("alice 3 8\nbob 3 7\n", ReadFile("IM/IM_List.txt"));
}

// A missing index is rebuilt from the file names that split into three
// fields; an overlong field is skipped.
TEST_F(IMHistory, AMissingIndexIsRebuiltFromTheFileNames)
{
    WriteFile("IM/alice_3_7.IM", "x\n");
    WriteFile("IM/notes.txt", "not a day\n");
    WriteFile("IM/" + std::string(256, 'a') + "_3_7.IM", "too long\n");
    Start();
    Ask(std::make_shared<Msg::CGetCallHistoryEntriesRequest>());
    EXPECT_EQ("alice 3 7\n", ReadFile("IM/IM_List.txt"));
}

// A far end's word never leads out of the folder.
TEST_F(IMHistory, AFarEndsWordStaysInsideTheFolder)
{
    Start();
    Message(L"../../x:y\\z@im.example", L"sneaky\n");
    Fire(History::CHistoryManager::TIMER_IM_SAVE);
    EXPECT_EQ("sneaky\n", ReadFile("IM/____x_y_z_3_7.IM"));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.Path()))
        names.push_back(entry.path().string().substr(m_home.Path().size()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"/IM", "/IM/IM_List.txt", "/IM/____x_y_z_3_7.IM", "/history.xml"}), names);
    EXPECT_EQ(std::vector<std::string>{"sneaky"}, Read(L"../../x:y\\z@im.example", m_now, 100));
}

struct CTailRow {
    const char* name;
    int32_t size;
    std::vector<std::string> lines;
    unsigned status;
};

// A failing row is named by its text.
void PrintTo(const CTailRow& row, std::ostream* out)
{
    *out << row.name;
}

// A file of three lines and 100 characters.
const char* const kConversation = "first line of the conversation here....\n"
                                  "second line, a bit shorter.....\n"
                                  "third line: the last one.\n";

const CTailRow kTailRows[] = {
    {"all of it",
     1000,
     {"first line of the conversation here....", "second line, a bit shorter.....", "third line: the last one."},
     0},
    {"the last line that fits", 30, {"third line: the last one."}, 0},
    {"a part of the last line when no whole line fits", 10, {"last one."}, 0},
    {"size 0", 0, {}, 1},
};

class IMHistoryTail : public IMHistory, public ::testing::WithParamInterface<CTailRow> {};

TEST_P(IMHistoryTail, TheEndOfTheDaysFileFitsTheSize)
{
    WriteFile("IM/alice_3_7.IM", kConversation);
    Start();
    unsigned status = 99;
    EXPECT_EQ(GetParam().lines, Read(L"alice@im.example", m_now, GetParam().size, &status));
    EXPECT_EQ(GetParam().status, status);
}

INSTANTIATE_TEST_SUITE_P(History, IMHistoryTail, ::testing::ValuesIn(kTailRows));

TEST_F(IMHistory, ADayWithoutAFileIsNotFound)
{
    Start();
    unsigned status = 0;
    EXPECT_TRUE(Read(L"alice@im.example", m_now, 100, &status).empty());
    EXPECT_EQ(8u, status);
}

// Characters of several bytes across the 32,767-byte chunks come back
// whole.
TEST_F(IMHistory, CharactersAcrossChunkBordersStayWhole)
{
    std::string line;
    while (line.size() < 70000)
        line += "\xc3\xa4\xe2\x82\xac"; // ä and € : 2 and 3 bytes
    WriteFile("IM/alice_3_7.IM", "old\n" + line + "\n");
    Start();
    const std::vector<std::string> lines = Read(L"alice@im.example", m_now, 100000);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("old", lines[0]);
    EXPECT_EQ(line, lines[1]);
}

} // namespace
