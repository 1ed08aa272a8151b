// The one-touch dial manager against a scripted source: merges of delivered
// lists, local ids across sources, lookups, the user's changes (also while a
// delivered list still waits on the bus) and the login clearing.
#include "manager/onetouchdial/OneTouchDialManager.h"

#include "OneTouchTestKit.h"

#include "testing/BusCapture.h"
#include "testing/TestText.h"
#include "manager/message/CoreMsgManager.h"
#include "manager/message/MessageCategory.h"
#include "manager/message/tests/BusTestSupport.h"
#include "message/LoginMessages.h"
#include "message/PagePersonalMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using OneTouchTest::CScriptedSource;
using TestText::Str;

COneTouchButton Button(int32_t id, int32_t location, const wchar_t* address = L"100", bool readOnly = false)
{
    COneTouchButton button;
    button.buttonId = id;
    button.buttonLocation = location;
    button.address = address;
    button.label = L"label";
    button.readOnly = readOnly;
    button.buttonType = L"autodial";
    return button;
}

// Local id, source id and address of each entry, in order.
struct Held {
    int32_t localId;
    int32_t sourceId;
    std::wstring address;
    bool operator==(const Held& other) const
    {
        return localId == other.localId && sourceId == other.sourceId && address == other.address;
    }
};

class OneTouchDialTest : public ::testing::Test {
protected:
    void SetUp() override { m_manager.SetDataSource(&m_source); }

    // Delivers a list the way the source does and merges what it posted.
    void Deliver(std::initializer_list<COneTouchButton> buttons)
    {
        Utils::CArray<COneTouchButton> list;
        for (const COneTouchButton& b : buttons)
            list.Add(b);
        m_manager.OnOneTouchDialListUpdated(list);
        MergePosted();
    }
    // Merges the lists posted so far and not merged yet.
    void MergePosted()
    {
        const auto posted = m_bus.Of<Msg::CSetOneTouchButtonListRequest>();
        for (size_t i = m_merged; i < posted.size(); ++i)
            m_manager.ProcessSetOneTouchButtonListRequest(*posted[i]);
        m_merged = posted.size();
    }
    std::vector<Held> Entries()
    {
        std::vector<Held> held;
        const Utils::CArray<OneTouchDial::COneTouchDialContainer> entries = m_manager.GetEntries();
        for (unsigned i = 0; i < entries.GetCount(); ++i) {
            const auto& e = *entries.GetAt(static_cast<int>(i));
            held.push_back({e.localButtonId, e.button.buttonId, Str(e.button.address)});
        }
        return held;
    }
    size_t Announced() const { return m_bus.Of<Msg::COneTouchButtonListUpdatedEvent>().size(); }

    TestBus::BusCapture m_bus;
    CScriptedSource m_source;
    OneTouchDial::COneTouchDialManager m_manager;
    size_t m_merged = 0;
};

TEST_F(OneTouchDialTest, MergeKeepsLocalIdsOfButtonsStillListedAndDropsTheOthers)
{
    Deliver({Button(7, 1), Button(9, 2)});
    EXPECT_EQ((std::vector<Held>{{1, 7, L"100"}, {2, 9, L"100"}}), Entries());
    Deliver({Button(9, 2, L"200"), Button(11, 3)});
    EXPECT_EQ((std::vector<Held>{{2, 9, L"200"}, {3, 11, L"100"}}), Entries());
    EXPECT_EQ(2u, Announced()) << "one event per merged list";
}

TEST_F(OneTouchDialTest, SecondSourceStartsAGenerationWithNewLocalIds)
{
    Deliver({Button(7, 1)});
    CScriptedSource second;
    m_manager.SetDataSource(&second);
    EXPECT_TRUE(m_source.observers.empty()) << "left the first source";
    ASSERT_EQ(1u, second.observers.size());
    // The first source's entries stay visible to lookups until the next merge.
    COneTouchButton byLocation;
    byLocation.buttonLocation = 1;
    EXPECT_EQ(0, m_manager.GetOneTouchButtonByLocation(byLocation));
    Deliver({Button(7, 1, L"300")});
    EXPECT_EQ((std::vector<Held>{{2, 7, L"300"}}), Entries());
}

// A change of a button the earlier source delivered reaches the new source,
// but only an entry of the new source's lists takes it.
TEST_F(OneTouchDialTest, ChangeNeverRewritesAnEntryOfAnEarlierSource)
{
    Deliver({Button(7, 1)});
    CScriptedSource second;
    m_manager.SetDataSource(&second);
    EXPECT_EQ(0, m_manager.UpdateOneTouchButtonInfo(Button(1, 1, L"555")));
    ASSERT_EQ(1u, second.sent.size());
    EXPECT_EQ(7, second.sent[0].buttonId);
    EXPECT_EQ((std::vector<Held>{{1, 7, L"100"}}), Entries());
    // A list naming a button twice: the second copy updates the entry the
    // first one added, not the earlier source's entry of that id.
    Deliver({Button(7, 1, L"300"), Button(7, 1, L"400")});
    EXPECT_EQ((std::vector<Held>{{2, 7, L"400"}}), Entries());
}

TEST_F(OneTouchDialTest, Lookups)
{
    Deliver({Button(7, 4, L"401"), Button(9, 4, L"402"), Button(12, 5)});
    struct Case {
        const char* what;
        bool byLocation;
        int32_t key;
        int result;
        int32_t localId;
        const wchar_t* address;
    };
    const Case cases[] = {
        {"local id 2", false, 2, 0, 2, L"402"},  {"unknown local id", false, 8, 1, 8, L""},
        {"local id 0", false, 0, 1, 0, L""},     {"two at one location: the earlier", true, 4, 0, 1, L"401"},
        {"empty location", true, 6, 1, -1, L""}, {"negative location", true, -1, 1, -1, L""},
    };
    for (const Case& c : cases) {
        COneTouchButton button;
        (c.byLocation ? button.buttonLocation : button.buttonId) = c.key;
        EXPECT_EQ(c.result,
                  c.byLocation ? m_manager.GetOneTouchButtonByLocation(button) : m_manager.GetOneTouchButton(button))
            << c.what;
        EXPECT_EQ(c.localId, button.buttonId) << c.what;
        EXPECT_EQ(std::wstring(c.address), Str(button.address)) << c.what;
    }
}

TEST_F(OneTouchDialTest, ChangeKeepsTheStoredIdentityAndReadOnlyFlag)
{
    Deliver({Button(7, 1), Button(9, 2, L"100", true)});
    const size_t before = Announced();
    COneTouchButton change = Button(2, 8, L"555", false);
    change.label = L"Boss";
    EXPECT_EQ(0, m_manager.UpdateOneTouchButtonInfo(change));
    ASSERT_EQ(1u, m_source.sent.size());
    const COneTouchButton& sent = m_source.sent[0];
    EXPECT_EQ(9, sent.buttonId) << "the source's id";
    EXPECT_EQ(2, sent.buttonLocation);
    EXPECT_TRUE(sent.readOnly);
    EXPECT_EQ(std::wstring(L"555"), Str(sent.address));
    EXPECT_EQ(std::wstring(L"Boss"), Str(sent.label));
    EXPECT_EQ((std::vector<Held>{{1, 7, L"100"}, {2, 9, L"555"}}), Entries());
    EXPECT_EQ(before + 1, Announced());
}

TEST_F(OneTouchDialTest, ChangeResults)
{
    Deliver({Button(7, 1)});
    m_source.result = 46;
    EXPECT_EQ(46, m_manager.UpdateOneTouchButtonInfo(Button(1, 1, L"999"))) << "the source's code";
    EXPECT_EQ((std::vector<Held>{{1, 7, L"100"}}), Entries()) << "a refused change is not applied";
    EXPECT_EQ(1, m_manager.UpdateOneTouchButtonInfo(Button(5, 1))) << "unknown local id";
    m_manager.SetDataSource(nullptr);
    EXPECT_EQ(5006, m_manager.UpdateOneTouchButtonInfo(Button(1, 1)));
}

TEST_F(OneTouchDialTest, ChangeAcceptedWhileAListIsPendingSurvivesItsMerge)
{
    Deliver({Button(7, 1)});
    Utils::CArray<COneTouchButton> older;
    older.Add(Button(7, 1, L"100"));
    m_manager.OnOneTouchDialListUpdated(older); // posted, not merged yet
    EXPECT_EQ(0, m_manager.UpdateOneTouchButtonInfo(Button(1, 1, L"777")));
    EXPECT_EQ((std::vector<Held>{{1, 7, L"100"}}), Entries()) << "held back while the list waits";
    MergePosted();
    EXPECT_EQ((std::vector<Held>{{1, 7, L"777"}}), Entries());
    // With nothing pending a change applies at once.
    EXPECT_EQ(0, m_manager.UpdateOneTouchButtonInfo(Button(1, 1, L"778")));
    EXPECT_EQ((std::vector<Held>{{1, 7, L"778"}}), Entries());
}

TEST_F(OneTouchDialTest, LogoutEmptiesTheEntriesAndRestartsLocalIds)
{
    Deliver({Button(7, 1), Button(9, 2)});
    Msg::CLoginStatusEvent login;
    login.registered = true;
    m_manager.OnMessageReceived(&login);
    EXPECT_EQ(2u, Entries().size());
    const size_t before = Announced();
    login.registered = false;
    m_manager.OnMessageReceived(&login);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(before + 1, Announced());
    EXPECT_EQ(0u, m_bus.Of<Msg::COneTouchButtonListUpdatedEvent>().back()->updatedOneTouchList.GetCount());
    Deliver({Button(9, 2)});
    EXPECT_EQ((std::vector<Held>{{1, 9, L"100"}}), Entries());
}

TEST_F(OneTouchDialTest, ChangeRequestIsAnsweredToItsSender)
{
    Deliver({Button(7, 1)});
    Msg::CChangeOneTouchButtonRequest request;
    request.senderId = 4242;
    request.clientId = 3;
    request.requestId = 17;
    request.oneTouchButton = Button(4, 1);
    m_manager.OnMessageReceived(&request);
    const auto answers = m_bus.Of<Msg::CChangeOneTouchButtonResponse>();
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(1u, answers[0]->statusCode);
    EXPECT_EQ(17, answers[0]->requestId);
    EXPECT_EQ(3, answers[0]->clientId);
}

// The source's list reaches the merge through the default listener.
TEST(OneTouchDialBus, DeliveredListIsMergedOnTheDefaultListener)
{
    ASSERT_EQ(0, GetMessageManager()->StartDefaultListener());
    TestBus::BusCapture bus;
    CScriptedSource source;
    OneTouchDial::COneTouchDialManager manager;
    manager.SetDataSource(&source);
    ASSERT_TRUE(manager.Initialize());
    Utils::CArray<COneTouchButton> list;
    list.Add(Button(7, 1));
    source.observers.at(0)->OnOneTouchDialListUpdated(list);
    EXPECT_TRUE(bustest::WaitUntil([&] { return manager.GetEntries().GetCount() == 1; }));
    EXPECT_TRUE(bustest::WaitUntil([&] { return bus.Of<Msg::COneTouchButtonListUpdatedEvent>().size() == 1; }));
    EXPECT_TRUE(manager.Terminate());
    GetMessageManager()->StopDefaultListener();
}

} // namespace
